// Burn and revive: what a laser or a wall does to the character it hits. The character is held
// (no input, no landing checks), shatters, stays hidden for a moment and is then taken back
// by undoing its last step, so a burn costs one step and never restarts the level. In a
// challenge run a burn fails the run instead.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Core.h"

namespace zem {

class AudioSource;
class AudioClip;
class Collider;

namespace laserburn {

// What a burning trigger touching `other` burns: the character's container (or the character
// itself when it stands alone); null for anything else, for the character gliding back after
// an undo (god mode) and for a character that is burning already.
GameObject* BurnTarget(Collider* other);

inline constexpr float kHiddenFor = 0.5f;   // from the hit until the undo
inline constexpr float kReviveFor = 0.75f;  // from the undo until input comes back

// Runs the sequence on the character found in `player` and its children. `done` runs when
// input is back (the rotating lasers clear their shared flag there), or at once when the
// character is burning already: that burn alone takes its step back.
Coroutine BurnAndRevive(Handle<GameObject> player, Handle<AudioSource> burnSource,
                        std::shared_ptr<AudioClip> burnClip, std::function<void()> done = {});

}  // namespace laserburn
}  // namespace zem
