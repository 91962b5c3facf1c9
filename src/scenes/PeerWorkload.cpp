#include "scenes/PeerWorkload.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

namespace zem::scenes {
namespace {

constexpr int kSide = 15;
constexpr int kBobCount = 20;
constexpr int kBobStride = 11;  // tile n = 15 i + j bobs when n % 11 == 0 (the first 20)
constexpr int kStepEvery = 15;
constexpr float kTwoPi = 6.28318530718f;
// The player stands on its own layer so its rays can leave it out, as the peer's exclusion
// list does; the turret's ray sees every layer.
constexpr int kPlayerLayer = 9;
constexpr int kWithoutPlayer = ~(1 << kPlayerLayer);

PeerCounters g_counters;
double g_usecPerFrame = -1;

long long NowUsec() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
long long SystemMsec() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A tile that reacts: its mesh child bobs every frame; the collider stays.
class PeerTileBob final : public Component {
    ZEM_COMPONENT(PeerTileBob)
  public:
    float phase = 0;
    Transform* mesh = nullptr;
    void Update() override {
        t_ += Time::deltaTime;
        mesh->SetLocalPosition({0, 0.05f * std::sin(kTwoPi * t_ + phase), 0});
    }

  private:
    float t_ = 0;
};

// Every 15th physics frame: a ray down at the target cell (must hit) and one forward (must
// miss), then a step of one unit and a ray down under the new place. The direction cycles
// +x, +z, -x, -z.
//
// The step moves the kinematic body at the physics step (MovePosition), not by setting the
// transform: the peer sets its body's translation in the physics callback, and its physics
// server refreshes the body's broad-phase bounds only in the step, so a ray cast later in the
// same physics frame (the turret's) still finds the body where it was. Moving the transform
// here would be seen by that ray at once and count the frames where the player arrives under
// the sweeping beam twice as often.
class PeerPlayer final : public Component {
    ZEM_COMPONENT(PeerPlayer)
  public:
    Rigidbody* body = nullptr;
    void FixedUpdate() override {
        PeerCounters& c = g_counters;
        ++c.physics;
        if (c.physics % kStepEvery != 0) return;
        static const Vector3 kDirs[4] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
        const Vector3 dir = kDirs[c.attempts % 4];
        ++c.attempts;
        const Vector3 target = pos_ + dir;
        const bool down = Physics::Raycast(target, Vector3::down(), 1.0f, kWithoutPlayer);
        const bool fwd = Physics::Raycast(pos_, dir, 1.0f, kWithoutPlayer);
        c.rays += 2;
        c.downHits += down;
        c.fwdHits += fwd;
        if (!down || fwd) return;
        body->MovePosition(target);
        pos_ = target;
        ++c.steps;
        const bool under = Physics::Raycast(target, Vector3::down(), 2.75f, kWithoutPlayer);
        ++c.rays;
        c.underHits += under;
    }
    void Start() override { pos_ = transform().position(); }

  private:
    Vector3 pos_;  // where the player is once its last step is done
};

// One ray per physics frame from the turret towards a point that sweeps across the board's
// middle row, 20 units long, no layer left out.
class PeerTurret final : public Component {
    ZEM_COMPONENT(PeerTurret)
  public:
    GameObject* player = nullptr;
    void FixedUpdate() override {
        PeerCounters& c = g_counters;
        ++frame_;
        const Vector3 from = transform().position();
        const Vector3 aim{7.5f * std::sin(kTwoPi * static_cast<float>(frame_) / 240.0f), 0.5f, 0};
        RaycastHit hit;
        ++c.turretRays;
        if (!Physics::Raycast(from, (aim - from).normalized(), hit, 20.0f, Physics::AllLayers))
            return;
        ++c.turretHits;
        if (hit.gameObject() == player) ++c.playerHits;
    }

  private:
    long long frame_ = 0;
};

// The first component of the frame: times frames 1 .. N+1 and prints the result.
class PeerMain final : public Component {
    ZEM_COMPONENT(PeerMain)
  public:
    int frames = 0;
    bool print = true;
    Transform* player = nullptr;
    void Update() override {
        PeerCounters& c = g_counters;
        ++c.idle;
        if (c.idle == 1) {
            first_ = NowUsec();
            if (print) {
                std::printf("BENCH first_process sys_msec=%lld\n", SystemMsec());
                std::fflush(stdout);
            }
            if (frames <= 0) Application::Quit();
            return;
        }
        if (c.idle != frames + 1) return;
        const long long elapsed = NowUsec() - first_;
        g_usecPerFrame = static_cast<double>(elapsed) / frames;
        Vector3 p = player->position();
        c.x = p.x, c.y = p.y, c.z = p.z;
        if (print) {
            std::printf("BENCH frames=%d elapsed_usec=%lld usec_per_frame=%.2f\n", frames, elapsed,
                        g_usecPerFrame);
            std::fputs(PeerCounterLines(PeerWorkloadCounters()).c_str(), stdout);
            std::fflush(stdout);
        }
        Application::Quit();
    }

  private:
    long long first_ = 0;
};

void Model(GameObject* go, const std::shared_ptr<Mesh>& mesh,
           const std::shared_ptr<Material>& material) {
    go->AddComponent<MeshFilter>(mesh);
    go->AddComponent<MeshRenderer>(material);
}

void Build(int frames, bool print) {
    RenderSettings::Reset();
    // No environment: no ambient light, the peer's default clear colour.
    RenderSettings::ambientLight = Color::black();
    RenderSettings::ambientHemisphere = 0;

    GameObject* main = GameObject::Create("Main");
    auto* runner = main->AddComponent<PeerMain>();
    runner->frames = frames;
    runner->print = print;

    // The tiles share one mesh and one material, as instances of one tile template would.
    GameObject* board = GameObject::Create("Board");
    auto cube = Mesh::CreateBox({1, 1, 1});
    auto tileMat = std::make_shared<Material>(Color{0.6f, 0.62f, 0.68f});
    int bobs = 0;
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j) {
            const int n = i * kSide + j;
            GameObject* tile = GameObject::Create("Tile");
            tile->transform().SetParent(&board->transform(), false);
            tile->transform().SetLocalPosition({i - 7.0f, 0, j - 7.0f});
            tile->AddComponent<BoxCollider>();
            GameObject* mesh = GameObject::Create("Mesh");
            mesh->transform().SetParent(&tile->transform(), false);
            Model(mesh, cube, tileMat);
            if (n % kBobStride == 0 && bobs < kBobCount) {
                auto* bob = tile->AddComponent<PeerTileBob>();
                bob->phase = static_cast<float>(bobs) * 0.3f;
                bob->mesh = &mesh->transform();
                ++bobs;
            }
        }

    GameObject* player = GameObject::Create("Player");
    player->SetLayer(kPlayerLayer);
    player->transform().SetPosition({0, 0.7f, 0});
    player->AddComponent<BoxCollider>()->SetSize({0.4f, 0.4f, 0.4f});
    auto* body = player->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    Model(player, Mesh::CreateBox({0.4f, 0.4f, 0.4f}),
          std::make_shared<Material>(Color{0.9f, 0.2f, 0.15f}));
    auto* walker = player->AddComponent<PeerPlayer>();
    walker->body = body;
    runner->player = &player->transform();

    GameObject* turret = GameObject::Create("Turret");
    turret->transform().SetPosition({0, 3, -10});
    turret->AddComponent<PeerTurret>()->player = player;
    GameObject* turretMesh = GameObject::Create("Mesh");
    turretMesh->transform().SetParent(&turret->transform(), false);
    Model(turretMesh, Mesh::CreateBox({0.5f, 0.5f, 0.5f}),
          std::make_shared<Material>(Color{0.15f, 0.15f, 0.2f}));

    // The peer's light rotation (-55, -30, 0) points it along (0.287, -0.819, -0.497).
    GameObject* sun = GameObject::Create("Sun");
    const float ax = -55.0f * kTwoPi / 360.0f, ay = -30.0f * kTwoPi / 360.0f;
    const Vector3 sunDir{-std::cos(ax) * std::sin(ay), std::sin(ax), -std::cos(ax) * std::cos(ay)};
    sun->transform().SetRotation(Quaternion::LookRotation(sunDir));
    auto* light = sun->AddComponent<Light>();
    light->intensity = 1.0f;
    light->shadows = LightShadows::None;

    GameObject* camObj = GameObject::Create("Camera");
    camObj->tag = "MainCamera";
    camObj->transform().SetPosition({0, 14, 12});
    camObj->transform().SetRotation(Quaternion::LookRotation(Vector3{0, -14, -12}));
    auto* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 60;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 100;
    cam->backgroundColor = {0.3f, 0.3f, 0.3f, 1};
}

}  // namespace

void LoadPeerWorkload(int frames, bool print) {
    g_counters = {};
    g_usecPerFrame = -1;
    Time::fixedDeltaTime = 1.0f / 60.0f;  // one physics step per frame
    Engine::Get().ReplaceScene("PeerWorkload", -1, [frames, print] { Build(frames, print); });
}

PeerCounters PeerWorkloadCounters() {
    PeerCounters c = g_counters;
    if (Renderer* r = Renderer::Get()) c.drawn = r->framesDrawn();
    return c;
}

double PeerWorkloadUsecPerFrame() {
    return g_usecPerFrame;
}

std::string PeerCounterLines(const PeerCounters& c) {
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "BENCH counts idle=%lld physics=%lld engine_idle=%lld engine_physics=%lld "
                  "drawn=%lld\n"
                  "BENCH player attempts=%lld steps=%lld rays=%lld down_hits=%lld fwd_hits=%lld "
                  "under_hits=%lld pos=(%g, %g, %g)\n"
                  "BENCH turret rays=%lld hits=%lld player_hits=%lld\n",
                  c.idle, c.physics, c.idle - 1, c.physics, c.drawn, c.attempts, c.steps, c.rays,
                  c.downHits, c.fwdHits, c.underHits, c.x, c.y, c.z, c.turretRays, c.turretHits,
                  c.playerHits);
    return buf;
}

}  // namespace zem::scenes
