// The animator on the engine's frame loop: timing of events, transitions, cross-fades, speed,
// enabling, and which properties it writes.
#include <cmath>

#include "AnimTestSupport.h"

using namespace animtest;

namespace {

// One second: Body's x goes 0 -> 1; events at the start, the middle and the end.
const char* kTickClip = R"(clip 1
length 1
curve position.x path=Body
    key 0 0
    key 1 1
event 0 Begin
event 0.5 Half
event 1 End
)";

}  // namespace

// Gives each test a one-state controller that plays the one-second clip without looping.
class AnimatorTest : public AnimFixture {
  protected:
    void SetUp() override {
        // Must come first: it creates the scratch folder that Write puts the files into, and
        // registers the recorder's events.
        AnimFixture::SetUp();
        Write("Tick.clip", kTickClip);
        Write("Tick.controller", "controller 1\nstate Play clip=Tick\n");
    }
};

// ---------------------------------------------------------------- event timing

class EventTiming : public AnimatorTest, public ::testing::WithParamInterface<float> {};

// Two seconds are twice the clip's length, so an event that fired again after the end would be
// counted. With dt = 0.3, Half is due at 0.5 and fires on frame 2 at 0.6; End is due at 1.0 and
// fires on frame 4 at 1.2. The small tolerance absorbs rounding in the summed time.
TEST_P(EventTiming, FiresOnTheFrameThatReachesItsTimeAndOnlyOnce) {
    const float dt = GetParam();
    Rig r = MakeRig("Tick");
    RunUntil(2.0f, dt);
    const Recorder& rec = *r.recorder;
    ASSERT_EQ(rec.CountOf("Begin"), 1);
    // An event at time 0 belongs to the very first frame and must not be skipped as already
    // passed.
    EXPECT_EQ(rec.First("Begin")->frame, 1);
    for (auto [name, at] : {std::pair{"Half", 0.5f}, {"End", 1.0f}}) {
        ASSERT_EQ(rec.CountOf(name), 1) << name << " dt=" << dt;
        const Call& c = *rec.First(name);
        // That frame's accumulated time reached the event time; the frame before had not.
        EXPECT_GE(c.time, at - 1e-6f) << name << " dt=" << dt;
        EXPECT_LT(c.time - dt, at - 1e-6f) << name << " dt=" << dt;
    }
}

// At several of these rates no frame falls exactly on 0.5 s: 1/25 needs 12.5 frames and 0.3 needs
// 1.67.
INSTANTIATE_TEST_SUITE_P(FrameTimes, EventTiming,
                         ::testing::Values(1.0f / 60, 1.0f / 30, 1.0f / 50, 1.0f / 25, 1.0f / 144,
                                           1.0f / 7, 0.3f));

TEST_F(AnimatorTest, EventAtHalfASecondFiresOnFrame30At60Fps) {
    Rig r = MakeRig("Tick");
    // 29 frames are 0.483 s, just short of the event; the next one brings the clip to 0.5 s.
    Engine::Get().Run(29);
    EXPECT_EQ(r.recorder->CountOf("Half"), 0);
    Engine::Get().Run(1);
    ASSERT_EQ(r.recorder->CountOf("Half"), 1);
    EXPECT_EQ(r.recorder->First("Half")->frame, 30);
    // Goes well past the end of the clip on frame 60, to show that a finished clip does not send
    // its events again.
    Engine::Get().Run(100);
    EXPECT_EQ(r.recorder->CountOf("Half"), 1);
    EXPECT_EQ(r.recorder->First("Begin")->frame, 1);
    EXPECT_EQ(r.recorder->First("End")->frame, 60);
    EXPECT_FLOAT_EQ(r.body->transform().localPosition().x, 1.0f);  // held at the end
}

class LoopEvents : public AnimatorTest, public ::testing::WithParamInterface<float> {};

// With dt = 0.3 one frame is longer than the 0.25 s loop, so it has to send the rest of one loop
// and the start of the next. At the seam End and the next Begin share one instant, and End must
// come first. Half lies between a loop's own Begin and End, so a Begin directly followed by End in
// the same frame can only mean the wrong order.
TEST_P(LoopEvents, FireOncePerLoopEvenWhenAFrameSpansLoops) {
    const float dt = GetParam();
    Write("Spin.clip",
          "clip 1\nlength 0.25\nloop yes\ncurve position.x\n key 0 0\n key 0.25 1\n"
          "event 0 Begin\nevent 0.25 End\nevent 0.1 Half\n");
    Write("Spin.controller", "controller 1\nstate Spin clip=Spin\n");
    Rig r = MakeRig("Spin");
    // Stops after the fifth loop's Half at 1.1 s and before its End at 1.25 s, hence one End fewer
    // than Begins.
    RunUntil(1.2f, dt);
    // Loops start at 0, 0.25, ... 1.0 (five) and end at 0.25 ... 1.0 (four) within 1.2 s.
    EXPECT_EQ(r.recorder->CountOf("Begin"), 5) << dt;
    EXPECT_EQ(r.recorder->CountOf("End"), 4) << dt;
    EXPECT_EQ(r.recorder->CountOf("Half"), 5) << dt;  // 0.1, 0.35, 0.6, 0.85, 1.1
    // Within a frame they keep clip order.
    for (size_t i = 1; i < r.recorder->calls.size(); ++i)
        EXPECT_FALSE(r.recorder->calls[i - 1].what == "Begin" &&
                     r.recorder->calls[i].what == "End" &&
                     r.recorder->calls[i - 1].frame == r.recorder->calls[i].frame)
            << "a loop's start came before the previous loop's end at frame "
            << r.recorder->calls[i].frame;
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, LoopEvents, ::testing::Values(1.0f / 60, 0.1f, 0.3f));

// ---------------------------------------------------------------- speed

struct SpeedCase {
    float animatorSpeed, stateSpeed, rate;
    // 30 divided by the product of the three factors: 1 * 2 * 0.25 is half speed, so frame 60.
    int halfFrame;  // the clip's 0.5 s event at 60 fps
};

class Speed : public AnimatorTest, public ::testing::WithParamInterface<SpeedCase> {};

// The state's speed is part of the controller file, so each case writes its own. The animator's
// speed and the Rate parameter, which the state names as its multiplier, are set at run time.
TEST_P(Speed, ScalesClipTime) {
    const SpeedCase& c = GetParam();
    Write("Rated.controller", "controller 1\nparameter Rate float 1\nstate Play clip=Tick speed=" +
                                  std::to_string(c.stateSpeed) + " multiplier=Rate\n");
    Rig r = MakeRig("Rated");
    r.animator->speed = c.animatorSpeed;
    r.animator->SetFloat("Rate", c.rate);
    EXPECT_FLOAT_EQ(r.animator->GetFloat("Rate"), c.rate);
    // Even at half speed the clip ends on frame 120, so 200 frames would reveal a second Half in
    // every case.
    Engine::Get().Run(200);
    ASSERT_EQ(r.recorder->CountOf("Half"), 1);
    EXPECT_EQ(r.recorder->First("Half")->frame, c.halfFrame);
    // The reported length counts the state's speed and its multiplier but not the animator's own
    // speed. For 2, 2, 0.5 it is 1 / (2 * 0.5) = 1 s, although the clip is over in half a second.
    EXPECT_NEAR(r.animator->GetCurrentAnimatorStateInfo().length, 1.0f / (c.stateSpeed * c.rate),
                1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Speed,
                         ::testing::Values(SpeedCase{1, 1, 1, 30}, SpeedCase{2, 1, 1, 15},
                                           SpeedCase{0.5f, 1, 1, 60}, SpeedCase{1, 2, 1, 15},
                                           SpeedCase{1, 2, 0.25f, 60}, SpeedCase{2, 2, 0.5f, 15}));

TEST_F(AnimatorTest, SpeedZeroHoldsThePoseAndTimeScaleApplies) {
    Rig r = MakeRig("Tick");
    Engine::Get().Run(6);
    const float x = r.body->transform().localPosition().x;
    r.animator->speed = 0;
    // A full second of frames would carry the clip past Half if speed 0 let any time through.
    Engine::Get().Run(60);
    EXPECT_FLOAT_EQ(r.body->transform().localPosition().x, x);
    EXPECT_EQ(r.recorder->CountOf("Half"), 0);

    r.animator->speed = 1;
    Time::timeScale = 0.5f;
    // Six frames at half the time scale are worth three: x grows by 3 / 60.
    Engine::Get().Run(6);
    EXPECT_NEAR(r.body->transform().localPosition().x, x + 3.0f / 60, 1e-5f);
    // Unscaled time ignores the time scale that is still 0.5, so the next six frames count in
    // full: 3 + 6 = 9 sixtieths since the pause.
    r.animator->updateMode = AnimatorUpdateMode::UnscaledTime;
    Engine::Get().Run(6);
    EXPECT_NEAR(r.body->transform().localPosition().x, x + 9.0f / 60, 1e-5f);
}

// ---------------------------------------------------------------- enabling

TEST_F(AnimatorTest, DisabledAnimatorNeitherMovesNorFiresAndRestartsWhenEnabled) {
    Rig r = MakeRig("Tick");
    Engine::Get().Run(10);
    EXPECT_NEAR(r.body->transform().localPosition().x, 10.0f / 60, 1e-5f);
    r.animator->SetEnabled(false);
    r.body->transform().SetLocalPosition({5, 0, 0});  // code owns the body meanwhile
    // Had the clip run on unseen, it would be at frame 50 by now and Half, due on frame 30, would
    // have fired.
    Engine::Get().Run(40);
    EXPECT_FLOAT_EQ(r.body->transform().localPosition().x, 5.0f);
    EXPECT_EQ(r.recorder->CountOf("Half"), 0);

    r.animator->SetEnabled(true);
    Engine::Get().Run(1);
    // 1 / 60 rather than 11 / 60 shows a restart from the beginning, and the 5 set by code is
    // overwritten.
    EXPECT_NEAR(r.body->transform().localPosition().x, 1.0f / 60, 1e-5f);
    EXPECT_EQ(r.recorder->CountOf("Begin"), 2) << "re-enabled, it starts its default state again";
}

TEST_F(AnimatorTest, KeepStateOnDisableCarriesOn) {
    Rig r = MakeRig("Tick");
    // Set before the object goes inactive, as that is when the state would otherwise be dropped.
    r.animator->keepAnimatorStateOnDisable = true;
    Engine::Get().Run(10);
    r.root->SetActive(false);
    Engine::Get().Run(40);
    r.root->SetActive(true);
    Engine::Get().Run(1);
    // Ten frames before and one after. The 40 inactive frames do not count, and Begin is not sent
    // again.
    EXPECT_NEAR(r.body->transform().localPosition().x, 11.0f / 60, 1e-5f);
    EXPECT_EQ(r.recorder->CountOf("Begin"), 1);
}

TEST_F(AnimatorTest, InactiveObjectIsNotAnimated) {
    Rig r = MakeRig("Tick");
    // Inactive before its first frame, so not even the Begin event at time 0 may fire.
    r.root->SetActive(false);
    r.body->transform().SetLocalPosition({0.3f, 0, 0});
    Engine::Get().Run(60);
    EXPECT_FLOAT_EQ(r.body->transform().localPosition().x, 0.3f);
    EXPECT_TRUE(r.recorder->calls.empty());
}

// ---------------------------------------------------------------- what is written

TEST_F(AnimatorTest, ColourCurveDrivesTheFirstColorAnimatable) {
    // Three kinds of target: a whole colour on Lamp, only the alpha on Shade, and a colour on
    // Body, which has no component to take it.
    Write("Glow.clip", R"(clip 1
length 1
curve color path=Lamp
    key 0  1 0 0 1
    key 1  0 0 1 1
curve color.a path=Shade
    key 0  1
    key 1  0
curve color path=Body
    key 0  1 1 1 1
)");
    Write("Glow.controller", "controller 1\nstate Glow clip=Glow\n");
    GameObject* root = GameObject::Create("Cube");
    GameObject* lamp = GameObject::Create("Lamp");
    lamp->transform().SetParent(&root->transform(), false);
    // Two colour components on one object; the one added first gets the curve.
    Tint* first = lamp->AddComponent<Tint>();
    Tint* second = lamp->AddComponent<Tint>();
    GameObject* shade = GameObject::Create("Shade");
    shade->transform().SetParent(&root->transform(), false);
    Tint* shadeTint = shade->AddComponent<Tint>();
    shadeTint->color = Color::green();
    GameObject* body = GameObject::Create("Body");  // nothing to colour on it
    body->transform().SetParent(&root->transform(), false);
    Animator* a = root->AddComponent<Animator>();
    ASSERT_TRUE(a->SetRuntimeController("Glow"));

    Engine::Get().Run(30);
    // Half-way from red to blue, each channel is blended on its own: (1, 0, 0, 1) and (0, 0, 1, 1)
    // give (0.5, 0, 0.5, 1).
    EXPECT_TRUE(first->color == Color(0.5f, 0, 0.5f, 1)) << first->color.ToHtmlRGBA();
    EXPECT_TRUE(second->color == Color::white()) << "only the first colour is driven";
    // Only alpha is animated on the shade: its code-set green stays.
    EXPECT_TRUE(shadeTint->color == Color(0, 1, 0, 0.5f)) << shadeTint->color.ToHtmlRGBA();
    Engine::Get().Run(30);
    EXPECT_TRUE(first->color == Color::blue());
    // The curve without a target is met on every one of the 60 frames but reported once.
    EXPECT_EQ(LinesWith("'Body' has no colour"), 1) << JoinedLog();
}

namespace {
// Moves Body sideways every frame, as game code would, while a clip lifts it.
class Slider : public Component {
    ZEM_COMPONENT(Slider)
  public:
    void Update() override {
        Transform& t = transform();
        // Reads y and z back and writes them unchanged, so only x is this code's own and the
        // clip's y survives.
        t.SetLocalPosition({t.localPosition().x + 1, t.localPosition().y, t.localPosition().z});
        t.SetLocalScale({3, 3, 3});
    }
};
}  // namespace

TEST_F(AnimatorTest, OnlyPropertiesSomeClipAnimatesAreWritten) {
    Write("Lift.clip", "clip 1\nlength 1\ncurve position.y path=Body\n key 0 0\n key 1 1\n");
    // Rest has no clip at all. The default line makes Lift the starting state although Rest is
    // listed first.
    Write("Lift.controller", "controller 1\nstate Rest\nstate Lift clip=Lift\ndefault Lift\n");
    Rig r = MakeRig("Lift");
    r.body->AddComponent<Slider>();
    // No curve touches the root, so its z of 7 has to stay as set here.
    r.root->transform().SetLocalPosition({0, 0, 7});
    Engine::Get().Run(30);
    const Vector3 p = r.body->transform().localPosition();
    EXPECT_FLOAT_EQ(p.x, 30.0f);    // code's channel
    EXPECT_NEAR(p.y, 0.5f, 1e-5f);  // the clip's channel
    EXPECT_TRUE(r.body->transform().localScale() == Vector3(3, 3, 3));
    EXPECT_TRUE(r.root->transform().localPosition() == Vector3(0, 0, 7));

    // A state that does not animate the lift puts it back to its rest value every frame.
    r.animator->Play("Rest");
    Engine::Get().Run(1);
    EXPECT_FLOAT_EQ(r.body->transform().localPosition().y, 0.0f);
    // Changing state does not disturb the x that code owns: one more frame, one more unit.
    EXPECT_FLOAT_EQ(r.body->transform().localPosition().x, 31.0f);
}

TEST_F(AnimatorTest, RotationAndActiveCurves) {
    // The quaternion key (0.7071068, 0, 0, 0.7071068) is a 90 degree turn about x, so half-way the
    // eye stands at 45 degrees. The active curve does not blend: its yes holds until the no at 0.5
    // s.
    Write("Turn.clip", R"(clip 1
length 1
curve rotation path=Body
    key 0  0 0 0
    key 1  0 90 0
curve quaternion path=Body/Eye
    key 0  0 0 0 1
    key 1  0.7071068 0 0 0.7071068
curve active path=Body/Eye
    key 0    yes
    key 0.5  no
)");
    Write("Turn.controller", "controller 1\nstate Turn clip=Turn\n");
    Rig r = MakeRig("Turn");
    // The slash in the curve's path goes down one child, so the eye has to hang under Body and not
    // under the root.
    GameObject* eye = GameObject::Create("Eye");
    eye->transform().SetParent(&r.body->transform(), false);
    // A quarter of the way: 90 * 0.25 = 22.5 degrees.
    Engine::Get().Run(15);
    EXPECT_TRUE(eye->activeSelf());
    // Euler keys interpolate the angles themselves.
    EXPECT_NEAR(
        Quaternion::Angle(r.body->transform().localRotation(), Quaternion::Euler(0, 22.5f, 0)), 0,
        0.05f);
    Engine::Get().Run(15);
    EXPECT_FALSE(eye->activeSelf());
    // On the frame that hides the eye its rotation is still written. The frame before would have
    // left it at 43.5 degrees, outside the tolerance.
    EXPECT_NEAR(Quaternion::Angle(eye->transform().localRotation(), Quaternion::Euler(45, 0, 0)), 0,
                0.05f);
}

TEST_F(AnimatorTest, MissingPathIsLoggedOnceAndTheRestStillPlays) {
    // The curve with the missing target comes first, so giving up at it would leave Body unmoved.
    Write("Far.clip",
          "clip 1\ncurve position.x path=Nobody\n key 0 0\n key 1 1\n"
          "curve position.x path=Body\n key 0 0\n key 1 1\n");
    Write("Far.controller", "controller 1\nstate Far clip=Far\n");
    Rig r = MakeRig("Far");
    Engine::Get().Run(30);
    EXPECT_NEAR(r.body->transform().localPosition().x, 0.5f, 1e-5f);
    EXPECT_EQ(LinesWith("path 'Nobody'"), 1) << JoinedLog();
    // An object that turns up later is found and animated.
    GameObject* late = GameObject::Create("Nobody");
    late->transform().SetParent(&r.root->transform(), false);
    Engine::Get().Run(15);
    // 45 frames have passed in all, so the newcomer joins the clip where it is, at 0.75; a start
    // of its own would give 0.25.
    EXPECT_NEAR(late->transform().localPosition().x, 0.75f, 1e-5f);
}

// ---------------------------------------------------------------- parameters

TEST_F(AnimatorTest, UnknownOrMistypedParametersAreIgnoredWithOneLogLine) {
    Write("Params.controller",
          "controller 1\nparameter Flag bool true\nparameter N int 4\nstate A\n");
    Rig r = MakeRig("Params");
    // Drops what loading the controller may have logged, so that the line count below covers the
    // parameter calls alone.
    Log::Clear();
    r.animator->SetBool("Nope", true);
    r.animator->SetBool("Nope", false);
    r.animator->SetTrigger("Nope");
    EXPECT_FALSE(r.animator->GetBool("Nope"));
    // Four calls with the unknown name, three setters and a getter, share one line.
    EXPECT_EQ(Log::Lines().size(), 1u) << JoinedLog();
    EXPECT_TRUE(Log::Contains("parameter 'Nope' does not exist"));
    // A value of the wrong type is refused, not converted, and gets a message of its own.
    r.animator->SetFloat("Flag", 2.0f);
    EXPECT_TRUE(Log::Contains("parameter 'Flag' is a bool, not a float"));
    EXPECT_TRUE(r.animator->GetBool("Flag")) << "default kept";
    EXPECT_EQ(r.animator->GetInteger("N"), 4);
    r.animator->SetInteger("N", 9);
    EXPECT_EQ(r.animator->GetInteger("N"), 9);
    EXPECT_TRUE(r.animator->HasParameter("N"));
    EXPECT_FALSE(r.animator->HasParameter("Nope"));
}

// All conditions of a transition must hold together. The test meets them one at a time and expects
// the state to change only on the frame after the last one is met.
TEST_F(AnimatorTest, IntAndFloatConditions) {
    Write("Modes.controller", R"(controller 1
parameter Mode int
parameter Heat float
state A
state B
state C
transition A -> B
    if Mode == 2
    if Heat > 0.5
transition B -> C
    if Mode != 2
    if Heat < 0.5
)");
    Rig r = MakeRig("Modes");
    // Asks the animator afresh at each call, so it can be used again after every run of frames.
    auto in = [&](const char* s) { return r.animator->GetCurrentAnimatorStateInfo().IsName(s); };
    r.animator->SetInteger("Mode", 2);
    Engine::Get().Run(2);
    EXPECT_TRUE(in("A")) << "Heat 0 is not above 0.5";
    r.animator->SetFloat("Heat", 0.75f);
    Engine::Get().Run(1);
    EXPECT_TRUE(in("B"));
    // Meets B's second condition only; the first wants Mode to be something other than 2.
    r.animator->SetFloat("Heat", 0.25f);
    Engine::Get().Run(2);
    EXPECT_TRUE(in("B")) << "Mode is still 2";
    r.animator->SetInteger("Mode", 3);
    Engine::Get().Run(1);
    EXPECT_TRUE(in("C"));
}

// ---------------------------------------------------------------- life

TEST_F(AnimatorTest, CopiesOfATemplateAnimateOnTheirOwn) {
    // The controller is set once on the template. Its copies bring along the child and the
    // animator, and each finds its own Body by the path.
    GameObject* tpl = GameObject::CreateTemplate("Cube");
    GameObject* body = GameObject::CreateTemplate("Body");
    body->transform().SetParent(&tpl->transform(), false);
    Animator* a = tpl->AddComponent<Animator>();
    ASSERT_TRUE(a->SetRuntimeController("Tick"));
    GameObject* one = Instantiate(tpl);
    Engine::Get().Run(30);
    GameObject* two = Instantiate(tpl);
    Engine::Get().Run(30);
    // The first copy has run 60 frames, the whole clip; the second only the last 30.
    EXPECT_NEAR(one->transform().Find("Body")->localPosition().x, 1.0f, 1e-5f);
    // The second, made 30 frames later, plays its own clip from its own start.
    EXPECT_NEAR(two->transform().Find("Body")->localPosition().x, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(body->transform().localPosition().x, 0.0f) << "the template never plays";
}

namespace {
// Spawns an animated object from its Update, the way game code does mid-frame.
class Spawner : public Component {
    ZEM_COMPONENT(Spawner)
  public:
    GameObject* spawned = nullptr;
    void Update() override {
        // Spawns once. Without this every frame would replace the object the test is looking at.
        if (spawned) return;
        spawned = GameObject::Create("Spawned");
        GameObject* body = GameObject::Create("Body");
        body->transform().SetParent(&spawned->transform(), false);
        // Far from the clip's range, so a 0 after the first frame proves that the animator has
        // posed the body.
        body->transform().SetLocalPosition({9, 0, 0});
        spawned->AddComponent<Animator>()->SetRuntimeController("Tick");
    }
};
}  // namespace

// An animator present before the frame begins moves in that frame already, as the other tests
// show. One made in the middle of a frame is posed at clip time 0 and takes its first step one
// frame later.
TEST_F(AnimatorTest, AnimatorMadeDuringAFrameShowsItsFirstPoseAndMovesFromTheNext) {
    Spawner* s = GameObject::Create("Spawner")->AddComponent<Spawner>();
    Engine::Get().Run(1);
    ASSERT_NE(s->spawned, nullptr);
    Transform* body = s->spawned->transform().Find("Body");
    EXPECT_FLOAT_EQ(body->localPosition().x, 0.0f)
        << "posed at clip time 0 in the frame it was made";
    Engine::Get().Run(1);
    EXPECT_NEAR(body->localPosition().x, 1.0f / 60, 1e-6f);
}

TEST_F(AnimatorTest, ShippedExampleControllerPlays) {
    // The shipped clip's event is called Landed. Binding it to End makes it show up in the
    // recorder under that word.
    AnimationEvents::Register<Recorder>("Landed", &Recorder::End);
    Rig r = MakeRig("Example");
    // Gives the controller's colour curve something to write to; its alpha is read at the end.
    Tint* tint = r.body->AddComponent<Tint>();
    Engine::Get().Run(30);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
    EXPECT_NE(r.root->transform().localScale().x, 1.0f) << "idle pulse";
    // A trigger starts the hop, and 40 frames are enough for its event to arrive.
    r.animator->SetTrigger("Hop");
    Engine::Get().Run(40);
    EXPECT_EQ(r.recorder->CountOf("End"), 1) << "the hop's Landed event";
    // Leads to the Fade state. After 60 more frames the body has to be both fully transparent and
    // inactive.
    r.animator->SetBool("Gone", true);
    Engine::Get().Run(60);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Fade"));
    EXPECT_FALSE(r.body->activeSelf());
    EXPECT_FLOAT_EQ(tint->color.a, 0.0f);
}
