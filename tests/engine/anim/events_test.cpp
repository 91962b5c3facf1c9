// Clip events calling registered methods by name on the animator's object.
#include "AnimTestSupport.h"

using namespace animtest;

namespace {

// Keeps its own list of Begin calls for each instance, so a test with several listeners can tell
// exactly which ones the event reached.
class Listener : public Component {
    ZEM_COMPONENT(Listener)
  public:
    std::vector<std::string> heard;
    void Begin() { heard.push_back("Begin"); }
};

class BaseReceiver : public Component {
    ZEM_COMPONENT(BaseReceiver)
  public:
    int calls = 0;
    virtual void Poke() { ++calls; }
};

// Registers an override of a method its base also registered: one call, the override.
class DerivedReceiver : public BaseReceiver {
    ZEM_COMPONENT(DerivedReceiver)
  public:
    // Counted apart from calls, so a test can tell whether the base body or the override ran.
    int derivedCalls = 0;
    void Poke() override { ++derivedCalls; }
};

// Switches its animator off when told to: later events of the same frame must not arrive.
class Stopper : public Component {
    ZEM_COMPONENT(Stopper)
  public:
    void Stop() { GetComponent<Animator>()->SetEnabled(false); }
};

}  // namespace

class Events : public AnimFixture {
  protected:
    // The base SetUp runs first, then the methods are bound to the names the clips use. Poke is
    // bound for both BaseReceiver and DerivedReceiver;
    // BaseAndOverrideRegisteredUnderOneNameCallOnce depends on that double registration.
    void SetUp() override {
        AnimFixture::SetUp();
        AnimationEvents::Register<Listener>("Begin", &Listener::Begin);
        AnimationEvents::Register<BaseReceiver>("Poke", &BaseReceiver::Poke);
        AnimationEvents::Register<DerivedReceiver>("Poke", &DerivedReceiver::Poke);
        AnimationEvents::Register<Stopper>("Stop", &Stopper::Stop);
    }
    // Writes E.clip and a one-state E.controller that plays it, so call it before MakeRig("E").
    // The events text is appended after the length line and may hold other clip lines too, such as
    // "loop yes".
    void Clip(const std::string& events, float length = 1) {
        Write("E.clip", "clip 1\nlength " + std::to_string(length) + "\n" + events);
        Write("E.controller", "controller 1\nstate E clip=E\n");
    }
};

TEST_F(Events, ArgumentsReachMethodsOfEachKind) {
    Clip(
        "event 0.1 Say \"hello there\"\nevent 0.1 Amount 0.25\nevent 0.1 Count 7\n"
        "event 0.1 Amount 3\nevent 0.1 Say 42\n");
    Rig r = MakeRig("E");
    Engine::Get().Run(10);
    // All five events share time 0.1, so comparing the whole list also checks that events with
    // equal times arrive in file order.
    std::vector<std::string> got;
    for (const Call& c : r.recorder->calls) got.push_back(c.what);
    // An int literal also serves a float method, any literal a string method.
    EXPECT_EQ(got, (std::vector<std::string>{"Say:hello there", "Amount:0.250000", "Count:7",
                                             "Amount:3.000000", "Say:42"}));
}

TEST_F(Events, ArgumentOfTheWrongKindSkipsThatReceiverWithOneLogLine) {
    // The two Count events have the same mismatch and must share one log line. Amount is a
    // different method, so its mismatch gets a line of its own.
    Clip("event 0 Count 0.5\nevent 0.5 Count 0.5\nevent 0.6 Amount \"much\"\n");
    Rig r = MakeRig("E");
    Engine::Get().Run(60);
    EXPECT_TRUE(r.recorder->calls.empty());
    EXPECT_EQ(LinesWith("Recorder.Count takes an int but the event passes a float"), 1)
        << JoinedLog();
    EXPECT_EQ(LinesWith("Recorder.Amount takes a float but the event passes a string"), 1);
}

TEST_F(Events, EveryRegisteredComponentOnTheObjectHearsItButNotChildren) {
    Clip("event 0 Begin\n");
    Rig r = MakeRig("E");
    Listener* l1 = r.root->AddComponent<Listener>();
    Listener* l2 = r.root->AddComponent<Listener>();
    Listener* child = r.body->AddComponent<Listener>();
    Engine::Get().Run(5);
    EXPECT_EQ(r.recorder->CountOf("Begin"), 1);
    EXPECT_EQ(l1->heard.size(), 1u);
    EXPECT_EQ(l2->heard.size(), 1u);
    EXPECT_TRUE(child->heard.empty());
}

TEST_F(Events, DisabledReceiversStillHearEvents) {
    Clip("event 0 Begin\n");
    Rig r = MakeRig("E");
    // Only the recorder is disabled. The animator stays enabled, so the clip still plays and fires
    // Begin.
    r.recorder->SetEnabled(false);
    Engine::Get().Run(2);
    EXPECT_EQ(r.recorder->CountOf("Begin"), 1);
}

TEST_F(Events, BaseAndOverrideRegisteredUnderOneNameCallOnce) {
    Clip("event 0 Poke\n");
    Rig r = MakeRig("E");
    auto* base = r.root->AddComponent<BaseReceiver>();
    // This object is also a BaseReceiver, so both Poke registrations fit it. A call through
    // &BaseReceiver::Poke still lands in the override, since Poke is virtual, so a double delivery
    // would show as derivedCalls == 2 while calls stayed 0.
    auto* derived = r.root->AddComponent<DerivedReceiver>();
    Engine::Get().Run(2);
    EXPECT_EQ(base->calls, 1);
    EXPECT_EQ(derived->derivedCalls, 1);
    EXPECT_EQ(derived->calls, 0);
}

TEST_F(Events, UnknownOrUnreceivedNamesAreIgnoredAndLoggedOnce) {
    // The clip loops every 0.25, so both events come round again while the 60 frames run, and a
    // count of 1 shows that repeats stay silent.
    Clip("loop yes\nevent 0 NoSuchMethod\nevent 0.1 Poke\n", 0.25f);
    Rig r = MakeRig("E");  // no BaseReceiver here: Poke is known but nobody takes it
    Engine::Get().Run(60);
    EXPECT_EQ(LinesWith("AnimationEvent 'NoSuchMethod' has no receiver"), 1) << JoinedLog();
    EXPECT_EQ(LinesWith("AnimationEvent 'Poke' has no receiver"), 1);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo().IsName("E")) << "playback goes on";
}

TEST_F(Events, AReceiverThatDisablesTheAnimatorStopsTheRestOfTheFrame) {
    Clip("event 0.1 Begin\nevent 0.2 Stop\nevent 0.25 End\n");
    Rig r = MakeRig("E");
    r.root->AddComponent<Stopper>();
    Engine::Get().Step(0.3f);  // all three fall in this frame
    EXPECT_EQ(r.recorder->CountOf("Begin"), 1);
    // End at 0.25 was already passed by the 0.3 step, but Stop at 0.2 came before it in the same
    // frame, so it must be dropped.
    EXPECT_EQ(r.recorder->CountOf("End"), 0);
    EXPECT_FALSE(r.animator->enabled());
}

TEST_F(Events, EventsOfBothStatesFireDuringACrossFadeInTimeOrder) {
    Write("Out.clip", "clip 1\nlength 1\nevent 0.05 Half\nevent 0.2 End\n");
    Write("In.clip", "clip 1\nlength 1\nevent 0 Begin\nevent 0.1 Say \"in\"\n");
    Write("Fade.controller", R"(controller 1
parameter Go trigger
state Out clip=Out
state In  clip=In
transition Out -> In duration=0.5
    if Go
)");
    Rig r = MakeRig("Fade");
    // Set before the first step, so Out and In both advance through the same 0.3. The fade lasts
    // 0.5, so Out is still playing at the end of the step. Merged by time: Begin 0 (In), Half 0.05
    // (Out), Say 0.1 (In), End 0.2 (Out).
    r.animator->SetTrigger("Go");
    Engine::Get().Step(0.3f);
    std::vector<std::string> got;
    for (const Call& c : r.recorder->calls) got.push_back(c.what);
    EXPECT_EQ(got, (std::vector<std::string>{"Begin", "Half", "Say:in", "End"}));
}
