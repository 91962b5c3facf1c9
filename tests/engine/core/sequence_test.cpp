#include <gtest/gtest.h>

#include "engine/core/Core.h"

using namespace zem;

namespace {
class Sequencer : public Component {
    ZEM_COMPONENT(Sequencer)
  public:
    float t = 0, value = 0;
    int reachedFrame = -1;
    std::vector<std::string> log;

    // The game's timed-sequence pattern: t grows by frame time / duration.
    Coroutine Linear(float from, float to, float duration) {
        t = 0;
        while (t < 1.0f) {
            t += Time::deltaTime / duration;
            value = Mathf::Lerp(from, to, Ease::Linear(t));
            co_await Wait::Frame();
        }
        value = to;
        reachedFrame = Time::frameCount;
    }
    Coroutine Inner() {
        log.push_back("inner start");
        co_await Wait::Seconds(0.1f);
        log.push_back("inner end");
    }
    Coroutine Outer() {
        log.push_back("outer start");
        co_await Inner();
        log.push_back("outer resumed");
        co_await Wait::Fixed();
        log.push_back("after fixed");
    }
    Coroutine Forever() {
        for (;;) {
            log.push_back("tick");
            co_await Wait::Frame();
        }
    }
};

struct SequenceTest : ::testing::Test {
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }
    Sequencer* Make() { return GameObject::Create("seq")->AddComponent<Sequencer>(); }
};
}  // namespace

TEST_F(SequenceTest, OneSecondLinearSequenceEndsOnTheExpectedFrame) {
    Sequencer* s = Make();
    Engine::Get().Step(1 / 60.f);  // frame 1; the sequence starts after it
    s->StartCoroutine(s->Linear(0, 10, 1.0f));
    // The start adds frame 1's time; every later frame adds its own. In float arithmetic
    // sixty steps of 1/60 stay just below 1, so t >= 1 comes with frame 61's step and the
    // loop ends (setting the exact value) when it resumes in frame 62.
    float t = 0;
    int frameOfLastStep = 0;
    while (t < 1.0f) {
        t += (1 / 60.f) / 1.0f;
        ++frameOfLastStep;
    }
    int expected = frameOfLastStep + 1;
    for (int f = 2; f < expected; ++f) {
        Engine::Get().Step(1 / 60.f);
        ASSERT_EQ(s->reachedFrame, -1) << "frame " << f;
    }
    Engine::Get().Step(1 / 60.f);
    EXPECT_EQ(s->reachedFrame, expected);
    EXPECT_GE(s->t, 1.0f);
    EXPECT_EQ(s->value, 10.0f);  // exactly the end value
}

TEST_F(SequenceTest, NestedSequencesAndFixedWaits) {
    Sequencer* s = Make();
    CoroutineHandle h = s->StartCoroutine(s->Outer());
    EXPECT_EQ(s->log, (std::vector<std::string>{"outer start", "inner start"}));
    EXPECT_TRUE(h.running());
    Engine::Get().RunFor(0.1f, 0.01f);
    EXPECT_EQ(s->log.back(), "outer resumed");
    Engine::Get().Run(3, 0.01f);
    EXPECT_EQ(s->log.back(), "after fixed");
    EXPECT_FALSE(h.running());
}

TEST_F(SequenceTest, DeactivationAndStopEndSequences) {
    Sequencer* s = Make();
    CoroutineHandle h = s->StartCoroutine(s->Forever());
    Engine::Get().Run(2);
    EXPECT_EQ(s->log.size(), 3u);
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(h.running());
    s->gameObject()->SetActive(true);
    Engine::Get().Run(3);
    EXPECT_EQ(s->log.size(), 3u);  // not resumed by reactivation

    CoroutineHandle h2 = s->StartCoroutine(s->Forever());
    Engine::Get().Run(1);
    s->StopCoroutine(h2);
    size_t n = s->log.size();
    Engine::Get().Run(3);
    EXPECT_EQ(s->log.size(), n);

    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->StartCoroutine(s->Forever()));  // refused on an inactive object
}

TEST_F(SequenceTest, InvokeAfterDelayAndCancel) {
    Sequencer* s = Make();
    int calls = 0, cancelled = 0;
    s->Invoke(
        "Fire", [&] { ++calls; }, 0.2f);
    s->Invoke(
        "Never", [&] { ++cancelled; }, 0.2f);
    EXPECT_TRUE(s->IsInvoking("Fire"));
    s->CancelInvoke("Never");
    int firedFrame = -1;
    for (int f = 1; f <= 20 && firedFrame < 0; ++f) {
        Engine::Get().Step(1 / 60.f);
        if (calls) firedFrame = f;
    }
    // 0.2 s at 60 fps: the first frame whose game time reaches 0.2.
    EXPECT_EQ(firedFrame, 12);
    Engine::Get().Run(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_FALSE(s->IsInvoking("Fire"));

    int repeats = 0;
    s->InvokeRepeating(
        "Tick", [&] { ++repeats; }, 0.1f, 0.1f);
    Engine::Get().RunFor(0.55f);
    EXPECT_EQ(repeats, 5);
    s->CancelInvoke();
    Engine::Get().RunFor(0.5f);
    EXPECT_EQ(repeats, 5);
}

namespace {
// Starts a timed sequence (on itself or on `target`) and a delayed call from OnDisable and
// OnDestroy, as components that play a closing sound when switched off do.
class Parting : public Component {
    ZEM_COMPONENT(Parting)
  public:
    Handle<Sequencer> target;
    int* entered = nullptr;  // bodies that began running
    int* called = nullptr;   // delayed calls that ran

    Coroutine Closing(int* counter) {
        ++*counter;
        co_await Wait::Seconds(0.1f);
        ++*counter;
    }
    void StartWork() {
        Component* on = target ? static_cast<Component*>(target.get()) : this;
        on->StartCoroutine(Closing(entered));
        int* c = called;
        on->Invoke(
            "Closing", [c] { ++*c; }, 0.05f);
    }
    void OnDisable() override { StartWork(); }
    void OnDestroy() override { StartWork(); }
};
}  // namespace

TEST_F(SequenceTest, NothingStartsForAComponentOnItsWayOut) {
    enum class How { DestroyObject, DestroyComponent, LoadScene };
    struct Case {
        const char* name;
        How how;
        bool onOtherRoot;  // the work goes to another object of the same scene
        bool onSurvivor;   // ... to an object that survives the load (that work runs)
    };
    const Case cases[] = {
        {"Destroy(object)", How::DestroyObject, false, false},
        {"Destroy(component)", How::DestroyComponent, false, false},
        {"scene load, own object", How::LoadScene, false, false},
        {"scene load, another root of the scene", How::LoadScene, true, false},
        {"scene load, a survivor", How::LoadScene, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        Engine::Get().SetBuildList({{"A", [] {}}, {"B", [] {}}});
        Engine::Get().LoadSceneImmediate("A");
        int entered = 0, called = 0;
        auto* p = GameObject::Create("shrine")->AddComponent<Parting>();
        p->entered = &entered;
        p->called = &called;
        if (c.onOtherRoot) {
            p->target = Make();
            if (c.onSurvivor) DontDestroyOnLoad(p->target->gameObject());
        }
        Engine::Get().Step(1 / 60.f);
        if (c.how == How::DestroyObject) Destroy(p->gameObject());
        if (c.how == How::DestroyComponent) Destroy(p);
        if (c.how == How::LoadScene) Engine::Get().LoadScene("B");
        Engine::Get().RunFor(0.5f);
        if (c.onSurvivor) {
            // OnDisable and OnDestroy each started one: both ran to their end.
            EXPECT_EQ(entered, 4);
            EXPECT_EQ(called, 2);
        } else {
            EXPECT_EQ(entered, 0);
            EXPECT_EQ(called, 0);
        }
    }
}
