// The five worlds, each from the same pieces in one soft style. Every world keeps its tall
// things behind the board and to its sides; on the camera's side only low things, so the board
// stays the clearest thing on the screen.
#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/render/Mesh.h"
#include "scenery/DelayedAnimatorController.h"
#include "scenery/Rotators.h"
#include "scenery/WorldBuilder.h"

namespace zem::scenery {

namespace {
// The height props are placed from. It has to agree with the height at which Surface() lays the
// plane, 3 units below the board.
constexpr float kSurfaceY = -3.0f;
}

// Sets the sea and the air, then scatters the props. Every random choice in these worlds comes
// from the one `dice_`, so adding, removing or moving a draw changes whatever is placed after it,
// even with the same seed.
void WorldBuilder::Island() {
    SurfaceLook sea;
    sea.mottle = {{1, 1, 1}, {0.95f, 0.98f, 1}, {0.92f, 0.97f, 0.99f}, {1, 1, 0.97f}};
    sea.nearColor = {0.36f, 0.72f, 0.80f};
    sea.farColor = {0.15f, 0.36f, 0.60f};
    sea.waves = {{{1, 0.3f}, 9, 0.12f, 1.2f},
                 {{-0.4f, 1}, 5.5f, 0.07f, 0.8f},
                 {{0.7f, -0.8f}, 3.2f, 0.04f, 0.6f}};
    sea.crest = {0.92f, 0.98f, 1.0f};
    // The waves are shallow: 0.12 high over 9 units slopes by 0.084 at most. Multiplied by 2.6,
    // that wave alone changes the brightness by about a fifth; a small factor would leave the sea
    // looking flat.
    sea.shading = 2.6f;
    Surface(sea);

    AirLook air;
    air.sunColor = {1.0f, 0.97f, 0.92f};
    air.sunIntensity = 1.05f;
    air.ambient = {0.60f, 0.66f, 0.72f};
    air.fog = {0.80f, 0.90f, 0.95f};
    air.fogDepth = 140;
    air.skyTop = {0.45f, 0.70f, 0.92f};
    air.skyHorizon = {0.86f, 0.94f, 0.98f};
    Air(air);

    // Low clouds drifting round the island over the sea.
    GameObject* ring = GameObject::Create("Clouds");
    ring->transform().SetParent(root_, false);
    // The pivot is the board's centre, so turning the ring carries the clouds parented to it round
    // the board.
    ring->transform().SetPosition({s_.centre.x, -2.3f, s_.centre.z});
    ring->transform().SetRotation(Quaternion::Euler(-90, 0, 0));  // forward points up
    auto* turn = ring->AddComponent<RotateClouds>();
    turn->speed = 1.2f;
    turn->direction = dice_.Next() < 0.5f ? -1 : 1;
    for (int i = 0; i < 9; ++i) {
        const float size = dice_.Range(2.0f, 4.5f) * U_;
        // The clouds lie well below the board, at -2.5 to -2.1, so they may stand at any angle,
        // the camera's side included.
        Piece("Cloud", Cloud(size, 10 + i, {0.99f, 0.99f, 1.0f}), UnlitMaterial(),
              Around(dice_.Range(-180, 180), Ring(5, 20), -2.3f + dice_.Range(-0.2f, 0.2f)),
              Quaternion::Euler(0, dice_.Range(0, 360), 0), Vector3::one(), &ring->transform());
    }
    Pillars(7);
    Bridge();
    Birds(3, {0.97f, 0.97f, 0.97f}, {0.90f, 0.92f, 0.95f});
}

void WorldBuilder::Cave() {
    SurfaceLook pool;
    pool.mottle = {{1, 1, 1}, {0.9f, 0.92f, 1}, {1, 0.94f, 1}};
    pool.nearColor = {0.22f, 0.24f, 0.38f};
    pool.farColor = {0.05f, 0.05f, 0.09f};
    pool.waves = {{{1, 0.2f}, 6, 0.03f, 0.3f}};
    pool.crest = {0.45f, 0.55f, 0.85f};
    pool.shading = 2.0f;
    Surface(pool);

    AirLook air;
    air.sunColor = {0.72f, 0.80f, 1.0f};
    air.sunIntensity = 0.75f;
    air.sunEuler = {60, -40, 0};
    air.shadowStrength = 0.6f;
    air.ambient = {0.26f, 0.27f, 0.38f};
    air.fog = {0.06f, 0.06f, 0.10f};
    air.fogDepth = 70;
    air.skyTop = {0.04f, 0.04f, 0.07f};
    air.skyHorizon = {0.12f, 0.10f, 0.20f};
    Air(air);

    // The cave's walls: boulders all round, big and stacked behind the board.
    const Color rock{0.25f, 0.24f, 0.31f};
    for (int i = 0; i < 16; ++i) {
        // Each rock has its own slot of 22.5 degrees and moves within the first 60% of it: rock 0
        // lands between -180 and -166.5. Neighbours thus stay at least 9 degrees apart, and the
        // ring closes without large holes.
        const float angle = -180 + 360.0f * (i + dice_.Next() * 0.6f) / 16;
        const bool near = NearSide(angle);
        const float radius = (near ? dice_.Range(0.8f, 1.4f) : dice_.Range(2.0f, 4.5f)) * U_;
        const float dist = near ? Ring(3, 5) : Ring(4, 15);
        const Vector3 at = Around(angle, dist, kSurfaceY + radius * 0.2f);
        Piece("Rock", Rock(radius, 0.25f, 100 + i, rock), LitMaterial(), at,
              Quaternion::Euler(0, dice_.Range(0, 360), 0));
        // Big rocks away from the camera carry a second one. With a scenery unit of 1, a rock of
        // radius 4 has its origin at -2.2, and one of radius 2.8 goes on top at 1.8, shifted a
        // little sideways.
        if (!near && radius > 3 * U_)
            Piece("Rock", Rock(radius * 0.7f, 0.3f, 200 + i, rock), LitMaterial(),
                  at + Vector3{dice_.Range(-1, 1), radius * 1.0f, dice_.Range(-1, 1)},
                  Quaternion::Euler(0, dice_.Range(0, 360), 0));
    }

    // Crystals growing from the floor, glowing softly.
    const Color cyan{0.35f, 0.72f, 0.92f}, violet{0.62f, 0.45f, 0.92f}, tip{0.88f, 0.97f, 1.0f};
    // Places a group of crystals round `at`, with sizes and spread growing with `scale`. The
    // colour is drawn once and the crystals share one material, so a cluster is all blue or all
    // violet. `hanging` turns the crystals to point down.
    auto cluster = [&](Vector3 at, float scale, bool hanging, Transform* parent) {
        const bool blue = dice_.Next() < 0.6f;
        auto mat = GlowMaterial(blue ? Color{0.10f, 0.30f, 0.42f} : Color{0.28f, 0.14f, 0.40f});
        // The cast cuts off the fraction: a draw of 0.5 gives 4 crystals, 0.9 gives 5.
        const int n = 3 + static_cast<int>(dice_.Next() * 3);
        for (int k = 0; k < n; ++k) {
            const float h = scale * dice_.Range(0.8f, 2.0f);
            Quaternion tilt =
                Quaternion::Euler(dice_.Range(-25, 25), dice_.Range(0, 360), dice_.Range(-25, 25));
            // The half turn stands on the left, so it applies after the random tilt and flips the
            // already leaning crystal as a whole.
            if (hanging) tilt = Quaternion::Euler(180, 0, 0) * tilt;
            GameObject* c =
                Piece("Crystal", Crystal(scale * 0.22f, h, blue ? cyan : violet, tip), mat,
                      at + Vector3{dice_.Range(-0.4f, 0.4f), 0, dice_.Range(-0.4f, 0.4f)} * scale,
                      tilt, Vector3::one(), parent);
            // They breathe one after another.
            auto* anim = c->AddComponent<Animator>();
            anim->SetRuntimeController("CrystalGlow");
            auto* delayed = c->AddComponent<DelayedAnimatorController>();
            delayed->anim = anim;
            delayed->TriggerName = "Glow";
            // Crystal 0 starts without delay and a fifth one 0.8 seconds later. The animator has
            // to exist before this component is linked to it.
            delayed->_initialDelay = 0.2f * k;
        }
    };
    for (int i = 0; i < 7; ++i) {
        const float angle = SomeAngle();
        cluster(Around(angle, Ring(2, 8), kSurfaceY + 0.2f), dice_.Range(0.6f, 1.1f) * U_, false,
                nullptr);
    }
    // Ledges of rock far behind the board with crystals hanging from them.
    for (int i = 0; i < 4; ++i) {
        // These heights are measured from the board's level and, unlike the distances, do not grow
        // with the scenery unit.
        const Vector3 at = Around(dice_.Range(-60, 60), Ring(8, 15), dice_.Range(1.5f, 3.5f));
        Piece("Ledge", Rock(dice_.Range(1.5f, 2.4f) * U_, 0.3f, 300 + i, rock), LitMaterial(), at,
              Quaternion::Euler(0, dice_.Range(0, 360), 0), {1.4f, 0.45f, 1.1f});
        cluster(at - Vector3{0, 0.5f * U_, 0}, dice_.Range(0.5f, 0.8f) * U_, true, nullptr);
    }
    // A few shards floating and turning slowly behind the board.
    for (int i = 0; i < 5; ++i) {
        GameObject* shard = Piece(
            "Shard", Crystal(0.12f * U_, 0.6f * U_, cyan, tip), GlowMaterial({0.14f, 0.36f, 0.48f}),
            Around(dice_.Range(-70, 70), Ring(1.5f, 5), dice_.Range(0.3f, 1.5f)),
            Quaternion::Euler(dice_.Range(-20, 20), 0, dice_.Range(-20, 20)));
        auto* spin = shard->AddComponent<RotateControl>();
        spin->rotateY = true;
        spin->speedMod = dice_.Range(8, 18);
    }
    ParticleLook motes;
    motes.rate = 6;
    motes.lifetime = {8, 12};
    motes.speed = {0.05f, 0.2f};
    motes.size = {0.06f, 0.14f};
    motes.color = {0.55f, 0.80f, 1.0f, 0.7f};
    motes.color2 = {0.75f, 0.65f, 1.0f, 0.6f};
    // The box reaches 4 scenery units past the board's edge on both sides: radius 6 and unit 1
    // give 20.
    motes.box = {R_ * 2 + 8 * U_, R_ * 2 + 8 * U_, 5};
    motes.additive = true;
    // At 6 a second living up to 12 seconds, at most about 72 motes are alive, so the cap does not
    // cut the stream. Raise it along with the rate or the lifetime.
    motes.max = 80;
    Particles("Motes", {s_.centre.x, 0.5f, s_.centre.z}, motes);
}

void WorldBuilder::Dust() {
    // One wind for the whole world: the dunes line up with it, give or take 20 degrees, and the
    // sand drifts along it.
    const float wind = dice_.Range(0, 360);
    if (s_.needsWater) {
        // An oasis: what this level sinks needs water under it.
        SurfaceLook oasis;
        oasis.mottle = {{1, 1, 1}, {0.96f, 0.99f, 1}};
        // Greener than the island's sea, so the two worlds stay apart at a glance.
        oasis.nearColor = {0.50f, 0.78f, 0.64f};
        oasis.farColor = {0.36f, 0.58f, 0.50f};
        oasis.waves = {{{1, 0.2f}, 7, 0.06f, 0.7f}};
        Surface(oasis);
    } else {
        SurfaceLook sand;
        sand.mottle = {{1, 1, 1}, {0.97f, 0.95f, 0.92f}, {1, 0.98f, 0.94f}, {0.95f, 0.93f, 0.90f}};
        sand.nearColor = {0.90f, 0.74f, 0.55f};
        sand.farColor = {0.78f, 0.58f, 0.43f};
        sand.water = false;
        Surface(sand);
    }

    AirLook air;
    air.sunColor = {1.0f, 0.93f, 0.80f};
    air.sunIntensity = 0.95f;
    air.sunEuler = {48, -30, 0};
    air.ambient = {0.46f, 0.41f, 0.37f};
    air.fog = {0.95f, 0.85f, 0.70f};
    air.fogDepth = 150;
    air.skyTop = {0.55f, 0.72f, 0.90f};
    air.skyHorizon = {0.98f, 0.88f, 0.72f};
    Air(air);

    // Dunes, all lying in the wind; low ones on the camera's side.
    for (int i = 0; i < 13; ++i) {
        const float angle = -180 + 360.0f * (i + dice_.Next() * 0.7f) / 13;
        const bool near = NearSide(angle);
        // Round an oasis the dunes keep their distance and rise out of the water.
        if (s_.needsWater && near) continue;
        // Round an oasis the dunes start half a unit under the water. In the desert they sink by
        // just 0.05, which keeps their foot from lying in the same plane as the sand and
        // flickering.
        const float base = s_.needsWater ? kSurfaceY - 0.5f : kSurfaceY - 0.05f;
        const float dist = near ? Ring(4, 8) : Ring(s_.needsWater ? 7 : 4, 22);
        // Three height classes: camera's side, middle and far. With board radius 6 and unit 1, a
        // dune at distance 9 draws 1.0 to 1.6 and one at 20 draws 1.4 to 2.6, so the far ones show
        // over the middle ones.
        const float height = H_ * (near                 ? dice_.Range(0.5f, 0.9f)
                                   : dist < R_ + 7 * U_ ? dice_.Range(1.0f, 1.6f)
                                                        : dice_.Range(1.4f, 2.6f));
        // The extra 0.5 makes up for the sunken foot of an oasis dune: a height of 1.2 becomes 1.7
        // from -3.5, which still tops out at -1.8. The test against -0.1 tells the two bases
        // apart.
        Piece("Dune",
              Dune(dice_.Range(7, 15) * U_, dice_.Range(5, 9) * U_,
                   height + (base < kSurfaceY - 0.1f ? 0.5f : 0.0f), {0.72f, 0.55f, 0.40f},
                   {0.84f, 0.68f, 0.50f}),
              LitMaterial(), Around(angle, dist, base),
              Quaternion::Euler(0, wind + dice_.Range(-20, 20), 0));
    }
    // Red sandstone mesas far off.
    for (int i = 0; i < 3; ++i)
        Piece("Mesa", Rock(dice_.Range(2, 3) * U_, 0.22f, 400 + i, {0.70f, 0.46f, 0.34f}),
              LitMaterial(), Around(dice_.Range(-70, 70), Ring(12, 22), kSurfaceY),
              Quaternion::Euler(0, dice_.Range(0, 360), 0), {1.5f, 0.9f, 1.5f});
    // Sand drifting low over the ground, with the wind.
    ParticleLook sand;
    sand.rate = 35;
    sand.lifetime = {3, 5};
    sand.speed = {1.5f, 3.0f};
    sand.size = {0.05f, 0.12f};
    sand.color = {0.98f, 0.90f, 0.74f, 0.55f};
    sand.color2 = {1.0f, 0.95f, 0.85f, 0.45f};
    sand.box = {R_ * 2 + 16 * U_, 1.5f, 1};
    // Turning about the vertical axis keeps the direction level and of length 1, which the upwind
    // offset below relies on.
    sand.direction = Quaternion::Euler(0, wind, 0) * Vector3::forward();
    sand.max = 240;
    // The sand starts upwind of the board, 12 units from the centre for radius 6 and unit 1.
    // Grains travel between 4.5 and 15 units in their life, so most of the drift crosses the near
    // half of that path and the longest flights pass the centre.
    Particles("DriftingSand",
              Vector3{s_.centre.x, -2.2f, s_.centre.z} - sand.direction * (R_ + 6 * U_), sand);
}

void WorldBuilder::Lava() {
    SurfaceLook lava;
    lava.mottle = {{1, 1, 1}, {1, 0.85f, 0.70f}, {0.80f, 0.60f, 0.50f}, {1, 0.95f, 0.80f}};
    lava.nearColor = {0.96f, 0.44f, 0.14f};
    lava.farColor = {0.50f, 0.11f, 0.06f};
    lava.waves = {{{1, 0.4f}, 12, 0.18f, 0.5f}, {{-0.6f, 1}, 7, 0.10f, 0.35f}};
    lava.crest = {1.0f, 0.86f, 0.42f};
    lava.shading = 1.6f;
    Surface(lava);

    AirLook air;
    air.sunColor = {1.0f, 0.68f, 0.45f};
    air.sunIntensity = 1.0f;
    air.sunEuler = {38, -40, 0};
    air.ambient = {0.52f, 0.32f, 0.28f};
    air.fog = {0.32f, 0.10f, 0.07f};
    air.fogDepth = 100;
    air.skyTop = {0.12f, 0.04f, 0.04f};
    air.skyHorizon = {0.55f, 0.18f, 0.08f};
    Air(air);

    const Color basalt{0.15f, 0.12f, 0.12f}, glowTop{0.36f, 0.20f, 0.16f};
    for (int i = 0; i < 11; ++i) {
        const float angle = -180 + 360.0f * (i + dice_.Next() * 0.7f) / 11;
        // Unlike the cave's rocks, the spires ask KeepLow, so under a menu they stay low at every
        // angle and not just on the camera's side.
        const bool low = KeepLow(angle);
        const float dist = Ring(3, 14);
        // The upper limit for far spires grows with the scenery unit: 5 for a unit of 1, 6.5 for a
        // unit of 2, before H_ scales it.
        const float height = H_ * (low                  ? dice_.Range(0.6f, 1.4f)
                                   : dist < R_ + 5 * U_ ? dice_.Range(1.5f, 2.8f)
                                                        : dice_.Range(2.5f, 3.5f + 1.5f * U_));
        // The foot stands 0.3 under the surface, just below the deepest trough the two waves can
        // make together (0.18 + 0.10 = 0.28), so the lava does not drop away from under it.
        Piece("Spire", Spire(dice_.Range(0.6f, 1.4f) * U_, height, 500 + i, basalt, glowTop),
              LitMaterial(), Around(angle, dist, kSurfaceY - 0.3f),
              Quaternion::Euler(0, dice_.Range(0, 360), 0));
    }
    // Crusts of cooling rock floating on the lava.
    for (int i = 0; i < 8; ++i)
        Piece("Crust", Rock(dice_.Range(0.9f, 2.0f) * U_, 0.35f, 600 + i, {0.19f, 0.13f, 0.12f}),
              LitMaterial(), Around(dice_.Range(-180, 180), Ring(2, 16), kSurfaceY),
              Quaternion::Euler(0, dice_.Range(0, 360), 0), {1, 0.35f, 1});
    ParticleLook embers;
    embers.rate = 22;
    embers.lifetime = {3, 5};
    embers.speed = {0.5f, 1.4f};
    embers.size = {0.06f, 0.16f};
    embers.color = {1.0f, 0.62f, 0.22f, 1};
    embers.color2 = {1.0f, 0.86f, 0.42f, 1};
    embers.box = {R_ * 2 + 12 * U_, R_ * 2 + 12 * U_, 0.5f};
    // Negative gravity pulls upwards, so the embers gain speed as they rise.
    embers.gravity = -0.02f;
    embers.additive = true;
    embers.max = 140;
    // An ember living 4 seconds is fully visible after 0.4, then reddens and fades out until its
    // end. Starting and ending at alpha 0 avoids embers popping in and out.
    embers.fade.keys = {{0, {1, 1, 1, 0}}, {0.1f, {1, 1, 1, 1}}, {1, {1, 0.3f, 0.1f, 0}}};
    Particles("Embers", {s_.centre.x, kSurfaceY + 0.2f, s_.centre.z}, embers);
}

void WorldBuilder::WhiteCube() {
    SurfaceLook floor;
    floor.mottle = {{1, 1, 1}, {0.98f, 0.98f, 1}, {0.97f, 0.97f, 1}};
    floor.nearColor = {0.97f, 0.97f, 1.0f};
    floor.farColor = {0.84f, 0.85f, 0.93f};
    Surface(floor);

    AirLook air;
    air.standardLight = true;
    air.sunColor = {1, 1, 1};
    air.sunIntensity = 1.0f;
    air.shadowStrength = 0.45f;
    air.ambient = {0.78f, 0.78f, 0.84f};
    air.fog = {0.95f, 0.95f, 0.98f};
    air.fogDepth = 160;
    air.skyTop = {0.88f, 0.90f, 0.98f};
    air.skyHorizon = {1, 1, 1};
    Air(air);

    // Cubes floating and turning slowly, higher the further back. None passes for a field:
    // lavender-grey where the fields are white, rounder, and near the board small and hanging
    // well below it; only far out, where the haze takes them, do they rise to the board's height
    // (under a menu not even there, so none floats behind the title or the buttons).
    const Color cubeBase{0.68f, 0.70f, 0.86f}, cubeLight{0.80f, 0.81f, 0.94f};
    for (int i = 0; i < 12; ++i) {
        // Cubes 0, 4 and 8 may land on any side; the others stay off the camera's side.
        const float angle = SomeAngle(i % 4 == 0);
        const bool near = NearSide(angle);
        float size = (near ? dice_.Range(0.3f, 0.6f) : dice_.Range(0.5f, 1.8f)) * U_;
        const float dist = Ring(2.5f, 16);
        // How far (in scenery units) past the board's neighbourhood the cube floats.
        const float out = (dist - std::max(R_, 3.5f)) / U_ - 6;
        // Drawn before the branches, though cubes on the camera's side do not use it, so each cube
        // takes the same number of draws whichever way it goes.
        const float lift = dice_.Range(0, 1);
        float y;
        if (near) {
            y = -2.0f;
        } else if (out <= 0 || s_.lowAllRound) {
            // Both limits are needed: on a big board 0.6 * U_ would outgrow a field, and on a
            // small one the plain 0.6 would be too large for the scenery.
            if (out <= 0) size = std::min({size, 0.6f * U_, 0.6f});  // smaller than a field
            // A cube of size 0.6 floats with its centre between -1.8 and -2.3, depending on
            // `lift`. Subtracting half the size keeps the top at -1.5 or lower before the cube is
            // turned, whatever its size.
            y = -1.5f - size * 0.5f - lift * 0.5f;  // its top a unit below the fields' foot
        } else {
            // Starts at about -2 where the neighbourhood ends and climbs 0.3 for each unit
            // outwards, so the farthest cubes reach at most 2.
            y = -2.0f + out * 0.3f + lift;
        }
        GameObject* cube =
            Piece("FloatingCube", SoftCube(size, cubeBase, cubeLight), LitMaterial(),
                  Around(angle, dist, y),
                  Quaternion::Euler(dice_.Range(0, 360), dice_.Range(0, 360), dice_.Range(0, 360)));
        auto* spin = cube->AddComponent<RotateControl>();
        spin->rotateX = dice_.Next() < 0.5f;
        spin->rotateY = true;
        spin->speedMod = dice_.Range(2, 8);
    }
    ParticleLook sparkle;
    sparkle.rate = 3;
    sparkle.lifetime = {6, 9};
    sparkle.speed = {0.05f, 0.15f};
    sparkle.size = {0.05f, 0.10f};
    sparkle.color = {1, 1, 1, 0.6f};
    sparkle.color2 = {0.85f, 0.88f, 1.0f, 0.6f};
    sparkle.box = {R_ * 2 + 8 * U_, R_ * 2 + 8 * U_, 4};
    sparkle.additive = true;
    // 3 a second for up to 9 seconds makes about 27 at once, just under this cap.
    sparkle.max = 30;
    Particles("Sparkles", {s_.centre.x, 0.5f, s_.centre.z}, sparkle);
}

}  // namespace zem::scenery
