// The start scene, "StartScene": the main menu over a small board with the challenge area.
#pragma once

namespace zem::scenes {

// Builds the start scene into the active scene.
void BuildStartScene();
void RegisterStartScene();

// The column of stage `stage`'s field on the start board (its field lies at z = 7, the way
// onto it at z = 6; the character starts at x = 3, z = 2).
int StageFieldX(int stage);

}  // namespace zem::scenes
