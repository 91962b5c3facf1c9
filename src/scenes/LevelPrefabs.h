// The pieces a level scene is assembled from besides its fields and tiles
// (level/FieldPrefabs.h). Each returns the object it made, placed in the active scene; the level
// builder wires them together.
#pragma once

#include <map>
#include <utility>

#include "board/CameraFraming.h"
#include "engine/core/Core.h"
#include "flow/InterfaceIcons.h"
#include "level/FieldPrefabs.h"
#include "level/LevelFile.h"

namespace zem {
class Button;
}

namespace zem::scenes {

// Level root -> "PlayerContainer" (tagged, at `containerPos`) -> "Player" (tagged) with its
// input, animator, move models, sounds, foot prints and the intro portal. Returns the player.
GameObject* MakePlayer(Transform* levelRoot, Vector3 containerPos, bool instantSpawn);

// The camera rig (follow, framing, animator) with the main camera (fly-in, shake), framing the
// board for the character at `startPos` and the final field.
GameObject* MakeCameraRig(const LevelData& level, Vector3 startPos, Transform* finalField);
// The level's camera triggers, switching what the rig's follow frames.
void MakeCameraTriggers(const LevelData& level,
                        const std::map<std::pair<int, int>, GameObject*>& fields, GameObject* rig);

// The in-level interface: the level menu with its buttons, the step counter, the level label,
// the finished panel and the fade overlay.
GameObject* MakeLevelInterface(const LevelData& level);
// A round button with a drawn icon in the interface's style, placed on `parent` (a canvas).
Button* MakeInterfaceButton(Transform* parent, const std::string& name, InterfaceIcon icon,
                            Vector2 anchor, Vector2 pos);
// What that interface covers on a screen of this size (the board's framing keeps clear of it).
CameraFraming::Insets LevelInterfaceInsets(int width, int height);

// The secret indicator, the level's tutorials, the restart button's animator and the choice of
// start fields opened by keys (LevelExtras.cpp).
void MakeLevelExtras(const LevelData& level, GameObject* player);

// Step history, snapshot undo, effect pool, post-processing pulse, star limits, and the
// survivors (sound manager, level-condition manager) when none exists yet; with `plainLight`
// also a plain sun and fog (a level without its world's dressing, which brings its own).
void MakeLevelManagers(const LevelData& level, bool plainLight = true);

// The objects that live from the first scene to the end of the run, made when missing: the
// level-condition manager, the sound manager, the game service and the cloud receiver.
void MakeSurvivors();

}  // namespace zem::scenes
