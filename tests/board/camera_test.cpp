// The camera's fly-in and fly-out curves, the colour fade, the follow height limit and the
// shake, the follow triggers.
#include "engine/render/Camera.h"
#include "LevelFixture.h"
#include "board/CameraControl.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "modes/Utility.h"

using namespace zem;
using namespace zem::testing;

namespace {
using CameraTest = LevelFixture;
}

TEST(CameraCurves, EaseInAndEaseOutAtHalfTime) {
    EXPECT_NEAR(CameraControl::CurveValue(CameraControl::Curve::EaseIn, 0.5f), 0.7071f, 1e-3);
    EXPECT_NEAR(CameraControl::CurveValue(CameraControl::Curve::EaseOut, 0.5f), 0.104f, 2e-3);
    EXPECT_FLOAT_EQ(CameraControl::CurveValue(CameraControl::Curve::EaseOut, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(CameraControl::CurveValue(CameraControl::Curve::Linear, 0.3f), 0.3f);
}

TEST_F(CameraTest, FlyInEndsCentredAndTheBackgroundFadesFromThePreviousColour) {
    CameraControl::colorOrigin = {0.1f, 0.1f, 0.1f, 1};
    Engine::Get().ReplaceScene("cam", -1, [] {
        GameObject* go = GameObject::Create("cam");
        go->AddComponent<Camera>();
        auto* cc = go->AddComponent<CameraControl>();
        cc->ColorCode = "Blank";
        cc->centeredPos = {0, 0, 0};
    });
    auto* cc = GameObject::Find("cam")->GetComponent<CameraControl>();
    auto* cam = cc->GetComponent<Camera>();
    Engine::Get().Step(1 / 60.f);
    EXPECT_EQ(cam->backgroundColor, Color(0.1f, 0.1f, 0.1f, 1));  // starts dark
    Run(0.5f);
    const float covered =
        1 - cc->transform().localPosition().magnitude() / Vector3(103, 123, -122).magnitude();
    EXPECT_NEAR(covered, 0.7071f, 0.03f);  // sin(45°) of the way at t = 0.5
    Run(0.6f);
    EXPECT_EQ(cc->transform().localPosition(), Vector3::zero());
    Run(1.3f);
    EXPECT_EQ(cam->backgroundColor, Utility::GetColorForStage("Blank"));
    EXPECT_EQ(CameraControl::colorOrigin, Utility::GetColorForStage("Blank"));

    // The fly-out goes from where the camera is by (end - centred): here to the end point.
    const Vector3 end = cc->endOffscreenPos - cc->centeredPos;
    cc->StartMoveOutAnimation();
    Run(0.55f);  // t = 0.5 of 1.1 s
    const float out = cc->transform().localPosition().magnitude() / end.magnitude();
    EXPECT_NEAR(out, 0.104f, 0.03f);  // slow start: about a tenth of the way
    Run(0.7f);
    EXPECT_EQ(cc->transform().localPosition(), end);  // exactly the fly-out point
}

TEST_F(CameraTest, FollowNeverDropsBelowItsMinimumHeight) {
    Engine::Get().ReplaceScene("follow", -1, [] {
        GameObject* t = GameObject::Create("target");
        t->tag = "Player";
        t->transform().SetPosition({0, -50, 0});
        GameObject* rig = GameObject::Create("rig");
        rig->transform().SetPosition({0, 25, 0});
        auto* f = rig->AddComponent<ZemSmoothFollow>();
        f->offset = {0, 5, -5};
        f->MinHeight = 19;
    });
    GameObject* rig = GameObject::Find("rig");
    for (int i = 0; i < 300; ++i) {
        Engine::Get().Step(1 / 60.f);
        ASSERT_GE(rig->transform().position().y, 19.0f);
    }
    EXPECT_FLOAT_EQ(rig->transform().position().y, 19.0f);
}

TEST_F(CameraTest, ShakesAddUpInTimeWithTheNewestAmplitude) {
    Engine::Get().ReplaceScene("shake", -1,
                               [] { GameObject::Create("cam")->AddComponent<LPScreenshake>(); });
    Engine::Get().Step(1 / 60.f);
    LPScreenshake* s = LPScreenshake::Get();
    s->ActivateShakeFor(0.3f, 1.0f);
    Run(0.1f);
    s->ActivateShakeFor(0.3f, 2.0f);
    EXPECT_FLOAT_EQ(s->shakeAmount, 0.4f);
    // The second shake takes its rest position where the first one had the camera.
    const Vector3 origin = s->origin;
    float shaking = 0;
    for (int i = 0; i < 120; ++i) {
        Engine::Get().Step(1 / 60.f);
        if (s->shakeIt > 0) shaking += 1 / 60.f;
        ASSERT_LE((s->transform().localPosition() - origin).magnitude(), 0.4f + 1e-4f);
    }
    // 0.2 s were left of the first shake when the second added its 0.3 s.
    EXPECT_NEAR(shaking, 0.5f, 0.05f);
    EXPECT_EQ(s->transform().localPosition(), origin);
}

TEST_F(CameraTest, TriggerHidesItsMeshAndFramesThePlayerWithItsTarget) {
    Engine::Get().ReplaceScene("trigger", -1, [] {
        GameObject* p = GameObject::Create("player");
        p->tag = "Player";
        p->AddComponent<BoxCollider>();
        GameObject* rig = GameObject::Create("rig");
        rig->transform().SetPosition({0, 20, -10});
        auto* f = rig->AddComponent<ZemSmoothFollow>();
        f->minimalMovement = true;
        f->moveDistanceModifier = 1.0f;
        GameObject* look = GameObject::Create("look");
        look->transform().SetPosition({4, 0, 6});
        GameObject* vol = GameObject::Create("volume");
        vol->AddComponent<MeshRenderer>();
        auto* trig = vol->AddComponent<CamTrigger>();
        trig->mode = CamTrigger::TriggerMode::FOLLOW_TRIGGER;
        trig->followTarget = &look->transform();
        trig->followCam = f;
    });
    GameObject* vol = GameObject::Find("volume");
    EXPECT_FALSE(vol->GetComponent<MeshRenderer>()->enabled());
    Engine::Get().Step(1 / 60.f);
    GameObject* player = GameObject::Find("player");
    vol->GetComponent<CamTrigger>()->OnTriggerEnter(player->GetComponent<BoxCollider>());
    Run(5.0f);
    // Aims at the start position moved by the midpoint's offset from the player's start.
    auto* f = GameObject::Find("rig")->GetComponent<ZemSmoothFollow>();
    EXPECT_EQ(f->targetPos, Vector3(2, 20, -7));
    EXPECT_LT((f->transform().position() - Vector3(2, 20, -7)).magnitude(), 0.25f);
    // Back to the player alone.
    f->SetTarget(&player->transform());
    EXPECT_EQ(f->secondTarget.get(), nullptr);
}
