// Internal: the pieces the five worlds are put together from (WorldBuilder.cpp) and the worlds
// themselves (Worlds.cpp).
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/ParticleSystem.h"
#include "scenery/SceneryMeshes.h"
#include "scenery/WorldDressing.h"
#include "scenery/WorldEffects.h"

namespace zem {

class Material;
class Mesh;

namespace scenery {

// How a world's surface looks: a mottled plane tinted from near to far, maybe with waves.
struct SurfaceLook {
    std::vector<Color> mottle;  // near-white tints drawn per vertex (the BGGenerator palette)
    Color nearColor, farColor;
    std::vector<WaterWaves::Wave> waves;
    Color crest{1, 1, 1, 1};
    float shading = 0.9f;
    bool water = true;  // the tag when it carries a collider
};

// The light, fog and sky of a world.
struct AirLook {
    Color sunColor{1, 1, 1, 1};
    float sunIntensity = 1.05f;
    Vector3 sunEuler{52, -35, 0};
    bool standardLight = false;  // LightInitControl's place and intensity
    float shadowStrength = 0.8f;
    Color ambient;
    Color fog;
    float fogDepth = 120;
    Color skyTop, skyHorizon;
};

// A particle effect's settings, before performance mode thins it out.
struct ParticleLook {
    float rate = 10;
    MinMaxFloat lifetime{4, 6};
    MinMaxFloat speed{0.2f, 0.5f};
    MinMaxFloat size{0.1f, 0.2f};
    Color color{1, 1, 1, 1}, color2{1, 1, 1, 1};
    Vector3 box{10, 1, 10};
    Vector3 direction{0, 1, 0};  // where the box emits towards
    float gravity = 0;
    bool additive = false;
    int max = 200;
    Gradient fade;  // colour over life; empty: fades in and out
};

class WorldBuilder {
  public:
    WorldBuilder(World world, Transform* root, const DressingSettings& s);

    void Island();
    void Cave();
    void Dust();
    void Lava();
    void WhiteCube();

  private:
    // A point around the board: `angle` degrees from the far side (away from the camera)
    // towards the screen's right, `distance` from the board's centre, at height `y`.
    Vector3 Around(float angle, float distance, float y) const;
    // Whether an angle lies on the camera's side, where only low things may stand.
    static bool NearSide(float angle);
    // Whether a tall thing at that angle must stay low: on the camera's side, or anywhere when
    // a menu stands over the scene (`lowAllRound`).
    bool KeepLow(float angle) const { return s_.lowAllRound || NearSide(angle); }
    // A random angle, away from the camera's side unless `anywhere`.
    float SomeAngle(bool anywhere = false);

    GameObject* Piece(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat,
                      Vector3 pos, Quaternion rot = Quaternion::identity(),
                      Vector3 scale = {1, 1, 1}, Transform* parent = nullptr);
    void Surface(const SurfaceLook& look);
    void Air(const AirLook& look);
    ParticleSystem* Particles(const char* name, Vector3 pos, const ParticleLook& look,
                              Transform* parent = nullptr);
    void Birds(int count, Color body, Color wing);
    void Pillars(int count);
    void Bridge();

    // A distance from the board's centre: past its edge by a..b scenery units.
    float Ring(float a, float b) { return std::max(R_, 3.5f) + dice_.Range(a, b) * U_; }

    World world_;
    Transform* root_;
    DressingSettings s_;
    Dice dice_;
    Vector3 toCamera_, right_;
    float R_;
    // The scenery unit: props and distances grow with the board, as the camera backs off.
    float U_;
    // Heights above the surface shrink with small boards too (the camera comes close), but
    // never grow: the surface stays 3 units down.
    float H_;
    Transform* surface_ = nullptr;
};

}  // namespace scenery
}  // namespace zem
