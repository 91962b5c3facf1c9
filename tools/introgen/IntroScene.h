// The intro's little world, built in the active scene: floating fields that arrive one by one,
// the cube that drops onto the first and rolls to the glowing final field, a camera that
// glides around the board, soft sunlight and the title. Everything is posed as a pure
// function of the time since the first frame, so the same frame always looks the same.
#pragma once

namespace zem::intro {

// Builds the scene; the director component poses it on every engine frame.
void BuildIntroScene();

}  // namespace zem::intro
