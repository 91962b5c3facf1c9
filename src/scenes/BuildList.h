// The game's build list: build index <-> scene name, and the code that fills each scene.
#pragma once

#include <functional>
#include <string>

namespace zem::scenes {

inline constexpr int kFirstLevel = 1;
inline constexpr int kLastLevel = 80;
inline constexpr int kClosingScene = 61;

// "Level_01" … "Level_80".
std::string LevelSceneName(int buildIndex);

// Installs the build list into the engine: index 0 is the splash scene, 1-80 the levels,
// then the named scenes. Builders registered with SetSceneBuilder fill them.
void InstallBuildList();

// Lets a subsystem provide the code that fills a scene (by name), before or after install.
void SetSceneBuilder(const std::string& sceneName, std::function<void()> build);
// Whether some subsystem fills that scene (an unfilled scene loads empty).
bool HasSceneBuilder(const std::string& sceneName);

}  // namespace zem::scenes
