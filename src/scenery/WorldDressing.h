// The five worlds' dressing: everything around the board that makes a level look like a place
// (surface, props, creatures, particles, light, fog, sky), built from the scenery components and
// procedural shapes. One call dresses a scene: levels, the hub's pages and the start scene.
//
//     DressWorld(World::Island, &root->transform());
//
// The rule that picks a level's world and what each world holds are in docs/scenery.md.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Core.h"

namespace zem {

enum class World { Island, Cave, Dust, Lava, WhiteCube };

// "island", "cave", "dust", "lava", "white cube".
const char* WorldName(World world);

// The world a level stands in: build indices 1-15 the island, 16-30 the cave, 31-45 the dust
// world, 46-60 the lava world, 61 the white cube; the extra levels (62-80) and files played
// by path without a level number by their colour code.
World WorldForLevel(int buildIndex, const std::string& colourCode);

// Worlds whose background is dark (the cave): text drawn straight over them wants light ink.
bool WorldIsDark(World world);

// Performance mode ("P_MODE" = 1 in the platform preferences) or a render scale below 1.
bool PerformanceModeOn();

struct DressingSettings {
    Vector3 centre;      // the middle of the board (fields rest at y = 0)
    float radius = 6;    // half the board's larger side, in world units
    float viewYaw = 45;  // the camera's yaw as level files give it: the near side stays low
    bool performance = PerformanceModeOn();  // fewer particles, no shadows, no post pulse
    bool makeLight = true;                   // the world's key light ("Sun") and ambient
    // The surface 3 units below the board that falling pieces land on: with a collider and the
    // tag "WaterSurface" (or "DesertSurface" for sand) when `surfaceCollider` is set.
    bool surfaceCollider = false;
    bool needsWater = false;  // the level sinks things: water even in the dust world
    // A menu stands over the scene (the start scene): the pale pillars and dark spires stay low
    // all round, so none rises behind the title or the buttons.
    bool lowAllRound = false;
    uint32_t seed = 1;  // the same seed dresses the same way
};

// Builds the dressing of `world` under `parent` (the scene root when null) and returns its
// root object "WorldDressing". It sets the scene's ambient light and fog when it starts.
GameObject* DressWorld(World world, Transform* parent, const DressingSettings& settings = {});

}  // namespace zem
