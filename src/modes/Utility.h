// Stage background colours and an in-place shuffle, shared across the game.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace zem {

class Utility {
  public:
    // The background colour of a colour code; unknown codes give transparent black.
    static Color GetColorForStage(std::string_view stageName);
    // Stage 1..8 of the classic list; other numbers give opaque white.
    static Color GetColorForStage(int stageNumber);

    // For i from 0 to n-2 swap element i with one drawn from i..n-1; returns the array.
    template <class T>
    static std::vector<T>& ShuffleArray(std::vector<T>& array) {
        const int n = static_cast<int>(array.size());
        for (int i = 0; i < n - 1; ++i) {
            int j = Random::Range(i, n);  // the upper bound is excluded: i..n-1
            std::swap(array[static_cast<size_t>(i)], array[static_cast<size_t>(j)]);
        }
        return array;
    }
};

}  // namespace zem
