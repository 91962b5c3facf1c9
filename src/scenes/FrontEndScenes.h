// The front-end scenes: the splash screen, the settings screen, the credits, the hat
// selection and the rating board, each filled by its builder when it loads.
#pragma once

namespace zem::scenes {

inline constexpr const char* kSplashScene = "SplashScene";

void BuildSplashScene();
void BuildSettingsScene();
void BuildAboutScene();
void BuildShopScene();
void BuildRateScene();

// Registers every builder above with the build list.
void RegisterFrontEndScenes();

}  // namespace zem::scenes
