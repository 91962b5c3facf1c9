// What makes a dressed world move and breathe: waves on a surface, the sky behind the camera's
// view, fog that starts behind the board, and the quality the machine can afford.
#pragma once

#include <vector>

#include "engine/core/Core.h"

namespace zem {

class BGGenerator;
class Mesh;

// Rolls gentle waves over the mesh of the object's MeshFilter (its own copy) and shades them in
// the vertex colours: the surfaces are unlit, so slopes facing the sun are made lighter here.
class WaterWaves : public Component {
    ZEM_COMPONENT(WaterWaves)
  public:
    struct Wave {
        Vector2 direction{1, 0};
        float length = 8;  // world units crest to crest
        float height = 0.15f;
        float speed = 1;  // world units per second
    };
    std::vector<Wave> waves;
    Vector2 sunDirection{0.6f, 0.8f};  // where the light comes from, across the surface
    float shading = 0.9f;              // how much slopes lighten and darken
    Color crest{1, 1, 1, 1};           // the tint of the highest water
    float crestShare = 0.25f;
    float updateInterval = 0;  // seconds between updates (0: every frame)
    bool animate = true;       // false: shaded once, still
    // The vertex colours are tinted from `nearColor` at `centre` to `farColor` at `reach`.
    Vector3 centre;
    float reach = 100;
    Color nearColor{1, 1, 1, 1}, farColor{1, 1, 1, 1};
    // The surface is the plane this generator makes (else the object's own mesh).
    Handle<BGGenerator> source;

    // The height of the surface at a point at a time.
    float HeightAt(Vector2 xz, float time) const;

    void Start() override;
    void Update() override;

  private:
    void Apply(float time);
    std::vector<Vector3> base_;
    std::vector<Color> baseColors_;
    std::vector<Vector3> pos_;  // the frame's vertices and colours; storage swapped with the mesh
    std::vector<Color> col_;
    Mesh* mesh_ = nullptr;
    Handle<Transform> surface_;
    float sinceUpdate_ = 0;
};

// A gradient backdrop that always stands behind the camera's view, filling it; shown only when
// the view reaches above the horizon (scenes that look down see their surface instead).
class SkyBackdrop : public Component {
    ZEM_COMPONENT(SkyBackdrop)
  public:
    float distance = 600;
    void LateUpdate() override;
};

// Linear fog in the world's colour that starts just behind the board (wherever the camera
// stands) and closes in over `depth` units, so the board itself is never hazed.
class WorldAtmosphere : public Component {
    ZEM_COMPONENT(WorldAtmosphere)
  public:
    Color fogColor;
    Vector3 focus;
    float radius = 8;
    float depth = 120;
    void Start() override;
    void LateUpdate() override;
};

// Applies the dressing's quality when the scene starts: in performance mode no shadows and no
// post-processing pulse.
class DressingQuality : public Component {
    ZEM_COMPONENT(DressingQuality)
  public:
    bool performance = false;
    void Start() override;
};

}  // namespace zem
