// The front-end scenes: the splash screen, the settings screen, the credits, the hat
// selection, the rating board and the social page, each filled by its builder when it loads.
#pragma once

namespace zem {
struct LevelData;
}

namespace zem::scenes {

inline constexpr const char* kSplashScene = "SplashScene";

void BuildSplashScene();
void BuildSettingsScene();
void BuildAboutScene();
void BuildShopScene();
void BuildRateScene();
void BuildSocialMediaScene();

// The levels that ask for a rating (the first of worlds 2, 3 and 4) and which of the three
// prompts each shows; 0 for every other level.
int RatingPromptFor(int buildIndex);
// Adds that level's `AskForRate`, if it has one.
void MakeRatingPrompt(const LevelData& level);

// Registers every builder above with the build list.
void RegisterFrontEndScenes();

}  // namespace zem::scenes
