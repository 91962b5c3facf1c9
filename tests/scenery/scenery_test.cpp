// Scenery components in small scenes: clouds and props turning, birds' timings and calls, the
// pillars' shared turn, the bridge freezing on landing, light set-up, tall screens, staggered
// animators and the cloud synchronisation at start.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "audio/SoundNames.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/io/Paths.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/CanvasScaler.h"
#include "platform/CloudFolderStore.h"
#include "platform/NativeCloudStorage.h"
#include "scenery/BGGenerator.h"
#include "scenery/BridgeLandingController.h"
#include "scenery/DelayedAnimatorController.h"
#include "scenery/IPhoneX_Hack.h"
#include "scenery/InitializeManager.h"
#include "scenery/PillarWaterControl.h"
#include "scenery/Rotators.h"
#include "scenery/SceneLights.h"
#include "scenery/Zem2_BirdController.h"
#include "support/ScratchDir.h"

using namespace zem;

namespace {

// Each test builds a small scene with Scene, moves time on with Run or single Steps, and reads the
// result from transforms, components, the recorded sounds or the log. SetUp gives each test a
// fresh engine, a silent audio backend that records, and a fixed random seed. The pillars' turn
// and the staggered animators' delay are static and carry over from scene to scene, so the tests
// using them set them to zero before and after. Expected times and angles carry small tolerances,
// because things happen on frame boundaries.
class SceneryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        Input::Install();
        // TearDown does not restore the screen, so the portrait size is set again here; the
        // tall-screen test changes it.
        Screen::Set(1080, 1920, 440);
        AudioEngine::Init(AudioEngine::Backend::Null);
        AudioEngine::SetRecording(true);
        // Leftover sounds must go, since tests read Recorded() as a plain count from their own
        // start.
        AudioEngine::ClearRecorded();
        // With the same seed before each test, the draws from Random repeat from run to run, so a
        // failure can be reproduced.
        Random::InitState(3);
        RenderSettings::Reset();
        Log::Clear();
    }
    void TearDown() override {
        Engine::Reset();
        RenderSettings::Reset();
    }
    template <class F>
    void Scene(const char* name, F build) {
        // The build callback has run by the time this returns, so pointers captured in it can be
        // used at once. Work that waits for the first frame has not happened yet, which the cloud
        // test depends on.
        Engine::Get().ReplaceScene(name, -1, build);
    }
    void Run(float seconds) { Engine::Get().RunFor(seconds); }
    // Gives the signed turn about one axis. A turn of -12 degrees may come back as 12 about the
    // opposite axis; the negative dot product then flips it to -12 again. It is meaningful only
    // for rotations about that axis, because the dot product decides the sign and does not project
    // the angle.
    static float AngleAbout(const Transform& t, Vector3 axis) {
        float deg = 0;
        Vector3 a;
        t.localRotation().ToAngleAxis(deg, a);
        return Vector3::Dot(a, axis) < 0 ? -deg : deg;
    }
};

TEST_F(SceneryTest, CloudsAndPropsTurnAboutTheirAxes) {
    Scene("turn", [] {
        auto* c = GameObject::Create("Clouds")->AddComponent<RotateClouds>();
        c->speed = 12;
        c->direction = -1;
        auto* x = GameObject::Create("PropX")->AddComponent<RotateControl>();
        x->rotateX = true;
        // No axis flag is set here; the check below expects such a prop to turn about up.
        auto* none = GameObject::Create("PropNone")->AddComponent<RotateControl>();
        none->speedMod = 20;
        // A prop turning another object.
        GameObject* wheel = GameObject::Create("Wheel");
        auto* driver = GameObject::Create("Driver")->AddComponent<RotateControl>();
        driver->target = wheel;
        driver->rotateZ = true;
        driver->speedMod = 30;
    });
    Run(1.0f);
    // One second at speed 12 and direction -1 gives -12 degrees. The tolerances leave room for one
    // extra frame of 1/60 s: 0.2 degrees at speed 12, about 0.33 at 20 and 0.5 at 30.
    EXPECT_NEAR(AngleAbout(GameObject::Find("Clouds")->transform(), Vector3::forward()), -12, 0.3);
    // PropX leaves speedMod alone, so this also pins its default at 10 degrees per second.
    EXPECT_NEAR(AngleAbout(GameObject::Find("PropX")->transform(), Vector3::right()), 10, 0.3);
    EXPECT_NEAR(AngleAbout(GameObject::Find("PropNone")->transform(), Vector3::up()), 20, 0.4);
    EXPECT_NEAR(AngleAbout(GameObject::Find("Wheel")->transform(), Vector3::forward()), 30, 0.6);
    // With a target set, only the target turns and the driver keeps its own rotation.
    EXPECT_EQ(GameObject::Find("Driver")->transform().localRotation(), Quaternion::identity());
}

TEST_F(SceneryTest, AllThreeAxesTurnInOrder) {
    Scene("turn", [] {
        auto* r = GameObject::Create("Prop")->AddComponent<RotateControl>();
        r->rotateX = r->rotateY = r->rotateZ = true;
    });
    // One long frame, not several: each frame multiplies in all three turns, so many small frames
    // would not equal the single product below. At the default 10 degrees per second, 0.2 s gives
    // 2 degrees per axis.
    Engine::Get().Step(0.2f);
    // One frame: right, then up, then forward, each about the object's own axes.
    const float d = 10 * 0.2f;
    const Quaternion expected = Quaternion::AngleAxis(d, Vector3::right()) *
                                Quaternion::AngleAxis(d, Vector3::up()) *
                                Quaternion::AngleAxis(d, Vector3::forward());
    EXPECT_EQ(GameObject::Find("Prop")->transform().localRotation(), expected);
}

// A bird as the dressing builds it: flight animator on the bird, wings animator with the call
// event on its child.
struct Bird {
    GameObject* root;
    Zem2_BirdController* control;
    Animator* flight;
};
// resetTime holds the shortest and longest pause between flight restarts, in seconds. Tests that
// are not about restarts pass {100, 100} to keep them rare.
Bird MakeBird(const char* name, Vector2 resetTime) {
    GameObject* go = GameObject::Create(name);
    auto* flight = go->AddComponent<Animator>();
    flight->SetRuntimeController("Bird");
    auto* control = go->AddComponent<Zem2_BirdController>();
    control->anim = flight;
    control->animationResetTime = resetTime;
    control->_as = go->AddComponent<AudioSource>();
    // Otherwise the source could play by itself at the start and add a sound that no event asked
    // for.
    control->_as->playOnAwake = false;
    for (auto name : sounds::kBirdChirps) control->_soundClips.push_back(AudioLibrary::Load(name));
    GameObject* wings = GameObject::Create("Wings");
    wings->transform().SetParent(&go->transform(), false);
    wings->AddComponent<Animator>()->SetRuntimeController("BirdWings");
    // The receiver of the call event sits beside the wings' animator and points back at the bird's
    // controller, which holds the source and the clips.
    wings->AddComponent<Zem2_BirdAudioController>()->_birdController = control;
    return {go, control, flight};
}

TEST_F(SceneryTest, BirdsWaitBeforeTheyFlyAndRestartAtTheirOwnPace) {
    Bird bird{};
    Scene("birds", [&] { bird = MakeBird("Bird", {2, 3}); });
    Run(0.05f);
    EXPECT_TRUE(bird.flight->enabled());
    // The two runs bracket the switch-off: still enabled at about 0.05 s, disabled by about 0.15
    // s.
    Run(0.1f);
    EXPECT_FALSE(bird.flight->enabled()) << "switched off 0.1 s in";
    // On again 5 to 7.8 s after that.
    float on = -1;
    // The loop ends at the first frame with the animator enabled again. The latest time allowed is
    // 0.1 + 7.8 = 7.9 s, so 9 s is enough; if it never comes on, on stays -1 and the lower bound
    // fails.
    for (float t = 0.15f; t < 9 && on < 0; t += 1 / 60.f) {
        Engine::Get().Step(1 / 60.f);
        if (bird.flight->enabled()) on = Time::time;
    }
    EXPECT_GE(on, 0.1f + 5.0f);
    EXPECT_LE(on, 0.1f + 7.8f + 0.05f);
    // Then every 2 to 3 s a new pace and "RestartMove" (the flight starts over).
    std::vector<float> restarts;
    float lastX = bird.root->transform().localPosition().x;
    for (float t = 0; t < 12; t += 1 / 60.f) {
        Engine::Get().Step(1 / 60.f);
        const float x = bird.root->transform().localPosition().x;
        // Flight moves x forwards, so a drop of more than 5 units within one frame can only be the
        // pass starting over. Smaller changes are not counted.
        if (x < lastX - 5) restarts.push_back(Time::time);  // back at the start of the pass
        lastX = x;
        EXPECT_GE(bird.flight->speed, 0.85f);
        EXPECT_LE(bird.flight->speed, 1.15f);
    }
    // At the longest pause of 3 s, 12 s still have room for three restarts, and three give two
    // gaps to measure.
    ASSERT_GE(restarts.size(), 3u);
    for (size_t i = 1; i < restarts.size(); ++i) {
        // Restarts are seen only at whole frames, hence the 0.05 s of slack, three frames, at
        // either end.
        EXPECT_GE(restarts[i] - restarts[i - 1], 2.0f - 0.05f);
        EXPECT_LE(restarts[i] - restarts[i - 1], 3.0f + 0.05f);
    }
}

TEST_F(SceneryTest, ChirpsComeZeroToThreeWholeSecondsAfterTheEventFromTheClipList) {
    Bird bird{};
    Scene("birds", [&] { bird = MakeBird("Bird", {100, 100}); });
    // The wings' own event would add chirps to the recording and break the count of exactly one
    // per request.
    GameObject::Find("Wings")->GetComponent<Animator>()->SetEnabled(false);  // no calls of its own
    Run(0.2f);
    std::set<int> delays;
    std::set<std::string> clips;
    const std::set<std::string> list(sounds::kBirdChirps.begin(), sounds::kBirdChirps.end());
    // Forty draws are meant to bring up each of the four delays and each clip at least once; with
    // far fewer the set comparisons at the end could fail by chance.
    for (int i = 0; i < 40; ++i) {
        AudioEngine::ClearRecorded();
        const float asked = Time::time;
        // The wings' call event, as the clip sends it.
        GameObject::Find("Wings")->GetComponent<Zem2_BirdAudioController>()->PlayAudio();
        // Longer than the longest delay of 3 s, so each chirp lands in the round that asked for it
        // and none spills into the next.
        Run(3.5f);
        const auto& rec = AudioEngine::Recorded();
        ASSERT_EQ(rec.size(), 1u) << "one chirp per event";
        EXPECT_EQ(rec[0].kind, SoundEvent::Kind::PlayOneShot);
        EXPECT_TRUE(list.count(rec[0].clip)) << rec[0].clip;
        const float delay = rec[0].time - asked;
        // Rounding finds the nearest whole second and the next check keeps the delay close to it:
        // 2.02 s counts as 2, while 2.4 s would fail.
        const int whole = static_cast<int>(std::lround(delay));
        EXPECT_NEAR(delay, whole, 0.05f);
        delays.insert(whole);
        clips.insert(rec[0].clip);
    }
    // Both ends are included: a chirp may come at once or a full 3 s later.
    EXPECT_EQ(delays, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(clips, list) << "every clip of the list is drawn, and only those";
}

TEST_F(SceneryTest, TheWingAnimationsEventMakesTheBirdCall) {
    Bird bird{};
    Scene("birds", [&] { bird = MakeBird("Bird", {100, 100}); });
    Run(9.0f);  // the wings beat (and call) every 5 s from the start
    // A call may follow its beat by up to 3 s, so a beat at 5 s is heard by 8 s, inside the 9 s
    // run. The number of calls is left open.
    EXPECT_GE(AudioEngine::Recorded().size(), 1u);
}

TEST_F(SceneryTest, PillarsTakeTurnsFacingFourWaysAcrossScenes) {
    // The value is static and survives the engine reset, so another test could have left it at any
    // turn.
    PillarWaterControl::initRotationValue = 0;
    auto pillars = [](int n) {
        for (int i = 0; i < n; ++i) {
            GameObject* p = GameObject::Create("Pillar" + std::to_string(i));
            GameObject* e = GameObject::Create("Emitter" + std::to_string(i));
            e->transform().SetParent(&p->transform(), false);
            p->AddComponent<PillarWaterControl>()->emitter = &e->transform();
        }
        // A pillar without an emitter must not use up a turn, or the next scene would start at 180
        // instead of 90.
        GameObject::Create("NoEmitter")->AddComponent<PillarWaterControl>();  // skipped
    };
    Scene("first", [&] { pillars(5); });
    Run(0.05f);
    auto facing = [](const char* name, float deg) {
        return GameObject::Find(name)->transform().localRotation() ==
               Quaternion::AngleAxis(deg, Vector3::forward());
    };
    // Each emitter takes the shared value, which then moves on by 90 and wraps at 360. Five
    // pillars get 0, 90, 180, 270 and 0, leaving 90 for the next scene.
    const float first[] = {0, 90, 180, 270, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(facing(("Emitter" + std::to_string(i)).c_str(), first[i])) << i;
    const auto lines = Log::Lines();
    // Five pillars have an emitter and one has none, and the message appears five times.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Pillar Scrept needed"), 5);
    EXPECT_EQ(PillarWaterControl::initRotationValue, 90);
    Scene("second", [&] { pillars(2); });  // carries on where the first scene stopped
    Run(0.05f);
    EXPECT_TRUE(facing("Emitter0", 90));
    EXPECT_TRUE(facing("Emitter1", 180));
    PillarWaterControl::initRotationValue = 0;
}

TEST_F(SceneryTest, TheBridgeFreezesOnItsFirstLandingButNotOnWhatItIgnores) {
    BridgeLandingController* bridge = nullptr;
    Rigidbody* parent = nullptr;
    Rigidbody* own = nullptr;
    GameObject *ramp = nullptr, *ignored = nullptr, *ground = nullptr;
    Scene("bridge", [&] {
        ground = GameObject::Create("Ground");
        ground->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
        ignored = GameObject::Create("Crane");
        GameObject* holder = GameObject::Create("BridgeParent");
        // The parent is a separate body beside the deck, not its transform parent, so its freezing
        // has to come through parentBody.
        holder->transform().SetPosition({0, 3, 0});
        parent = holder->AddComponent<Rigidbody>();
        parent->SetIsKinematic(true);
        GameObject* deck = GameObject::Create("Bridge");
        deck->transform().SetPosition({0, 3, 0});
        deck->AddComponent<BoxCollider>()->SetSize({2, 0.2f, 1});
        own = deck->AddComponent<Rigidbody>();
        own->SetIsKinematic(true);  // held up by the crane at first
        bridge = deck->AddComponent<BridgeLandingController>();
        bridge->parentBody = parent;
        // Contacts with objects in this list must not count as a landing.
        bridge->ignoreList = {ignored};
        ramp = GameObject::Create("Ramp");
        bridge->Ramp = ramp;
    });
    // Released first, so that finding it kinematic later can only mean that the landing froze it.
    parent->SetIsKinematic(false);

    // Touching what it ignores changes nothing, also a second later.
    Collision touch;
    // The contact is made by hand and passed straight to the handler, so the ignored object needs
    // no collider.
    touch.gameObject = ignored;
    touch.transform = &ignored->transform();
    bridge->OnCollisionEnter(touch);
    // Longer than the one second between landing and freezing, so a freeze wrongly scheduled by
    // this contact would show in the checks below.
    Run(1.5f);
    EXPECT_FALSE(bridge->isActivated);
    EXPECT_FALSE(parent->isKinematic());
    EXPECT_TRUE(ramp->activeSelf());

    // Let go, it drops onto the ground: a second after that contact both bodies freeze, the ramp
    // goes.
    own->SetIsKinematic(false);
    float landed = -1;
    // The ground's top is at 0.5 and the deck's underside at 2.9, a fall of 2.4 units. The 240
    // steps allow four seconds for it, and landed stays -1 if no contact comes.
    for (int i = 0; i < 240 && landed < 0; ++i) {
        Engine::Get().Step(1 / 60.f);
        if (bridge->isActivated) landed = Time::time;
    }
    ASSERT_GE(landed, 0) << "the bridge never touched the ground";
    // Contact only sets isActivated; the body stays free to settle until the second is over.
    EXPECT_FALSE(own->isKinematic());
    Run(0.9f);
    EXPECT_FALSE(own->isKinematic()) << "not before a second has passed";
    // Together with the 0.9 s before it this makes 1.1 s, so the freeze is pinned between the two.
    Run(0.2f);
    EXPECT_TRUE(own->isKinematic());
    EXPECT_TRUE(parent->isKinematic());
    EXPECT_FALSE(ramp->activeSelf());
    // The controller keeps the object it landed on.
    EXPECT_EQ(bridge->col.get(), ground);

    // Later contacts are ignored once it is activated.
    Collision again;
    again.gameObject = ignored;
    bridge->OnCollisionEnter(again);
    Run(1.5f);
    EXPECT_EQ(bridge->col.get(), ground);
}

TEST_F(SceneryTest, LightsAreSetUp) {
    const Color ambient{0.3f, 0.25f, 0.4f, 1};
    const Color other{0.6f, 0.5f, 0.2f, 1};
    Scene("lights", [&] {
        GameObject* sun = GameObject::Create("Sun");
        // Starts away from 1.35, so the value checked below must have been written by
        // LightInitControl.
        sun->AddComponent<Light>()->intensity = 0.5f;
        sun->AddComponent<LightInitControl>()->ambientColor = ambient;
        GameObject* fill = GameObject::Create("Fill");
        // The fill light's pose is checked in local space, as a child of the sun.
        fill->transform().SetParent(&sun->transform(), false);
    });
    Run(0.05f);
    const Transform& sun = GameObject::Find("Sun")->transform();
    EXPECT_EQ(sun.position(), Vector3(0, 3, 0));
    EXPECT_EQ(sun.rotation(), Quaternion::Euler(51, 50, 30));
    EXPECT_FLOAT_EQ(GameObject::Find("Sun")->GetComponent<Light>()->intensity, 1.35f);
    EXPECT_EQ(RenderSettings::ambientLight, ambient);
    const Transform& fill = GameObject::Find("Fill")->transform();
    EXPECT_EQ(fill.localPosition(), Vector3(-0.05f, -3.35f, -2.41f));
    // 401.337 is more than a full turn and means the same heading as 41.337. Comparing quaternions
    // built from the same angles avoids comparing raw angles.
    EXPECT_EQ(fill.localRotation(), Quaternion::Euler(-34.527f, 401.337f, 131.339f));

    Scene("ambient", [&] {
        // A colour different from the first scene's, so a leftover ambient light cannot pass the
        // check.
        GameObject::Create("A")->AddComponent<AmbientLightController>()->ambientColor = other;
    });
    Run(0.05f);
    EXPECT_EQ(RenderSettings::ambientLight, other);
}

TEST_F(SceneryTest, OnlyScreensTallerThanTwoToOneAdjustTheLayout) {
    struct Case {
        int w, h;
        bool tall;
    };
    // The limit itself is excluded: 2160 / 1080 is exactly 2 and not tall, while one more pixel
    // row is. The last case shows that height over width counts, not the longer side over the
    // shorter.
    const Case cases[] = {{1080, 2160, false},
                          {1080, 2161, true},
                          {1125, 2436, true},
                          {1080, 1920, false},
                          {1920, 1080, false}};
    for (const Case& c : cases) {
        // Set before the scene is built, so the component already finds this size when it starts.
        Screen::Set(c.w, c.h, 440);
        Scene("tall", [] {
            GameObject* ui = GameObject::Create("UI");
            ui->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
            ui->AddComponent<IPhoneX_Hack>();
        });
        Run(0.05f);
        GameObject* ui = GameObject::Find("UI");
        EXPECT_EQ(ui->GetComponent<IPhoneX_Hack>()->isIPhoneX, c.tall) << c.w << "x" << c.h;
        // A tall screen moves the scaler from 0.5 to 0.8; on the others the 0.5 set above must
        // remain untouched.
        EXPECT_FLOAT_EQ(ui->GetComponent<CanvasScaler>()->matchWidthOrHeight, c.tall ? 0.8f : 0.5f);
    }
}

TEST_F(SceneryTest, AnimatorsStartStaggeredAndTheDelayCarriesOnAcrossScenes) {
    // Static like the pillars' turn, so it is zeroed here and again at the end.
    DelayedAnimatorController::delay = 0;
    std::vector<GameObject*> props;
    auto build = [&](int n) {
        // Pointers from the previous scene no longer hold once it is replaced.
        props.clear();
        for (int i = 0; i < n; ++i) {
            GameObject* go = GameObject::Create("Prop" + std::to_string(i));
            auto* d = go->AddComponent<DelayedAnimatorController>();
            d->anim = go->AddComponent<Animator>();
            d->anim->SetRuntimeController("Bird");
            d->TriggerName = "RestartMove";  // starts the flight over: the prop jumps back
            // Added to each prop's share of the stagger, so 0.25 turns up in the bounds below and
            // is subtracted again for the second scene.
            d->_initialDelay = 0.25f;
            props.push_back(go);
        }
    };
    // When each prop's trigger fires, from the scene's start.
    auto fireTimes = [&](float seconds) {
        const float start = Time::time;
        // A fired time of -1 means not yet. lastX starts far below any real position, so the first
        // reading cannot look like a jump back.
        std::vector<float> fired(props.size(), -1), lastX(props.size(), -1e9f);
        for (float t = 0; t < seconds; t += 1 / 60.f) {
            Engine::Get().Step(1 / 60.f);
            for (size_t i = 0; i < props.size(); ++i) {
                const float x = props[i]->transform().localPosition().x;
                // The trigger restarts the flight, which shows as x falling; only the first fall
                // is kept. The small margin keeps rounding noise from counting.
                if (fired[i] < 0 && x < lastX[i] - 1e-3f) fired[i] = Time::time - start;
                lastX[i] = x;
            }
        }
        return fired;
    };
    Scene("first", [&] { build(8); });
    // The latest expected time is 0.25 + 3 s, so 5 s leave enough room for each prop.
    const std::vector<float> fired = fireTimes(5);
    int wraps = 0;
    for (size_t i = 0; i < fired.size(); ++i) {
        ASSERT_GE(fired[i], 0) << "prop " << i << " never fired";
        // The first prop is measured from its initial delay, because the shared delay starts at
        // zero.
        const float prev = i == 0 ? 0.25f : fired[i - 1];
        const float step = fired[i] - prev;
        // With steps of 0.55, five props fire at 0.8, 1.35, 1.9, 2.45 and 3.0 s. The sixth would
        // take the shared delay to 3.3, so it starts over and fires at 0.8, a step of -2.2.
        if (step < 0) {
            // Past 3 s the shared delay starts over from a fresh 0.3..0.7.
            ++wraps;
            EXPECT_GE(fired[i], 0.25f + 0.3f - 0.05f);
            EXPECT_LE(fired[i], 0.25f + 0.7f + 0.05f);
        } else {
            EXPECT_GE(step, 0.3f - 0.05f) << i;
            EXPECT_LE(step, 0.7f + 0.05f) << i;
            EXPECT_LE(fired[i], 0.25f + 3.0f + 0.05f) << i;
        }
    }
    EXPECT_EQ(wraps, 1) << "eight props of about 0.5 s each wrap once";
    // The next scene goes on from the shared delay the first one left.
    const float left = DelayedAnimatorController::delay;
    Scene("second", [&] { build(1); });
    const float next = fireTimes(4)[0] - 0.25f;
    // The tight bounds hold only if no draw can pass 3 s. With 2.5 left, a draw of 0.7 would reach
    // 3.2 and start over, so then only the general lower bound below is checked.
    if (left + 0.7f <= 3.0f) {
        EXPECT_GE(next, left + 0.3f - 0.05f);
        EXPECT_LE(next, left + 0.7f + 0.05f);
    }
    EXPECT_GT(next, 0.3f - 0.05f);
    DelayedAnimatorController::delay = 0;
}

TEST_F(SceneryTest, StartUpAsksTheCloudToSynchronise) {
    test::ScratchDir dir("scenery-cloud");
    Paths::SetDataDir((dir / "data").string());
    // The storage is static and not part of the engine's reset, so it is cleared here and after
    // the test.
    NativeCloudStorage::ResetForTests();
    NativeCloudStorage::SetCloudDir((dir / "cloud").string());
    // A second store on the same folder plays another device, so synchronising has a value to
    // bring in that this side never wrote.
    CloudFolderStore other((dir / "cloud").string(), "elsewhere");
    ASSERT_TRUE(other.Put("st_fo_le4", "3"));
    std::vector<std::string> got;
    NativeCloudStorage::SetMessageReceiver([&](const std::vector<std::string>& batch) {
        // Batches are joined, so the result does not depend on how the messages are split up.
        got.insert(got.end(), batch.begin(), batch.end());
    });
    Scene("start", [] { GameObject::Create("Init")->AddComponent<InitializeManager>(); });
    EXPECT_TRUE(got.empty()) << "nothing before the manager first runs";
    Run(0.05f);
    // Each message is the key and the value joined by a semicolon.
    EXPECT_EQ(got, std::vector<std::string>{"st_fo_le4;3"});
    NativeCloudStorage::ResetForTests();
    Paths::SetDataDir("");
}

TEST_F(SceneryTest, TheBackgroundPlaneGetsAColourPerVertexFromThePalette) {
    const std::vector<Color> palette = {
        {0.9f, 0.7f, 0.6f, 1}, {0.6f, 0.7f, 0.9f, 1}, {0.7f, 0.9f, 0.7f, 1}};
    BGGenerator* bg = nullptr;
    Scene("bg", [&] {
        GameObject* go = GameObject::Create("Background");
        go->transform().SetPosition({1, -5, 2});
        // Moved and turned, so that a plane left at the origin would fail the pose checks.
        go->transform().SetRotation(Quaternion::Euler(0, 30, 0));
        auto* mf = go->AddComponent<MeshFilter>();
        // Six divisions a side give 7 x 7 = 49 vertices.
        mf->sharedMesh = Mesh::CreatePlane({10, 10}, 6);
        go->AddComponent<MeshRenderer>();
        bg = go->AddComponent<BGGenerator>();
        bg->meshFilter = mf;
        bg->vertColors = palette;
    });
    // Found without running a frame, so the plane must be made while the scene is being built.
    GameObject* plane = GameObject::Find("Gradient Plane");
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane, bg->gradientPlane());
    EXPECT_EQ(plane->transform().position(), Vector3(1, -5, 2));
    EXPECT_EQ(plane->transform().rotation(), Quaternion::Euler(0, 30, 0));
    const Mesh& source = *GameObject::Find("Background")->GetComponent<MeshFilter>()->sharedMesh;
    const Mesh& made = *plane->GetComponent<MeshFilter>()->sharedMesh;
    // The shape is taken over unchanged; only the colours are new.
    EXPECT_EQ(made.vertices(), source.vertices());
    EXPECT_EQ(made.triangles(), source.triangles());
    std::set<int> used;
    for (const Color& c : made.colors()) {
        auto it = std::find(palette.begin(), palette.end(), c);
        // Must stop here on a foreign colour: the end iterator would otherwise be counted as a
        // fourth palette index.
        ASSERT_NE(it, palette.end());
        used.insert(static_cast<int>(it - palette.begin()));
    }
    EXPECT_EQ(used.size(), palette.size()) << "49 vertices draw every colour";
    // The original lies in the same place as the new plane, so only one of them may be drawn.
    EXPECT_FALSE(GameObject::Find("Background")->GetComponent<MeshRenderer>()->enabled());
    EXPECT_EQ(plane->GetComponent<MeshRenderer>()->sharedMaterial,
              GameObject::Find("Background")->GetComponent<MeshRenderer>()->sharedMaterial);
}

}  // namespace
