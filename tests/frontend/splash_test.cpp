// The splash screen and its one-time intro video, the overlays, the intro menu's skip and the
// closing sequence, played headless as the game builds them.
#include <vector>

#include "FrontEndFixture.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "engine/video/VideoPlayer.h"
#include "frontend/Blende.h"
#include "frontend/IntroMenu.h"
#include "frontend/SplashScreenControl.h"

namespace zem::testing {
namespace {

// Runs the splash scene, its video and several overlays frame by frame, checking cover opacity,
// sound volume, stored keys and the active scene at chosen moments. Open() loads the splash scene
// and fills the splash and video pointers that Cover() and the splash tests read, so it has to
// come first, and again after NewProcess(). Scene changes are recorded only once CountLoads() has
// run. The overlay, menu and trigger tests skip Open() and build their objects by hand in whatever
// scene they load.
class Splash : public FrontEndFixture {
  protected:
    // A failed ASSERT here leaves only this helper, not the calling test, which then goes on with
    // null pointers.
    void Open() {
        Load(scenes::kSplashScene);
        splash = GameObject::FindObjectOfType<SplashScreenControl>();
        ASSERT_NE(splash, nullptr);
        video = splash->_videoplayer.get();
        ASSERT_NE(video, nullptr);
        Frame();
    }
    // Scene loads seen since the fixture began counting.
    int Loads(const std::string& name) const {
        int n = 0;
        for (const std::string& s : loads_)
            if (s == name) ++n;
        return n;
    }
    void CountLoads() {
        // Compares the scene name at the end of each frame with the last one noted, so staying in
        // a scene adds one entry however many frames pass. A scene that reloads itself under the
        // same name is not counted again.
        watch_ = Engine::Get().AddSystem(FramePhase::EndFrame, [this] {
            const std::string now = Scene();
            if (loads_.empty() || loads_.back() != now) loads_.push_back(now);
        });
    }
    void TearDown() override {
        // The registered lambda captures this, so it must be gone before the fixture is destroyed.
        // An id of -1 means CountLoads() was never called.
        if (watch_ >= 0) Engine::Get().RemoveSystem(watch_);
        FrontEndFixture::TearDown();
    }
    float Cover() const { return splash->cg->alpha; }
    // The default of 1 makes a missing key read as an intro not yet seen.
    int StoredIntro() { return Saved()->GetIntegerForKey(Game::SHOW_INTRO_VIDEO, 1); }

    SplashScreenControl* splash = nullptr;
    VideoPlayer* video = nullptr;
    std::vector<std::string> loads_;
    int watch_ = -1;
};

TEST_F(Splash, TheFirstStartPlaysTheIntroOnceAndGoesOnToTheMap) {
    Open();
    EXPECT_EQ(Time::targetFrameRate, 60);
    EXPECT_TRUE(splash->_showintro);
    EXPECT_FALSE(Shown("ShowIntroBtn")) << "the tick is only offered once the intro was seen";
    EXPECT_FALSE(splash->videoShown());

    // The logo's time on screen ends in the start action: the cover closes over the logo,
    // stays shut and opens onto the playing video.
    ASSERT_TRUE(RunUntil([&] { return video->isPlaying(); }, 3.5f));
    // Times from the start of playback: at 0.5 s the cover is still shut, at 1.05 s the video is
    // showing behind it, and at 1.6 s the cover is fully open.
    Run(0.5f);
    EXPECT_NEAR(Cover(), 1.0f, 0.05f);
    EXPECT_FALSE(splash->videoShown());
    Run(0.55f);
    EXPECT_TRUE(splash->videoShown());
    Run(0.55f);
    EXPECT_FLOAT_EQ(Cover(), 0.0f);
    EXPECT_GT(video->frame(), 30) << "the picture moves on";

    // The end of the video: the record notes it at once, and the map loads behind the cover.
    ASSERT_TRUE(RunUntil([&] { return !video->isPlaying(); }, 17.0f));
    EXPECT_EQ(StoredIntro(), 0);
    EXPECT_TRUE(splash->gameStarted);
    // Still in the splash scene with the key already 0: the record is written before the map
    // loads, not as a result of it.
    EXPECT_EQ(Scene(), scenes::kSplashScene);
    ASSERT_TRUE(RunUntil([] { return Scene() == "Zem2_LevelSelect"; }, 1.0f));

    // The next start goes straight on, offering the tick, and never plays the video.
    NewProcess();
    Open();
    EXPECT_FALSE(splash->_showintro);
    EXPECT_TRUE(Shown("ShowIntroBtn"));
    EXPECT_FALSE(Shown("ShowIntroImage"));
    ASSERT_TRUE(RunUntil([] { return Scene() == "Zem2_LevelSelect"; }, 4.0f));
    EXPECT_EQ(StoredIntro(), 0);
}

TEST_F(Splash, SkippingFadesTheSoundAndClosesTheCoverThenTheMapLoads) {
    Open();
    Tap("StartArea");
    // Waits for a fully open cover, so that the closing fade measured below starts from 0.
    ASSERT_TRUE(RunUntil([&] { return splash->videoShown() && Cover() == 0.0f; }, 2.5f));
    Run(2.0f);
    const float volume = video->GetDirectAudioVolume(0);
    ASSERT_GT(volume, 0.9f);

    // A click on the video skips it (the skip control covers the whole screen).
    Click({540, 960});
    EXPECT_TRUE(splash->gameStarted);
    EXPECT_EQ(StoredIntro(), 0) << "skipped counts as seen, saved at once";
    Run(0.7f);
    // The sound fades over 1.4 s and the cover over 1.5 s, so after 0.7 s the volume is at half
    // and the cover at about 0.47.
    EXPECT_NEAR(video->GetDirectAudioVolume(0), volume * 0.5f, 0.08f);
    EXPECT_NEAR(Cover(), 0.7f / 1.5f, 0.05f);
    EXPECT_TRUE(video->isPlaying());
    // Brings the total to 1.45 s, between the end of the sound fade and the end of the cover fade.
    Run(0.75f);
    EXPECT_FALSE(video->isPlaying()) << "the sound is gone after 1.4 s and the video stopped";
    EXPECT_EQ(Scene(), scenes::kSplashScene);
    ASSERT_TRUE(RunUntil([] { return Scene() == "Zem2_LevelSelect"; }, 0.5f));
}

TEST_F(Splash, EscapeSkipsAndASecondSkipOrALateEndStartsNoSecondTransition) {
    Open();
    CountLoads();
    splash->LoadStartScene();
    ASSERT_TRUE(RunUntil([&] { return splash->videoShown(); }, 1.5f));
    Run(1.0f);
    Key(KeyCode::Escape);
    ASSERT_TRUE(splash->gameStarted);
    Run(0.3f);
    // About 0.2 by now (0.3 s of 1.5 s). A fade restarted by the later skips would drop below this
    // sample.
    const float cover = Cover();
    splash->StopIntroVideo();
    Key(KeyCode::Escape);
    // The end of the video arriving during the abort writes the key again, nothing more.
    Game::Get()->SetIntegerForKey(Game::SHOW_INTRO_VIDEO, 1);
    splash->EndReached(video);
    EXPECT_EQ(Game::Get()->GetIntegerForKey(Game::SHOW_INTRO_VIDEO, 1), 0);
    EXPECT_GT(Cover(), cover) << "one cover fade, still closing";
    ASSERT_TRUE(RunUntil([] { return Scene() == "Zem2_LevelSelect"; }, 2.0f));
    // Gives a second, delayed transition time to show up in the count.
    Run(1.0f);
    EXPECT_EQ(Loads("Zem2_LevelSelect"), 1);
}

TEST_F(Splash, ALaterStartCanShowTheIntroOnceMore) {
    Game::Get()->SetIntegerForKey(Game::SHOW_INTRO_VIDEO, 0);
    // The value has to be flushed before NewProcess() to be there for the next start.
    Game::Get()->flush();
    NewProcess();
    Open();
    // Ticking twice takes it back; three times it is on.
    for (bool on : {true, false, true}) {
        ASSERT_TRUE(Tap("ShowIntroBtn"));
        EXPECT_EQ(splash->_showintro, on);
        EXPECT_EQ(Shown("ShowIntroImage") != nullptr, on);
    }
    EXPECT_EQ(Game::Get()->GetIntegerForKey(Game::SHOW_INTRO_VIDEO, 1), 0) << "not stored";
    ASSERT_TRUE(RunUntil([&] { return video->isPlaying(); }, 3.5f));
    // Stored as unseen during playback, so the 0 below proves that the skip writes the key itself.
    Game::Get()->SetIntegerForKey(Game::SHOW_INTRO_VIDEO, 1);
    Run(2.0f);
    Key(KeyCode::Escape);
    EXPECT_EQ(StoredIntro(), 0) << "written 0 again";
    ASSERT_TRUE(RunUntil([] { return Scene() == "Zem2_LevelSelect"; }, 2.0f));
}

TEST_F(Splash, AnIntroThatCannotBeOpenedGoesOnToTheMapAndIsOfferedAgain) {
    Open();
    // Replaced after Open() but before the start action, so the failure comes when playback is
    // attempted.
    video->url = "no-such-intro.webm";
    Tap("StartArea");
    ASSERT_TRUE(RunUntil([] { return Scene() == "Zem2_LevelSelect"; }, 1.0f));
    EXPECT_EQ(StoredIntro(), 1);
}

TEST_F(Splash, TheOverlayFadesWithSmootherstepAndThenLetsTapsThrough) {
    Load(scenes::kSplashScene);
    GameObject* canvas = GameObject::Create("Overlay");
    canvas->AddComponent<Canvas>();
    auto* img = canvas->AddComponent<Image>();
    auto* blende = canvas->AddComponent<VBlende>();
    blende->Blende = img;
    blende->FromColor = {0.9f, 0.8f, 0.7f, 1.0f};
    blende->ToColor = {0.1f, 0.2f, 0.3f, 0.0f};
    // Called by hand once the fields are set, so the image takes FromColor before the first frame.
    blende->Awake();
    EXPECT_EQ(img->color, blende->FromColor);
    Frame();
    EXPECT_TRUE(img->raycastTarget);
    // Half way through the fade (after the delay) smootherstep is exactly one half.
    Run(blende->delay + blende->fadeTime * 0.5f);
    // Midway between the two colours: alpha is (1.0 + 0.0) / 2 and red is (0.9 + 0.1) / 2, both
    // 0.5.
    EXPECT_NEAR(img->color.a, 0.5f, 0.03f);
    EXPECT_NEAR(img->color.r, 0.5f, 0.03f);
    EXPECT_TRUE(img->raycastTarget);
    Run(blende->fadeTime * 0.5f + 0.05f);
    EXPECT_EQ(img->color, blende->ToColor);
    EXPECT_FALSE(img->raycastTarget);
}

TEST_F(Splash, TheIntroMenuSkipLoadsTheNextSceneOnce) {
    Load(scenes::LevelSceneName(3));
    GameObject* go = GameObject::Create("Skip");
    auto* skip = go->AddComponent<IntroUIMenu>();
    skip->Skip();
    // Both calls come before the next frame, while the old scene is still active.
    skip->Skip();
    Frame();
    // Looked up afresh, because the earlier pointer belongs to a component of the scene that was
    // left.
    skip = GameObject::FindObjectOfType<IntroUIMenu>();
    EXPECT_EQ(Scene(), scenes::LevelSceneName(4));
    EXPECT_EQ(skip, nullptr) << "the component went with its scene";
}

TEST_F(Splash, TheFinalSequenceIsSavedAtOnceAndFadesIntoTheClosingScene) {
    Load(scenes::LevelSceneName(60));
    GameObject* canvas = GameObject::Create("FinalCanvas");
    GameObject* blendeGo = GameObject::Create("FinalBlende");
    blendeGo->transform().SetParent(&canvas->transform(), false);
    canvas->AddComponent<Canvas>();
    auto* blende = blendeGo->AddComponent<Image>();
    blende->color = {0.2f, 0.3f, 0.4f, 0.0f};
    auto* final = canvas->AddComponent<FinalSequence>();
    final->blende = blende;
    Frame();
    // Reaching the end survives a kill.
    EXPECT_TRUE(Saved()->GetBoolForKey(Game::FINAL_SCENE_REACHED));

    final->StartSequence01();
    // Half of a 3 s fade, hence alpha 0.5. The next step reaches 3.05 s, where alpha must be
    // exactly 1.
    Run(1.5f);
    EXPECT_NEAR(blende->color.a, 0.5f, 0.03f);
    EXPECT_EQ(blende->color.r, 0.2f) << "the overlay keeps its colour";
    Run(1.55f);
    EXPECT_EQ(blende->color.a, 1.0f);
    // At 4.95 s the level is still active; the closing scene has to follow within the next 0.3 s,
    // about 5 s after the start.
    Run(1.9f);
    EXPECT_EQ(Scene(), scenes::LevelSceneName(60));
    ASSERT_TRUE(RunUntil([] { return Engine::Get().activeScene().buildIndex == 61; }, 0.3f));
}

TEST_F(Splash, TheBlendeTriggerRecoloursItsOverlay) {
    Load(scenes::LevelSceneName(1));
    GameObject* player = GameObject::FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    GameObject* go = GameObject::Create("BlendeTrigger");
    auto* img = go->AddComponent<Image>();
    auto* anim = go->AddComponent<Animator>();
    auto* trigger = go->AddComponent<ChangeBlendeTrigger>();
    trigger->_blende = img;
    trigger->_blendeAnim = anim;
    trigger->_newColor = {0.1f, 0.2f, 0.3f, 0.4f};
    // Calls the handler directly with the player's collider, so the test needs neither movement
    // nor a physics step.
    trigger->OnTriggerEnter(player->GetComponent<Collider>());
    EXPECT_EQ(img->color, trigger->_newColor);
    EXPECT_EQ(anim->speed, 0.5f);
}

}  // namespace
}  // namespace zem::testing
