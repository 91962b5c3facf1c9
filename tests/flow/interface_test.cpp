// The in-level interface's look: the drawn icons, finger-sized buttons at any screen density,
// pressed and disabled states, the counter's plate showing with the counter.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "engine/render/Texture.h"
#include "engine/ui/UI.h"
#include "flow/ButtonLook.h"
#include "flow/InterfaceIcons.h"
#include "flow/StepCounter.h"
#include "scenes/LevelPrefabs.h"

using namespace zem;
using namespace zem::testing;

namespace {

// Each icon is reduced to a list of alpha bytes, and the lists gathered so far are kept so that a
// new icon can be held against them.
TEST(InterfaceIcons, EveryIconHasInkInsideItsSquareAndNoTwoAreAlike) {
    const InterfaceIcon all[] = {InterfaceIcon::Back,     InterfaceIcon::Restart,
                                 InterfaceIcon::Undo,     InterfaceIcon::Settings,
                                 InterfaceIcon::Next,     InterfaceIcon::LevelList,
                                 InterfaceIcon::Close,    InterfaceIcon::Star,
                                 InterfaceIcon::StarSlot, InterfaceIcon::Hint};
    constexpr int n = 64;
    std::vector<std::vector<uint8_t>> alphas;
    for (InterfaceIcon icon : all) {
        auto tex = icons::Texture(icon, n);
        ASSERT_EQ(tex->width(), n);
        std::vector<uint8_t> a;
        int ink = 0, edge = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // The loop counts rows from the top, so y = 0 reads texture row 63. The checks
                // below would come out the same unflipped, since the margin is symmetric and all
                // the icons are read the same way.
                const Color c = tex->GetPixel(x, n - 1 - y);  // y from the bottom
                EXPECT_EQ(c.r, 1.0f);
                const auto v = static_cast<uint8_t>(std::lround(c.a * 255));
                a.push_back(v);
                // Ink needs more than half alpha, while a border pixel counts with any alpha above
                // zero, so even a faint smoothed edge within three pixels of the side fails the
                // icon.
                ink += v > 127;
                const bool border = x < 3 || y < 3 || x >= n - 3 || y >= n - 3;
                edge += border && v > 0;
            }
        // Of the 4096 pixels, 205 to 2252 must be ink: enough to be seen, too few to be a filled
        // block.
        const float share = static_cast<float>(ink) / (n * n);
        EXPECT_GT(share, 0.05f) << static_cast<int>(icon);
        EXPECT_LT(share, 0.55f) << static_cast<int>(icon);
        EXPECT_EQ(edge, 0) << "icon " << static_cast<int>(icon) << " runs off its square";
        // Checking against the earlier icons only still covers each pair once. Only identical
        // masks fail; one differing pixel is enough to pass. The move has to come after this loop,
        // as it empties the list.
        for (const auto& other : alphas) EXPECT_NE(a, other) << static_cast<int>(icon);
        alphas.push_back(std::move(a));
    }
}

// The arguments are the layout's size in canvas units, the least size in millimetres, the dpi and
// the pixels per canvas unit. The result is the larger of the layout's size and the millimetres
// turned into canvas units: 9 / 25.4 * 400 is 141.7 px, and divided by 0.667 that is 212.5. At 96
// dpi it is 34 px, or 68 units, so 170 wins.
TEST(ButtonLook, TouchSizeKeepsNineMillimetres) {
    struct Case {
        float dpi, canvasScale, expected;
    };
    const Case cases[] = {
        {440, 1.0f, 170},       // 9 mm is 156 px: the layout's 170 stays
        {400, 0.667f, 212.5f},  // a dense small phone: 142 px needs 212.5 canvas units
        {96, 0.5f, 170},        // a desktop window
        {0, 1.0f, 170},         // no dpi known: the layout as it is
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ButtonLook::TouchSize(170, 9, c.dpi, c.canvasScale), c.expected, 0.5f) << c.dpi;
}

class InterfaceTest : public LevelFixture {
  protected:
    static constexpr const char* kLevel = "stars 2 4\nboard\nF\n#\nS\nend\n";
    // Corners 0 and 2 are opposite ones, bottom left and top right, so their difference is the
    // size. A missing object fails the test but returns an empty rectangle, because a fatal
    // assertion can't be used in a function that returns a value.
    Rect ScreenRect(const char* name) {
        GameObject* go = GameObject::Find(name);
        EXPECT_NE(go, nullptr) << name;
        if (!go) return {};
        const auto c = RectTransform::Of(go).GetWorldCorners();
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }
};

TEST_F(InterfaceTest, ButtonsAreAtLeastNineMillimetresOnEveryScreen) {
    struct Case {
        int w, h;
        float dpi;
    };
    const Case screens[] = {{1080, 1920, 440}, {720, 1280, 400}, {1920, 1080, 160}, {540, 960, 96}};
    for (const Case& s : screens) {
        // Each screen starts from a reset engine, and its size and density are set before the
        // level loads, so the interface is built for that screen and not resized from the last
        // one.
        Engine::Reset();
        scenes::InstallBuildList();
        Screen::Set(s.w, s.h, s.dpi);
        Load(kLevel);
        Run(0.2f);
        // 25.4 mm make an inch: 440 dpi asks for 155.9 px, 96 dpi for 34. The check below allows
        // half a pixel for rounding.
        const float minPx = 9 / 25.4f * s.dpi;
        for (const char* name : {"LevelSelectBtn", "ReloadBtn"}) {
            const Rect r = ScreenRect(name);
            EXPECT_GE(std::min(r.width, r.height), minPx - 0.5f)
                << name << " at " << s.w << "x" << s.h << " " << s.dpi << " dpi";
            EXPECT_GE(r.xMin(), 0) << name;
            EXPECT_LE(r.xMax(), s.w) << name;
            EXPECT_LE(r.yMax(), s.h) << name;
        }
    }
}

TEST_F(InterfaceTest, VeryTallScreensScaleTheInterfaceWithTheHeight) {
    Screen::Set(1080, 2340, 440);
    Load(kLevel);
    auto* scaler = GameObject::Find("IngameGUI")->GetComponent<CanvasScaler>();
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 0.8f);
    // The framing reckons with the interface as it is drawn there.
    const auto insets = scenes::LevelInterfaceInsets(1080, 2340);
    const Rect levelPlate = ScreenRect("LevelPlate");
    // Screen y runs upwards, so 2340 minus the plate's yMin is the distance from the top of the
    // screen down to the plate's lower edge.
    EXPECT_GE(insets.top, 2340 - levelPlate.yMin()) << "the top band covers the level number";
}

TEST_F(InterfaceTest, PressedButtonsDipAndDisabledOnesFadeTheirIcon) {
    Load(kLevel);
    auto* reload = GameObject::Find("ReloadBtn")->GetComponent<Button>();
    auto* icon = GameObject::Find("ReloadBtnIcon")->GetComponent<Image>();
    // The icon's own alpha is the measure for both the fade and the return, so the test holds for
    // an ink that isn't fully opaque.
    const float inkAlpha = icon->color.a;
    const Vector3 centre = RectTransform::Of(reload->gameObject()).position();

    // Fed input and changed flags show up only once frames have run, hence a Run before each group
    // of checks.
    Input::FeedPointerDown({centre.x, centre.y});
    Run(0.3f);
    EXPECT_EQ(reload->currentSelectionState(), Selectable::SelectionState::Pressed);
    EXPECT_LT(reload->transform().localScale().x, 0.95f);
    auto* face = GameObject::Find("ReloadBtnFace")->GetComponent<Image>();
    EXPECT_LT(face->tint().r, 0.9f) << "the face darkens while pressed";
    Input::FeedPointerMove({10, 10});  // slide off: no click
    Input::FeedPointerUp({10, 10});
    Run(0.3f);
    // An exact 1 means the release has to be finished within the 0.3 seconds, not just under way.
    EXPECT_FLOAT_EQ(reload->transform().localScale().x, 1.0f);

    reload->interactable = false;
    Run(0.1f);
    EXPECT_EQ(reload->currentSelectionState(), Selectable::SelectionState::Disabled);
    EXPECT_LT(icon->color.a, inkAlpha * 0.5f);
    reload->interactable = true;
    Run(0.1f);
    EXPECT_FLOAT_EQ(icon->color.a, inkAlpha);
}

TEST_F(InterfaceTest, TheCounterPlateShowsOnlyWithTheCounter) {
    Load(kLevel);  // a level never finished: no counter
    auto* plate = GameObject::Find("StepCounterPlate")->GetComponent<Image>();
    auto* counter = GameObject::Find("StepCounter")->GetComponent<Text>();
    EXPECT_FALSE(counter->enabled());
    EXPECT_FALSE(plate->enabled());

    Game::Get()->SetBoolForKey(Game::Key000(Game::LEVEL_FINISHED, 7), true);  // replaying it
    Load(kLevel);
    // The second load builds the scene anew, so the pointers taken from the first one must not be
    // used any more.
    plate = GameObject::Find("StepCounterPlate")->GetComponent<Image>();
    counter = GameObject::Find("StepCounter")->GetComponent<Text>();
    EXPECT_TRUE(counter->enabled());
    EXPECT_TRUE(plate->enabled());
    StepCounter::instance->HideStars(0);
    // The plate follows the counter while frames run, so it is checked after a short run and not
    // straight after the call.
    Run(0.1f);
    EXPECT_FALSE(plate->enabled());
}

TEST_F(InterfaceTest, OnLandscapeTheLevelNumberStandsBesideTheCounterOrAloneInTheMiddle) {
    Screen::Set(1280, 720, 96);
    // The plate is measured afresh at each call, since it moves as the counter comes and goes. The
    // middle of a 1280 wide screen is 640.
    auto levelX = [this] {
        const Rect r = ScreenRect("LevelPlate");
        return r.x + r.width / 2;
    };
    Load(kLevel);  // never finished: no counter
    Run(0.1f);
    EXPECT_NEAR(levelX(), 640, 1) << "alone, in the middle";

    Game::Get()->SetBoolForKey(Game::Key000(Game::LEVEL_FINISHED, 7), true);
    Load(kLevel);
    Run(0.1f);
    const Rect counter = ScreenRect("StepCounterPlate");
    // The number's centre is held against the left edge of the counter's plate, which asks for
    // more than comparing the two centres.
    EXPECT_LT(levelX(), counter.x) << "beside the counter, on its left";
    StepCounter::instance->HideStars(0);  // the counter goes: the number closes up
    Run(0.1f);
    EXPECT_NEAR(levelX(), 640, 1);
}

}  // namespace
