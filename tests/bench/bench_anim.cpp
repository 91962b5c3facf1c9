// Animation cost per frame: 100 animators each playing a looping three-curve clip.
#include <benchmark/benchmark.h>

#include "engine/anim/AnimationParser.h"
#include "engine/anim/Animator.h"
#include "engine/core/Core.h"

namespace {

using namespace zem;

// Each curve ends on the pose it began with (360 is a full turn), so the loop has no jump.
// Rotation and scale address a child by the path Body, which Populate has to provide.
const char* kClip = R"(clip 1
length 1
loop yes
curve position interp=smooth
    key 0    0 0 0
    key 0.5  0 0.5 1
    key 1    0 0 0
curve rotation path=Body
    key 0  0 0 0
    key 1  0 360 0
curve scale path=Body interp=smooth
    key 0    1 1 1
    key 0.5  1.2 0.8 1.2
    key 1    1 1 1
event 0.5 Tick
)";

std::shared_ptr<const AnimatorController> MakeController() {
    auto clip = ParseAnimationClip(kClip, "bench.clip", "bench").asset;
    return ParseAnimatorController("controller 1\nstate Loop clip=bench\n", "bench.controller",
                                   "bench",
                                   [clip](std::string_view) {
                                       // Answers any clip name with the one parsed above, so
                                       // clip=bench needs no file.
                                       return ClipResult{clip, {}};
                                   })
        .asset;
}

void Populate(const std::shared_ptr<const AnimatorController>& controller, int count) {
    for (int i = 0; i < count; ++i) {
        GameObject* root = GameObject::Create("Cube");
        GameObject* body = GameObject::Create("Body");
        body->transform().SetParent(&root->transform(), false);
        Animator* a = root->AddComponent<Animator>();
        a->SetRuntimeController(controller);
        // Offsets stay below 1: of 100 animators, number 25 starts at 0.25. Without the spread all
        // of them would sample the same keys and meet the event in the same frame.
        a->Play("Loop", static_cast<float>(i) / count);  // spread over the loop
    }
}

// A whole engine frame with 100 animators (the engine's own per-frame work is tiny here).
void BM_Animator100(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine::Reset();
    auto controller = MakeController();
    Populate(controller, 100);
    Engine::Get().Run(2);
    for (auto _ : state) Engine::Get().Step(1.0f / 60);
    // One iteration counts as 100 items, so the rate reads as animators per second; keep it equal
    // to the count given to Populate.
    state.SetItemsProcessed(state.iterations() * 100);
    Engine::Reset();
}
BENCHMARK(BM_Animator100);

// The animation pass alone over the same 100 animators.
void BM_Animator100_PassOnly(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine::Reset();
    auto controller = MakeController();
    Populate(controller, 100);
    Engine::Get().Run(2);
    // No Step runs in the timed loop, so the frame time is set here by hand.
    Time::deltaTime = 1.0f / 60;
    for (auto _ : state) Animator::UpdateAll();
    state.SetItemsProcessed(state.iterations() * 100);
    Engine::Reset();
}
BENCHMARK(BM_Animator100_PassOnly);

}  // namespace
