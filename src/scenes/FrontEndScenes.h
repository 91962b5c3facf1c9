// The front-end scenes: the splash screen, the settings screen, the credits, the hat
// selection, the rating board and the social page, each filled by its builder when it loads.
#pragma once

#include <string>

namespace zem {
struct LevelData;
class SettingsMenu;
class Transform;
}  // namespace zem

namespace zem::scenes {

inline constexpr const char* kSplashScene = "SplashScene";

void BuildSplashScene();
void BuildSettingsScene();
void BuildAboutScene();
void BuildShopScene();
void BuildRateScene();
void BuildSocialMediaScene();

// The frame the settings screen and the social page share: the camera, the canvas with its
// `SettingsMenu` and sharer, the top bar (returned in `topBar`) with the back button and the
// localized title.
SettingsMenu* MakeSettingsFrame(const std::string& canvasName, const std::string& titleKey,
                                Transform** topBar);

// The levels that ask for a rating (the first of worlds 2, 3 and 4) and which of the three
// prompts each shows; 0 for every other level.
int RatingPromptFor(int buildIndex);
// Adds that level's `AskForRate`, if it has one.
void MakeRatingPrompt(const LevelData& level);

// Registers every builder above with the build list.
void RegisterFrontEndScenes();

}  // namespace zem::scenes
