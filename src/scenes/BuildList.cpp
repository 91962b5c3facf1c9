/*
 * Keeps a map from scene name to the function that fills it, and hands the engine an ordered list
 * of scenes. SetSceneBuilder writes the map; each list entry looks up its own name there on load,
 * so registering and installing may come in either order. Services are made before a builder runs,
 * and also for a scene that has none.
 */
#include "scenes/BuildList.h"

#include <cstdio>
#include <map>
#include <vector>

#include "engine/core/Engine.h"
#include "scenes/ServicesPrefab.h"

namespace zem::scenes {
namespace {
// A function-local static is constructed on first use, so a builder can be registered even during
// static initialisation.
std::map<std::string, std::function<void()>>& Builders() {
    static std::map<std::string, std::function<void()>> b;
    return b;
}

// The named scenes, in build order after the levels.
const char* const kNamedScenes[] = {
    "Zem2_LevelSelect",
    "StartScene",
    "LevelSelectNew",
    "SettingsScene",
    "AboutScene",
    "ShopScene",
    "RateScene",
    "SocialMediaScene",
    "Level_Bee_01_f",
    "EngineShowcase",
    // The side modes' other scenes.
    "Level_Bee_02_f",
    "Invaders",
    "GeneratedLevel",
};
}  // namespace

std::string LevelSceneName(int buildIndex) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Level_%02d", buildIndex);
    return buf;
}

bool HasSceneBuilder(const std::string& sceneName) {
    auto it = Builders().find(sceneName);
    return it != Builders().end() && it->second;
}

void SetSceneBuilder(const std::string& sceneName, std::function<void()> build) {
    Builders()[sceneName] = std::move(build);
    Engine& e = Engine::Get();
    if (e.sceneCountInBuildSettings() > 0) InstallBuildList();  // refresh
}

void InstallBuildList() {
    std::vector<std::string> names;
    names.push_back("SplashScene");
    // The splash scene holds index 0, so index and level number agree: level 7 is entry 7, and the
    // first named scene gets 81.
    for (int i = kFirstLevel; i <= kLastLevel; ++i) names.push_back(LevelSceneName(i));
    for (const char* n : kNamedScenes) names.push_back(n);

    std::vector<SceneEntry> entries;
    for (const std::string& n : names) {
        // Looked up when the scene loads, so builders registered later still count.
        entries.push_back({n, [n] {
                               MakeServices();
                               auto& b = Builders();
                               if (auto it = b.find(n); it != b.end() && it->second) it->second();
                           }});
    }
    Engine::Get().SetBuildList(std::move(entries));
}

}  // namespace zem::scenes
