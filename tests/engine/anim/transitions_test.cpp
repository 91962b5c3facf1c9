// Transitions between states: triggers, bools, exit times, cross-fades, any-state, Play.
#include "AnimTestSupport.h"

using namespace animtest;

// Gives every test the same controller. Its clips mostly animate the child named Body, so a test
// can tell from Body's transform which state is playing and how far a blend has come.
class Transitions : public AnimFixture {
  protected:
    void SetUp() override {
        AnimFixture::SetUp();
        // Hop lifts the body 0 -> 1 over half a second and then hands back to Idle.
        Write("Hop.clip",
              "clip 1\nlength 0.5\ncurve position.y path=Body\n key 0 0\n key 0.5 1\n"
              "event 0.5 End\n");
        // Low and High hold one key for each curve, so their poses are constant. Any change in
        // height during a fade between them therefore comes from the blend weight alone.
        Write("Low.clip", "clip 1\ncurve position.y path=Body\n key 0 0\n");
        Write("High.clip",
              "clip 1\ncurve position.y path=Body\n key 0 2\n"
              "curve rotation path=Body\n key 0 0 90 0\n");
        // Walk loops once a second, so an exit time of 0.5 comes round at 0.5 s, 1.5 s and so on.
        Write("Walk.clip",
              "clip 1\nlength 1\nloop yes\ncurve position.x path=Body\n key 0 0\n key 1 1\n");
        // Dead has a length but does not loop, so its exit time of 1 is reached once, after one
        // second.
        Write("Dead.clip", "clip 1\nlength 1\ncurve scale path=Body\n key 0 0 0 0\n");
        // Exit times are fractions of the state's length: exit=1 on Hop means 0.5 s. Transitions
        // without a duration switch at once, while the two between Low and High blend. Of the two
        // any-state transitions only the one to Kicked has self=yes, so only Kicked may restart
        // itself. Idle and Stop have no clip.
        Write("Cube.controller", R"(controller 1
parameter Jump trigger
parameter Up   bool
parameter Die  trigger
parameter Kick trigger
parameter Halt bool
state Idle
state Hop    clip=Hop
state Low    clip=Low
state High   clip=High
state Walk   clip=Walk
state Dead   clip=Dead
state Kicked clip=Walk
state Stop
transition Idle -> Hop
    if Jump
transition Hop -> Idle exit=1
transition Low -> High duration=0.5
    if Up
transition High -> Low duration=0.25
    if not Up
transition Walk -> Stop exit=0.5
    if Halt
transition Dead -> Idle exit=1
    if Halt
transition any -> Dead
    if Die
transition any -> Kicked self=yes
    if Kick
)");
    }
    static float Y(const Rig& r) { return r.body->transform().localPosition().y; }
};

TEST_F(Transitions, TriggerPlaysTheClipAndExitTimeReturnsToTheDefaultState) {
    Rig r = MakeRig("Cube");
    Engine::Get().Run(5);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
    EXPECT_FLOAT_EQ(Y(r), 0.0f);

    r.animator->SetTrigger("Jump");
    EXPECT_TRUE(r.animator->GetBool("Jump"));
    // Number of the first frame spent in the hop. At 60 frames a second the half-second hop takes
    // 30 frames, so its last one is start + 29.
    const int start = Time::frameCount + 1;
    Engine::Get().Run(1);
    // The state is entered and advanced within the same frame, so this frame already counts as the
    // first of the hop.
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Hop"));
    EXPECT_FALSE(r.animator->GetBool("Jump")) << "the transition uses the trigger up";
    Engine::Get().Run(14);  // 15 frames into the hop: a quarter second
    EXPECT_NEAR(Y(r), 0.5f, 1e-4f);
    EXPECT_NEAR(r.animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-4f);

    Engine::Get().Run(15);  // the hop's last frame: its end event, then straight back to Idle
    ASSERT_EQ(r.recorder->CountOf("End"), 1);
    EXPECT_EQ(r.recorder->First("End")->frame, start + 29);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
    EXPECT_FLOAT_EQ(Y(r), 0.0f) << "Idle animates nothing: the body returns to its rest value";
    // One more second in Idle must not bring a second hop, since the trigger was used up by the
    // first.
    Engine::Get().Run(60);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
    EXPECT_EQ(r.recorder->CountOf("End"), 1);
}

TEST_F(Transitions, ExitTimeIsKeptOnALargeFrameStep) {
    Rig r = MakeRig("Cube");
    // Steps of 0.3 s do not divide the 0.5 s hop evenly, so the exit falls in the middle of a
    // frame.
    Engine::Get().Step(0.3f);
    r.animator->SetTrigger("Jump");
    Engine::Get().Step(0.3f);  // hop 0 .. 0.3
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Hop"));
    // This step would carry the hop to 0.6 s. The event at 0.5 s must still fire, and the 0.1 s
    // left over is spent in Idle instead of being lost.
    Engine::Get().Step(0.3f);  // hop 0.3 .. 0.5, then Idle for the last 0.1 s
    EXPECT_EQ(r.recorder->CountOf("End"), 1);
    auto info = r.animator->GetCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.IsName("Idle"));
    EXPECT_NEAR(info.normalizedTime, 0.1f, 1e-4f);  // Idle has no clip: one second long
}

TEST_F(Transitions, BoolTransitionCrossFadesOverItsDuration) {
    Rig r = MakeRig("Cube");
    r.animator->Play("Low");
    Engine::Get().Run(2);
    r.animator->SetBool("Up", true);
    Engine::Get().Run(15);  // a quarter second into a half-second fade
    EXPECT_TRUE(r.animator->IsInTransition());
    // During a fade the state being left stays the current one, and the target is reported as the
    // next state until the fade ends.
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Low"));
    EXPECT_TRUE(r.animator->GetNextAnimatorStateInfo().IsName("High"));
    // Halfway through the fade both weights are 0.5: the height is halfway between 0 and 2, and
    // the turn is halfway between 0 and 90 degrees.
    EXPECT_NEAR(Y(r), 1.0f, 1e-3f);
    EXPECT_NEAR(r.body->transform().localEulerAngles().y, 45.0f, 0.05f);

    float last = Y(r);
    // These 15 frames complete the half second. The height has to rise on each of them, so a fade
    // that stalls or jumps to its end early fails here.
    for (int i = 0; i < 15; ++i) {
        Engine::Get().Run(1);
        EXPECT_GT(Y(r), last);
        last = Y(r);
    }
    EXPECT_FALSE(r.animator->IsInTransition());
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("High"));
    EXPECT_FLOAT_EQ(Y(r), 2.0f);
    EXPECT_NEAR(r.body->transform().localEulerAngles().y, 90.0f, 1e-3f);

    r.animator->SetBool("Up", false);
    // The way back takes 0.25 s, which is exactly 15 frames, so the fade must be over on the last
    // of them.
    Engine::Get().Run(15);
    EXPECT_FALSE(r.animator->IsInTransition());
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Low"));
    EXPECT_FLOAT_EQ(Y(r), 0.0f);
    // Low has no rotation curve, so the turn that High applied has to fade back to the rest
    // rotation instead of staying on the body.
    EXPECT_TRUE(r.body->transform().localRotation() == Quaternion::identity());
}

TEST_F(Transitions, AnyStateTransitionLeavesEveryStateAndRestartsOnlyWhenAllowed) {
    Rig r = MakeRig("Cube");
    r.animator->Play("Walk");
    Engine::Get().Run(20);
    r.animator->SetTrigger("Die");
    Engine::Get().Run(1);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Dead"));
    EXPECT_FALSE(r.animator->GetBool("Die"));
    // The transition has no duration, so the zero scale shows in full on the very first frame.
    EXPECT_TRUE(r.body->transform().localScale() == Vector3::zero());

    // Dead may not restart itself: the trigger stays set and the state plays on.
    Engine::Get().Run(10);
    r.animator->SetTrigger("Die");
    Engine::Get().Run(1);
    // One frame on entry, ten more and this one make twelve. A restart would have put the time
    // back to 1/60.
    EXPECT_NEAR(r.animator->GetCurrentAnimatorStateInfo().normalizedTime, 12.0f / 60, 1e-4f);
    EXPECT_TRUE(r.animator->GetBool("Die"));
    // A trigger that found no transition stays set. Left alone, it could take the any-state
    // transition to Dead as soon as Kicked is playing.
    r.animator->ResetTrigger("Die");

    r.animator->SetTrigger("Kick");
    Engine::Get().Run(10);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Kicked"));
    EXPECT_NEAR(r.animator->GetCurrentAnimatorStateInfo().normalizedTime, 10.0f / 60, 1e-4f);
    r.animator->SetTrigger("Kick");  // Kicked may restart itself
    Engine::Get().Run(1);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Kicked"));
    // Without the restart this would read 11/60. The frame that restarts the state also advances
    // it, so the time is 1/60 and not 0.
    EXPECT_NEAR(r.animator->GetCurrentAnimatorStateInfo().normalizedTime, 1.0f / 60, 1e-4f);
    EXPECT_FALSE(r.animator->GetBool("Kick"));
}

TEST_F(Transitions, ExitTimeBelowOneWaitsForTheNextPassWhenTheConditionComesLate) {
    Rig r = MakeRig("Cube");
    r.animator->Play("Walk");
    // The exit point at 0.5 s goes by while Halt is still false, so the transition is not taken
    // there.
    RunUntil(0.7f, 1.0f / 60);  // past this loop's half
    r.animator->SetBool("Halt", true);
    // Halt has been true since 0.7 s, yet Walk must keep playing until the exit point of the
    // second pass at 1.5 s.
    RunUntil(1.45f, 1.0f / 60);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Walk"));
    RunUntil(1.5f, 1.0f / 60);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Stop"));
}

TEST_F(Transitions, ExitTimeFromOneOnStaysOpenForAConditionThatComesLate) {
    Rig r = MakeRig("Cube");
    r.animator->Play("Dead");  // one second, not looping
    // Dead reached its exit time at 1 s and has been held for half a second since. Unlike an exit
    // time below 1 in a loop, this one does not have to come round again, so one frame after Halt
    // is enough.
    RunUntil(1.5f, 1.0f / 60);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Dead"));
    r.animator->SetBool("Halt", true);
    Engine::Get().Run(1);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
}

TEST_F(Transitions, PlayJumpsAndStateInfoReports) {
    Rig r = MakeRig("Cube");
    Engine::Get().Run(1);
    // The start time is a fraction of the state's length, so 0.5 is a quarter second into the hop.
    // The name may carry the layer in front.
    r.animator->Play("Base Layer.Hop", 0.5f);
    Engine::Get().Run(1);
    auto info = r.animator->GetCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.IsName("Hop"));
    EXPECT_TRUE(info.IsName("Base Layer.Hop"));
    EXPECT_FALSE(info.IsName("Idle"));
    // One frame is 1/60 s, and divided by the length of 0.5 s it adds about 0.033 to the starting
    // 0.5.
    EXPECT_NEAR(info.normalizedTime, 0.5f + (1.0f / 60) / 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(info.length, 0.5f);
    EXPECT_FALSE(info.loop);
    // Without a time, a state already playing carries on.
    r.animator->Play("Hop");
    // Two frames have now passed since the jump, giving about 0.567. Had the second Play restarted
    // the hop, this would read about 0.033.
    Engine::Get().Run(1);
    EXPECT_NEAR(r.animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f + (2.0f / 60) / 0.5f,
                1e-4f);

    Log::Clear();
    r.animator->Play("Nowhere");
    r.animator->Play("Nowhere");
    EXPECT_EQ(Log::Lines().size(), 1u) << JoinedLog();
    EXPECT_TRUE(Log::Contains("state 'Nowhere' not found"));
    // A Play with an unknown name leaves the current state as it was, and repeating it adds no
    // second log line.
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("Hop"));
}
