/*
 * Maps layer names to indices 0-31 and back through one shared table, and combines named layers
 * into a bit mask.
 */
#include "engine/physics/LayerMask.h"

#include <array>

namespace zem {

namespace {
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

int LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
    // "Default" and "Water" give 1 << 0 | 1 << 4 = 17.
    int mask = 0;
    for (std::string_view name : layerNames)
        if (int layer = NameToLayer(name); layer >= 0) mask |= 1 << layer;
    return mask;
}

int LayerMask::NameToLayer(std::string_view layerName) {
    // Unnamed slots hold empty strings, so an empty name would otherwise match layer 3.
    if (layerName.empty()) return -1;
    const auto& names = Names();
    // When two layers share a name, the lower index wins.
    for (int i = 0; i < 32; ++i)
        if (names[static_cast<size_t>(i)] == layerName) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return "";
    return Names()[static_cast<size_t>(layer)];
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer > 31) return;
    Names()[static_cast<size_t>(layer)] = std::move(name);
}

}  // namespace zem
