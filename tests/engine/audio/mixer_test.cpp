/*
 * Checks how loud a source ends up once its own volume, the mixer groups above it, muting and the
 * listener volume are combined. A test sets decibel parameters on a mixer and plays a source
 * routed to one of its groups. It then reads the result from the event recorded at the start, from
 * the list of sounding voices after an engine step, or from the source itself. The default mixer
 * is shared between tests, and initialising the audio engine puts its parameters back, so the
 * fixture does that before and after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "AudioTestUtil.h"

using namespace zem;
using namespace zem::test;

namespace {

class MixerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        AudioEngine::Init(AudioEngine::Backend::Null);
        Log::Clear();
    }
    void TearDown() override {
        Engine::Reset();
        AudioEngine::Init(AudioEngine::Backend::Null);
    }
    AudioSource* MakeSource(const std::string& name, const std::string& group, float volume) {
        auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
        // With this off, the source sounds only when a test plays it, so recorded events and
        // voices can be counted exactly.
        s->playOnAwake = false;
        s->volume = volume;
        // A source that is given no group stays outside the mixer, and its level depends on none
        // of the mixer's parameters.
        if (!group.empty()) s->outputAudioMixerGroup = AudioMixer::Default()->FindGroup(group);
        return s;
    }
};

// One mix to compute. The expected gain is the volume times 10 to the power of dB / 20, where dB
// is the sum over the group and its parents. Three groups at -6 dB make -18 dB, or 0.125893. Each
// parameter is limited to between -80 and +20 dB, and -80 counts as complete silence.
struct GainCase {
    const char* what;
    float masterDb, musicDb, atmoDb;
    const char* group;
    float volume;
    float expected;
};

TEST_F(MixerTest, DecibelParametersScaleEveryRoutedSource) {
    const GainCase cases[] = {
        {"all at 0 dB", 0, 0, 0, "SFX", 1.0f, 1.0f},
        {"master -6 dB on an effect", -6, 0, 0, "SFX", 1.0f, 0.501187f},
        {"master -80 dB silences music", -80, 0, 0, "Music", 1.0f, 0.0f},
        {"music -6 dB times source volume", 0, -6, 0, "Music", 0.5f, 0.250594f},
        {"three nested groups at -6 dB", -6, -6, -6, "Atmo", 1.0f, 0.125893f},
        {"music -80 dB silences the atmosphere below it", 0, -80, 0, "Atmo", 1.0f, 0.0f},
        {"music +5 dB lifts above unity", 0, 5, 0, "Music", 1.0f, 1.778279f},
        {"atmo -6 dB leaves its parent alone", 0, 0, -6, "Music", 1.0f, 1.0f},
        {"music -6 dB leaves effects alone", 0, -6, 0, "SFX", 0.8f, 0.8f},
        {"below -80 dB clamps to silence", -200, 0, 0, "SFX", 1.0f, 0.0f},
        {"above +20 dB clamps to +20", 40, 0, 0, "SFX", 0.5f, 5.0f},
        {"no group: the mixer does not apply", -80, -80, -80, "", 0.7f, 0.7f},
    };
    auto mixer = AudioMixer::Default();
    auto clip = Blank("blank", 1.0);
    for (const GainCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting over removes the previous case's source and its recorded events, so exactly one
        // event and one voice are found below. The parameters have to be set after Init, because
        // Init restores their defaults.
        Engine::Reset();
        AudioEngine::Init(AudioEngine::Backend::Null);
        ASSERT_TRUE(mixer->SetFloat("masterVol", c.masterDb));
        ASSERT_TRUE(mixer->SetFloat("musicVol", c.musicDb));
        ASSERT_TRUE(mixer->SetFloat("atmoVol", c.atmoDb));
        AudioSource* s = MakeSource("src", c.group, c.volume);
        s->clip = clip;
        s->Play();
        ASSERT_EQ(AudioEngine::Recorded().size(), 1u);
        // The tolerance is one part in ten thousand of the expected gain: 0.0005 for a gain of 5.
        // The lower limit keeps it above zero for the silent cases.
        const float tolerance = std::max(1e-7f, c.expected * 1e-4f);  // -80 dB is exactly 0
        EXPECT_NEAR(AudioEngine::Recorded()[0].effectiveVolume, c.expected, tolerance);
        // The event also keeps the source's own volume, untouched by the mixer.
        EXPECT_FLOAT_EQ(AudioEngine::Recorded()[0].volume, c.volume);
        Engine::Get().Step(1.0f / 60);
        auto voices = AudioEngine::Voices();
        ASSERT_EQ(voices.size(), 1u);
        // The voice after a step must agree with the gain recorded when playback began.
        EXPECT_NEAR(voices[0].effectiveVolume, c.expected, tolerance);
    }
}

TEST_F(MixerTest, ChangingAParameterWhilePlayingChangesTheSoundingVoices) {
    auto clip = Blank("bed", 2.0);
    AudioSource* atmo = MakeSource("atmo", "Atmo", 1.0f);
    AudioSource* step = MakeSource("step", "SFX", 1.0f);
    atmo->clip = clip;
    atmo->loop = true;
    atmo->Play();
    // The scale of 0.5 applies to this one sound on top of the source volume of 1, so the step is
    // expected at 0.5 throughout.
    step->PlayOneShot(clip, 0.5f);
    Engine::Get().Step(1.0f / 60);

    // What the hub does while its settings panel is open.
    float before = 1.0f;
    ASSERT_TRUE(AudioMixer::Default()->GetFloat("atmoVol", &before));
    AudioMixer::Default()->SetFloat("atmoVol", -80);
    // The change is made between steps, so this step is where the voice already playing takes up
    // the new level.
    Engine::Get().Step(1.0f / 60);
    auto voices = AudioEngine::Voices();
    ASSERT_EQ(voices.size(), 2u);
    for (const VoiceInfo& v : voices)
        EXPECT_FLOAT_EQ(v.effectiveVolume, v.object == "atmo" ? 0.0f : 0.5f) << v.object;
    EXPECT_TRUE(atmo->isPlaying());  // silenced, not stopped

    AudioMixer::Default()->SetFloat("atmoVol", before);
    // No step is run after restoring the value: the source works out its gain from the mixer's
    // present state.
    EXPECT_FLOAT_EQ(atmo->EffectiveGain(), 1.0f);
}

TEST_F(MixerTest, ExposedParametersReadBackAndUnknownNamesAreRefused) {
    auto mixer = AudioMixer::Default();
    // The odd starting value shows whether GetFloat wrote to the variable. After the refused read
    // further down it must still be 123.
    float dB = 123.0f;
    EXPECT_TRUE(mixer->SetFloat("musicVol", 5.0f));
    EXPECT_TRUE(mixer->GetFloat("musicVol", &dB));
    EXPECT_FLOAT_EQ(dB, 5.0f);
    EXPECT_TRUE(mixer->SetFloat("masterVol", -18.0f));
    EXPECT_TRUE(mixer->GetFloat("masterVol", &dB));
    EXPECT_FLOAT_EQ(dB, -18.0f);

    dB = 123.0f;
    EXPECT_FALSE(mixer->GetFloat("sfxVol", &dB));
    EXPECT_FLOAT_EQ(dB, 123.0f);
    EXPECT_FALSE(mixer->SetFloat("sfxVol", 0.0f));
    EXPECT_FALSE(mixer->SetFloat("sfxVol", -3.0f));
    int lines = 0;
    for (const auto& l : Log::Lines()) lines += l.find("sfxVol") != std::string::npos;
    // Three calls with the unknown name were refused, but the name is reported only once.
    EXPECT_EQ(lines, 1);

    // A fresh Init restores the asset's values.
    AudioEngine::Init(AudioEngine::Backend::Null);
    // The mixer pointer was taken before Init and still works, so Init resets the values in place
    // and does not replace the default mixer.
    EXPECT_TRUE(mixer->GetFloat("musicVol", &dB));
    EXPECT_FLOAT_EQ(dB, 0.0f);
}

TEST_F(MixerTest, DefaultTreeAndCustomMixers) {
    auto mixer = AudioMixer::Default();
    ASSERT_TRUE(mixer->FindGroup("Atmo"));
    EXPECT_EQ(mixer->FindGroup("Atmo")->path(), "Master/Music/Atmo");
    // A group can be found by its full path or by its bare name, and both give the same object.
    EXPECT_EQ(mixer->FindGroup("Master/SFX"), mixer->FindGroup("SFX"));
    EXPECT_EQ(mixer->FindGroup("Music")->audioMixer(), mixer);
    EXPECT_EQ(mixer->FindMatchingGroups("Music").size(), 2u);  // Music and Music/Atmo
    EXPECT_FALSE(mixer->FindGroup("Voice"));

    // Four levels deep with non-zero defaults; a parameter cleared goes back to its default.
    auto m = AudioMixer::Create("Test");
    auto a = m->AddGroup("A");
    auto b = m->AddGroup("B", a);
    auto c = m->AddGroup("C", b);
    m->ExposeParameter("a", a, -6.0f);
    m->ExposeParameter("c", c, -12.0f);
    m->ExposeParameter("master", m->master());
    // C adds its own -12 dB to the -6 dB of A. B between them has no parameter and master starts
    // at 0 dB, so neither changes the sum of -18 dB.
    EXPECT_NEAR(c->gain(), AudioMixer::DecibelsToGain(-18.0f), 1e-6f);
    EXPECT_NEAR(b->gain(), AudioMixer::DecibelsToGain(-6.0f), 1e-6f);
    m->SetFloat("master", -6.0f);
    // Lowering master by 6 dB reaches C through all the groups between them, from -18 to -24 dB.
    EXPECT_NEAR(c->gain(), AudioMixer::DecibelsToGain(-24.0f), 1e-6f);
    m->SetFloat("a", 0.0f);
    m->ClearFloat("a");
    // Clearing brings back A's default of -6 dB, and master's -6 dB makes -12. Had the 0 dB set
    // just before survived, the sum would be -6.
    EXPECT_NEAR(a->gain(), AudioMixer::DecibelsToGain(-12.0f), 1e-6f);
    // The repeated call names no parent, yet it returns the existing group under A.
    EXPECT_EQ(m->AddGroup("B"), b);  // names are unique per mixer
}

TEST_F(MixerTest, MuteAndListenerVolumeScaleTheEffectiveGain) {
    AudioSource* s = MakeSource("src", "SFX", 0.8f);
    s->clip = Blank("blank", 1.0);
    s->Play();
    Engine::Get().Step(0.1f);
    AudioListener::volume = 0.5f;
    // 0.8 from the source times 0.5 from the listener. The new listener volume counts at once,
    // without another step.
    EXPECT_FLOAT_EQ(s->EffectiveGain(), 0.4f);
    s->mute = true;
    Engine::Get().Step(0.1f);
    EXPECT_FLOAT_EQ(s->EffectiveGain(), 0.0f);
    EXPECT_TRUE(s->isPlaying());  // muted sources keep running
    // Both steps of 0.1 s count, including the one taken while muted, so unmuting would carry on
    // at 0.2 s and not where the mute began.
    EXPECT_NEAR(s->time(), 0.2f, 1e-4f);
}

}  // namespace
