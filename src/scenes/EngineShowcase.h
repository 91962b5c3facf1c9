// The "EngineShowcase" scene: a small board that shows what the engine draws (rounded
// fields, the character, a line, particles, light and shadows, fog, post-processing) with
// the UI panel on top.
#pragma once

namespace zem::scenes {

// Registers the scene's builder with the build list (idempotent).
void RegisterEngineShowcase();
// Fills the active scene (the builder itself).
void BuildEngineShowcase();

}  // namespace zem::scenes
