// The engine's seedable random source. Whole-number ranges exclude the upper bound;
// float ranges include both ends.
#pragma once

#include <cstdint>

namespace zem {

class Random {
  public:
    static void InitState(uint64_t seed);
    // a <= result < b; returns a when b <= a.
    static int Range(int a, int b);
    // a <= result <= b.
    static float Range(float a, float b);
    // 0 <= value <= 1.
    static float value();
    static uint64_t NextU64();
};

}  // namespace zem
