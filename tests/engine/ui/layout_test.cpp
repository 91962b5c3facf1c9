/*
 * Checks where rectangles land on the screen, how the canvas scale follows the screen size, and in
 * which order canvases are drawn. Layout tests put elements under a canvas, set anchors, pivot,
 * position and size, and compare the resulting screen corners. Those queries are made straight
 * after the changes, without a layout pass; the cached layout and the draw passes, in contrast,
 * are read only after a forced update. Unless a test sets another screen, the scale is 1 and one
 * canvas unit is one pixel.
 */
#include <cmath>

#include "UiTestSupport.h"

using namespace zem;
using namespace zem::uitest;

namespace {

// Inputs of one element and the corners they should give. Anchors and pivot are fractions, of the
// parent and of the element itself, with (0, 0) at the bottom left; position and size are in
// canvas units.
struct LayoutCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vector2 bottomLeft, topRight;  // expected screen corners on the 1080x1920 canvas
};

class RectLayoutTest : public UiTest, public ::testing::WithParamInterface<LayoutCase> {};

}  // namespace

TEST_P(RectLayoutTest, CornersOnTheReferenceScreen) {
    const LayoutCase& c = GetParam();
    Canvas* canvas = DefaultControls::CreateCanvas("Canvas");
    RectTransform& rt = RectTransform::Of(Child(canvas->gameObject(), "E"));
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.anchoredPosition;
    rt.sizeDelta = c.sizeDelta;
    ExpectCorners(rt, c.bottomLeft, c.topRight);
    // The layout pass caches the same result the direct query computes.
    Canvas::ForceUpdateCanvases();
    const RectLayout& l = rt.cachedLayout();
    // The cached rectangle is in the element's own space, so its corner has to go through the
    // matrix before it can be compared with the screen.
    Vector3 bl = l.localToScreen.MultiplyPoint3x4({l.rect.xMin(), l.rect.yMin(), 0});
    EXPECT_NEAR(bl.x, c.bottomLeft.x, 1e-3f);
    EXPECT_NEAR(bl.y, c.bottomLeft.y, 1e-3f);
}

// With point anchors the pivot sits at anchor plus position: in PointTopRightPivotCorner that is
// (1075, 1915), and the element extends 100 by 50 to the left and down. With stretched anchors the
// size is added to the anchored span: StretchBoth is 1080 - 40 = 1040 by 1920 - 60 = 1860, centred
// on (530, 950), which gives (10, 20) to (1050, 1880).
INSTANTIATE_TEST_SUITE_P(
    Anchors, RectLayoutTest,
    ::testing::Values(LayoutCase{"PointCentre",
                                 {0.5f, 0.5f},
                                 {0.5f, 0.5f},
                                 {0.5f, 0.5f},
                                 {10, 20},
                                 {200, 100},
                                 {450, 930},
                                 {650, 1030}},
                      LayoutCase{"PointTopRightPivotCorner",
                                 {1, 1},
                                 {1, 1},
                                 {1, 1},
                                 {-5, -5},
                                 {100, 50},
                                 {975, 1865},
                                 {1075, 1915}},
                      LayoutCase{"PointBottomLeftPivotCentre",
                                 {0, 0},
                                 {0, 0},
                                 {0.5f, 0.5f},
                                 {100, 100},
                                 {50, 50},
                                 {75, 75},
                                 {125, 125}},
                      // Stretched both ways: sizeDelta is the (negative) margin total, the pivot
                      // decides how anchoredPosition shifts it.
                      LayoutCase{"StretchBoth",
                                 {0, 0},
                                 {1, 1},
                                 {0.5f, 0.5f},
                                 {-10, -10},
                                 {-40, -60},
                                 {10, 20},
                                 {1050, 1880}},
                      LayoutCase{"StretchWidthPointHeight",
                                 {0, 0.5f},
                                 {1, 0.5f},
                                 {0.5f, 0},
                                 {0, 0},
                                 {-100, 80},
                                 {50, 960},
                                 {1030, 1040}},
                      LayoutCase{"StretchHeightPivotLeft",
                                 {0.25f, 0},
                                 {0.25f, 1},
                                 {0, 0.5f},
                                 {0, 0},
                                 {300, 0},
                                 {270, 0},
                                 {570, 1920}}),
    [](const ::testing::TestParamInfo<LayoutCase>& i) { return std::string(i.param.name); });

TEST_F(UiTest, OffsetsMoveOnlyTheirCorner) {
    Canvas* canvas = DefaultControls::CreateCanvas("Canvas");
    RectTransform& rt = RectTransform::Of(Child(canvas->gameObject(), "E"));
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.pivot = {0.3f, 0.7f};  // offsets must not depend on the pivot
    // Each offset is measured from its own anchor corner: the lower one gives (10, 20) directly,
    // the upper one 1080 - 30 = 1050 and 1920 - 40 = 1880. Setting the second must leave the first
    // corner where it was.
    rt.SetOffsetMin({10, 20});
    rt.SetOffsetMax({-30, -40});
    ExpectCorners(rt, {10, 20}, {1050, 1880});
    EXPECT_NEAR(rt.offsetMin().x, 10, 1e-4f);
    EXPECT_NEAR(rt.offsetMax().y, -40, 1e-4f);
}

TEST_F(UiTest, NestedRectsFollowTheirParents) {
    Canvas* canvas = DefaultControls::CreateCanvas("Canvas");
    GameObject* panel = Child(canvas->gameObject(), "Panel");
    RectTransform& prt = RectTransform::Of(panel);
    prt.sizeDelta = {400, 400};  // centred point anchors: (340,760)-(740,1160)
    RectTransform& quad = RectTransform::Of(Child(panel, "LowerRightQuarter"));
    // Right half in x and lower half in y of the panel, so of (340, 760)-(740, 1160) it covers
    // (540, 760)-(740, 960).
    quad.anchorMin = {0.5f, 0};
    quad.anchorMax = {1, 0.5f};
    quad.sizeDelta = {0, 0};
    ExpectCorners(quad, {540, 760}, {740, 960});

    RectTransform& inner = RectTransform::Of(Child(quad.gameObject(), "Inner"));
    inner.Stretch();
    inner.SetOffsetMin({10, 10});
    inner.SetOffsetMax({-10, -10});
    ExpectCorners(inner, {550, 770}, {730, 950});

    // The parent grows: stretched children follow, point-anchored sizes stay.
    prt.sizeDelta = {800, 400};
    // The panel now spans x from 140 to 940 about the same centre, so the quarter keeps its left
    // edge at 540 and doubles in width. Its child keeps the 10 unit margins.
    ExpectCorners(quad, {540, 760}, {940, 960});
    ExpectCorners(inner, {550, 770}, {930, 950});
}

TEST_F(UiTest, ParentScaleAndRotationTurnAboutThePivot) {
    Canvas* canvas = DefaultControls::CreateCanvas("Canvas");
    GameObject* panel = Child(canvas->gameObject(), "Panel");
    RectTransform& prt = RectTransform::Of(panel);
    prt.sizeDelta = {400, 400};
    RectTransform& dot = RectTransform::Of(Child(panel, "TopRightDot"));
    dot.anchorMin = dot.anchorMax = {1, 1};
    dot.sizeDelta = {0, 0};
    // The dot has no size and is anchored to the panel's corner, so its position is that corner:
    // the centre (540, 960) plus (200, 200).
    EXPECT_EQ(dot.position(), Vector3(740, 1160, 0));

    panel->transform().SetLocalScale({2, 2, 1});
    // Scaling by 2 doubles the distance from the panel's pivot: (540 + 400, 960 + 400).
    EXPECT_EQ(dot.position(), Vector3(940, 1360, 0));
    // Back to scale 1, so that the next check sees the rotation alone: a quarter turn takes the
    // offset (200, 200) to (-200, 200).
    panel->transform().SetLocalScale({1, 1, 1});
    panel->transform().SetLocalEulerAngles({0, 0, 90});  // counter-clockwise on screen
    Vector3 p = dot.position();
    EXPECT_NEAR(p.x, 340, 1e-3f);
    EXPECT_NEAR(p.y, 1160, 1e-3f);
    // A point given in screen pixels comes back in the element's own units.
    Vector2 local;
    ASSERT_TRUE(prt.ScreenPointToLocal({340, 1160}, local));
    // The inverse of the step above: the same screen point, seen from the turned panel, is its top
    // right corner again.
    EXPECT_NEAR(local.x, 200, 1e-3f);
    EXPECT_NEAR(local.y, 200, 1e-3f);
    // Squashed flat, an element takes no point.
    panel->transform().SetLocalScale({0, 1, 1});
    // With no extent in x many local points share one screen point, so there is no answer to give
    // and the call reports false.
    EXPECT_FALSE(prt.ScreenPointToLocal({340, 1160}, local));
}

TEST_F(UiTest, SetPositionPlacesThePivotOnAScreenPoint) {
    Canvas* canvas = DefaultControls::CreateCanvas("Canvas");
    GameObject* panel = Child(canvas->gameObject(), "Panel");
    RectTransform::Of(panel).sizeDelta = {400, 400};
    panel->transform().SetLocalScale({2, 2, 1});
    RectTransform& e = RectTransform::Of(Child(panel, "E"));
    e.anchorMin = e.anchorMax = {0, 0};
    // The target is in screen pixels, so the parent's place and scale must be undone. The anchor,
    // the scaled panel's bottom left corner, is at (140, 560); the offset of (-40, -360) pixels is
    // only (-20, -180) in panel units.
    e.SetPosition({100, 200, 0});
    Vector3 p = e.position();
    EXPECT_NEAR(p.x, 100, 1e-3f);
    EXPECT_NEAR(p.y, 200, 1e-3f);
}

namespace {
// A screen size in pixels, the blend between width (0) and height (1), and the scale expected for
// the 1080x1920 reference.
struct ScalerCase {
    int width, height;
    float match;
    float scale;
};
class ScalerTest : public UiTest, public ::testing::WithParamInterface<ScalerCase> {};
}  // namespace

TEST_P(ScalerTest, ScaleBlendsWidthAndHeightLogarithmically) {
    const ScalerCase& c = GetParam();
    Screen::Set(c.width, c.height, 440);
    Canvas* canvas = DefaultControls::CreateCanvas("Canvas", 0, c.match);
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    // The root canvas covers the screen in canvas units.
    Rect r = RectTransform::Of(canvas->gameObject()).rect();
    // A canvas measures the screen in its own units: at 540x960 the scale is 0.5 and the rectangle
    // is 1080 by 1920 units. The tolerance is looser than for the scale, since errors in it are
    // multiplied by large sizes.
    EXPECT_NEAR(r.width * c.scale, c.width, 1e-2f);
    EXPECT_NEAR(r.height * c.scale, c.height, 1e-2f);
    // A child pinned to the canvas's top-right corner lands on the screen's.
    RectTransform& e = RectTransform::Of(Child(canvas->gameObject(), "Corner"));
    e.anchorMin = e.anchorMax = e.pivot = {1, 1};
    e.sizeDelta = {100, 100};
    // The size of 100 is in canvas units, so on the screen it shrinks or grows with the scale: at
    // 540x960 the corners are (490, 910) and (540, 960).
    ExpectCorners(e, {c.width - 100 * c.scale, c.height - 100 * c.scale},
                  {static_cast<float>(c.width), static_cast<float>(c.height)}, 1e-2f);
}

// A blend of 0.5 is the geometric mean of the two ratios. On the landscape screen 16/9 and 9/16
// cancel to exactly 1, where a plain average would give about 1.17; for 720x1920 it is the square
// root of 2/3, about 0.8165.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScalerTest,
    ::testing::Values(ScalerCase{1080, 1920, 0.0f, 1.0f}, ScalerCase{1080, 1920, 0.5f, 1.0f},
                      ScalerCase{1080, 1920, 1.0f, 1.0f},
                      // Same aspect, half size: every match gives one half.
                      ScalerCase{540, 960, 0.0f, 0.5f}, ScalerCase{540, 960, 0.5f, 0.5f},
                      ScalerCase{540, 960, 1.0f, 0.5f},
                      // Landscape: width 16/9, height 9/16 of the reference.
                      ScalerCase{1920, 1080, 0.0f, 1920.0f / 1080.0f},
                      ScalerCase{1920, 1080, 0.5f, 1.0f},
                      ScalerCase{1920, 1080, 1.0f, 1080.0f / 1920.0f},
                      // A narrower portrait screen.
                      ScalerCase{720, 1920, 0.0f, 720.0f / 1080.0f},
                      ScalerCase{720, 1920, 0.5f, 0.8164966f}, ScalerCase{720, 1920, 1.0f, 1.0f}));

TEST_F(UiTest, ScalerModesOtherThanMatch) {
    // The scaler is used alone, without a canvas; the screen size is passed in on each call.
    CanvasScaler s;
    // Expand takes the smaller of the two ratios, so the whole reference area still fits; Shrink,
    // below, takes the larger.
    s.screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    EXPECT_NEAR(s.ComputeScaleFactor(1920, 1080), 1080.0f / 1920.0f, 1e-5f);
    s.screenMatchMode = CanvasScaler::ScreenMatchMode::Shrink;
    EXPECT_NEAR(s.ComputeScaleFactor(1920, 1080), 1920.0f / 1080.0f, 1e-5f);
    s.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    s.scaleFactor = 3.0f;
    // In this mode the factor is returned as set and the screen size plays no part.
    EXPECT_FLOAT_EQ(s.ComputeScaleFactor(1920, 1080), 3.0f);
    // A screen of no size (a minimised window) gives a usable scale, not inf or NaN.
    s.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    s.screenMatchMode = CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
    // The logarithm of a zero ratio is minus infinity, so this size has to be handled apart. The
    // factor field still holds 3, so the 1 does not come from there.
    EXPECT_FLOAT_EQ(s.ComputeScaleFactor(0, 0), 1.0f);
}

TEST_F(UiTest, CanvasesDrawBySortingOrderThenCreation) {
    // Created first but expected last, so creation order alone cannot give the right result.
    Canvas* top = DefaultControls::CreateCanvas("Top", 5);
    Canvas* a = DefaultControls::CreateCanvas("A", 0);
    Canvas* b = DefaultControls::CreateCanvas("B", 0);
    // A nested canvas that overrides sorting takes its own slot; one that does not stays in
    // its parent's.
    GameObject* nested = Child(b->gameObject(), "Nested");
    Canvas* n = nested->AddComponent<Canvas>();
    n->overrideSorting = true;
    // Below its parent's 0, so the nested canvas is drawn even before the canvas that contains it.
    n->sortingOrder = -1;
    GameObject* plain = Child(a->gameObject(), "Plain");
    plain->AddComponent<Canvas>();
    Canvas::ForceUpdateCanvases();
    const auto& passes = UISystem::passes();
    // Five canvases but four passes: the plain nested one has no pass of its own.
    ASSERT_EQ(passes.size(), 4u);
    EXPECT_EQ(passes[0].canvas, n);
    // A and B share order 0, so the one created earlier is drawn first.
    EXPECT_EQ(passes[1].canvas, a);
    EXPECT_EQ(passes[2].canvas, b);
    EXPECT_EQ(passes[3].canvas, top);
}
