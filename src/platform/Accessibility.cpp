/*
 * Keeps the accessibility options in one in-memory state that is filled from the preferences on
 * first use. Getters and setters reach it through Loaded(), and a setter updates memory and
 * preferences before it tells subscribers, so they read the new value.
 */
#include "platform/Accessibility.h"

#include "engine/io/PlayerPrefs.h"
#include "engine/ui/Text.h"

namespace zem {
namespace {

constexpr const char* kCues = "acc_cues";
constexpr const char* kMotion = "acc_motion";
constexpr const char* kText = "acc_text";

struct State {
    bool loaded = false;
    bool cues = false, motion = false;
    int text = 100;
};
State& S() {
    static State s;
    return s;
}
// The first access also applies the text scale and fires `changed`, even when it comes from a
// getter.
State& Loaded() {
    if (!S().loaded) Accessibility::Load();
    return S();
}

int ValidSize(int percent) {
    return percent == 125 || percent == 150 ? percent : 100;
}

void Apply(const State& s) {
    Text::SetTextScale(static_cast<float>(s.text) / 100.0f);
}

void Store(const char* key, int value) {
    PlayerPrefs::SetInt(key, value);
    PlayerPrefs::Save();
}

}  // namespace

bool Accessibility::colourCues() {
    return Loaded().cues;
}
bool Accessibility::reducedMotion() {
    return Loaded().motion;
}
int Accessibility::textSizePercent() {
    return Loaded().text;
}

void Accessibility::SetColourCues(bool on) {
    Loaded().cues = on;
    Store(kCues, on ? 1 : 0);
    changed.Invoke();
}

void Accessibility::SetReducedMotion(bool on) {
    Loaded().motion = on;
    Store(kMotion, on ? 1 : 0);
    changed.Invoke();
}

void Accessibility::SetTextSizePercent(int percent) {
    // Loading comes before the assignment; a later first load would overwrite the new value with
    // the stored one.
    State& s = Loaded();
    s.text = ValidSize(percent);
    Store(kText, s.text);
    Apply(s);
    changed.Invoke();
}

int Accessibility::NextTextSize(int percent) {
    switch (ValidSize(percent)) {
        case 100:
            return 125;
        case 125:
            return 150;
        default:
            return 100;
    }
}

void Accessibility::Load() {
    State& s = S();
    // Set before `changed` fires, so a subscriber that calls a getter does not start Load again.
    s.loaded = true;
    s.cues = PlayerPrefs::GetInt(kCues, 0) == 1;
    s.motion = PlayerPrefs::GetInt(kMotion, 0) == 1;
    s.text = ValidSize(PlayerPrefs::GetInt(kText, 100));
    Apply(s);
    changed.Invoke();
}

void Accessibility::ResetForTests() {
    // Clears memory only: the stored preferences stay, and the next access reads them again.
    S() = State{};
    Text::SetTextScale(1.0f);
}

}  // namespace zem
