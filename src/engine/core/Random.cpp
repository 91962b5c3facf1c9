/*
 * Holds one generator for the whole program, built on first use with a fixed seed, so runs that
 * never call InitState draw the same sequence. The public functions share that state, and an extra
 * draw anywhere shifts the values that later callers get.
 */
#include "engine/core/Random.h"

namespace zem {
namespace {
// xoshiro256** seeded through splitmix64: small, fast and identical on every platform.
struct Xoshiro {
    uint64_t s[4];
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    void Seed(uint64_t seed) {
        for (auto& v : s) {
            seed += 0x9E3779B97F4A7C15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            v = z ^ (z >> 31);
        }
    }
    uint64_t Next() {
        uint64_t result = Rotl(s[1] * 5, 7) * 9;
        uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
};
Xoshiro& Gen() {
    static Xoshiro g = [] {
        Xoshiro x;
        x.Seed(0x5EED);
        return x;
    }();
    return g;
}
}  // namespace

void Random::InitState(uint64_t seed) {
    Gen().Seed(seed);
}
uint64_t Random::NextU64() {
    return Gen().Next();
}

int Random::Range(int a, int b) {
    // An empty range returns before drawing, so it does not advance the sequence.
    if (b <= a) return a;
    // Widening to 64 bits keeps b - a from overflowing. With a = -2 and b = 3 the span is 5, and a
    // draw of 13 gives -2 + 13 % 5 = 1.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(a + static_cast<int64_t>(Gen().Next() % span));
}

float Random::value() {
    // 24 random bits over [0, 2^24 - 1] mapped onto [0, 1] inclusive.
    return static_cast<float>(Gen().Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float a, float b) {
    return a + (b - a) * value();
}

}  // namespace zem
