// Engine systems that add or remove systems while their phase runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Core.h"

using namespace zem;

TEST(EngineSystems, ChangesDuringAPhaseTakeEffectSafely) {
    Engine::Reset();
    Engine& e = Engine::Get();
    std::vector<std::string> calls;
    int self = 0, later = 0, added = 0, render = 0;
    // Removes itself while running (its callable must stay alive through the call) and the
    // system after it, which then never runs.
    self = e.AddSystem(
        FramePhase::EndFrame,
        [&] {
            calls.push_back("self");
            e.RemoveSystem(self);
            e.RemoveSystem(later);
            // Added now: not part of this phase, runs from the next frame on.
            added = e.AddSystem(FramePhase::EndFrame, [&] { calls.push_back("added"); });
            // Added for a later phase of the same frame: runs in it.
            render = e.AddSystem(
                FramePhase::Render, [&] { calls.push_back("render"); }, 0);
        },
        0);
    later = e.AddSystem(
        FramePhase::EndFrame, [&] { calls.push_back("later"); }, 1);
    const int anim = e.AddSystem(FramePhase::Animation, [&] { calls.push_back("anim"); });
    e.Step(1.0f / 60.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"anim", "self"}));
    calls.clear();
    e.Step(1.0f / 60.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"anim", "render", "added"}));
    // Removed between frames: gone at once.
    e.RemoveSystem(added);
    calls.clear();
    e.Step(1.0f / 60.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"anim", "render"}));
    // Systems outlive Engine::Reset: take ours out.
    e.RemoveSystem(anim);
    e.RemoveSystem(render);
    Engine::Reset();
}
