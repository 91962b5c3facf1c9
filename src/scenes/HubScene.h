// The hub, "Zem2_LevelSelect": the world map of four pages with one entry per level, the path
// lines, the camera that is dragged between the pages, and the hub's interface.
#pragma once

#include <set>
#include <string>

#include "engine/core/Core.h"

namespace zem {
class Zem2LevelSelectInputController;
class Zem2_LevelSelectUI;
}  // namespace zem

namespace zem::scenes {

inline constexpr float kHubPageWidth = 28.0f;
inline constexpr int kHubFirstLevel = 1, kHubLastLevel = 61;

// The first and last level of a hub page (page 3 also holds the closing scene 61).
int HubPageFirstLevel(int page);
int HubPageLastLevel(int page);
// Where entry `level` stands on the map (world space; its path point lies 1.5 below).
Vector3 HubEntryPosition(int level);
// The entry object's name: "Entry_07".
std::string HubEntryName(int level);

// Levels whose file places a buddy (read once from the level files).
const std::set<int>& LevelsWithBuddy();

// Builds the hub into the active scene.
void BuildHubScene();
void RegisterHubScene();

// The classic level list, "LevelSelectNew".
void BuildClassicListScene();
void RegisterClassicListScene();

// The world's look per page: ground, sea and decoration. Kept apart from the map's own
// pieces so the world dressing can be replaced without touching the entries.
void DressHubPage(int page, Transform* pageRoot);

// The hub's interface (menu, settings, dialogs) wired to its UI component; made by the builder.
Zem2_LevelSelectUI* MakeHubInterface(Zem2LevelSelectInputController* input);

}  // namespace zem::scenes
