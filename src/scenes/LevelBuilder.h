// Turns level files into live scenes.
#pragma once

#include <string>

#include "level/LevelFile.h"
#include "level/TileKinds.h"

namespace zem::scenes {

// The level's fields and tiles under a new "Board" object of `root`, wired together.
BuiltBoard BuildBoard(const LevelData& level, Transform* root);

// Builds the level into the active scene (call inside a scene build or an Engine::Batch), in
// its world's dressing.
void BuildLevel(const LevelData& level);
// Whether levels are built in their world's dressing (on; benchmarks measure the plain board).
void SetLevelDressing(bool on);

// The level files of the build list: assets/levels/level_NN.txt for NN = 1..80.
std::string LevelFilePath(int buildIndex);

// Registers the builder of every level scene that has a file. A file that fails to load is
// refused with its reason in the log, and its scene stays empty.
void RegisterLevelScenes();

// Loads a level file by path into a new scene at once; false with the reason otherwise.
bool LoadLevelScene(const std::string& path, std::string& error);

}  // namespace zem::scenes
