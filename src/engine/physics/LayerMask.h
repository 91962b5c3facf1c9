// Layer names and masks. Layers 0-31; the built-in names are "Default" (0), "TransparentFX" (1),
// "Ignore Raycast" (2), "Water" (4) and "UI" (5); a game names the others with SetLayerName.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace zem {

struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }

    // The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> layerNames);
    // The layer with this name, or -1.
    static int NameToLayer(std::string_view layerName);
    // The layer's name, or "" when it has none.
    static std::string LayerToName(int layer);
    static void SetLayerName(int layer, std::string name);
};

}  // namespace zem
