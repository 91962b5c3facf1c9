// Physics queries on a board the size of a level. (The frame of a level with bobbing fields, a
// stepping player and a sweeping turret is the peer workload, bench_peer.cpp.)
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/Core.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

using namespace zem;

namespace {

constexpr int kGrid = 15;
constexpr int kMask = -513;

void BuildGrid() {
    for (int x = 0; x < kGrid; ++x)
        for (int z = 0; z < kGrid; ++z) {
            GameObject* f = GameObject::Create("field");
            f->transform().SetPosition({static_cast<float>(x), 0, static_cast<float>(z)});
            f->AddComponent<BoxCollider>();
        }
}

void BM_Raycast(benchmark::State& state) {
    Engine::Reset();
    BuildGrid();
    Physics::Raycast({0, 1, 0}, Vector3::down(), 1, kMask);  // build the world before timing
    int i = 0, hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        int cell = i++ % (kGrid * kGrid);
        Vector3 from{static_cast<float>(cell / kGrid) + 0.1f, 1.0f,
                     static_cast<float>(cell % kGrid) - 0.2f};
        hits += Physics::Raycast(from, Vector3::down(), hit, 1, kMask);
        benchmark::DoNotOptimize(hit);
    }
    if (hits != i) state.SkipWithError("a ray missed the board");
    state.SetItemsProcessed(state.iterations());
    Engine::Reset();
}
BENCHMARK(BM_Raycast);

// The board with 20 dynamic cubes tumbling onto it: what simulation adds to a frame.
void BM_FallingPieces(benchmark::State& state) {
    Engine::Reset();
    BuildGrid();
    for (int i = 0; i < 20; ++i) {
        GameObject* piece = GameObject::Create("piece");
        piece->transform().SetPosition({2.0f + (i % 5) * 2.5f, 1.5f + (i / 5) * 1.2f, 7.0f});
        piece->transform().SetRotation(Quaternion::Euler(10.0f * i, 5.0f * i, 0));
        piece->AddComponent<BoxCollider>()->SetSize({0.4f, 0.4f, 0.4f});
        piece->AddComponent<Rigidbody>();
    }
    Engine::Get().Run(10);
    for (auto _ : state) {
        // Keep them falling: once settled, put them back up.
        if (Engine::Get().fixedStepCount() % 150 == 0)
            for (Rigidbody* rb : GameObject::FindObjectsOfType<Rigidbody>())
                rb->transform().SetPosition(rb->transform().position() + Vector3{0, 2, 0});
        Engine::Get().Step(1.0f / 60.0f);
    }
    Engine::Reset();
}
BENCHMARK(BM_FallingPieces);

}  // namespace
