// The side modes' scenes: the invaders gallery, the bee path and the endless generated boards,
// and the secret fields on the start board that lead to two of them.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Core.h"
#include "level/LevelFile.h"
#include "modes/LevelGeneratorControl.h"

namespace zem::scenes {

inline constexpr const char* kInvadersScene = "Invaders";
inline constexpr const char* kGeneratedLevelScene = "GeneratedLevel";
inline constexpr const char* kBeeLevel01 = "Level_Bee_01_f";
inline constexpr const char* kBeeLevel02 = "Level_Bee_02_f";

// Registers the builders of the side modes' scenes.
void RegisterSideModeScenes();

void BuildInvadersScene();
void BuildGeneratedLevelScene();
void BuildBeeLevel(const char* sceneName);

// A generated board as a level (void, '#', 'FD', 'S', 'F'), or nullopt without a start.
std::optional<LevelData> GeneratedBoardLevel(const LevelGeneratorControl::Board& board);
// Whether the level solver, playing the game's own rules, reaches the goal from the start.
bool GeneratedBoardSolvable(const LevelGeneratorControl::Board& board);

// The start board's secret fields beside its start area, one for the invaders and one for
// the generated boards; their cells join `cells` so that the camera frames them.
void MakeSideModeEntries(Transform* board, std::vector<Cell>& cells);

}  // namespace zem::scenes
