// The peer workload: one small grid-puzzle level that a general-purpose engine runs too, built
// here through our own engine (objects, components, physics, renderer) so the two can be timed
// side by side. docs/performance.md says what it does and how it compares.
//
// 15x15 static box tiles (20 of them bob their mesh), a kinematic player box that steps round a
// 1x1 square every 15th physics frame after two rays, and a turret that casts one ray per
// physics frame across the board. One directional light without shadows, one camera, no
// ambient light, no post-processing.
#pragma once

#include <string>

namespace zem::scenes {

struct PeerCounters {
    long long idle = 0, physics = 0, drawn = 0;
    long long attempts = 0, steps = 0, rays = 0, downHits = 0, fwdHits = 0, underHits = 0;
    long long turretRays = 0, turretHits = 0, playerHits = 0;
    float x = 0, y = 0, z = 0;  // the player's position
};

// Replaces the active scene with the workload. It runs `frames` timed frames: the clock is read
// in frame 1 and in frame frames + 1, whose Update prints the BENCH lines (when `print`) and
// asks the application to quit. frames = 0 quits in frame 1.
void LoadPeerWorkload(int frames, bool print = true);

// What the workload counted so far (zero before it is loaded).
PeerCounters PeerWorkloadCounters();
// usec per timed frame once the run is over, else a negative value.
double PeerWorkloadUsecPerFrame();

// The BENCH lines of the counters, as the peer prints them (without the timing line).
std::string PeerCounterLines(const PeerCounters& c);

}  // namespace zem::scenes
