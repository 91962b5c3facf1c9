// The procedural shapes the worlds are dressed with, in one soft style: smooth, rounded, a few
// hundred triangles each, colours in the vertices so that one material serves many shapes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace zem {

class Material;
class Mesh;

namespace scenery {

// A flat grid in XZ facing up, `size` across in `cells` squares, coloured by colour(u, v) with
// u, v in 0..1 over the grid.
std::shared_ptr<Mesh> ColouredPlane(Vector2 size, int cells,
                                    const std::function<Color(float u, float v)>& colour);

// Copies `part` into `into`, placed by `m`, its vertices tinted `tint` (multiplied).
void Append(Mesh& into, const Mesh& part, const Matrix4x4& m, Color tint = Color::white());

// A boulder: a sphere of `radius` whose surface rises and falls by `roughness` (share of the
// radius) in smooth lumps; the same seed gives the same rock. Coloured `base`, lighter on top.
std::shared_ptr<Mesh> Rock(float radius, float roughness, uint32_t seed, Color base);
// A sand dune: a long soft mound, gentle on the windward side (-z), steep on the lee (+z).
std::shared_ptr<Mesh> Dune(float length, float width, float height, Color base, Color crest);
// A crystal: a six-sided prism with a pointed tip, along +y from the origin.
std::shared_ptr<Mesh> Crystal(float radius, float height, Color base, Color tip);
// A stone pillar standing on the origin, a little wider at the foot, with a rounded top.
std::shared_ptr<Mesh> Pillar(float radius, float height, Color base, Color top);
// A soft cloud: a cluster of flattened puffs, about `size` across.
std::shared_ptr<Mesh> Cloud(float size, uint32_t seed, Color base);
// A spire of rock narrowing to a point, along +y.
std::shared_ptr<Mesh> Spire(float radius, float height, uint32_t seed, Color base, Color top);
// A soft cube of the white world, `size` across and rounder than a field, `base` shading to
// `light` towards its top.
std::shared_ptr<Mesh> SoftCube(float size, Color base, Color light);
// The parts of a bird: its body (beak along +z) and one wing reaching out along +x.
std::shared_ptr<Mesh> BirdBody(Color base);
std::shared_ptr<Mesh> BirdWing(Color base);

// Materials shared by every shape of the dressing that looks alike (vertex colours on).
std::shared_ptr<Material> LitMaterial();
std::shared_ptr<Material> UnlitMaterial();
std::shared_ptr<Material> GlowMaterial(Color emission);

// A small repeatable random stream, so the dressing of a level looks the same every time.
class Dice {
  public:
    explicit Dice(uint32_t seed) : s_(seed * 2654435761u + 0x9E3779B9u) {}
    float Next();  // 0..1
    float Range(float a, float b) { return a + (b - a) * Next(); }

  private:
    uint32_t s_;
};

}  // namespace scenery
}  // namespace zem
