// The pieces a level scene is built from. Each returns the object it made, placed in the
// active scene; the level builder wires them together.
#pragma once

#include <memory>

#include "engine/core/Core.h"
#include "scenes/Layers.h"
#include "scenes/LevelFile.h"

namespace zem {
class Material;
class Mesh;
}  // namespace zem

namespace zem::scenes {

// The pastel tone of the fields for a level's colour code.
Color FieldColorFor(const std::string& colourCode);

// Level root -> "PlayerContainer" (tagged, at `containerPos`) -> "Player" (tagged) with its
// input, animator, move models, sounds, foot prints and the intro portal. Returns the player.
GameObject* MakePlayer(Transform* levelRoot, Vector3 containerPos, bool instantSpawn);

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

// The camera rig (follow, animator) with the main camera (fly-in, shake) looking at `focus`.
GameObject* MakeCameraRig(const LevelData& level, Vector3 focus);

// The in-level interface: the level menu with its buttons, the step counter, the level label,
// the finished panel and the fade overlay.
GameObject* MakeLevelInterface(const LevelData& level);

// Step history, snapshot undo, effect pool, post-processing pulse, star limits, light, and the
// survivors (sound manager, level-condition manager) when none exists yet.
void MakeLevelManagers(const LevelData& level);

// The objects that live from the first scene to the end of the run, made when missing: the
// level-condition manager, the sound manager, the game service and the cloud receiver.
void MakeSurvivors();

}  // namespace zem::scenes
