// The credits: the fade, the roll to its end, the return on a tap or key, and the statistics
// they end with.
#include "FrontEndFixture.h"
#include "engine/input/Gamepad.h"
#include "frontend/AboutSceneControl.h"

namespace zem::testing {
namespace {

// Drives the credits screen through simulated time and checks its fade, its roll, the way back to
// the start scene and the statistics lines. Open() loads the scene and keeps the control, the rect
// of its holder and the position where the roll begins, so it has to run before Alpha() or any use
// of those pointers. The tests then advance the clock with Run() and compare alpha and position
// with the expected curve. The last test fills the player's record first, because the screen takes
// its numbers from there.
class Credits : public FrontEndFixture {
  protected:
    void Open() {
        Load("AboutScene");
        about = GameObject::FindObjectOfType<AboutSceneControl>();
        ASSERT_NE(about, nullptr);
        rect = &RectTransform::Of(about->Holder->gameObject());
        start = rect->anchoredPosition;
    }
    float Alpha() const { return about->Holder->alpha; }
    AboutSceneControl* about = nullptr;
    RectTransform* rect = nullptr;
    Vector2 start;
};

TEST_F(Credits, FadeInRollToTheEndAndATapReturnsToTheStartScene) {
    Open();
    Run(0.5f);
    EXPECT_NEAR(Alpha(), 0.5f, 0.03f) << "smoothstep at half time";
    Run(1.0f);
    EXPECT_EQ(Alpha(), 1.0f);
    EXPECT_EQ(rect->anchoredPosition, start) << "the roll waits 2 s";
    // 1.5 s have passed, so 0.5 s completes the 2 s wait and the rest is half the roll. A linear
    // move is then midway between start and _toPos.
    Run(0.5f + about->moveDuration * 0.5f);
    EXPECT_NEAR(rect->anchoredPosition.y, (start.y + about->_toPos.y) * 0.5f, 5.0f) << "linear";
    // The extra 0.1 s carries the clock past the end of the roll, so the next check can ask for
    // the exact end position.
    Run(about->moveDuration * 0.5f + 0.1f);
    EXPECT_EQ(rect->anchoredPosition, about->_toPos);
    EXPECT_GT(about->_toPos.y, start.y + 1000) << "the panel rolls up a long way";
    Run(3.0f);
    EXPECT_EQ(Scene(), "AboutScene") << "the end of the roll waits for the player";

    Click({540, 960});
    EXPECT_TRUE(about->backActive);
    Run(0.5f);
    EXPECT_NEAR(Alpha(), 0.5f, 0.03f);
    ASSERT_TRUE(RunUntil([] { return Scene() == "StartScene"; }, 0.7f));
}

TEST_F(Credits, AnEarlyTapEndsAtOnceAndASecondTapOrKeyDoesNothingMore) {
    Open();
    Frame();
    Click({100, 100});
    ASSERT_TRUE(about->backActive);
    Run(0.2f);
    Click({100, 100});
    Key(KeyCode::Escape);
    // Both fades write the alpha while they run; the fade-out has the last word.
    Run(0.55f);
    EXPECT_LT(Alpha(), 0.1f);
    ASSERT_TRUE(RunUntil([] { return Scene() == "StartScene"; }, 0.5f));
}

TEST_F(Credits, AKeyOnTheDesktopReturnsToo) {
    Open();
    Run(3.0f);
    Key(KeyCode::Space);
    EXPECT_TRUE(about->backActive);
    ASSERT_TRUE(RunUntil([] { return Scene() == "StartScene"; }, 1.5f));
}

// With a controller alone there is a way back too: any of its buttons.
TEST_F(Credits, AControllersButtonReturnsToo) {
    Open();
    Run(3.0f);
    Gamepad::FeedConnected(0, "Test pad");
    Gamepad::FeedButton(0, GamepadButton::B, true);
    Run(0.05f);
    // The button stays down for 0.05 s before its release, so that frames run while it is held.
    Gamepad::FeedButton(0, GamepadButton::B, false);
    EXPECT_TRUE(about->backActive);
    ASSERT_TRUE(RunUntil([] { return Scene() == "StartScene"; }, 1.5f));
    Gamepad::Clear();
}

TEST_F(Credits, TheStatisticsComeFromTheRecordAndAddNothingToIt) {
    Game* g = Game::Get();
    for (int n : {1, 2, 3, 17, 80}) g->SetBoolForKey(Game::Key000(Game::LEVEL_FINISHED, n), true);
    // A level stored as false has a key but is not finished, so the count below stays at 5.
    g->SetBoolForKey(Game::Key000(Game::LEVEL_FINISHED, 4), false);
    g->SetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, 1), 3);
    g->SetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, 2), 2);
    g->SetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, 80), 3);
    g->SetIntegerForKey(Game::BUDDY_FOUND_COUNT, 4);
    // 7509 seconds. The text drops the last 9 and pads the minutes: "2 h 05 min".
    g->SetIntegerForKey(Game::TOTAL_PLAY_TIME, 2 * 3600 + 5 * 60 + 9);
    Open();
    Frame();
    EXPECT_EQ(TextOf("LEVELS FINISHED value")->text, "5 / 80");
    EXPECT_EQ(TextOf("STARS value")->text, "8 / 240");
    EXPECT_EQ(TextOf("BUDDIES FOUND value")->text, "4");
    EXPECT_EQ(TextOf("TIME PLAYED value")->text, "2 h 05 min");
    // Counted after the scene has opened, so that a key added by Read() alone would change the
    // sum.
    const auto keys = g->UserDataInt->size() + g->UserDataBool->size();
    EXPECT_EQ(StatsManagerControl::Read().stars, 8);
    EXPECT_EQ(g->UserDataInt->size() + g->UserDataBool->size(), keys) << "reading stores nothing";
    struct Case {
        int seconds;
        const char* text;
    };
    // The cases sit on both sides of each change of unit: seconds up to 59, minutes up to 3599,
    // then hours with two-digit minutes.
    for (const Case& c : {Case{0, "0 s"}, Case{59, "59 s"}, Case{60, "1 min"}, Case{3599, "59 min"},
                          Case{3600, "1 h 00 min"}})
        EXPECT_EQ(StatsManagerControl::PlayTime(c.seconds), c.text);
}

}  // namespace
}  // namespace zem::testing
