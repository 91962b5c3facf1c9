// The classic level list: which page opens, the star total that shows and that opens pages,
// swiping one page at a time within the pages there are, the buttons blocked until the strip has
// settled, locked pages.
#include "HubFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/MenuFocus.h"
#include "progress/ClassicLevelSelect.h"

using namespace zem;
using namespace zem::testing;

namespace {

class ClassicList : public HubFixture {
  protected:
    void Open() {
        Engine::Get().LoadSceneImmediate("LevelSelectNew");
        input = LevelSelectInputController::Get();
        menu = LevelSelectMenu::Get();
        ASSERT_NE(input, nullptr);
        ASSERT_NE(menu, nullptr);
        Run(1.2f);  // the intro and the half second before swiping
    }
    float StripX() const { return input->HolderTransform->anchoredPosition.x; }
    // A horizontal drag of `px` screen pixels from the middle (negative: towards later pages).
    void Swipe(float px, bool release = true) {
        Input::FeedPointerDown({540, 900});
        Frame();
        for (int i = 1; i <= 4; ++i) {
            Input::FeedPointerMove({540 + px * static_cast<float>(i) / 4.0f, 900});
            Frame();
        }
        if (release) {
            Input::FeedPointerUp({540 + px, 900});
            Frame();
        }
    }
    LevelSelectInputController* input = nullptr;
    LevelSelectMenu* menu = nullptr;
};

void Stars(int level, int n) {
    Game::Get()->SetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, level), n);
}

}  // namespace

TEST(ClassicPages, PageOfTheLastPlayedLevelWithinThePagesThereAre) {
    struct Case {
        int level, pages, page;
    };
    const Case cases[] = {{0, 8, 0},  {1, 8, 0},  {10, 8, 0}, {11, 8, 1}, {60, 8, 5},
                          {61, 8, 6}, {80, 8, 7}, {80, 6, 5}, {99, 8, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(LevelSelectInputController::StageForLevel(c.level, c.pages), c.page) << c.level;
}

TEST_F(ClassicList, OneStarTotalShowsAndOpensPages) {
    for (int i = 1; i <= 10; ++i) Stars(i, 3);
    Stars(75, 3);  // a level past the map's sixty counts as well
    Stars(61, 2);
    Game::Get()->SetIntegerForKey(Game::LAST_PLAYED_LEVEL, 75);
    Open();
    EXPECT_EQ(menu->CollectedStarsText->text, "035 / 240");
    EXPECT_EQ(input->stageNumber, 7);
    // Page 2 needs 20 (open), page 3 needs 40: it shows what is missing and takes no taps.
    EXPECT_FALSE(menu->lockedImages[1]->gameObject()->activeSelf());
    ASSERT_TRUE(menu->lockedImages[2]->gameObject()->activeSelf());
    EXPECT_EQ(menu->lockedImages[2]->conditionText->text, "035 / 040");
    Transform* page3 = input->AllLevelButtonsHolder->transform().GetChild(2);
    for (Transform* c : page3->children())
        if (auto* b = c->gameObject()->GetComponent<Button>()) EXPECT_FALSE(b->interactable);
    // A button of a level without stars shows all three unreached.
    auto* first = input->AllLevelButtonsHolder->transform()
                      .GetChild(1)
                      ->GetChild(0)
                      ->gameObject()
                      ->GetComponent<LevelButton>();
    EXPECT_EQ(first->LevelNumber, 11);
    EXPECT_EQ(first->text->text, "11");
    EXPECT_EQ(first->star01->color, first->NotReachedColor);
    EXPECT_EQ(first->star03->color, first->NotReachedColor);
}

TEST_F(ClassicList, ASwipeTurnsOnePageAndStaysWithinThePages) {
    Game::Get()->SetIntegerForKey(Game::LAST_PLAYED_LEVEL, 25);  // page 2
    Open();
    ASSERT_EQ(input->stageNumber, 2);
    Swipe(-1000);  // a long drag towards later pages
    Run(0.5f);
    EXPECT_EQ(input->stageNumber, 3);
    EXPECT_FLOAT_EQ(StripX(), -3 * LevelSelectInputController::kPageWidth);
    // The page shown is usable, the one left behind is not.
    EXPECT_TRUE(input->PageGroup(3)->interactable);
    EXPECT_EQ(input->PageGroup(3)->alpha, 1.0f);
    EXPECT_FALSE(input->PageGroup(2)->interactable);
    for (int i = 0; i < 6; ++i) {
        Swipe(-1000);
        Run(0.5f);
    }
    EXPECT_EQ(input->stageNumber, 7);  // the last page there is
    EXPECT_FLOAT_EQ(StripX(), -7 * LevelSelectInputController::kPageWidth);
    for (int i = 0; i < 9; ++i) {
        Swipe(1000);
        Run(0.5f);
    }
    EXPECT_EQ(input->stageNumber, 0);
    EXPECT_FLOAT_EQ(StripX(), 0.0f);
}

TEST_F(ClassicList, ButtonsStayBlockedUntilTheStripHasSettled) {
    Open();
    Swipe(-300);
    EXPECT_TRUE(input->BlockerCatching());
    Run(0.25f);  // the indicator has arrived, the strip has not
    EXPECT_TRUE(input->BlockerCatching());
    Run(0.1f);
    EXPECT_FALSE(input->BlockerCatching());
    // A drag shorter than the threshold neither moves the strip nor blocks.
    const float x = StripX();
    Swipe(input->SWIPE_TRESHHOLD * 0.5f, false);
    EXPECT_FALSE(input->BlockerCatching());
    EXPECT_EQ(StripX(), x);
    Input::FeedPointerUp({540, 900});
    Frame();
}

TEST_F(ClassicList, TheShownPageIsUsableWhicheverComponentStartsFirst) {
    Game::Get()->SetIntegerForKey(Game::LAST_PLAYED_LEVEL, 15);
    Open();
    // The buttons' set-up running again after the controller keeps the shown page usable.
    auto* all = GameObject::FindObjectOfType<AllLevelButtons>();
    ASSERT_NE(all, nullptr);
    all->Awake();
    EXPECT_EQ(input->PageGroup(1)->alpha, 1.0f);
    EXPECT_TRUE(input->PageGroup(1)->interactable);
    EXPECT_EQ(input->PageGroup(0)->alpha, 0.5f);
}

TEST_F(ClassicList, ChoosingALevelLeavesOnceAndLoadsIt) {
    Open();
    auto* b = input->AllLevelButtonsHolder->transform()
                  .GetChild(0)
                  ->GetChild(2)
                  ->gameObject()
                  ->GetComponent<LevelButton>();
    b->StartLevel();
    b->StartLevel();
    EXPECT_TRUE(menu->leaving());
    Run(1.2f);
    EXPECT_EQ(Engine::Get().activeScene().buildIndex, 3);
}

// With keys or a controller alone: down walks the page's buttons in reading order from the back
// button at the top, the ring shows which has the focus, Confirm starts the focused level; left
// and right still turn the page, and the focus leaves the page turned away.
TEST_F(ClassicList, KeysAndControllersWalkThePageAndStartALevel) {
    Game::Get()->SetIntegerForKey(Game::PROGRESS_OVERALL, 3);
    Open();
    auto* focus = GameObject::FindObjectOfType<MenuFocus>();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->focused(), nullptr);
    EXPECT_FALSE(GameObject::Find("FocusRing"));
    auto level = [&] {
        Button* b = focus->focused();
        LevelButton* lb = b ? b->GetComponent<LevelButton>() : nullptr;
        return lb ? lb->LevelNumber : 0;
    };
    Key(KeyCode::Down);
    ASSERT_NE(focus->focused(), nullptr);
    EXPECT_EQ(focus->focused()->gameObject()->name, "BackBtn");
    EXPECT_TRUE(GameObject::Find("FocusRing")) << "the ring shows where the focus is";
    for (int expected : {1, 2, 3}) {
        Key(KeyCode::Down);
        EXPECT_EQ(level(), expected);
    }
    Key(KeyCode::Up);
    EXPECT_EQ(level(), 2);

    // The page turns away: the focus goes with it; back on the first page it starts again.
    Key(KeyCode::Right);
    Run(1.5f);
    EXPECT_EQ(level(), 0);
    Key(KeyCode::Left);
    Run(1.5f);
    Key(KeyCode::Down);
    Key(KeyCode::Down);
    EXPECT_EQ(level(), 1);

    // Confirm presses the focused level's button: level 1 starts.
    Key(KeyCode::Return);
    Run(1.5f);
    EXPECT_EQ(Engine::Get().activeScene().buildIndex, 1);
}
