// Physics queries on a board the size of a level: single rays, and a frame of a level with
// bobbing fields, a stepping player and a sweeping turret.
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

class Bob : public Component {
    ZEM_COMPONENT(Bob)
  public:
    float phase = 0;
    Vector3 home;
    void Start() override { home = transform().position(); }
    void Update() override {
        transform().SetPosition(home + Vector3{0, 0.02f * std::sin(Time::time * 3 + phase), 0});
    }
};

// Every 15 physics steps: probe the field ahead and the way ahead, step, probe below.
class Walker : public Component {
    ZEM_COMPONENT(Walker)
  public:
    int steps = 0, turn = 0, hits = 0;
    void FixedUpdate() override {
        if (++steps % 15 != 0) return;
        static const Vector3 dirs[4] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
        Vector3 d = dirs[turn++ % 4];
        Vector3 p = transform().position();
        RaycastHit hit;
        hits += Physics::Raycast(p + d, Vector3::down(), hit, 1, kMask);
        hits += Physics::Raycast(p, d, hit, 1, kMask);
        transform().SetPosition(p + d);
        hits += Physics::Raycast(p + d, Vector3::down(), hit, 2.75f, kMask);
    }
};

// One ray per physics step, swinging across the board.
class Turret : public Component {
    ZEM_COMPONENT(Turret)
  public:
    int steps = 0, hits = 0;
    void FixedUpdate() override {
        float a = std::sin(steps++ * 0.05f) * 0.7f + 0.78f;
        Vector3 dir{std::cos(a), 0, std::sin(a)};
        RaycastHit hit;
        hits += Physics::Raycast(transform().position(), dir, hit, 30, kMask);
    }
};

void BuildGrid(int bobbing) {
    int made = 0;
    for (int x = 0; x < kGrid; ++x)
        for (int z = 0; z < kGrid; ++z) {
            GameObject* f = GameObject::Create("field");
            f->transform().SetPosition({static_cast<float>(x), 0, static_cast<float>(z)});
            f->AddComponent<BoxCollider>();
            // Spread the moving fields over the board.
            if (made < bobbing && (x * kGrid + z) % 11 == 0) {
                f->AddComponent<Bob>()->phase = static_cast<float>(made);
                ++made;
            }
        }
}

void BM_Raycast(benchmark::State& state) {
    Engine::Reset();
    BuildGrid(0);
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

void BM_PeerWorkload(benchmark::State& state) {
    Engine::Reset();
    BuildGrid(20);
    GameObject* player = GameObject::Create("player");
    player->transform().SetPosition({7, 1, 7});
    player->AddComponent<BoxCollider>()->SetSize({0.9f, 0.9f, 0.9f});
    auto* walker = player->AddComponent<Walker>();
    GameObject* turret = GameObject::Create("turret");
    turret->transform().SetPosition({-1, 0.2f, -1});
    turret->AddComponent<Turret>();
    Engine::Get().Run(60);  // past the first frames: everything started and in the world
    int bobbers = static_cast<int>(GameObject::FindObjectsOfType<Bob>().size());
    for (auto _ : state) Engine::Get().Step(1.0f / 60.0f);
    if (bobbers != 20) state.SkipWithError("expected 20 bobbing fields");
    if (walker->hits == 0) state.SkipWithError("the walker never hit the board");
    state.counters["walker_hits"] = walker->hits;
    Engine::Reset();
}
BENCHMARK(BM_PeerWorkload);

// The board with 20 dynamic cubes tumbling onto it: what simulation adds to a frame.
void BM_FallingPieces(benchmark::State& state) {
    Engine::Reset();
    BuildGrid(0);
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
