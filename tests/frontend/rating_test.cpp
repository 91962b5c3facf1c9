// The rating board, the rating prompts of the levels, and sharing from the secret share field
// and the settings: played headless as a player meets them.
#include <fstream>

#include "FrontEndFixture.h"
#include "audio/MusicManagerControl.h"
#include "board/TouchControl.h"
#include "engine/audio/AudioSource.h"
#include "engine/io/Files.h"
#include "engine/physics/Collider.h"
#include "engine/render/Texture.h"
#include "frontend/Rating.h"
#include "frontend/ShareCubeControl.h"
#include "platform/CloudFolderStore.h"
#include "platform/Links.h"
#include "platform/MenuFocus.h"
#include "platform/NativeFacebook.h"
#include "platform/ShareSheet.h"

namespace zem::testing {
namespace {

// Plays the rating board and the rating prompts in the levels, and in a second fixture the sharing
// panel and its pictures. OpenBoard() loads the board and waits until the character takes input;
// Step() then walks it one move at a time, which is how walls are cleared and the cube is reached.
// Clearing the walls raises the cube, its field opens the panel, and the panel's buttons open a
// link or go on to the last level. The log, the clipboard, the saved record and the cloud store
// serve as evidence of what happened outside the scene.
class Rating : public FrontEndFixture {
  protected:
    void OpenBoard() {
        Load("RateScene");
        manager = GameObject::FindObjectOfType<RateManager>();
        menu = GameObject::FindObjectOfType<RateMenu>();
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(menu, nullptr);
        touch = GameObject::FindWithTag("Player")->GetComponent<TouchControl>();
        ASSERT_TRUE(RunUntil([&] { return touch->touchEnabled; }, 5.0f));
    }
    // One step with the arrow keys, waiting until the character takes input again.
    void Step(KeyCode k) {
        // A key sent while the character is still rolling would upset the route, so the wait
        // belongs to the step. The short run after it gives the field that was reached time to
        // react.
        Key(k);
        ASSERT_TRUE(RunUntil([&] { return touch->touchEnabled; }, 3.0f));
        Run(0.05f);
    }
    int WallsStanding() const {
        int n = 0;
        // A wall counts while it exists and is active, so both a destroyed and a hidden wall are
        // cleared.
        for (const auto& w : manager->walls) n += w && w->activeSelf();
        return n;
    }
    RateManager* manager = nullptr;
    RateMenu* menu = nullptr;
    TouchControl* touch = nullptr;
};

TEST_F(Rating, ClearingTheWallsRaisesTheCubeAndItsFieldOpensThePanel) {
    // Stored before the board opens; CONTINUE at the end of the test has to lead to this level.
    Game::Get()->SetIntegerForKey(Game::LAST_PLAYED_LEVEL, 7);
    OpenBoard();
    ASSERT_EQ(WallsStanding(), 3);
    Transform* cube = manager->RateCube.get();
    const float below = cube->localPosition().y;
    EXPECT_LT(below, -1.0f) << "the cube waits under the board";

    // The middle wall from the middle destroyer, then the left one, then the right one.
    using K = KeyCode;
    // Taken as one field a step from (0, 0), this ends at (0, 2). The next route leads by (-2, 2)
    // down and back up, the third by (2, 2) in the same way. The routes build on each other, so a
    // changed step shifts the later ones.
    for (K k : {K::Up, K::Up}) Step(k);
    EXPECT_EQ(WallsStanding(), 2);
    for (K k : {K::Left, K::Left, K::Down, K::Up}) Step(k);
    EXPECT_EQ(WallsStanding(), 1);
    // Two walls of three are not enough: the cube neither becomes ready nor moves.
    EXPECT_FALSE(manager->readyToBeActivated);
    EXPECT_EQ(cube->localPosition().y, below);
    const size_t sounds = AudioEngine::Recorded().size();
    for (K k : {K::Right, K::Right, K::Right, K::Right, K::Down, K::Up}) Step(k);
    EXPECT_EQ(WallsStanding(), 0);
    EXPECT_TRUE(manager->readyToBeActivated);
    EXPECT_GT(AudioEngine::Recorded().size(), sounds);
    Run(1.0f);
    // Heights are negative, so "greater" means nearer to the board. A sine ease has covered about
    // 0.71 at half time: from -2 the cube would be at -0.59, above the -1 asked for.
    EXPECT_GT(cube->localPosition().y, below * 0.5f) << "sin ease: past half way at half time";
    EXPECT_LT(cube->localPosition().y, 0.0f);
    Run(1.1f);
    EXPECT_EQ(cube->localPosition().y, 0.0f);

    // On to the cube: the panel fades in and takes taps.
    for (K k : {K::Left, K::Left, K::Up, K::Up}) Step(k);
    EXPECT_EQ(menu->Holder->alpha, 0.0f);
    // Key() and not Step(): the wait here is for the panel's alpha, not for the character to take
    // input again.
    Key(K::Up);
    ASSERT_TRUE(RunUntil([&] { return menu->Holder->alpha > 0; }, 1.0f));
    EXPECT_TRUE(menu->Holder->blocksRaycasts);
    Run(0.55f);
    EXPECT_EQ(menu->Holder->alpha, 1.0f);

    // Without a mouse: the page keys (a controller's shoulder buttons) walk the panel's buttons.
    auto* focus = GameObject::FindObjectOfType<MenuFocus>();
    ASSERT_NE(focus, nullptr);
    auto focused = [&] { return focus->focused() ? focus->focused()->gameObject()->name : ""; };
    Key(K::PageDown);
    EXPECT_EQ(focused(), "RateBtn");
    Key(K::PageDown);
    EXPECT_EQ(focused(), "ContinueBtn");

    // Cleared so that the link found below can only come from this tap.
    Log::Clear();
    ASSERT_TRUE(Tap("RateBtn"));
    EXPECT_TRUE(Log::Contains("Open link: " + Links::Address(Links::Page::StorePage)));
    Key(K::Return);  // Confirm presses the focused CONTINUE
    // Together with the 0.4 s limit below this places the change of scene between 1.5 and 1.9 s
    // after the key.
    Run(1.5f);
    EXPECT_EQ(Scene(), "RateScene");
    ASSERT_TRUE(RunUntil([] { return Scene() == scenes::LevelSceneName(7); }, 0.4f))
        << "the player goes on with the last level";
}

TEST_F(Rating, EnteringTheTriggerWhileThePanelFadesInDoesNotRestartIt) {
    OpenBoard();
    auto* trigger = GameObject::FindObjectOfType<RateTrigger>();
    ASSERT_NE(trigger, nullptr);
    Collider* body = GameObject::FindWithTag("Player")->GetComponent<Collider>();
    // The trigger is called directly with the player's collider, so the moment of the second entry
    // can be set exactly.
    trigger->OnTriggerEnter(body);
    Run(0.25f);
    const float partly = menu->Holder->alpha;
    ASSERT_GT(partly, 0.0f);
    ASSERT_LT(partly, 1.0f);
    trigger->OnTriggerEnter(body);
    Frame();
    // A restarted fade would begin again at 0 and be below the earlier value after one frame.
    EXPECT_GT(menu->Holder->alpha, partly);
    Run(0.3f);
    EXPECT_EQ(menu->Holder->alpha, 1.0f);
}

TEST_F(Rating, TheLevelsAskAtThreeMomentsEachOnceAndTheBoardEveryTime) {
    struct Moment {
        int level;
        std::string_view flag;
    };
    const Moment moments[] = {{16, Game::ASK_FOR_RATE_FIRST},
                              {31, Game::ASK_FOR_RATE_SECOND},
                              {46, Game::ASK_FOR_RATE_THIRD}};
    // A prompt shows itself headless by one fixed log line, so counting these lines counts the
    // prompts since the last Log::Clear().
    auto asked = [] {
        int n = 0;
        for (const std::string& l : Log::Lines()) n += l == NativeFacebook::kNotImplemented;
        return n;
    };
    Log::Clear();
    Load(scenes::LevelSceneName(15));
    Run(0.1f);
    EXPECT_EQ(asked(), 0);
    for (const Moment& m : moments) {
        // The second visit finds the flag stored by the first and has to stay silent.
        for (int visit = 0; visit < 2; ++visit) {
            Load(scenes::LevelSceneName(m.level));
            Run(0.1f);
        }
        EXPECT_TRUE(Saved()->GetBoolForKey(m.flag)) << m.level;
        EXPECT_EQ(NativeCloudStorage::store()->Get(std::string(m.flag)).value_or(""), "True");
    }
    EXPECT_EQ(asked(), 3) << "each moment once";
    // A prompt of another number asks nothing; the board asks at every visit.
    GameObject::Create("Odd")->AddComponent<AskForRate>()->time = 4;
    Run(0.1f);
    EXPECT_EQ(asked(), 3);
    for (int visit = 0; visit < 2; ++visit) {
        Load("RateScene");
        Run(0.1f);
    }
    // Three prompts from the levels and two from the board. The board stores nothing that would
    // stop the second one.
    EXPECT_EQ(asked(), 5);
    // A reset clears the flags: the first moment asks again.
    Game::ResetSequence();
    Load(scenes::LevelSceneName(16));
    Run(0.1f);
    EXPECT_EQ(asked(), 6);
}

// ---------------------------------------------------------------- sharing

class Sharing : public FrontEndFixture {
  protected:
    // Level 20 carries the share field a step off its way.
    void OpenLevel() {
        Load(scenes::LevelSceneName(20));
        field = GameObject::FindObjectOfType<ShareCubeControl>();
        ASSERT_NE(field, nullptr);
        touch = GameObject::FindWithTag("Player")->GetComponent<TouchControl>();
        ASSERT_TRUE(RunUntil([&] { return touch->touchEnabled; }, 6.0f));
    }
    ShareCubeControl* field = nullptr;
    TouchControl* touch = nullptr;
};

TEST_F(Sharing, TheSecretFieldIsKeptAtOnceAndSharesARealPictureWithTheHashtag) {
    OpenLevel();
    EXPECT_FALSE(field->emitter->activeSelf());
    EXPECT_EQ(field->gameObject()->tag, "ShareCube");
    // Landing on the field, as the character's check of the ground brings it.
    field->activate();
    EXPECT_TRUE(field->emitter->activeSelf());
    // Read from the saved file before any frame has run, so the find is not waiting for a later
    // save.
    EXPECT_TRUE(Saved()->GetBoolForKey(Game::SECRET_SHARE_FOUND)) << "survives a kill";
    EXPECT_EQ(NativeCloudStorage::store()->Get("se_sh_fo").value_or(""), "True");
    Run(0.55f);
    EXPECT_EQ(field->Holder->alpha, 1.0f);

    ASSERT_TRUE(Tap("ShareYes"));
    EXPECT_FALSE(field->Holder->blocksRaycasts) << "the panel lets go at once";
    // Time for the picture to be written; the share follows when the file is there.
    Run(0.2f);
    NativeShare* share = field->share.get();
    const std::string target = share->Target();
    EXPECT_EQ(target, Paths::DataDir() + "/Screenshots/screenshot.png");
    ASSERT_EQ(share->lastSharedImage, target);
    EXPECT_EQ(Clipboard::GetText(), "#zemthegame\n" + target);
    EXPECT_NE(ScreenNotice::current().find(target), std::string::npos) << ScreenNotice::current();
    EXPECT_TRUE(Log::Contains("Screenshot path: " + target));
    // A real picture: the game's share picture, as a PNG that reads back.
    auto bytes = Files::ReadAllBytes(target);
    ASSERT_TRUE(bytes && bytes->size() > 1000);
    // A PNG file starts with one byte that is not text, followed by the letters "PNG", so the
    // comparison skips the first byte.
    EXPECT_EQ(std::string(bytes->begin() + 1, bytes->begin() + 4), "PNG");
    auto picture = Texture2D::LoadPNG(target);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 540);
    EXPECT_EQ(picture->height(), 960);
    // 1.5 s after the tap: the 1 s wait and then the fade.
    Run(1.3f);
    EXPECT_EQ(field->Holder->alpha, 0.0f) << "the panel fades 1 s later";

    // A second share finds the picture there and shares at once.
    const int before = share->shares;
    // No frame runs between the call and the check, so the count has to rise within the call
    // itself.
    share->ShareScreenshotOnAndroid();
    EXPECT_EQ(share->shares, before + 1);
}

TEST_F(Sharing, LaterClosesThePanelAndPutsTheSparklesOut) {
    OpenLevel();
    field->activate();
    Run(0.55f);
    ASSERT_TRUE(Tap("ShareLater"));
    EXPECT_FALSE(field->emitter->activeSelf());
    Run(0.3f);
    EXPECT_EQ(field->Holder->alpha, 0.0f);
    EXPECT_EQ(field->share->shares, 0);
}

TEST_F(Sharing, APictureThatCannotBeWrittenIsToldAndNothingWaitsForIt) {
    OpenLevel();
    // A file where the folder should be.
    std::ofstream(Paths::DataDir() + "/Screenshots") << "not a folder";
    NativeShare* share = field->share.get();
    share->ShareScreenshotOnAndroid();
    Run(0.2f);
    EXPECT_EQ(share->shares, 0);
    EXPECT_EQ(ScreenNotice::current(),
              LocalizationStrings::LocalizeString("The picture could not be saved."));
}

TEST_F(Sharing, TheCaptureToolNamesItsFileAfterTheLevelAndHidesItsButton) {
    // Levels are padded to two digits: 7 becomes 07 and 61 stays as it is.
    EXPECT_EQ(Screenshot::FileFor(7), Paths::DataDir() + "/screenshot_Level_07.png");
    EXPECT_EQ(Screenshot::FileFor(61), Paths::DataDir() + "/screenshot_Level_61.png");
    Load(scenes::LevelSceneName(7));
    GameObject* button = GameObject::Create("CaptureBtn");
    auto* tool = GameObject::Create("Capture")->AddComponent<Screenshot>();
    tool->_screenshotBtnGO = button;
    // The suffix comes from the loaded level and not from the argument, as the next check shows.
    tool->TakeScreenshot("unused");
    EXPECT_EQ(tool->_realSuffix, "Level_07");
    EXPECT_FALSE(button->activeSelf());
    // Still hidden at 1.9 s and back at 2.1 s, which brackets a wait of about 2 s.
    Run(1.9f);
    EXPECT_FALSE(button->activeSelf());
    Run(0.2f);
    EXPECT_TRUE(button->activeSelf());
}

}  // namespace
}  // namespace zem::testing
