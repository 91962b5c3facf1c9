// The pieces every field and tile is built from. Each returns the object it made, placed in the
// active scene; the level builder and the tile families put them together.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Core.h"
#include "level/Layers.h"
#include "level/LevelFile.h"

namespace zem {
class Material;
class Mesh;
}  // namespace zem

namespace zem::scenes {

// The pastel tone of the fields for a level's colour code.
Color FieldColorFor(const std::string& colourCode);

// The material every object of colour `c` shares (shared materials batch into one draw).
std::shared_ptr<Material> SharedMaterial(Color c);
// A field's body at grid cell (x, z), resting at y = 0: the rounded box on the ground layer with
// its 1x1x1 collider, untagged. Tiles build on it.
GameObject* FieldBody(Transform* parent, const char* name, int x, int z, Color color);

// A visual part of a prefab: `mesh` drawn with `mat` at `localPos` under `parent`, on the
// effect layer unless told otherwise (no ray sees it), without a collider.
GameObject* MakePiece(Transform* parent, const char* name, std::shared_ptr<Mesh> mesh,
                      std::shared_ptr<Material> mat, Vector3 localPos, int layer = kLayerEffect);
// The same with the material every object of colour `c` shares.
GameObject* MakePiece(Transform* parent, const char* name, std::shared_ptr<Mesh> mesh, Color c,
                      Vector3 localPos, int layer = kLayerEffect);

// A plain field ("RegularField") at grid cell (x, z), resting at y = 0.
GameObject* MakeField(Transform* parent, int x, int z, Color color);
// The final field with its portal glow.
GameObject* MakeFinalField(Transform* parent, const LevelData& level, int x, int z, Color color);
// An obstacle block standing on the field at (x, z).
GameObject* MakeBlock(Transform* parent, int x, int z);

}  // namespace zem::scenes
