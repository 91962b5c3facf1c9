// A world's playlist player on its own: shuffled order, the 5 s overlap of consecutive clips,
// the linear fade-in and the fade-out that leaves the tracks running.
#include <algorithm>

#include "SoundTestSupport.h"
#include "modes/Utility.h"

using namespace zem;
using namespace zem::soundtest;

namespace {

class PlaylistTest : public SoundTest {
  protected:
    // Builds a player with two child tracks and runs one frame so that it has started. Clips and
    // tracks are assigned before that frame, and the record is cleared after it, so Plays() counts
    // from the test's own PlayMusic call.
    MusicController* MakePlayer(std::vector<std::shared_ptr<AudioClip>> clips) {
        GameObject* go = GameObject::Create("Playlist");
        auto* p = go->AddComponent<MusicController>();
        p->_clips = std::move(clips);
        // The character at index 5 of the name, 'A' or 'B', picks the field the new source goes
        // into.
        for (const char* n : {"TrackA", "TrackB"}) {
            GameObject* t = GameObject::Create(n);
            t->transform().SetParent(&go->transform(), false);
            auto* s = t->AddComponent<AudioSource>();
            s->playOnAwake = false;
            (n[5] == 'A' ? p->_trackA : p->_trackB) = s;
        }
        Frame();
        AudioEngine::ClearRecorded();
        return p;
    }
    std::vector<SoundEvent> Plays() { return Events(SoundEvent::Kind::Play); }
};

}  // namespace

TEST_F(PlaylistTest, AOneClipListRestartsTheClipOnTheOtherTrackFiveSecondsBeforeItsEnd) {
    MusicController* p = MakePlayer({SilentClip("loop", 12.0f)});
    const float t0 = Time::time;
    p->PlayMusic();
    Run(30.0f);
    auto plays = Plays();
    // A 12 s clip with 5 s of overlap starts every 7 s: at 0, 7, 14, 21 and 28 s. The sixth start
    // would come at 35 s, after the run.
    ASSERT_EQ(plays.size(), 5u) << Dump();
    const char* tracks[] = {"TrackA", "TrackB", "TrackA", "TrackB", "TrackA"};
    for (size_t i = 0; i < plays.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plays[i].object, tracks[i]);
        EXPECT_EQ(plays[i].clip, "loop");
        // 12 s clip - 5 s overlap, counted from the frame the previous clip started in.
        const float previous = i == 0 ? t0 - 7.0f : plays[i - 1].time;
        // For the first play the previous start is taken as t0 - 7, so the same check demands a
        // start at t0. The slack is one and a half frames.
        EXPECT_NEAR(plays[i].time - previous, 7.0f, 1.5f / 60.0f);
        EXPECT_EQ(plays[i].volume, 1.0f);
    }
    EXPECT_TRUE(Events(SoundEvent::Kind::Stop).empty()) << "no crossfade, no cut: " << Dump();
}

TEST_F(PlaylistTest, ConsecutiveClipsOverlapForFiveSecondsBothAtFullVolume) {
    MusicController* p = MakePlayer({SilentClip("loop", 12.0f)});
    // The sources are held directly because the player swaps _trackA and _trackB at each handover;
    // the fields alone would not tell which source began first.
    AudioSource* first = p->_trackA;
    AudioSource* second = p->_trackB;
    p->PlayMusic();
    // Inside the overlap, which lasts from 7 s to 12 s.
    Run(7.5f);
    EXPECT_TRUE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    EXPECT_FLOAT_EQ(first->volume, 1.0f);
    EXPECT_FLOAT_EQ(second->volume, 1.0f);
    EXPECT_EQ(p->_trackA.get(), second) << "the tracks swapped roles";
    Run(4.4f);  // 11.9 s: the first clip's last moment
    EXPECT_TRUE(first->isPlaying());
    // 12.1 s: the first clip has run out by itself, while the second, begun at 7 s, lasts until 19
    // s.
    Run(0.2f);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
}

TEST_F(PlaylistTest, AClipShorterThanTheOverlapHandsOverOnTheNextFrame) {
    MusicController* p = MakePlayer({SilentClip("short", 3.0f)});
    p->PlayMusic();
    for (int i = 0; i < 4; ++i) Frame();
    auto plays = Plays();
    // The wait would be 3 - 5 = -2 s, so nothing is waited for: one play comes from PlayMusic
    // itself and one from each of the four frames.
    ASSERT_EQ(plays.size(), 5u) << Dump();
    for (size_t i = 1; i < plays.size(); ++i) EXPECT_EQ(plays[i].frame, plays[i - 1].frame + 1);
}

TEST_F(PlaylistTest, EveryRoundIsAFreshShuffleOfThePlaylist) {
    std::vector<std::shared_ptr<AudioClip>> clips = {SilentClip("c0", 6.0f), SilentClip("c1", 7.0f),
                                                     SilentClip("c2", 8.0f),
                                                     SilentClip("c3", 9.0f)};
    // The order the shared shuffle gives from the same seed, round after round.
    Random::InitState(42);
    // Shuffled in place, so each round starts from the order the round before left.
    std::vector<std::string> names = {"c0", "c1", "c2", "c3"};
    std::vector<std::string> expected;
    for (int round = 0; round < 4; ++round) {
        Utility::ShuffleArray(names);
        expected.insert(expected.end(), names.begin(), names.end());
    }

    MusicController* p = MakePlayer(clips);
    // Seeded again after the player is built, so that its first shuffle draws the same numbers as
    // the expected list did.
    Random::InitState(42);
    const float t0 = Time::time;
    p->PlayMusic();
    EXPECT_EQ(p->_clipPointer, 1);
    // One round takes (6-5) + (7-5) + (8-5) + (9-5) = 10 s, so the 12 plays compared below all
    // start within 30 s.
    Run(45.0f);
    auto plays = Plays();
    ASSERT_GE(plays.size(), 12u) << Dump();
    EXPECT_NEAR(plays[0].time, t0, 1e-6f);
    for (size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plays[i].clip, expected[i]);
        EXPECT_EQ(plays[i].object, i % 2 == 0 ? "TrackA" : "TrackB");
        if (i == 0) continue;
        // A clip "cN" lasts N + 6 s; the next one starts 5 s before it ends.
        const float length = std::stof(plays[i - 1].clip.substr(1)) + 6.0f;
        EXPECT_NEAR(plays[i].time - plays[i - 1].time, length - 5.0f, 1.5f / 60.0f);
    }
    // Each round plays every clip once, and not every round in the first round's order.
    std::vector<std::vector<std::string>> rounds(3);
    for (size_t i = 0; i < 12; ++i) rounds[i / 4].push_back(plays[i].clip);
    for (const auto& round : rounds) {
        std::vector<std::string> sorted = round;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<std::string>{"c0", "c1", "c2", "c3"}));
    }
    // One later round may repeat the first order by chance; only both doing so fails.
    EXPECT_TRUE(rounds[1] != rounds[0] || rounds[2] != rounds[0]);
}

TEST_F(PlaylistTest, FadeInIsLinearAndFadeOutLeavesBothTracksPlayingSilently) {
    MusicController* p = MakePlayer({SilentClip("a", 20.0f), SilentClip("b", 20.0f)});
    p->PlayMusic(2.0f);
    AudioSource* lead = p->_trackA;
    EXPECT_TRUE(lead->isPlaying());
    EXPECT_FLOAT_EQ(lead->volume, 0.0f);
    Run(1.0f);
    EXPECT_NEAR(lead->volume, 0.5f, 0.01f);
    Run(1.05f);
    EXPECT_FLOAT_EQ(lead->volume, 1.0f);

    // The fade-in takes 2 s and the wait 20 - 5 = 15 s, so the second clip is due at 17 s. Counted
    // from the start of the clip it would already play by now.
    Run(14.0f);  // 16 s: the wait for the next clip began after the fade-in
    EXPECT_FALSE(p->_trackB->isPlaying());
    Run(1.5f);  // 17.5 s: the second clip has started on the other track
    ASSERT_TRUE(p->_trackA->isPlaying() && p->_trackB->isPlaying());
    const size_t playsBefore = Plays().size();
    p->FadeOut(1.0f);
    // The player counts as stopped at once, though its volumes still have a second to fall.
    EXPECT_FALSE(p->playing());
    Run(0.5f);
    EXPECT_NEAR(p->_trackA->volume, 0.5f, 0.02f);
    EXPECT_NEAR(p->_trackB->volume, 0.5f, 0.02f);
    Run(0.55f);
    EXPECT_FLOAT_EQ(p->_trackA->volume, 0.0f);
    // About 18.6 s: the first clip would end only at 20 s, so both tracks must still be running
    // when their volume reaches zero.
    EXPECT_FLOAT_EQ(p->_trackB->volume, 0.0f);
    EXPECT_TRUE(p->_trackA->isPlaying()) << "faded, not stopped";
    EXPECT_TRUE(Events(SoundEvent::Kind::Stop).empty()) << Dump();
    // A third clip would have been due 15 s after the second, at about 32 s; this run goes past 38
    // s.
    Run(20.0f);
    EXPECT_EQ(Plays().size(), playsBefore) << "the playlist loop has stopped";
}
