// The achievements screen as a player uses it: every achievement with its state, keyboard and
// mouse, and nothing under it reacting while it is open.
#include "ServiceTestSupport.h"
#include "engine/ui/RectTransform.h"
#include "platform/AchievementsScreen.h"

using namespace zem;
using namespace zem::test;

namespace {

// What the game under the screen sees of the input.
class InputProbe : public Component {
    ZEM_COMPONENT(InputProbe)
  public:
    int escapes = 0, presses = 0, downs = 0;
    void Update() override {
        escapes += Input::GetKeyDown(KeyCode::Escape) ? 1 : 0;
        presses += Input::GetMouseButtonDown(0) ? 1 : 0;
        downs += Input::GetKeyDown(KeyCode::Down) ? 1 : 0;
    }
};

class ServiceScreen : public ServiceTest {
  protected:
    void SetUp() override {
        ServiceTest::SetUp();
        probe = GameObject::Create("Probe")->AddComponent<InputProbe>();
        service = Started();
        service->PostAchievement(GPGSIds::achievement_jump_upgrade, 100);
        service->PostAchievement(GPGSIds::achievement_release_the_portals, 40);
        Frames(2);
    }
    AchievementsScreen* Open() {
        service->ShowAchievements();
        Frames(1);
        return AchievementsScreen::Existing();
    }
    void Key(KeyCode k) {
        Input::FeedKeyDown(k);
        Input::FeedKeyUp(k);
        Frames(2);
    }
    Vector2 Centre(const char* name) {
        GameObject* go = GameObject::Find(name);
        EXPECT_TRUE(go) << name;
        Vector3 p = go ? RectTransform::Of(go).position() : Vector3{};
        return {p.x, p.y};
    }
    void Click(Vector2 at) {
        Input::FeedPointerDown(at);
        Frames(1);
        Input::FeedPointerUp(at);
        Frames(1);
    }
    InputProbe* probe = nullptr;
    GameCenterServices* service = nullptr;
};

}  // namespace

TEST_F(ServiceScreen, ItListsEveryAchievementWithItsProgress) {
    AchievementsScreen* s = Open();
    ASSERT_TRUE(s && s->isOpen());
    ASSERT_EQ(s->rows().size(), 17u);
    int unlocked = 0;
    for (int i = 0; i < 17; ++i) {
        const auto& row = s->rows()[i];
        EXPECT_FALSE(row.title.empty());
        EXPECT_FALSE(row.description.empty());
        if (row.id == "achievement_jump_upgrade") EXPECT_EQ(s->StatusText(i), "UNLOCKED");
        if (row.id == "achievement_release_the_portals") EXPECT_EQ(s->StatusText(i), "40 %");
        if (row.id == "achievement_mastermind") EXPECT_EQ(s->StatusText(i), "0 %");
        unlocked += row.unlocked ? 1 : 0;
    }
    EXPECT_EQ(unlocked, 1);
    // A tall screen shows most of the list; the rest is a scroll away.
    EXPECT_GE(s->visibleRows(), 8);
    EXPECT_LT(s->visibleRows(), 17);
}

TEST_F(ServiceScreen, TheKeyboardBrowsesAndClosesAndNothingUnderneathSeesIt) {
    AchievementsScreen* s = Open();
    ASSERT_TRUE(s);
    const int visible = s->visibleRows();
    for (int i = 0; i < visible; ++i) Key(KeyCode::Down);
    EXPECT_EQ(s->selected(), visible);
    EXPECT_EQ(s->firstVisible(), 1);  // scrolled to keep the selection in view
    EXPECT_TRUE(s->RowShown(visible));
    Key(KeyCode::End);
    EXPECT_EQ(s->selected(), 16);
    EXPECT_TRUE(s->RowShown(16));
    EXPECT_FALSE(s->RowShown(0));
    Key(KeyCode::PageUp);
    EXPECT_EQ(s->selected(), 16 - visible);
    Key(KeyCode::Home);
    EXPECT_EQ(s->firstVisible(), 0);
    Key(KeyCode::Tab);  // to the close button
    EXPECT_EQ(s->selected(), 17);
    Key(KeyCode::Return);
    EXPECT_FALSE(s->isOpen());
    EXPECT_EQ(probe->downs, 0);
    EXPECT_EQ(probe->escapes, 0);

    Open();
    Key(KeyCode::Escape);
    EXPECT_FALSE(s->isOpen());
    EXPECT_EQ(probe->escapes, 0);  // the back key closed the screen, nothing else
    Key(KeyCode::Escape);
    EXPECT_EQ(probe->escapes, 1);  // closed: the game has its back key again
}

TEST_F(ServiceScreen, TheMouseScrollsSelectsAndCloses) {
    AchievementsScreen* s = Open();
    ASSERT_TRUE(s);
    // A drag up by two rows' height shows two rows further down.
    const Vector2 from = Centre("AchievementsList");
    const float row = 156;  // a row's height: canvas units are pixels at 1080x1920
    Input::FeedPointerDown(from);
    Frames(1);
    Input::FeedPointerMove(from + Vector2{0, 2 * row});
    Frames(1);
    EXPECT_EQ(s->firstVisible(), 2);
    Input::FeedPointerUp(from + Vector2{0, 2 * row});
    Frames(1);
    // The wheel: one row per notch.
    Input::FeedScroll({0, 1});
    Frames(1);
    EXPECT_EQ(s->firstVisible(), 1);
    // A click on a row selects it.
    Click(Centre(("AchievementRow_" + s->rows()[3].id).c_str()));
    EXPECT_EQ(s->selected(), 3);
    EXPECT_TRUE(s->isOpen());
    EXPECT_EQ(probe->presses, 0);  // none of it reached the game
    Click(Centre("AchievementsClose"));
    EXPECT_FALSE(s->isOpen());
    EXPECT_EQ(probe->presses, 0);

    Open();
    Click({20, 20});  // outside the panel
    EXPECT_FALSE(s->isOpen());
}

TEST_F(ServiceScreen, ALandscapeWindowShowsThePanelWhole) {
    Screen::Set(1280, 720, 96);
    AchievementsScreen* s = Open();
    ASSERT_TRUE(s);
    auto corners = RectTransform::Of(GameObject::Find("AchievementsPanel")).GetWorldCorners();
    EXPECT_GE(corners[0].x, 0);
    EXPECT_GE(corners[0].y, 0);
    EXPECT_LE(corners[2].x, 1280);
    EXPECT_LE(corners[2].y, 720);
    EXPECT_GE(s->visibleRows(), 3);
    Key(KeyCode::End);
    EXPECT_TRUE(s->RowShown(16));
}
