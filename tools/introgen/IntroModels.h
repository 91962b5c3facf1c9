// The intro's low-poly models, all procedural: floating islands (square board fields and round
// decor ones with trees), cloud puffs and the sky dome. Faceted meshes (one normal per
// triangle) give the flat-shaded look; shapes are jittered by a seeded generator so every run
// builds the same world.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace zem::intro {

// A small, self-contained generator: the models never touch the engine's random state.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    float Value() { return static_cast<float>(Next() >> 40) / static_cast<float>(1 << 24); }
    float Range(float lo, float hi) { return lo + (hi - lo) * Value(); }
    int Range(int lo, int hiExclusive);

  private:
    uint64_t state_;
};

// The palette of the whole intro: a calm pastel dawn.
namespace palette {
inline constexpr Color kZenith{0.40f, 0.60f, 0.88f, 1.0f};
inline constexpr Color kHorizon{1.00f, 0.86f, 0.74f, 1.0f};
inline constexpr Color kAfterglow{0.96f, 0.76f, 0.80f, 1.0f};  // above the horizon
inline constexpr Color kHaze{0.90f, 0.81f, 0.86f, 1.0f};       // below the horizon, and the fog
inline constexpr Color kDeep{0.60f, 0.64f, 0.86f, 1.0f};       // straight down, under the clouds
inline constexpr Color kSun{1.00f, 0.93f, 0.80f, 1.0f};
inline constexpr Color kGrass{0.48f, 0.78f, 0.47f, 1.0f};
inline constexpr Color kGrassDark{0.36f, 0.64f, 0.40f, 1.0f};
inline constexpr Color kSoil{0.86f, 0.63f, 0.44f, 1.0f};
inline constexpr Color kRock{0.62f, 0.52f, 0.52f, 1.0f};
inline constexpr Color kRockDeep{0.44f, 0.40f, 0.48f, 1.0f};
inline constexpr Color kCharacter{0.98f, 0.62f, 0.36f, 1.0f};  // the game's cube
inline constexpr Color kFinalTop{0.46f, 0.86f, 0.80f, 1.0f};
inline constexpr Color kGlow{0.30f, 0.90f, 0.80f, 1.0f};
inline constexpr Color kCloud{1.00f, 0.99f, 0.98f, 1.0f};
inline constexpr Color kCloudShade{0.90f, 0.89f, 0.98f, 1.0f};
inline constexpr Color kTitle{0.97f, 0.55f, 0.30f, 1.0f};  // a deeper tone of the cube's
// Darker or brighter by `k`, still opaque.
constexpr Color Shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
}  // namespace palette

// One normal per triangle (vertices are split), keeping vertex colours.
std::shared_ptr<Mesh> Faceted(const Mesh& smooth);
// Moves every vertex by up to `amount` (times its distance from the centre), the same for
// vertices at the same place so seams stay closed.
void Jitter(Mesh& mesh, float amount, uint64_t seed);

GameObject* MakeMeshObject(const std::string& name, std::shared_ptr<Mesh> mesh,
                           std::shared_ptr<Material> material, Transform* parent = nullptr);

// A board field: a square grassy block (top face centre at the root) over a rocky underside.
// `top` colours the upward faces; `block` replaces the block's material (the final field's
// glow) when given.
GameObject* MakeField(const std::string& name, Color top, Rng& rng,
                      std::shared_ptr<Material> block = nullptr);
// A round decor island with a few trees and a rock or two, about one unit across at scale 1.
GameObject* MakeDecorIsland(const std::string& name, Rng& rng);
// An open tube of light, `height` tall and centred on the origin, fading out upwards.
std::shared_ptr<Mesh> MakeShaft(float radius, float height, int sides);
// A cloud of a few puffs, about two units long at scale 1.
GameObject* MakeCloud(const std::string& name, Rng& rng);
// The sky around the camera: a dome of radius `radius`, unlit, coloured by direction with the
// sun's glow towards `toSun`.
GameObject* MakeSkyDome(float radius, Vector3 toSun);

// The dome's colour in a direction (also what the fog and background are matched to).
Color SkyColor(Vector3 direction, Vector3 toSun);

}  // namespace zem::intro
