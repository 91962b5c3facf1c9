// The clip and controller text formats: what a good file means, and that a bad one is refused
// with its line and the reason.
#include <gtest/gtest.h>

#include "engine/anim/AnimationParser.h"

using namespace zem;

namespace {

// Parses text straight from memory. The name "t.clip" comes back as the start of each error
// message, which BadClip checks.
ClipResult Clip(const std::string& text) {
    return ParseAnimationClip(text, "t.clip", "t");
}

// Controllers in these tests may name the clip "Good"; every other name is missing.
ControllerResult Controller(const std::string& text) {
    // Parsed on the first call and shared by later ones. Being static, it can be used in the
    // lambda below without a capture. Its single curve keys all of position, which is what the
    // binding check in ReadsParametersStatesAndTransitions counts on.
    static auto good = Clip("clip 1\ncurve position\n key 0 0 0 0\n key 1 1 0 0\n").asset;
    return ParseAnimatorController(text, "t.controller", "t", [](std::string_view name) {
        // A missing clip is a null asset with an empty error, so the text "clip 'Missing' cannot
        // be used" has to come from the controller parser itself.
        return name == "Good" ? ClipResult{good, {}} : ClipResult{nullptr, {}};
    });
}

// One refused input, used by both the clip and the controller suites. The pointers refer to string
// literals, so copying a case around is cheap and nothing needs freeing.
struct BadCase {
    const char* text;
    int line;
    // Only a fragment of the message, matched anywhere after the file and line prefix, so wording
    // around it can change without touching the case.
    const char* reason;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// BadCase. Without it a failing case would be shown as raw bytes instead of its line and reason.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << "line " << c.line << ": " << c.reason;
}

}  // namespace

// ---------------------------------------------------------------- good clips

TEST(ClipFormat, ReadsPropertiesPathsKeysAndEvents) {
    // Covers one curve of each form the reader treats differently: a quoted path with a space, a
    // single channel, a quaternion, an on/off curve and a colour without alpha. The events are out
    // of time order on purpose, and the header comes after a comment line.
    auto r = Clip(R"(# a comment line
clip 1
length 2          # seconds
loop yes
curve position path="Main Body/Eye" interp=smooth
    key 0    0 0 0
    key 1.5  1 2 3
curve scale.y
    key 0 1
curve quaternion path=Body
    key 0  0 0 0 2
curve active path=Body
    key 0 yes
    key 1 0
curve color path=Lamp
    key 0  1 0 0
event 1.5 Say "two words"
event 0.25 Count 3
event 0.5 Amount 0.5
event 0 Begin
)");
    // Must be an ASSERT: it ends the test on a failed parse, before the asset is dereferenced
    // below.
    ASSERT_TRUE(r) << r.error;
    const AnimationClip& c = *r.asset;
    EXPECT_FLOAT_EQ(c.length, 2.0f);
    EXPECT_TRUE(c.loop);
    ASSERT_EQ(c.curves.size(), 5u);
    EXPECT_EQ(c.curves[0].path, "Main Body/Eye");
    EXPECT_EQ(c.curves[0].interpolation, CurveInterpolation::Smooth);
    // Bit i of the mask stands for channel i: x is 0x1, y is 0x2, z is 0x4.
    EXPECT_EQ(c.curves[1].channelMask, 0x2);  // y only
    EXPECT_EQ(c.curves[2].property, AnimatedProperty::Rotation);
    // Both the rotation and the quaternion keywords drive the Rotation property; this flag tells
    // which kind of key the curve was written with.
    EXPECT_FALSE(c.curves[2].eulerKeys);
    // The key "0 0 0 2" has length 2, so its fourth value is stored as 2 / 2 = 1.
    EXPECT_FLOAT_EQ(c.curves[2].values[3], 1.0f);  // quaternion keys are normalised
    // The curve names no interp, yet it must not blend: active curves are constant. Its keys also
    // mix the spellings "yes" and "0".
    EXPECT_EQ(c.curves[3].interpolation, CurveInterpolation::Constant);
    // Three values set bits 0x1, 0x2 and 0x4, giving 0x7. A fourth value would add 0x8.
    EXPECT_EQ(c.curves[4].channelMask, 0x7);  // rgb given: alpha stays free
    ASSERT_EQ(c.events.size(), 4u);           // sorted by time
    // File order is Say 1.5, Count 0.25, Amount 0.5, Begin 0; after sorting the indices are Begin
    // 0, Count 1, Amount 2, Say 3.
    EXPECT_EQ(c.events[0].functionName, "Begin");
    EXPECT_EQ(c.events[1].argument, EventArgument::Int);
    EXPECT_EQ(c.events[1].intParameter, 3);
    EXPECT_EQ(c.events[2].argument, EventArgument::Float);
    EXPECT_FLOAT_EQ(c.events[2].floatParameter, 0.5f);
    EXPECT_EQ(c.events[3].argument, EventArgument::String);
    EXPECT_EQ(c.events[3].stringParameter, "two words");
}

TEST(ClipFormat, LengthDefaultsToLastKeyOrEventAndAPoseLastsASecond) {
    // The last key at 0.75 lies after the event at 0.5, so the key decides the length.
    auto keys = Clip("clip 1\ncurve position.x\n key 0 0\n key 0.75 1\nevent 0.5 Begin\n");
    ASSERT_TRUE(keys) << keys.error;
    EXPECT_FLOAT_EQ(keys.asset->length, 0.75f);
    // Here the only key is at 0, so the event at 0.4 decides.
    auto event = Clip("clip 1\ncurve position.x\n key 0 0\nevent 0.4 Begin\n");
    ASSERT_TRUE(event) << event.error;
    EXPECT_FLOAT_EQ(event.asset->length, 0.4f);
    // With everything at time 0 the derived length would be 0, which an explicit length line may
    // not even state, so it becomes 1.
    auto pose = Clip("clip 1\ncurve position.x\n key 0 3\n");
    ASSERT_TRUE(pose) << pose.error;
    EXPECT_FLOAT_EQ(pose.asset->length, 1.0f);
}

TEST(ClipFormat, AcceptsWindowsLineEndsAndByteOrderMark) {
    // The byte order mark stands in a literal of its own because a hex escape takes in as many hex
    // digits as follow it. Joined to the next literal, \xBF would swallow the "c" of "clip".
    auto r = Clip(
        "\xEF\xBB\xBF"
        "clip 1\r\nlength 1\r\ncurve position.x\r\n key 0 0\r\n");
    EXPECT_TRUE(r) << r.error;
}

// ---------------------------------------------------------------- curve sampling

struct SampleCase {
    // Pasted into the clip text after "interp=", so it must be a word the parser accepts.
    const char* interp;
    float t;
    float expected;
};

// The parameterised cases run as Keys/CurveSampling, while the plain TESTs with the same suite
// name further down run as CurveSampling on the ordinary fixture, so the two do not clash.
class CurveSampling : public ::testing::TestWithParam<SampleCase> {};

TEST_P(CurveSampling, BetweenAndBeyondKeys) {
    const SampleCase& c = GetParam();
    // All cases share the keys 0, 10, 20, 0 at times 0 to 3: two equal rises, then a fall, so the
    // key at 2 is a turning point.
    auto r = Clip(std::string("clip 1\ncurve position.x interp=") + c.interp +
                  "\n key 0 0\n key 1 10\n key 2 20\n key 3 0\n");
    ASSERT_TRUE(r) << r.error;
    // No case expects -1, so a Sample that wrote nothing would fail. One float is enough room
    // because the curve has a single channel.
    float v = -1;
    r.asset->curves[0].Sample(c.t, &v);
    EXPECT_NEAR(v, c.expected, 1e-4f) << c.interp << " at " << c.t;
}

// Linear at 2.5 is halfway from 20 to 0, so 10; times before the first key or after the last hold
// the end key's value. Constant keeps 0 up to 0.99 and takes the new key's 10 exactly at 1.0. The
// smooth cases sit on keys or past the end, where the result does not depend on the shape between
// keys; the two tests below check that shape.
INSTANTIATE_TEST_SUITE_P(
    Keys, CurveSampling,
    ::testing::Values(SampleCase{"linear", 0.5f, 5}, SampleCase{"linear", 2.5f, 10},
                      SampleCase{"linear", -1, 0}, SampleCase{"linear", 9, 0},
                      SampleCase{"constant", 0.99f, 0}, SampleCase{"constant", 1.0f, 10},
                      SampleCase{"constant", 2.5f, 20}, SampleCase{"smooth", 1.0f, 10},
                      SampleCase{"smooth", 2.0f, 20}, SampleCase{"smooth", 3.0f, 0},
                      SampleCase{"smooth", 4.0f, 0}));

TEST(CurveSampling, SmoothEasesInAndRisesSteadilyToItsTurningPoint) {
    auto r =
        Clip("clip 1\ncurve position.x interp=smooth\n key 0 0\n key 1 10\n key 2 20\n key 3 0\n");
    ASSERT_TRUE(r) << r.error;
    auto at = [&](float t) {
        float v;
        r.asset->curves[0].Sample(t, &v);
        return v;
    };
    EXPECT_GT(at(0.25f), 0.0f);
    // The straight line from 0 to 10 would be at 2.5 here.
    EXPECT_LT(at(0.25f), 2.5f);  // slower than the straight line at the start
    float prev = at(0);
    // Walks the whole rise from 0 towards the key at 2. Each sample is compared with the one
    // before, so a dip anywhere fails, including one at the key at 1 where two segments meet.
    for (float t = 0.05f; t <= 2.0f; t += 0.05f) {
        EXPECT_GE(at(t), prev) << t;
        prev = at(t);
    }
    EXPECT_LE(at(2.1f), 20.0f);  // flat at the top, no overshoot past the key
}

TEST(CurveSampling, SmoothNeverLeavesTheRangeOfItsKeys) {
    // Uneven spacing makes this hard for a smooth curve: a slope of 100 up to the key at 0.1,
    // about 0.26 to the key at 2, then -105 down to 0. Tangents averaged from neighbouring keys
    // could carry the middle segment above 10.5 or bend it below its keys.
    auto r = Clip(
        "clip 1\ncurve position.x interp=smooth\n key 0 0\n key 0.1 10\n key 2 10.5\n key 2.1 0\n");
    ASSERT_TRUE(r) << r.error;
    for (float t = 0; t <= 2.1f; t += 0.01f) {
        float v;
        r.asset->curves[0].Sample(t, &v);
        // The small margin only allows for float rounding; the true bounds are the lowest key, 0,
        // and the highest, 10.5.
        EXPECT_GE(v, -1e-4f) << t;
        EXPECT_LE(v, 10.5f + 1e-4f) << t;
    }
}

// ---------------------------------------------------------------- bad clips

class BadClip : public ::testing::TestWithParam<BadCase> {};

// The message is checked in two parts. rfind with position 0 can match only at the very start, so
// the text must begin with "t.clip:<line>: "; the reason may then stand anywhere. A wrong line
// number therefore fails even when the reason is right.
TEST_P(BadClip, IsRefusedWithLineAndReason) {
    const BadCase& c = GetParam();
    auto r = Clip(c.text);
    ASSERT_FALSE(r) << "accepted: " << c.text;
    const std::string prefix = "t.clip:" + std::to_string(c.line) + ": ";
    EXPECT_EQ(r.error.rfind(prefix, 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadClip,
    ::testing::Values(
        BadCase{"", 1, "empty file"}, BadCase{"# only a comment\n", 1, "empty file"},
        BadCase{"controller 1\nstate A\n", 1, "this is a controller file"},
        BadCase{"clip 2\n", 1, "unsupported format version"},
        BadCase{"clip\n", 1, "unsupported format version"},
        BadCase{"length 1\n", 1, "expected the header 'clip 1'"},
        BadCase{"clip 1\nclip 1\n", 2, "header repeated"},
        BadCase{"clip 1\nbounce 2\n", 2, "unknown keyword 'bounce'"},
        BadCase{"clip 1\nlength 0\n", 2, "length must be"},
        BadCase{"clip 1\nlength -1\n", 2, "length must be"},
        BadCase{"clip 1\nlength 1\nlength 2\n", 3, "length given twice"},
        BadCase{"clip 1\nloop maybe\n", 2, "loop must be yes or no"},
        BadCase{"clip 1\nkey 0 1 2 3\n", 2, "key before any curve"},
        BadCase{"clip 1\ncurve positon\n", 2, "unknown property 'positon'"},
        BadCase{"clip 1\ncurve\n", 2, "curve needs a property"},
        BadCase{"clip 1\ncurve position.w\n", 2, "unknown channel 'w'"},
        BadCase{"clip 1\ncurve rotation.x\n", 2, "keyed whole"},
        BadCase{"clip 1\ncurve position speed=2\n", 2, "unknown attribute 'speed'"},
        BadCase{"clip 1\ncurve position path=A path=B\n", 2, "given twice"},
        BadCase{"clip 1\ncurve position path=\n", 2, "needs a value"},
        BadCase{"clip 1\ncurve position path=Body//Eye\n key 0 0 0 0\n", 2, "empty name"},
        BadCase{"clip 1\ncurve position interp=cubic\n", 2, "interp must be"},
        BadCase{"clip 1\ncurve active interp=linear\n", 2, "active curves can only be constant"},
        BadCase{"clip 1\ncurve position\ncurve scale\n key 0 1 1 1\n", 2, "curve has no keys"},
        BadCase{"clip 1\ncurve position\n", 2, "curve has no keys"},
        BadCase{"clip 1\ncurve position\n key 0 1 2\n", 3, "needs 3 value(s), got 2"},
        BadCase{"clip 1\ncurve position\n key 0 1 2 3 4\n", 3, "needs 3 value(s), got 4"},
        BadCase{"clip 1\ncurve color\n key 0 1 1\n", 3, "3 or 4 values"},
        BadCase{"clip 1\ncurve color\n key 0 1 1 1\n key 1 1 1 1 1\n", 4, "needs 3 value(s)"},
        BadCase{"clip 1\ncurve position\n key 0 a 0 0\n", 3, "bad number 'a'"},
        BadCase{"clip 1\ncurve position\n key 0 nan 0 0\n", 3, "bad number 'nan'"},
        BadCase{"clip 1\ncurve position\n key 0 1e99 0 0\n", 3, "bad number"},
        BadCase{"clip 1\ncurve position\n key x 0 0 0\n", 3, "key time must be a number"},
        BadCase{"clip 1\ncurve position\n key -1 0 0 0\n", 3, "negative"},
        BadCase{"clip 1\ncurve position\n key 0 0 0 0\n key 0 1 1 1\n", 4,
                "key times must increase"},
        BadCase{"clip 1\ncurve position\n key 1 0 0 0\n key 0.5 1 1 1\n", 4,
                "key times must increase"},
        BadCase{"clip 1\ncurve active\n key 0 maybe\n", 3, "active key must be"},
        BadCase{"clip 1\ncurve quaternion\n key 0 0 0 0 0\n", 3, "zero length"},
        BadCase{"clip 1\ncurve position path=Body\n key 0 0 0 0\ncurve position.y path=Body\n key "
                "0 1\n",
                4, "already animated by the curve at line 2"},
        BadCase{"clip 1\ncurve rotation\n key 0 0 0 0\ncurve quaternion\n key 0 0 0 0 1\n", 4,
                "already animated"},
        BadCase{"clip 1\nlength 0.5\ncurve position\n key 1 0 0 0\n", 4, "after the clip's length"},
        BadCase{"clip 1\nlength 0.5\nevent 0.6 Begin\n", 3, "after the clip's length"},
        BadCase{"clip 1\nevent 0.2\n", 2, "event needs"},
        BadCase{"clip 1\nevent -0.2 Begin\n", 2, "negative"},
        BadCase{"clip 1\nevent 0.2 Check-Field\n", 2, "is not a name"},
        BadCase{"clip 1\nevent 0.2 Say hello\n", 2, "must be a number or \"quoted text\""},
        BadCase{"clip 1\nevent 0.2 Say \"a\" \"b\"\n", 2, "event needs"},
        BadCase{"clip 1\nevent 0.5 Say \"unterminated\n", 2, "unterminated quote"},
        BadCase{"clip 1\nevent 0.5 Say \"bad \\n escape\"\n", 2, "bad escape"}));

// ---------------------------------------------------------------- controllers

TEST(ControllerFormat, ReadsParametersStatesAndTransitions) {
    // Transitions name states and parameters declared further down, so the parser can resolve
    // names only once it has read the whole file. Each "if" line belongs to the transition above
    // it.
    auto r = Controller(R"(controller 1
# transitions may come before the states they name
transition any -> Die self=yes duration=0.2
    if Dead
    if Lives < 1
transition Idle -> Walk duration=0.25 offset=0.5
    if Moving
    if Speed > 0.1
    if Mode == 2
transition Walk -> Idle exit=0.75
    if not Moving
    if Mode != 3
parameter Dead trigger
parameter Moving bool true
parameter Speed float 1.5
parameter Lives int 3
parameter Mode int
state Idle
state Walk clip=Good speed=2 multiplier=Speed
state Die clip=Good
default Walk
)");
    ASSERT_TRUE(r) << r.error;
    const AnimatorController& c = *r.asset;
    ASSERT_EQ(c.parameters.size(), 5u);
    // Parameters keep file order: Dead 0, Moving 1, Speed 2, Lives 3, Mode 4.
    EXPECT_TRUE(c.parameters[1].defaultBool);
    EXPECT_FLOAT_EQ(c.parameters[2].defaultFloat, 1.5f);
    EXPECT_EQ(c.parameters[3].defaultInt, 3);
    // Walk is the second state declared, so this passes only if the default line overrides the
    // first-state rule.
    EXPECT_EQ(c.defaultState, c.FindState("Walk"));
    const AnimatorState& walk = c.states[static_cast<size_t>(c.FindState("Walk"))];
    EXPECT_FLOAT_EQ(walk.speed, 2.0f);
    // The multiplier is kept as the parameter's index, beside the fixed speed of 2 rather than in
    // place of it.
    EXPECT_EQ(walk.speedParameter, c.FindParameter("Speed"));
    // Transitions from "any" live in a list of their own and belong to no state. Condition 1 of
    // this one is "Lives < 1".
    ASSERT_EQ(c.anyStateTransitions.size(), 1u);
    EXPECT_TRUE(c.anyStateTransitions[0].canTransitionToSelf);
    EXPECT_EQ(c.anyStateTransitions[0].conditions[1].mode, AnimatorConditionMode::Less);
    const auto& idleOut = c.states[static_cast<size_t>(c.FindState("Idle"))].transitions;
    ASSERT_EQ(idleOut.size(), 1u);
    // Idle's transition has no exit attribute, so only its conditions can start it.
    EXPECT_FALSE(idleOut[0].hasExitTime);
    EXPECT_FLOAT_EQ(idleOut[0].offset, 0.5f);
    // Conditions keep file order: Moving, Speed > 0.1, Mode == 2, so index 2 is the equality test.
    EXPECT_EQ(idleOut[0].conditions[2].mode, AnimatorConditionMode::Equals);
    ASSERT_EQ(walk.transitions.size(), 1u);
    EXPECT_TRUE(walk.transitions[0].hasExitTime);
    EXPECT_FLOAT_EQ(walk.transitions[0].exitTime, 0.75f);
    EXPECT_EQ(walk.transitions[0].conditions[0].mode, AnimatorConditionMode::IfNot);
    // Both clip states share one binding for the animated position.
    ASSERT_EQ(c.bindings.size(), 1u);
    // 0x1 + 0x2 + 0x4: the position curve of "Good" drives x, y and z.
    EXPECT_EQ(c.bindings[0].channelMask, 0x7);
}

TEST(ControllerFormat, FirstStateIsTheDefault) {
    // With no default line, state A at index 0 is chosen.
    auto r = Controller("controller 1\nstate A\nstate B\n");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.asset->defaultState, 0);
}

class BadController : public ::testing::TestWithParam<BadCase> {};

// Same two-part check as BadClip, with the controller's file name in the prefix. A null or missing
// clip in the text is reported under the controller's name and line too.
TEST_P(BadController, IsRefusedWithLineAndReason) {
    const BadCase& c = GetParam();
    auto r = Controller(c.text);
    ASSERT_FALSE(r) << "accepted: " << c.text;
    const std::string prefix = "t.controller:" + std::to_string(c.line) + ": ";
    EXPECT_EQ(r.error.rfind(prefix, 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
}

#define AB "controller 1\nstate A\nstate B\n"
INSTANTIATE_TEST_SUITE_P(
    Cases, BadController,
    ::testing::Values(
        BadCase{"clip 1\n", 1, "this is a clip file"},
        BadCase{"controller 1\n", 1, "controller has no states"},
        BadCase{"controller 1\nstate A clip=Missing\n", 2, "clip 'Missing' cannot be used"},
        BadCase{"controller 1\nstate A clip=Good speed=-1\n", 2, "speed must be 0 or more"},
        BadCase{"controller 1\nstate A speed=fast\n", 2, "must be a number"},
        BadCase{"controller 1\nstate A duration=1\n", 2, "unknown attribute 'duration'"},
        BadCase{"controller 1\nstate A multiplier=Nope\n", 2, "unknown parameter 'Nope'"},
        BadCase{"controller 1\nparameter N int\nstate A multiplier=N\n", 3,
                "must be a float parameter"},
        BadCase{"controller 1\nstate A\nstate A\n", 3, "declared twice"},
        BadCase{"controller 1\nstate any\n", 2, "reserved"},
        BadCase{"controller 1\nstate\n", 2, "state needs a name"},
        BadCase{"controller 1\nparameter X bool maybe\nstate A\n", 2, "bool default"},
        BadCase{"controller 1\nparameter X trigger true\nstate A\n", 2, "a trigger has no default"},
        BadCase{"controller 1\nparameter X int 1.5\nstate A\n", 2, "whole number"},
        BadCase{"controller 1\nparameter X vector\nstate A\n", 2, "unknown parameter type"},
        BadCase{"controller 1\nparameter X\n", 2, "parameter needs"},
        BadCase{"controller 1\nparameter X bool\nparameter X float\nstate A\n", 3,
                "declared twice"},
        BadCase{"controller 1\nstate A\ndefault B\n", 3, "unknown state 'B'"},
        BadCase{"controller 1\nstate A\ndefault A\ndefault A\n", 4, "default state given twice"},
        BadCase{"controller 1\nstate A\ntransition A -> B exit=1\n", 3, "unknown state 'B'"},
        BadCase{"controller 1\nstate B\ntransition A -> B exit=1\n", 3, "unknown state 'A'"},
        BadCase{AB "transition A B exit=1\n", 4, "transition needs"},
        BadCase{AB "transition A -> B\n", 4, "needs a condition or an exit time"},
        BadCase{AB "transition A -> B exit=-1\n", 4, "exit time must be 0 or more"},
        BadCase{AB "transition A -> B exit=1 duration=-0.1\n", 4, "duration must be"},
        BadCase{AB "transition A -> B exit=1 offset=2\n", 4, "offset must lie in 0..1"},
        BadCase{AB "transition A -> B exit=1 self=yes\n", 4, "'self' applies to any-state"},
        BadCase{AB "transition A -> B exit=1 blend=0.1\n", 4, "unknown attribute 'blend'"},
        BadCase{AB "transition any -> B\n", 4, "any-state transition needs a condition"},
        BadCase{"controller 1\nparameter Go bool\nstate B\ntransition any -> B exit=0.5\n  if Go\n",
                4, "any-state transitions take no exit time"},
        BadCase{AB "  if Go\n", 4, "condition outside a transition"},
        BadCase{AB "transition A -> B\nstate C\n  if Go\n", 6, "condition outside a transition"},
        BadCase{AB "transition A -> B\n  if Go\n", 5, "unknown parameter 'Go'"},
        BadCase{"controller 1\nparameter S float\n"
                "state A\nstate B\ntransition A -> B\n  if S\n",
                6, "needs a comparison"},
        BadCase{"controller 1\nparameter S float\n"
                "state A\nstate B\ntransition A -> B\n  if S == 1\n",
                6, "can only be compared with > or <"},
        BadCase{"controller 1\nparameter N int\n"
                "state A\nstate B\ntransition A -> B\n  if N > 1.5\n",
                6, "whole number"},
        BadCase{"controller 1\nparameter T trigger\n"
                "state A\nstate B\ntransition A -> B\n  if not T\n",
                6, "'if not' needs a bool"},
        BadCase{"controller 1\nparameter B bool\n"
                "state A\nstate B\ntransition A -> B\n  if B == 1\n",
                6, "is tested as 'if B'"},
        BadCase{"controller 1\nparameter S float\n"
                "state A\nstate B\ntransition A -> B\n  if S >= 1\n",
                6, "unknown comparison '>='"},
        BadCase{"controller 1\nparameter S float\n"
                "state A\nstate B\ntransition A -> B\n  if S > x\n",
                6, "bad number 'x'"},
        BadCase{"controller 1\nparameter S float\n"
                "state A\nstate B\ntransition A -> B\n  if S >\n",
                6, "condition must be"},
        BadCase{"controller 1\nstate A\nwhen x\n", 3, "unknown keyword 'when'"}));
#undef AB
