#include <benchmark/benchmark.h>

#include "engine/core/Core.h"

using namespace zem;

namespace {
class Spinner : public Component {
    ZEM_COMPONENT(Spinner)
  public:
    float phase = 0;
    void Update() override {
        // A gentle bob, as floating fields do.
        phase += Time::deltaTime;
        Vector3 p = transform().localPosition();
        p.y = 0.05f * (phase - static_cast<float>(static_cast<int>(phase)));
        transform().SetLocalPosition(p);
    }
};
}  // namespace

// One headless frame with 500 objects, each with a component that updates every frame.
static void BM_Frame500(benchmark::State& state) {
    Engine::Reset();
    for (int i = 0; i < 500; ++i) {
        GameObject* go = GameObject::Create("obj");
        go->transform().SetPosition({float(i % 25), 0, float(i / 25)});
        go->AddComponent<Spinner>();
    }
    Engine& e = Engine::Get();
    e.Step(1 / 60.f);  // Start everything
    for (auto _ : state) e.Step(1 / 60.f);
    Engine::Reset();
}
BENCHMARK(BM_Frame500)->Unit(benchmark::kMicrosecond);
