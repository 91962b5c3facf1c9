/*
 * Picks the world a level stands in and builds that world's scenery under one root object.
 * DressWorld creates the root, hands its transform to a WorldBuilder that lives for this call
 * alone, and runs the builder method matching the world. The remaining functions keep no state;
 * PerformanceModeOn reads the preference and the render scale anew at each call.
 */
#include "scenery/WorldDressing.h"

#include "engine/io/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "scenery/WorldBuilder.h"

namespace zem {

const char* WorldName(World world) {
    switch (world) {
        case World::Island:
            return "island";
        case World::Cave:
            return "cave";
        case World::Dust:
            return "dust";
        case World::Lava:
            return "lava";
        case World::WhiteCube:
            return "white cube";
    }
    // Reached just for a value cast from outside the enum. With no default case above, a compiler
    // can warn when a new world is not handled.
    return "island";
}

bool WorldIsDark(World world) {
    return world == World::Cave;
}

// The index wins over the colour: index 20 with "Red" is still the cave. Colour codes are compared
// exactly, so "red" in small letters falls through to the island.
World WorldForLevel(int buildIndex, const std::string& colourCode) {
    if (buildIndex >= 1 && buildIndex <= 15) return World::Island;
    if (buildIndex >= 16 && buildIndex <= 30) return World::Cave;
    if (buildIndex >= 31 && buildIndex <= 45) return World::Dust;
    if (buildIndex >= 46 && buildIndex <= 60) return World::Lava;
    if (buildIndex == 61) return World::WhiteCube;
    // The extra levels and files without a level number: the world whose mood the colour has.
    if (colourCode == "Yellow" || colourCode == "Rate") return World::Dust;
    if (colourCode == "Red" || colourCode == "PermaDeath") return World::Lava;
    if (colourCode == "Broken" || colourCode == "Multi" || colourCode == "Black" ||
        colourCode == "BeeLevel")
        return World::Cave;
    if (colourCode == "White" || colourCode == "Blank" || colourCode == "Start")
        return World::WhiteCube;
    return World::Island;  // Blue, Green, Move, Main, LevelSelect
}

bool PerformanceModeOn() {
    return PlayerPrefs::GetInt("P_MODE", 0) == 1 || Renderer::renderScale() < 0.999f;
}

GameObject* DressWorld(World world, Transform* parent, const DressingSettings& settings) {
    GameObject* root = GameObject::Create("WorldDressing");
    if (parent) root->transform().SetParent(parent, false);
    scenery::WorldBuilder b(world, &root->transform(), settings);
    switch (world) {
        case World::Island:
            b.Island();
            break;
        case World::Cave:
            b.Cave();
            break;
        case World::Dust:
            b.Dust();
            break;
        case World::Lava:
            b.Lava();
            break;
        case World::WhiteCube:
            b.WhiteCube();
            break;
    }
    return root;
}

}  // namespace zem
