// The destroyer family's pooled effect: the debris of a wall or block taken away by the
// destroyer tile's laser ("WallDestroyerEmitter"), with its splashes on the surface below.
#pragma once

#include "engine/core/Core.h"

namespace zem::scenes {

// The template the level's object pool copies (made once, shared by every level).
GameObject* WallDestroyerEmitterTemplate();

}  // namespace zem::scenes
