// The hats: ten procedural models in the game's soft style, each sized for the character's
// 0.8-unit cube, and the hat manager that wears them. Every level scene gets a hat creator.
#pragma once

#include <vector>

#include "engine/core/Core.h"
#include "frontend/HatIcon.h"

namespace zem::scenes {

struct HatInfo {
    const char* name;  // the English name, the key of its translations
    Color icon;        // the main colour of the model (for the shop's cards)
};
// In hat-index order.
const std::vector<HatInfo>& Hats();
// The picture of hat `index` on the character's cube, for a `HatIcon`; empty for no such hat.
std::vector<HatIcon::Shape> HatIconShapes(int index);

// The hat manager template: tagged "HatManager", a `PlayerHat` and under "Hats" one hidden
// child per hat.
GameObject* HatManagerTemplate();
// An object whose `HatCreateManager` makes the hat manager when the scene starts.
GameObject* MakeHatCreator();

}  // namespace zem::scenes
