/*
 * Checks how an AudioSource starts, times, pauses and ends its sounds, on the null backend, where
 * the clock moves only when the engine is stepped. A test builds a source with MakeSource,
 * advances it with Frames, and then compares three views: the source's own time and isPlaying, the
 * voices sounding now, and the recorded history of sound events. The engine, the recorder and the
 * log are global, so the fixture resets them before each test. Expected positions follow from
 * frames times step times pitch, which makes the step counts below exact choices.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestUtil.h"

using namespace zem;
using namespace zem::test;

namespace {

// At this step 30 frames are half a second and 6 frames a tenth.
constexpr float kDt = 1.0f / 60;

class SourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        AudioEngine::Init(AudioEngine::Backend::Null);
        Log::Clear();
    }
    void TearDown() override { Engine::Reset(); }
    // AddComponent wakes the component at once outside a batch, when it has no clip yet. Turning
    // playOnAwake off here also keeps later reactivations silent unless a test asks for them.
    static AudioSource* MakeSource(const std::string& name, std::shared_ptr<AudioClip> clip = {}) {
        auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = std::move(clip);
        s->outputAudioMixerGroup = AudioMixer::Default()->FindGroup("SFX");
        return s;
    }
    // Uses a fixed step, so results don't depend on how fast the machine runs the test.
    static void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) Engine::Get().Step(dt);
    }
};

TEST_F(SourceTest, PlayOneShotIsRecordedAndDoesNotInterruptThePlayingClip) {
    AudioSource* s = MakeSource("ASPlayer", Blank("music", 2.0));
    s->loop = true;
    s->Play();
    Frames(30);
    const float mainBefore = s->time();

    auto step = Blank("step_01", 0.3);
    s->volume = 0.8f;
    s->pitch = 0.6f;
    s->PlayOneShot(step, 0.5f);

    auto shots = EventsOf(SoundEvent::Kind::PlayOneShot);
    ASSERT_EQ(shots.size(), 1u) << RecordText();
    EXPECT_EQ(shots[0].object, "ASPlayer");
    EXPECT_EQ(shots[0].clip, "step_01");
    // The source's volume times the one-shot's scale: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(shots[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(shots[0].effectiveVolume, 0.4f);
    EXPECT_FLOAT_EQ(shots[0].pitch, 0.6f);
    EXPECT_EQ(shots[0].group, "SFX");
    EXPECT_FALSE(shots[0].loop);
    EXPECT_FLOAT_EQ(shots[0].time, Time::time);
    // The fixture's reset starts the frame count over, so 30 steps put the event in frame 30.
    EXPECT_EQ(shots[0].frame, 30);

    Frames(1);
    ASSERT_EQ(AudioEngine::Voices().size(), 2u);
    EXPECT_TRUE(s->isPlaying());
    // The main clip went on from where it was (at the new pitch), not from the start.
    EXPECT_NEAR(s->time(), mainBefore + kDt * 0.6f, 1e-4f);

    // With the frame above that makes 32 steps, or 0.533 s; at pitch 0.6 the one-shot has covered
    // 0.32 s of its 0.3 s.
    Frames(31);  // 0.3 s of clip at pitch 0.6 is 0.5 s: the one-shot has ended
    auto voices = AudioEngine::Voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clip, "music");
    EXPECT_TRUE(s->isPlaying());
    // A one-shot that runs out by itself leaves no Stop event.
    EXPECT_TRUE(EventsOf(SoundEvent::Kind::Stop).empty()) << RecordText();
}

TEST_F(SourceTest, ANewClipStopsTheMainClipButNotTheOneShots) {
    AudioSource* s = MakeSource("src", Blank("a", 2.0));
    s->Play();
    s->PlayOneShot(Blank("shot", 1.0));
    Frames(6);
    s->clip = Blank("b", 2.0);
    EXPECT_TRUE(s->isPlaying());       // the one-shot still sounds
    EXPECT_FLOAT_EQ(s->time(), 0.0f);  // the new clip has not started
    // time() already reads 0 for the new clip, but the voice list and the Stop event are examined
    // only after a step.
    Frames(1);
    auto voices = AudioEngine::Voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clip, "shot");
    auto stops = EventsOf(SoundEvent::Kind::Stop);
    ASSERT_EQ(stops.size(), 1u);
    // The event names the clip that was cut off, not the one now assigned.
    EXPECT_EQ(stops[0].clip, "a");

    s->Play();
    EXPECT_EQ(AudioEngine::Recorded().back().clip, "b");
}

// One combination of playback speed and frame length. The cases mix steps that divide the clip
// evenly with one, 0.07 s, that doesn't.
struct EndCase {
    float pitch;
    float dt;
};

TEST_F(SourceTest, IsPlayingEndsAtTheClipLengthInGameTime) {
    const EndCase cases[] = {
        {1.0f, 1.0f / 60}, {2.0f, 1.0f / 60}, {0.5f, 1.0f / 30}, {1.0f, 0.07f}};
    auto clip = Blank("tone", 0.5);
    for (const EndCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " dt " << c.dt);
        Engine::Reset();
        AudioSource* s = MakeSource("src", clip);
        s->pitch = c.pitch;
        // Moves the clock off zero first, so the test would notice a source that measured from the
        // engine's start and not from Play.
        Frames(3, c.dt);
        s->Play();
        const float start = Time::unscaledTime;
        float lastTime = 0;
        int frames = 0;
        // The cap turns a clip that never ends into a failed check instead of a hang.
        while (s->isPlaying() && frames < 1000) {
            lastTime = s->time();
            Frames(1, c.dt);
            ++frames;
        }
        const float elapsed = (Time::unscaledTime - start) * c.pitch;
        // It stops in the first frame whose clock reaches the length, not a frame later.
        EXPECT_GE(elapsed, 0.5f - 1e-4f);
        // With dt 0.07 the clip ends on the eighth frame: 0.56 s has passed, which is at least 0.5
        // and below 0.57. The position last seen while playing is 0.49, inside the bounds checked
        // next.
        EXPECT_LT(elapsed, 0.5f + c.dt * c.pitch);
        EXPECT_LT(lastTime, 0.5f);
        EXPECT_GT(lastTime, 0.5f - c.dt * c.pitch - 1e-4f);
        EXPECT_FLOAT_EQ(s->time(), 0.0f);
        EXPECT_TRUE(AudioEngine::Voices().empty());
    }
}

TEST_F(SourceTest, LoopedClipsKeepPlayingAndWrapTheirTime) {
    AudioSource* s = MakeSource("bed", Blank("atmo", 0.5));
    s->loop = true;
    s->Play();
    Frames(165);  // 2.75 s
    EXPECT_TRUE(s->isPlaying());
    // Five full passes take 2.5 s of the 2.75, which leaves 0.25 s into the sixth.
    EXPECT_NEAR(s->time(), 0.25f, 1e-3f);
    ASSERT_EQ(AudioEngine::Voices().size(), 1u);
    EXPECT_TRUE(AudioEngine::Voices()[0].loop);

    s->loop = false;  // finishes the pass it is in
    // The current pass has 0.25 s left, or 15 frames. It must still play after 14 and be over
    // after 16; the exact boundary frame is skipped because rounding could decide it.
    Frames(14);
    EXPECT_TRUE(s->isPlaying());
    Frames(2);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(SourceTest, DeactivatingDisablingOrDestroyingStops) {
    auto clip = Blank("music", 5.0);
    AudioSource* s = MakeSource("ASMenu", clip);
    s->loop = true;
    s->Play();
    s->PlayOneShot(Blank("shot", 2.0));
    Frames(5);
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(AudioEngine::Voices().empty());
    // The music and a one-shot were both cut off, yet only one Stop is recorded, for the main
    // clip.
    ASSERT_EQ(EventsOf(SoundEvent::Kind::Stop).size(), 1u);
    EXPECT_EQ(EventsOf(SoundEvent::Kind::Stop)[0].object, "ASMenu");

    // Coming back does not resume; with playOnAwake it starts over.
    s->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
    s->playOnAwake = true;
    s->gameObject()->SetActive(false);
    s->gameObject()->SetActive(true);
    // No frame has run since the activation, so playback has to begin inside SetActive itself.
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);

    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    // Re-enabling the component counts like reactivating the object: playOnAwake is still set, so
    // the clip starts again.
    s->SetEnabled(true);
    ASSERT_TRUE(s->isPlaying());

    // The raw pointer can't be used once the object is gone; the handle can still be asked.
    Handle<AudioSource> handle(s);
    Destroy(s->gameObject());
    EXPECT_TRUE(s->isPlaying());  // destruction takes effect at the end of the frame
    Frames(1);
    EXPECT_FALSE(handle);
    EXPECT_TRUE(AudioEngine::Voices().empty());

    // Sources still playing when the world is reset go with their objects.
    MakeSource("other", clip)->Play();
    Engine::Reset();
    EXPECT_TRUE(AudioEngine::Voices().empty());
    // Steps on after the reset, which would expose an audio engine still holding on to a removed
    // source.
    Frames(2);
}

TEST_F(SourceTest, PauseHoldsTheClockAndUnPauseGoesOn) {
    AudioSource* s = MakeSource("src", Blank("music", 3.0));
    s->Play();
    Frames(30);
    s->Pause();
    const float held = s->time();
    EXPECT_NEAR(held, 0.5f, 1e-4f);
    Frames(60);
    EXPECT_FALSE(s->isPlaying());
    // A pause keeps the position: 60 frames later it still reads 0.5 s, and 30 frames after
    // UnPause it has reached 1.0.
    EXPECT_FLOAT_EQ(s->time(), held);
    s->UnPause();
    Frames(30);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 1.0f, 1e-4f);

    // A global switch that silences sources without changing their own state. It is static, so it
    // has to be set back to false before the test goes on.
    AudioListener::pause = true;
    Frames(30);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_NEAR(s->time(), 1.0f, 1e-4f);
    AudioListener::pause = false;
    Frames(30);
    EXPECT_NEAR(s->time(), 1.5f, 1e-4f);

    std::vector<SoundEvent::Kind> kinds;
    for (const auto& e : AudioEngine::Recorded()) kinds.push_back(e.kind);
    // Only the source's own calls appear. Pausing and resuming through the listener adds no
    // events.
    EXPECT_EQ(kinds, (std::vector{SoundEvent::Kind::Play, SoundEvent::Kind::Pause,
                                  SoundEvent::Kind::UnPause}));
}

TEST_F(SourceTest, TimeSeeksWhilePlayingAndSetsTheStartWhileStopped) {
    AudioSource* s = MakeSource("src", Blank("music", 2.0));
    s->SetTime(1.5f);
    s->Play();
    Frames(15);
    // Started at 1.5 and ran 15 frames: 1.5 + 0.25. After the seek below, 6 frames give 0.25 +
    // 0.1.
    EXPECT_NEAR(s->time(), 1.75f, 1e-4f);
    s->SetTime(0.25f);
    EXPECT_NEAR(s->time(), 0.25f, 1e-4f);
    Frames(6);
    EXPECT_NEAR(s->time(), 0.35f, 1e-4f);
    s->SetTime(10.0f);  // clamped to the end: the clip is over
    EXPECT_FALSE(s->isPlaying());
    s->Play();  // a restart begins at the start again
    // The earlier seek past the end must not linger as the start position of this Play.
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    EXPECT_EQ(AudioEngine::Voices().size(), 1u);
}

TEST_F(SourceTest, PlayOnADisabledSourceOrWithoutAClipDoesNothing) {
    AudioSource* s = MakeSource("src", Blank("a", 1.0));
    s->gameObject()->SetActive(false);
    s->Play();
    // The object is inactive here, so both calls are refused even though the clip is valid.
    s->PlayOneShot(s->clip);
    EXPECT_TRUE(Log::Contains("Can not play a disabled audio source"));
    s->gameObject()->SetActive(true);
    s->clip = nullptr;
    s->Play();
    s->PlayOneShot(nullptr);
    EXPECT_TRUE(Log::Contains("PlayOneShot was called with a null AudioClip."));
    Frames(2);
    EXPECT_FALSE(s->isPlaying());
    // Refused calls must not reach the recorder, or other tests could mistake them for sounds.
    EXPECT_TRUE(AudioEngine::Recorded().empty()) << RecordText();
}

TEST_F(SourceTest, PlayOnAwakeWaitsForTheBuilderAndCopiesDoNotInheritPlayback) {
    auto clip = Blank("bed", 2.0);
    GameObject* go = nullptr;
    {
        // Holds back waking until the scope closes. Outside a batch the source would wake inside
        // AddComponent, before its clip, loop and volume were set.
        Engine::Batch batch;
        go = GameObject::Create("bed");
        auto* s = go->AddComponent<AudioSource>();
        s->clip = clip;  // set before it wakes, as a scene builder does
        s->loop = true;
        s->volume = 0.3f;
    }
    ASSERT_EQ(AudioEngine::Recorded().size(), 1u);
    EXPECT_EQ(AudioEngine::Recorded()[0].kind, SoundEvent::Kind::Play);
    EXPECT_FLOAT_EQ(AudioEngine::Recorded()[0].volume, 0.3f);

    GameObject* tmpl = GameObject::CreateTemplate("quiet");
    auto* ts = tmpl->AddComponent<AudioSource>();
    ts->clip = clip;
    ts->playOnAwake = false;
    ts->volume = 0.6f;
    // Takes the original about 0.17 s into its clip, so a copy that inherited the position would
    // not read 0.
    Frames(10);
    GameObject* copy = Instantiate(go);
    auto* cs = copy->GetComponent<AudioSource>();
    EXPECT_FLOAT_EQ(cs->volume, 0.3f);
    EXPECT_TRUE(cs->loop);
    EXPECT_NEAR(cs->time(), 0.0f, 1e-6f);  // it started over by itself (playOnAwake)
    auto* quiet = Instantiate(tmpl)->GetComponent<AudioSource>();
    EXPECT_FALSE(quiet->isPlaying());
    EXPECT_FLOAT_EQ(quiet->volume, 0.6f);
    // The original and its copy sound; the instance of the quiet template does not.
    EXPECT_EQ(AudioEngine::Voices().size(), 2u);
}

TEST_F(SourceTest, CodeStreamsAreDrainedAtTheirPlayRateHeadless) {
    size_t pulled = 0;
    // The callback fills interleaved stereo, hence frames * 2 values, and returns how many frames
    // it supplied. Counting them shows how fast the stream is drained with no device behind it.
    auto stream = AudioClip::CreateStream("video", 2, 48000, [&](float* out, size_t frames) {
        std::fill(out, out + frames * 2, 0.25f);
        pulled += frames;
        return frames;
    });
    ASSERT_TRUE(stream);
    EXPECT_TRUE(stream->isOpenEnded());
    AudioSource* s = MakeSource("VideoPlayer", stream);
    s->Play();
    Frames(60);
    // One second at 48000 Hz. The tolerance allows for fractions of a frame being rounded at each
    // step.
    EXPECT_NEAR(static_cast<double>(pulled), 48000.0, 2.0);
    s->pitch = 2.0f;
    Frames(30);
    // Half a second at double pitch consumes another 48000 frames.
    EXPECT_NEAR(static_cast<double>(pulled), 96000.0, 4.0);
    EXPECT_TRUE(s->isPlaying());  // open-ended: plays until stopped
    s->Stop();
    Frames(10);
    // Ten more frames after Stop must not pull anything further.
    EXPECT_NEAR(static_cast<double>(pulled), 96000.0, 4.0);

    // A stream of known length ends like a clip.
    auto fixed = AudioClip::CreateStream(
        "fixed", 1, 1000, [](float*, size_t n) { return n; }, 500);
    s->clip = fixed;
    s->pitch = 1.0f;
    s->Play();
    // 500 frames at 1000 Hz last 0.5 s, or 30 steps, so the stream still plays after 29 and has
    // ended after 31.
    Frames(29);
    EXPECT_TRUE(s->isPlaying());
    Frames(2);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(SourceTest, DistanceAttenuatesSpatialSourcesOnly) {
    // The listener stays at the origin, so the source's z position is its distance.
    GameObject::Create("camera")->AddComponent<AudioListener>();
    AudioSource* s = MakeSource("far", Blank("a", 1.0));
    s->transform().SetPosition({0, 0, 10});
    EXPECT_FLOAT_EQ(s->EffectiveGain(), 1.0f);  // 2D
    s->spatialBlend = 1.0f;
    EXPECT_NEAR(s->EffectiveGain(), 0.1f, 1e-5f);  // min distance 1 / 10
    s->spatialBlend = 0.5f;
    // Halfway between the 2D gain of 1 and the attenuated 0.1: 0.5 * 1 + 0.5 * 0.1 = 0.55.
    EXPECT_NEAR(s->EffectiveGain(), 0.55f, 1e-5f);
    s->transform().SetPosition({0, 0, 0.5f});
    s->spatialBlend = 1.0f;
    EXPECT_FLOAT_EQ(s->EffectiveGain(), 1.0f);  // inside the min distance
}

}  // namespace

namespace {
// Hands its sound on to another source when switched off, as barrier lasers pass their hum.
class HandOver : public Component {
    ZEM_COMPONENT(HandOver)
  public:
    Handle<AudioSource> next;
    // Runs for a plain deactivation and for a scene unload alike, which is what makes the test
    // below necessary. The handle is checked because the next source may already be gone.
    void OnDisable() override {
        if (next) next->Play();
    }
};
}  // namespace

TEST_F(SourceTest, SourcesOfASceneBeingUnloadedStaySilent) {
    Engine::Get().SetBuildList({{"A", [] {}}, {"B", [] {}}});
    Engine::Get().LoadSceneImmediate("A");
    AudioSource* next = MakeSource("NextLaser", Blank("laser_hum", 1.0));
    auto* first = GameObject::Create("FirstLaser")->AddComponent<HandOver>();
    first->next = next;
    Frames(1);
    // Shows that the hand-over works in normal play; without this the silence checked later would
    // prove nothing.
    first->gameObject()->SetActive(false);  // in play: the next one takes over
    ASSERT_EQ(EventsOf(SoundEvent::Kind::Play).size(), 1u) << RecordText();
    // The component must be enabled again, or unloading would have nothing to disable and
    // OnDisable would not run.
    first->gameObject()->SetActive(true);

    // Drops the Play from the hand-over above, so any Play found afterwards comes from the unload.
    AudioEngine::ClearRecorded();
    Engine::Get().LoadScene("B");
    Frames(2);
    EXPECT_TRUE(EventsOf(SoundEvent::Kind::Play).empty()) << RecordText();
    EXPECT_TRUE(AudioEngine::Voices().empty());
}
