// The intro's board and timeline, shared by the scene builder and the director that poses it.
#pragma once

#include <array>

#include "IntroVideo.h"
#include "engine/core/Math.h"

namespace zem::intro {

struct Cell {
    int x, z;
};
// The board: the cube lands on the first field and rolls to the last, the final field.
inline constexpr std::array<Cell, 7> kPath = {
    {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 3}, {2, 4}}};
inline constexpr int kRolls = static_cast<int>(kPath.size()) - 1;

// The music's grid: six bars of three beats fill its first 13 s, the last chord rings out.
inline constexpr float kBeat = 13.0f / 18.0f;
constexpr float Beat(float n) {
    return n * kBeat;
}

// Timeline, seconds from the first frame; the cube's moves land on beats.
inline constexpr float kFadeIn = 1.2f;
inline constexpr float kFirstField = 0.3f;
inline constexpr float kFieldGap = 0.5f;
inline constexpr float kFieldRise = 1.8f;
inline constexpr float kDropStart = Beat(6);  // the second phrase
inline constexpr float kLanding = Beat(7);
inline constexpr float kRollTime = 0.5f;
constexpr float RollEnd(int j) {
    return Beat(9.0f + j);
}
inline constexpr float kArrival = RollEnd(kRolls - 1);
inline constexpr float kHop = Beat(15);  // the last bar
inline constexpr float kTitleStart = Beat(15) + 0.3f;
inline constexpr float kFadeOut = 14.6f;
inline constexpr float kEnd = static_cast<float>(kSeconds);

inline constexpr float kCube = 0.8f;  // the character's edge, as in the game
inline constexpr float kHalf = kCube * 0.5f;

inline Vector3 CellPosition(Cell c) {
    return {static_cast<float>(c.x), 0.0f, static_cast<float>(c.z)};
}

}  // namespace zem::intro
