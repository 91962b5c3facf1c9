// The peer workload counts what the other engine counts, frame for frame.
#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "scenes/PeerWorkload.h"

using namespace zem;
using namespace zem::scenes;

namespace {
struct Expected {
    int frames;
    long long attempts, playerHits;
    float x, z;
};
}  // namespace

TEST(PeerWorkload, CountersEqualThePeersForEveryRunLength) {
    // The peer's own figures (N timed frames, so N + 1 physics frames). 20,000 is the reference
    // run; the player hits come only where it stands under the beam's sweep across x = 0.
    const Expected cases[] = {
        {1, 0, 1, 0, 0},       {2, 0, 1, 0, 0},          {100, 6, 1, 1, 1},
        {2000, 133, 17, 1, 0}, {20000, 1333, 167, 1, 0},
    };
    for (const Expected& e : cases) {
        Engine::Reset();
        AudioEngine::Init(AudioEngine::Backend::Null);
        Input::Install();
        Application::ResetQuitRequest();
        LoadPeerWorkload(e.frames, false);
        int stepped = 0;
        while (!Application::quitRequested() && stepped < e.frames + 10) {
            Engine::Get().Step(1.0f / 60.0f);
            ++stepped;
        }
        SCOPED_TRACE(e.frames);
        EXPECT_EQ(stepped, e.frames + 1);  // it quits in frame N + 1
        PeerCounters c = PeerWorkloadCounters();
        EXPECT_EQ(c.idle, e.frames + 1);
        EXPECT_EQ(c.physics, e.frames + 1);
        EXPECT_EQ(c.attempts, e.attempts);
        EXPECT_EQ(c.steps, e.attempts);
        EXPECT_EQ(c.rays, 3 * e.attempts);
        EXPECT_EQ(c.downHits, e.attempts);
        EXPECT_EQ(c.fwdHits, 0);
        EXPECT_EQ(c.underHits, e.attempts);
        EXPECT_EQ(c.turretRays, e.frames + 1);
        EXPECT_EQ(c.turretHits, e.frames + 1);
        EXPECT_EQ(c.playerHits, e.playerHits);
        EXPECT_FLOAT_EQ(c.x, e.x);
        EXPECT_FLOAT_EQ(c.y, 0.7f);
        EXPECT_FLOAT_EQ(c.z, e.z);
        EXPECT_GT(PeerWorkloadUsecPerFrame(), 0);
    }
    Application::ResetQuitRequest();
    Engine::Reset();
}
