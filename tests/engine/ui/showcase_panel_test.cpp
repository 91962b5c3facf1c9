/*
 * Builds the showcase panel at several screen sizes and compares what is on screen with the
 * reference rectangles, text and colour that the scene declares. ExpectRect scales a reference
 * rectangle to the screen in use, and the last test clicks the real button and reads the log for
 * its effect.
 */
#include "UiTestSupport.h"
#include "scenes/Showcase.h"
#include "scenes/ShowcaseUI.h"

using namespace zem;
using namespace zem::uitest;
namespace sc = zem::scenes::showcase;

namespace {
void ExpectRect(std::optional<Rect> got, Rect want, float scale) {
    // A missing object ends this helper here, before the empty optional is read; the calling test
    // goes on.
    ASSERT_TRUE(got.has_value());
    EXPECT_NEAR(got->x, want.x * scale, 1e-2f);
    EXPECT_NEAR(got->y, want.y * scale, 1e-2f);
    EXPECT_NEAR(got->width, want.width * scale, 1e-2f);
    EXPECT_NEAR(got->height, want.height * scale, 1e-2f);
}
}  // namespace

TEST_F(UiTest, ShowcasePanelCoversItsReferenceRects) {
    for (float scale : {1.0f, 0.5f}) {
        // Removes the panel of the previous pass, so the lookups by name find the new one.
        Engine::Reset();
        Screen::Set(static_cast<int>(1080 * scale), static_cast<int>(1920 * scale), 440);
        scenes::BuildShowcasePanel();
        ExpectRect(scenes::ShowcaseScreenRect("ShowcasePanel"), sc::kPanelRect, scale);
        ExpectRect(scenes::ShowcaseScreenRect("ShowcaseText"), sc::kTextRect, scale);
        ExpectRect(scenes::ShowcaseScreenRect(sc::kButtonName), sc::kButtonRect, scale);
        Text* t = GameObject::Find("ShowcaseText")->GetComponent<Text>();
        EXPECT_EQ(t->text, sc::kPanelText);
        EXPECT_EQ(t->color, sc::kTextColor);
        EXPECT_EQ(t->Layout().lines.size(), 1u);  // the title fits its rectangle
        EXPECT_EQ(t->Layout().missingGlyphs, 0);
    }
    EXPECT_FALSE(scenes::ShowcaseScreenRect("NoSuchObject").has_value());
}

TEST_F(UiTest, ShowcasePanelStaysOnScreenInLandscape) {
    Screen::Set(1920, 1080, 96);
    scenes::BuildShowcasePanel();
    auto r = scenes::ShowcaseScreenRect("ShowcasePanel");
    ASSERT_TRUE(r.has_value());
    EXPECT_GE(r->x, 0);
    EXPECT_LE(r->xMax(), 1920);
    EXPECT_GE(r->y, 0);
    // Here y counts upwards, so yMax is the top edge: 1080 - 60 = 1020.
    EXPECT_NEAR(r->yMax(), 1080 - 60, 1e-2f);  // hangs from the top edge
}

TEST_F(UiTest, ShowcaseButtonLogsItsClick) {
    scenes::BuildShowcasePanel();
    Frame();
    Vector2 c = sc::kButtonRect.center();  // reference screen: units are pixels
    Log::Clear();
    Click(c);
    int hits = 0;
    // Adds 1 for a line that matches exactly.
    for (const std::string& line : Log::Lines()) hits += line == "ShowcaseButton clicked";
    EXPECT_EQ(hits, 1);
    Click({c.x, sc::kPanelRect.y - 50});  // below the panel
    hits = 0;
    for (const std::string& line : Log::Lines()) hits += line == "ShowcaseButton clicked";
    // The log was not cleared in between, so a count still at 1 means the second click added no
    // line.
    EXPECT_EQ(hits, 1);
}
