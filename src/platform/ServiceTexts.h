// The game service's own labels (its toast and achievements screen), in the device language,
// as a platform's service brings its own translations.
#pragma once

#include <string>

namespace zem::servicetexts {

enum class Label { Achievements, Unlocked, AchievementUnlocked, Browse, Close };

std::string Get(Label label);
// The device language as the catalogue's translation lines name it: "en", "de", "fr", "no",
// "es", "ja", "zh-Hans" or "zh-Hant" (English for every other language).
std::string LanguageCode();
// "5 of 17 unlocked".
std::string UnlockedCount(int unlocked, int total);

}  // namespace zem::servicetexts
