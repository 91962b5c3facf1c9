// The sound manager as the first scene builds it: worlds, crossfades, channels, gating of
// music and effects, and the stored volume level.
#include <cmath>
#include <functional>
#include <map>

#include "SoundTestSupport.h"
#include "audio/SoundNames.h"

using namespace zem;
using namespace zem::soundtest;
using World = MusicManagerControl::AtmoWorld;

namespace {

using SoundManagerTest = SoundTest;

// The expected base volume of a world, read straight from the manager's fields. It gives the table
// test a second path to compare with GetBaseVolumeFor, which starts from the bed's source instead
// of the world.
float BaseOf(const MusicManagerControl& m, World w) {
    switch (w) {
        case World::Island:
            return m._beachBaseVolume;
        case World::Cave:
            return m._caveBaseVolume;
        case World::Dust:
            return m._dustBaseVolume;
        case World::Lava:
            return m._lavaBaseVolume;
        case World::WhiteCube:
            return m._whiteBaseVolume;
    }
    // A world without a case yields -1, which matches no volume and so fails the comparison.
    return -1;
}

}  // namespace

// ---------------------------------------------------------------- building and lifetime

TEST_F(SoundManagerTest, FirstRunAddsTheFiveChannelsAndStartsTheMenuLoopSilently) {
    MusicManagerControl* m = MakeManager();
    ASSERT_EQ(MusicManagerControl::Get(), m);
    // What each channel must look like after the manager's first frame. An empty clip name stands
    // for a source with no clip, and the two effect channels are compared with the manager's own
    // volume fields, so retuning those does not break the test.
    struct Row {
        const char* name;
        AudioSource* s;
        float volume;
        bool loop;
        std::string_view clip;
        const char* group;
    } rows[] = {
        {"ASMusic", m->ASMusic, 0.0f, false, sounds::kMusicIntro, "Music"},
        {"ASMenu", m->ASMenu, 0.0f, true, sounds::kMusicMenu, "Music"},
        {"ASAtmo", m->ASAtmo, 0.0f, true, "", "Atmo"},
        {"ASPlayer", m->ASPlayer, m->VolumePlayer, false, "", "SFX"},
        {"ASStar", m->ASStar, m->VolumeStar, false, "", "SFX"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NE(r.s, nullptr);
        EXPECT_EQ(r.s->gameObject(), m->gameObject()) << "on the manager's own object";
        EXPECT_FLOAT_EQ(r.s->volume, r.volume);
        EXPECT_EQ(r.s->loop, r.loop);
        EXPECT_EQ(r.s->clip ? r.s->clip->name() : "", r.clip);
        ASSERT_TRUE(r.s->outputAudioMixerGroup);
        EXPECT_EQ(r.s->outputAudioMixerGroup->name(), r.group);
    }
    EXPECT_TRUE(m->ASMenu->isPlaying());
    EXPECT_FALSE(m->ASMusic->isPlaying());
    // The menu loop is the only thing started, and at volume 0. PlayMenu later raises the volume
    // of this running loop instead of starting it again.
    ASSERT_EQ(Events(SoundEvent::Kind::Play).size(), 1u) << Dump();
    EXPECT_EQ(Events(SoundEvent::Kind::Play)[0].clip, sounds::kMusicMenu);
    EXPECT_EQ(Events(SoundEvent::Kind::Play)[0].volume, 0.0f);
    // No world is chosen by starting the manager; bed and playlist stay unset until PlayIngameAtmo
    // is called.
    EXPECT_FALSE(m->_currentAtmoAS);
    EXPECT_FALSE(m->_currentMusicController);
}

TEST_F(SoundManagerTest, TheSceneBuildsEveryBedPlaylistAndEffectWithTheGeneratedClips) {
    MusicManagerControl* m = MakeManager();
    for (const auto& clip : {m->IntroMusic, m->MenuMusic, m->Woosh, m->WooshOut, m->WooshMenu,
                             m->CubeActivated, m->Star, m->Button, m->Step})
        EXPECT_TRUE(clip) << "a clip of the manager is missing (are the sounds generated?)";
    // A bed is the looping background sound of one world. Each is built with its clip and group
    // but left stopped, and its base volume is the level that its fades end at.
    struct Bed {
        AudioSource* s;
        std::string_view clip;
        float base;
    } beds[] = {{m->_islandAtmoAS, sounds::kAtmoIsland, m->_beachBaseVolume},
                {m->_caveAtmoAS, sounds::kAtmoCave, m->_caveBaseVolume},
                {m->_dustAtmoAS, sounds::kAtmoDust, m->_dustBaseVolume},
                {m->_lavaAtmoAS, sounds::kAtmoLava, m->_lavaBaseVolume},
                {m->_whiteCubeAtmoAS, sounds::kAtmoWhiteCube, m->_whiteBaseVolume}};
    for (const Bed& b : beds) {
        SCOPED_TRACE(std::string(b.clip));
        ASSERT_NE(b.s, nullptr);
        ASSERT_TRUE(b.s->clip);
        EXPECT_EQ(b.s->clip->name(), b.clip);
        EXPECT_TRUE(b.s->loop);
        EXPECT_FALSE(b.s->isPlaying()) << "beds wait for their world";
        EXPECT_EQ(b.s->outputAudioMixerGroup->name(), "Atmo");
        EXPECT_GT(b.base, 0.3f);
        EXPECT_LE(b.base, 1.0f);
    }
    // The order must be that of sounds::kWorldPlaylists, since the index w is used for both:
    // island, cave, dust, lava. The white cube has no player here; the world table below gives it
    // the cave's.
    MusicController* players[] = {m->_beachMusicController, m->_caveMusicController,
                                  m->_dustMusicController, m->_lavaMusicController};
    for (int w = 0; w < 4; ++w) {
        SCOPED_TRACE(w);
        ASSERT_NE(players[w], nullptr);
        ASSERT_EQ(players[w]->_clips.size(), 2u);
        for (size_t k = 0; k < 2; ++k)
            EXPECT_EQ(players[w]->_clips[k]->name(), sounds::kWorldPlaylists[w][k]);
        ASSERT_TRUE(players[w]->_trackA && players[w]->_trackB);
        // Two clips overlap at each handover, which takes two separate sources.
        EXPECT_NE(players[w]->_trackA.get(), players[w]->_trackB.get());
        EXPECT_EQ(players[w]->_trackA->outputAudioMixerGroup->name(), "Music");
        EXPECT_EQ(players[w]->_trackB->outputAudioMixerGroup->name(), "Music");
    }
    for (AudioSource* s : {m->audioSourceEffect.get(), m->_uiSounds.get(), m->ASCube.get()}) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->outputAudioMixerGroup->name(), "SFX");
    }
}

TEST_F(SoundManagerTest, TheFirstInstanceSurvivesSceneLoadsAndLaterCopiesNeverRun) {
    // Both scenes build a manager, so loading the second makes a copy while the first is still
    // alive.
    Engine::Get().SetBuildList(
        {{"First", [] { MakeMusicManager(); }}, {"Second", [] { MakeMusicManager(); }}});
    Engine::Get().LoadSceneImmediate("First");
    Frame();
    MusicManagerControl* first = MusicManagerControl::Get();
    ASSERT_NE(first, nullptr);
    // A handle turns false once its object is destroyed, so it can be asked after the load whether
    // the first manager still exists.
    Handle<MusicManagerControl> kept = first;

    Engine::Get().LoadSceneImmediate("Second");
    Frame();
    Frame();
    EXPECT_TRUE(kept) << "the first manager survives the load";
    EXPECT_EQ(MusicManagerControl::Get(), first);
    // Counting the objects proves that the copy was removed, and not merely passed over by Get().
    EXPECT_EQ(GameObject::FindObjectsOfType<MusicManagerControl>().size(), 1u);
    // The copy never started: one menu loop only, from the first manager.
    EXPECT_EQ(Events(SoundEvent::Kind::Play, "", std::string(sounds::kMusicMenu)).size(), 1u)
        << Dump();
    EXPECT_TRUE(first->ASMenu->isPlaying());
}

TEST_F(SoundManagerTest, ACopyIsGoneBeforeItsFirstFrame) {
    MakeManager();
    GameObject* copy = MakeMusicManager();
    Handle<MusicManagerControl> c = copy->GetComponent<MusicManagerControl>();
    ASSERT_TRUE(c);
    // The copy is already inactive when MakeMusicManager returns, so it gets no chance to start
    // its own menu loop in the frame that removes it.
    EXPECT_FALSE(copy->activeSelf());
    Frame();
    EXPECT_FALSE(c);
    EXPECT_NE(MusicManagerControl::Get(), nullptr);
}

// ---------------------------------------------------------------- the world table

TEST_F(SoundManagerTest, WorldTableByHubWorldAndByBuildIndex) {
    MusicManagerControl* m = MakeManager();
    // A value means different things in the two lookups: 1 is the cave as a hub world but the
    // island as a build index. Hub worlds 0 to 3 have their own rows, and the other hub values
    // tested fall back to the cave. Build indices change world after 15, 30, 45 and 60, so the
    // rows hold both ends of each range; 61 is the white cube, and 0, -1, 62 and 80 fall back to
    // the cave.
    struct Row {
        int value;
        bool hub;
        const char* bed;
        const char* player;
    } rows[] = {
        {0, true, "AtmoIsland", "MusicIsland"},    {1, true, "AtmoCave", "MusicCave"},
        {2, true, "AtmoDust", "MusicDust"},        {3, true, "AtmoLava", "MusicLava"},
        {-1, true, "AtmoCave", "MusicCave"},       {4, true, "AtmoCave", "MusicCave"},
        {61, true, "AtmoCave", "MusicCave"},       {0, false, "AtmoCave", "MusicCave"},
        {1, false, "AtmoIsland", "MusicIsland"},   {15, false, "AtmoIsland", "MusicIsland"},
        {16, false, "AtmoCave", "MusicCave"},      {30, false, "AtmoCave", "MusicCave"},
        {31, false, "AtmoDust", "MusicDust"},      {45, false, "AtmoDust", "MusicDust"},
        {46, false, "AtmoLava", "MusicLava"},      {60, false, "AtmoLava", "MusicLava"},
        {61, false, "AtmoWhiteCube", "MusicCave"}, {62, false, "AtmoCave", "MusicCave"},
        {80, false, "AtmoCave", "MusicCave"},      {-1, false, "AtmoCave", "MusicCave"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE((r.hub ? "hub world " : "build index ") + std::to_string(r.value));
        const World w = r.hub ? MusicManagerControl::WorldForStage(r.value)
                              : MusicManagerControl::WorldForBuildIndex(r.value);
        // The lookup runs in two steps, from the number to a world and from the world to its bed
        // and player. The white cube shows why they are separate: it has its own bed but shares
        // the cave's player.
        AudioSource* bed = m->GetAtmoAudioSource(w);
        EXPECT_EQ(NameOf(bed), r.bed);
        EXPECT_EQ(NameOf(m->GetMusicController(w)), r.player);
        EXPECT_FLOAT_EQ(m->GetBaseVolumeFor(bed), BaseOf(*m, w));
    }
    // A source that is no bed gets the neutral level 1, and so does null, so callers may pass a
    // bed that is not set yet.
    EXPECT_FLOAT_EQ(m->GetBaseVolumeFor(m->ASMenu), 1.0f) << "not a bed";
    EXPECT_FLOAT_EQ(m->GetBaseVolumeFor(nullptr), 1.0f);
}

// The table through the call the level start makes, with the scene's build index.
TEST_F(SoundManagerTest, EnteringLevelScenesPlaysTheirWorld) {
    struct Row {
        int index;
        const char* bed;
        const char* player;
    } rows[] = {{0, "AtmoCave", "MusicCave"},       {7, "AtmoIsland", "MusicIsland"},
                {40, "AtmoDust", "MusicDust"},      {55, "AtmoLava", "MusicLava"},
                {61, "AtmoWhiteCube", "MusicCave"}, {62, "AtmoCave", "MusicCave"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        // Each row needs a fresh engine: with the manager of the row before still alive, the new
        // one would be a copy and be removed. The recording output is set up again after the
        // reset.
        Engine::Reset();
        AudioEngine::Init(AudioEngine::Backend::Null);
        // The scene must be entered before the call, because PlayIngameAtmo without an argument
        // takes the world from the active scene's build index.
        EnterScene(r.index);
        MusicManagerControl* m = MakeManager();
        m->PlayIngameAtmo();
        // Just past the 3 s fade of the bed. Before its end _currentAtmoAS would still be unset
        // and the next check would stop the test.
        Run(3.1f);
        ASSERT_TRUE(m->_currentAtmoAS);
        EXPECT_EQ(NameOf(m->_currentAtmoAS), r.bed);
        EXPECT_TRUE(m->_currentAtmoAS->isPlaying());
        EXPECT_FLOAT_EQ(m->_currentAtmoAS->volume, m->GetBaseVolumeFor(m->_currentAtmoAS));
        EXPECT_EQ(NameOf(m->_currentMusicController), r.player);
        EXPECT_TRUE(m->_currentMusicController->_trackA->isPlaying());
    }
}

// ---------------------------------------------------------------- switching worlds

TEST_F(SoundManagerTest, FirstEntryStartsThePlaylistAtOnceAndFadesTheBedInOverThreeSeconds) {
    MusicManagerControl* m = MakeManager();
    // Drops the menu loop's start from the record, so that the two plays counted below are those
    // of the world.
    AudioEngine::ClearRecorded();
    m->PlayIngameAtmo();  // build index 7: the island
    AudioSource* bed = m->_islandAtmoAS;
    MusicController* player = m->_beachMusicController;
    EXPECT_TRUE(bed->isPlaying());
    EXPECT_FLOAT_EQ(bed->volume, 0.0f);
    // The player becomes current at once, unlike the bed, which has to finish its fade first.
    EXPECT_EQ(m->_currentMusicController.get(), player);
    EXPECT_TRUE(player->_trackA->isPlaying());
    EXPECT_FLOAT_EQ(player->_trackA->volume, 1.0f);
    auto plays = Events(SoundEvent::Kind::Play);
    ASSERT_EQ(plays.size(), 2u) << Dump();
    for (const SoundEvent& e : plays) {
        if (e.object == "AtmoIsland") {
            EXPECT_EQ(e.volume, 0.0f);
        } else {
            EXPECT_TRUE(e.object.starts_with("MusicIsland")) << e.object;
            EXPECT_EQ(e.volume, 1.0f) << "the playlist is at full volume at once";
        }
    }
    EXPECT_FALSE(m->_currentAtmoAS) << "the bed becomes current when its fade ends";

    const float base = m->_beachBaseVolume;
    Run(1.5f);
    // Halfway through the 3 s the bed is at half its base volume: this fade is linear, unlike the
    // sine of the menu channel.
    EXPECT_NEAR(bed->volume, 0.5f * base, 0.02f);
    EXPECT_FLOAT_EQ(player->_trackA->volume, 1.0f);
    // 2.95 s, just short of the end; the next 0.1 s carries the run past 3 s, where the volume
    // must be exactly the base and the bed becomes current.
    Run(1.45f);
    EXPECT_LT(bed->volume, base);
    EXPECT_FALSE(m->_currentAtmoAS);
    Run(0.1f);
    EXPECT_FLOAT_EQ(bed->volume, base);
    EXPECT_EQ(m->_currentAtmoAS.get(), bed);
    EXPECT_TRUE(Events(SoundEvent::Kind::Stop).empty()) << Dump();
}

// Bed and playlist follow different rules when a world is asked for during a crossfade. A bed that
// still plays starts no new crossfade, while the playlist switches each time, so a quick return
// ends with the cave's bed under the island's music. The test pins down this result, not a
// matching pair.
TEST_F(SoundManagerTest, HubBackAndForthWithinHalfASecondLeavesTheCaveBedCurrent) {
    MusicManagerControl* m = MakeManager();
    m->PlayIngameAtmo(0);
    // The argument is a hub world. Hub fades take half a second, so one second is enough for the
    // bed to become current.
    Run(1.0f);
    ASSERT_EQ(m->_currentAtmoAS.get(), m->_islandAtmoAS.get());
    ASSERT_EQ(m->_currentMusicController.get(), m->_beachMusicController.get());
    MusicController* beach = m->_beachMusicController;
    MusicController* cave = m->_caveMusicController;
    AudioEngine::ClearRecorded();

    m->PlayIngameAtmo(1);
    EXPECT_TRUE(m->_caveAtmoAS->isPlaying());
    EXPECT_EQ(m->_currentMusicController.get(), cave);
    Run(0.2f);
    // 0.2 s into the 0.5 s crossfade: the island bed is fading out but has not stopped, which is
    // the state the next call depends on.
    const float islandMid = m->_islandAtmoAS->volume;
    EXPECT_GT(islandMid, 0.0f);
    EXPECT_LT(islandMid, m->_beachBaseVolume);

    m->PlayIngameAtmo(0);
    EXPECT_TRUE(Events(SoundEvent::Kind::Play, "AtmoIsland").empty())
        << "the island bed still plays, so no crossfade starts\n"
        << Dump();
    EXPECT_EQ(m->_currentMusicController.get(), beach) << "the playlist switches back";
    // The player may start on either source, since its two tracks swap roles, so the plays of both
    // are added up.
    const size_t beachPlays = Events(SoundEvent::Kind::Play, NameOf(beach->_trackA)).size() +
                              Events(SoundEvent::Kind::Play, NameOf(beach->_trackB)).size();
    EXPECT_EQ(beachPlays, 1u) << Dump();

    // 0.6 s after the cave was asked for. The crossfade ran on undisturbed, made the cave bed
    // current and stopped the island bed.
    Run(0.4f);  // the first crossfade (0.5 s) has ended
    EXPECT_EQ(m->_currentAtmoAS.get(), m->_caveAtmoAS.get()) << "cave, though the hub shows 0";
    EXPECT_FALSE(m->_islandAtmoAS->isPlaying());
    EXPECT_EQ(Events(SoundEvent::Kind::Stop, "AtmoIsland").size(), 1u) << Dump();
    EXPECT_FLOAT_EQ(m->_caveAtmoAS->volume, m->_caveBaseVolume);

    Run(0.3f);  // the beach fade-in (0.5 s) has ended too
    EXPECT_FLOAT_EQ(beach->_trackA->volume, 1.0f);
    EXPECT_TRUE(beach->_trackA->isPlaying());
    EXPECT_FLOAT_EQ(cave->_trackA->volume, 0.0f);
    // Both tracks are checked because a fade-out covers the whole player, whichever track leads.
    EXPECT_FLOAT_EQ(cave->_trackB->volume, 0.0f);
    EXPECT_TRUE(cave->_trackA->isPlaying()) << "a faded-out player keeps playing silently";
    EXPECT_TRUE(Events(SoundEvent::Kind::Stop, NameOf(cave->_trackA)).empty());
}

TEST_F(SoundManagerTest, AskingForTheCurrentWorldAgainChangesNothing) {
    MusicManagerControl* m = MakeManager();
    // Both passes use the same manager and end in the dust world, as hub world 2 and as build
    // index 40. 3.5 s covers the longer fade of the two, the 3 s of a first level entry.
    for (bool hub : {true, false}) {
        SCOPED_TRACE(hub ? "hub world 2" : "build index 40");
        if (!hub) EnterScene(40);
        hub ? m->PlayIngameAtmo(2) : m->PlayIngameAtmo();
        Run(3.5f);
        ASSERT_EQ(m->_currentAtmoAS.get(), m->_dustAtmoAS.get());
        // Remembers the leading source and its position: a restart or a swap of tracks would leave
        // the volume at 1 and be missed by the volume check alone.
        AudioSource* track = m->_currentMusicController->_trackA;
        const float trackTime = track->time();
        AudioEngine::ClearRecorded();

        hub ? m->PlayIngameAtmo(2) : m->PlayIngameAtmo();
        Run(1.0f);
        EXPECT_TRUE(AudioEngine::Recorded().empty()) << Dump();
        EXPECT_EQ(m->_currentAtmoAS.get(), m->_dustAtmoAS.get());
        EXPECT_FLOAT_EQ(m->_dustAtmoAS->volume, m->_dustBaseVolume);
        EXPECT_EQ(m->_currentMusicController.get(), m->_dustMusicController.get());
        EXPECT_EQ(m->_currentMusicController->_trackA.get(), track);
        // One second has been run, so the position must have moved on by one second; a restarted
        // clip would be back near 1 s.
        EXPECT_NEAR(track->time(), trackTime + 1.0f, 0.05f) << "not restarted";
        EXPECT_FLOAT_EQ(track->volume, 1.0f);
    }
}

TEST_F(SoundManagerTest, AskingAgainForAWorldThatIsFadingInDoesNotRestartIt) {
    MusicManagerControl* m = MakeManager();
    m->PlayIngameAtmo(0);
    Run(1.0f);
    m->PlayIngameAtmo(1);
    Run(0.2f);
    // The cave bed is part of the way up but not yet current, so comparing with _currentAtmoAS
    // alone would not recognise it as already asked for.
    const float caveMid = m->_caveAtmoAS->volume;
    m->PlayIngameAtmo(1);
    EXPECT_EQ(Events(SoundEvent::Kind::Play, "AtmoCave").size(), 1u) << Dump();
    // Compared before another frame runs: the second call itself must not put the volume back to
    // 0.
    EXPECT_FLOAT_EQ(m->_caveAtmoAS->volume, caveMid);
    // 0.6 s after the first request, so the fade kept its original end and did not begin again.
    Run(0.4f);
    EXPECT_EQ(m->_currentAtmoAS.get(), m->_caveAtmoAS.get());
    EXPECT_FLOAT_EQ(m->_caveAtmoAS->volume, m->_caveBaseVolume);
}

TEST_F(SoundManagerTest, QuickHubMovesAcrossThreeWorldsLeaveOneBedPlaying) {
    MusicManagerControl* m = MakeManager();
    m->PlayIngameAtmo(0);
    Run(1.0f);
    m->PlayIngameAtmo(1);
    Run(0.2f);
    // Comes while island and cave are crossfading. The cave bed has not become current yet, so
    // stopping only the current bed would leave it playing under the dust bed.
    m->PlayIngameAtmo(2);
    Run(1.0f);
    EXPECT_EQ(m->_currentAtmoAS.get(), m->_dustAtmoAS.get());
    EXPECT_FLOAT_EQ(m->_dustAtmoAS->volume, m->_dustBaseVolume);
    for (AudioSource* s : {m->_islandAtmoAS.get(), m->_caveAtmoAS.get(), m->_lavaAtmoAS.get(),
                           m->_whiteCubeAtmoAS.get()})
        EXPECT_FALSE(s->isPlaying()) << NameOf(s);
    EXPECT_EQ(m->_currentMusicController.get(), m->_dustMusicController.get());
}

// ---------------------------------------------------------------- channels and MUSIC

TEST_F(SoundManagerTest, MenuFadesInAlongASineWhenMusicIsOn) {
    MusicManagerControl* m = MakeManager();
    m->PlayMenu();
    Run(0.25f);
    // The fade lasts 0.5 s and follows the sine of a quarter turn. Half the time gives sin(45
    // degrees), about 0.71 of the full volume, where a linear fade would give 0.5.
    EXPECT_NEAR(m->ASMenu->volume, std::sin(Mathf::PI / 4) * m->VolumeMenu, 0.03f);
    Run(0.3f);
    EXPECT_FLOAT_EQ(m->ASMenu->volume, m->VolumeMenu);
    EXPECT_EQ(Events(SoundEvent::Kind::Play, "", std::string(sounds::kMusicMenu)).size(), 1u)
        << "the running loop is not restarted";
}

TEST_F(SoundManagerTest, WithMusicOffTheMenuAndIntroStartButStaySilentAndWorldsStillPlay) {
    Game::Get()->SetBoolForKey(Game::MUSIC, false);
    MusicManagerControl* m = MakeManager();
    // A level that shows a change: a reduction would take it to 0.2.
    m->ASAtmo->volume = 0.4f;
    m->PlayMenu();
    m->PlayIntro();
    m->ReduceIngameAtmo();
    // The world's bed and playlist ignore the MUSIC setting and reach full volume; the mixer test
    // further down silences them through musicVol instead.
    m->PlayIngameAtmo();
    Run(3.1f);
    EXPECT_TRUE(m->ASMenu->isPlaying());
    EXPECT_FLOAT_EQ(m->ASMenu->volume, 0.0f);
    EXPECT_TRUE(m->ASMusic->isPlaying()) << "the intro starts, silently";
    EXPECT_FLOAT_EQ(m->ASMusic->volume, 0.0f);
    EXPECT_FLOAT_EQ(m->ASAtmo->volume, 0.4f) << "no reduction with music off";
    EXPECT_EQ(m->_currentAtmoAS.get(), m->_islandAtmoAS.get());
    EXPECT_FLOAT_EQ(m->_islandAtmoAS->volume, m->_beachBaseVolume);
    EXPECT_FLOAT_EQ(m->_beachMusicController->_trackA->volume, 1.0f);
}

TEST_F(SoundManagerTest, AtmosphereChannelIsHalvedOverOneSecondAndFadedOutOverTwo) {
    MusicManagerControl* m = MakeManager();
    // The channel starts at volume 0, where halving it would show nothing.
    m->ASAtmo->volume = m->VolumeAtmo;
    m->ReduceIngameAtmo();
    Run(0.5f);
    const float half = m->VolumeAtmo * 0.5f;
    // The sine fade works downwards too: start + sin * (target - start). Halfway to half the
    // volume this gives 1 - 0.71 * 0.5, about 0.65 of VolumeAtmo.
    EXPECT_NEAR(m->ASAtmo->volume, m->VolumeAtmo + std::sin(Mathf::PI / 4) * (half - m->VolumeAtmo),
                0.02f);
    Run(0.55f);
    EXPECT_FLOAT_EQ(m->ASAtmo->volume, half);
    // This fade starts from the reduced level and takes 2 s, so it is checked at 1 s, still
    // audible, and at 2.05 s, silent.
    m->StopIngameAtmo();
    Run(1.0f);
    EXPECT_GT(m->ASAtmo->volume, 0.0f);
    Run(1.05f);
    EXPECT_FLOAT_EQ(m->ASAtmo->volume, 0.0f);
    EXPECT_TRUE(m->ASAtmo->enabled());
}

TEST_F(SoundManagerTest, ANewFadeOnAChannelReplacesTheRunningOne) {
    MusicManagerControl* m = MakeManager();
    m->PlayMenu();
    // Runs beside the menu fade: each channel has its own, so starting the intro must not end the
    // menu's.
    m->PlayIntro();
    Run(0.2f);
    const float menuAt = m->ASMenu->volume;
    ASSERT_GT(menuAt, 0.0f);
    ASSERT_GT(m->ASMusic->volume, 0.0f);
    m->StopMenu();  // also takes over the intro channel
    float last = m->ASMenu->volume;
    bool rose = false;
    // 2.5 s, long enough for both fades to end. The volume is compared in each frame because a
    // fade-in still running beside the fade-out would show as a rise, even if the last value came
    // out right.
    for (int i = 0; i < 150; ++i) {
        Frame();
        rose |= m->ASMenu->volume > last + 1e-6f;
        last = m->ASMenu->volume;
    }
    EXPECT_FALSE(rose) << "the menu fade-in was stopped";
    EXPECT_FLOAT_EQ(m->ASMenu->volume, 0.0f);
    // The two channels end differently: the menu loop goes on at volume 0, ready for the next
    // fade-in, while the intro is stopped and begins afresh next time.
    EXPECT_TRUE(m->ASMenu->isPlaying()) << "the menu loop never stops";
    EXPECT_FLOAT_EQ(m->ASMusic->volume, 0.0f);
    EXPECT_FALSE(m->ASMusic->isPlaying()) << "the intro stops at the end of its fade";
    EXPECT_EQ(Events(SoundEvent::Kind::Stop, "", std::string(sounds::kMusicIntro)).size(), 1u);

    // Starting the intro again while it fades out cancels the stop.
    m->PlayIntro();
    Run(0.6f);
    m->StopIntro();
    Run(0.5f);
    m->PlayIntro();
    // As long as the earlier fade needed to reach its stop, so a stop left over from StopIntro
    // would have cut the new intro by now.
    Run(2.5f);
    EXPECT_TRUE(m->ASMusic->isPlaying());
    EXPECT_FLOAT_EQ(m->ASMusic->volume, m->VolumeMusic);
}

// ---------------------------------------------------------------- effects and SOUND

TEST_F(SoundManagerTest, EffectsPlayOnTheirSourcesAndOnlyClicksAndTheMoveInIgnoreSoundOff) {
    auto laser = AudioLibrary::Load(sounds::kLaser);
    ASSERT_TRUE(laser);
    // One row for each effect call: the object whose source must play it, the clip, and whether
    // SOUND off silences it. The volume function reads the manager's field after the call, and is
    // null where the call leaves the volume of the source alone.
    struct Row {
        const char* name;
        std::function<void(MusicManagerControl&)> call;
        const char* object;  // "" for nothing at all
        std::string_view clip;
        bool playsWithSoundOff;
        std::function<float(const MusicManagerControl&)> volume;  // null: not set by the call
    } rows[] = {
        {"PlayStep", [](auto& m) { m.PlayStep(); }, "MusicManager", sounds::kStep01, false,
         [](auto& m) { return m.VolumePlayer; }},
        {"GetCubeActivated", [](auto& m) { m.GetCubeActivated(); }, "CubeSound",
         sounds::kTileActivated, false, nullptr},
        {"PlayCubeDeactivated", [](auto& m) { m.PlayCubeDeactivated(); }, "", "", false, nullptr},
        {"PlayWoosh", [](auto& m) { m.PlayWoosh(); }, "UISound", sounds::kWooshIn, true, nullptr},
        {"PlayWooshOut", [](auto& m) { m.PlayWooshOut(); }, "EffectSound", sounds::kWooshOut, false,
         [](auto& m) { return m.VolumeWooshIngame; }},
        {"PlayWooshMenu", [](auto& m) { m.PlayWooshMenu(); }, "EffectSound", sounds::kWooshMenu,
         false, [](auto& m) { return m.VolumeWooshMenu; }},
        {"PlayButton", [](auto& m) { m.PlayButton(); }, "UISound", sounds::kButton, true, nullptr},
        {"GetStar", [](auto& m) { m.GetStar(2); }, "MusicManager", sounds::kStar, false,
         [](auto& m) { return m.VolumeStar; }},
        {"PlayEffect", [&](auto& m) { m.PlayEffect(laser); }, "EffectSound", sounds::kLaser, false,
         nullptr},
    };
    // Each setting gets a new engine, record and manager, so nothing carries over. SOUND is stored
    // before the manager starts.
    for (bool soundOn : {true, false}) {
        Engine::Reset();
        AudioEngine::Init(AudioEngine::Backend::Null);
        Game::ResetForTests();
        Game::Get()->SetBoolForKey(Game::SOUND, soundOn);
        MusicManagerControl* m = MakeManager();
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.name) + (soundOn ? " with SOUND on" : " with SOUND off"));
            AudioEngine::ClearRecorded();
            r.call(*m);
            Frame();
            // An empty object name marks a call that is silent under both settings, as
            // PlayCubeDeactivated is. The rest play with SOUND on, and only the rows marked for it
            // with SOUND off.
            const bool expected = r.object[0] != '\0' && (soundOn || r.playsWithSoundOff);
            if (!expected) {
                // Stricter than finding no one-shot: no event of another kind may be recorded
                // either.
                EXPECT_TRUE(AudioEngine::Recorded().empty()) << Dump();
                continue;
            }
            auto shots = Events(SoundEvent::Kind::PlayOneShot);
            // Effects are one-shots, which sound over what the source is already playing. Exactly
            // one is allowed, so a call that plays twice fails.
            ASSERT_EQ(shots.size(), 1u) << Dump();
            EXPECT_EQ(shots[0].object, r.object);
            EXPECT_EQ(shots[0].clip, r.clip);
            EXPECT_EQ(shots[0].group, "SFX");
            if (r.volume) {
                EXPECT_FLOAT_EQ(shots[0].volume, r.volume(*m));
            }
        }
    }
}

TEST_F(SoundManagerTest, StepsArePitchedTo06Or07AboutEquallyOften) {
    MusicManagerControl* m = MakeManager();
    std::map<float, int> pitches;
    for (int i = 0; i < 400; ++i) {
        m->PlayStep();
        // A float key works here because the pitch is picked from two constants, so equal pitches
        // are bit for bit the same.
        pitches[m->ASPlayer->pitch]++;
    }
    // Must come before the lookups below: operator[] adds a missing key, which would hide a wrong
    // pitch from this count.
    ASSERT_EQ(pitches.size(), 2u);
    // 200 of each are expected from 400 even choices, with a standard deviation of 10, so 150
    // leaves wide room. The fixture seeds Random, which makes the result repeatable.
    EXPECT_GT(pitches[0.6f], 150);
    EXPECT_GT(pitches[0.7f], 150);
    // The step overlaps what the source already plays.
    EXPECT_EQ(Events(SoundEvent::Kind::PlayOneShot, "MusicManager", "step_01").size(), 400u);
}

// ---------------------------------------------------------------- mixer routing

TEST_F(SoundManagerTest, TheMixerLevelsReachBedsMusicAndEffectsAsGrouped) {
    MusicManagerControl* m = MakeManager();
    m->PlayIngameAtmo();
    m->PlayMenu();
    Run(3.1f);
    AudioSource* bed = m->_currentAtmoAS;
    AudioSource* track = m->_currentMusicController->_trackA;
    auto mixer = AudioMixer::Default();
    // Everything below compares with zero, which would mean nothing if the bed were silent to
    // begin with.
    ASSERT_GT(bed->EffectiveGain(), 0.0f);
    mixer->SetFloat("atmoVol", -80);  // the hub's settings panel is open
    EXPECT_EQ(bed->EffectiveGain(), 0.0f);
    EXPECT_GT(track->EffectiveGain(), 0.0f);
    EXPECT_GT(m->ASMenu->EffectiveGain(), 0.0f);
    // Opened again first, so that the silence of the bed in the next step can come only from
    // musicVol: the Atmo group passes through the Music group's level.
    mixer->SetFloat("atmoVol", 0);
    mixer->SetFloat("musicVol", -80);  // music off in the settings
    EXPECT_EQ(bed->EffectiveGain(), 0.0f);
    EXPECT_EQ(track->EffectiveGain(), 0.0f);
    EXPECT_EQ(m->ASMenu->EffectiveGain(), 0.0f);
    // Clicks belong to the SFX group, which the music level does not touch; only the master level
    // further down silences them.
    EXPECT_GT(m->_uiSounds->EffectiveGain(), 0.0f);
    mixer->SetFloat("masterVol", -80);
    EXPECT_EQ(m->_uiSounds->EffectiveGain(), 0.0f);
}

// ---------------------------------------------------------------- the stored volume level

TEST_F(SoundManagerTest, VolumeLevelCyclesAndIsWrittenToRecordCloudAndSaveFile) {
    MusicManagerControl* m = MakeManager();
    EXPECT_FLOAT_EQ(m->masterVolume, 1.0f);
    // The cycle is 100, 175, 25 and back to 100. Starting from the default 100, four presses go
    // once round and one further.
    for (int expected : {175, 25, 100, 175}) {
        SCOPED_TRACE(expected);
        m->ToggleMasterVolumen();
        // The record holds whole percent and the manager the factor: 175 becomes 1.75.
        EXPECT_FLOAT_EQ(m->masterVolume, expected / 100.0f);
        EXPECT_EQ(Game::Get()->GetIntegerForKey(Game::VOLUME_LEVEL), expected);
        ASSERT_NE(NativeCloudStorage::store(), nullptr);
        // The cloud store keeps values as text, hence the conversion.
        EXPECT_EQ(NativeCloudStorage::store()->Get(Game::VOLUME_LEVEL), std::to_string(expected));
        // What the next start reads from the save file.
        Game::ResetForTests();
        // The reset drops the record in memory, so this value has to come from the file. The
        // fallback -1 is no level of the cycle, so a key that was never written fails the check.
        EXPECT_EQ(Game::Get()->GetIntegerForKey(Game::VOLUME_LEVEL, -1), expected);
    }
}

TEST_F(SoundManagerTest, TheStoredLevelIsReadAtStartAndScalesNoSource) {
    // Stored before the manager exists, because the level is read when it starts: 25 becomes 0.25.
    Game::Get()->SetIntegerForKey(Game::VOLUME_LEVEL, 25);
    MusicManagerControl* m = MakeManager();
    EXPECT_FLOAT_EQ(m->masterVolume, 0.25f);
    m->PlayIntro();
    // Leaves the intro in the middle of its fade-in, so the toggle has to take over a running
    // fade.
    Run(0.2f);
    m->ToggleMasterVolumen();  // stops the intro, brings the menu and the level's world in
    EXPECT_EQ(Game::Get()->GetIntegerForKey(Game::VOLUME_LEVEL), 100);
    // Long enough for the slowest change, the 3 s fade of the level's bed; the intro has stopped
    // and the menu has reached its volume well before.
    Run(3.1f);
    EXPECT_FALSE(m->ASMusic->isPlaying());
    EXPECT_FLOAT_EQ(m->ASMenu->volume, m->VolumeMenu);
    EXPECT_EQ(m->_currentAtmoAS.get(), m->_islandAtmoAS.get());
    EXPECT_FLOAT_EQ(m->_islandAtmoAS->volume, m->_beachBaseVolume);
    EXPECT_FLOAT_EQ(m->_beachMusicController->_trackA->volume, 1.0f);
}
