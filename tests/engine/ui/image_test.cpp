/*
 * Checks the geometry that images hand to the renderer, without drawing a pixel. Most tests set up
 * an image, force a canvas update so that layout and passes are current, build the mesh, and then
 * read its vertices, indices or batches. The fill cases reduce the mesh to an area and a centroid,
 * so they hold however the shape is cut into triangles. The screen is the reference size, so
 * canvas units and mesh coordinates agree.
 */
#include "UiTestSupport.h"
#include "engine/render/Texture.h"

using namespace zem;
using namespace zem::uitest;

namespace {

// One way of filling the square and the shape it should leave. The amount and the area differ
// where the type does not fill: Simple is given 0.3 and still covers everything.
struct FillCase {
    const char* name;
    Image::Type type;
    Image::FillMethod method;
    // What the number means depends on the method: a left or right edge, a top edge, or the side
    // where a radial fill starts.
    int origin;
    bool clockwise;
    float amount;
    float areaFraction;  // of the full rectangle
    int quadrantX;       // sign of the filled part's centroid from the centre (0: centred)
    int quadrantY;
};

class ImageFillTest : public UiTest, public ::testing::WithParamInterface<FillCase> {};

// The filled part's area and centroid, from the triangles the image writes.
struct Shape {
    float area = 0;
    Vector2 centroid;
};
// Adds up the triangles' areas and averages their centroids weighted by area. Overlapping
// triangles count twice, so a fill that covers a spot more than once shows up as too large an
// area.
Shape MeasureMesh(const UIMeshBuilder& m) {
    Shape s;
    double ax = 0, ay = 0, total = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const UIVertex& a = m.vertices[m.indices[i]];
        const UIVertex& b = m.vertices[m.indices[i + 1]];
        const UIVertex& c = m.vertices[m.indices[i + 2]];
        // Half the cross product of two edges. The absolute value makes the winding order
        // irrelevant; without it, triangles wound opposite ways would cancel out.
        double t = std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
        total += t;
        ax += t * (a.x + b.x + c.x) / 3.0;
        ay += t * (a.y + b.y + c.y) / 3.0;
    }
    s.area = static_cast<float>(total);
    // With no area there is nothing to divide by, and the centroid keeps its default value.
    if (total > 0) s.centroid = {static_cast<float>(ax / total), static_cast<float>(ay / total)};
    return s;
}

int SignOf(float v) {
    // Offsets of up to one unit count as centred, which absorbs rounding in the centroid.
    return v > 1.0f ? 1 : (v < -1.0f ? -1 : 0);
}

}  // namespace

TEST_P(ImageFillTest, FilledAreaAndSide) {
    const FillCase& c = GetParam();
    Canvas* canvas = DefaultControls::CreateCanvas("Canvas");
    // A square centred on the screen (540, 960), 400 units a side.
    Image* img = DefaultControls::CreateImage("I", canvas->gameObject(), {340, 760, 400, 400},
                                              Color::white());
    img->type = c.type;
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillClockwise = c.clockwise;
    img->fillAmount = c.amount;
    Canvas::ForceUpdateCanvases();
    UIMeshBuilder mesh;
    UISystem::BuildMesh(mesh);
    Shape s = MeasureMesh(mesh);
    // For HorizontalLeft the filled strip is 120 by 400, and 48000 / 160000 = 0.3. Its centroid is
    // at x = 400, 140 left of the centre, hence the sign -1 below.
    EXPECT_NEAR(s.area / (400.0f * 400.0f), c.areaFraction, 1e-4f);
    // An empty fill has no centroid to place.
    if (c.areaFraction > 0) {
        EXPECT_EQ(SignOf(s.centroid.x - 540), c.quadrantX) << s.centroid.x;
        EXPECT_EQ(SignOf(s.centroid.y - 960), c.quadrantY) << s.centroid.y;
    }
}

using T = Image::Type;
using M = Image::FillMethod;
// The signs follow from which part is filled. RadialHalf starts at the left and turns clockwise
// over the top, so the centroid is straight above the centre: 0, 1. RadialSevenEighths lacks only
// the triangle between the middle of the bottom edge and the bottom right corner, which pushes the
// centroid about 10 units left and 19 up: -1, 1.
INSTANTIATE_TEST_SUITE_P(
    Fills, ImageFillTest,
    ::testing::Values(
        FillCase{"Simple", T::Simple, M::Radial360, 0, true, 0.3f, 1.0f, 0, 0},
        FillCase{"HorizontalLeft", T::Filled, M::Horizontal, Image::Left, true, 0.3f, 0.3f, -1, 0},
        FillCase{"HorizontalRight", T::Filled, M::Horizontal, Image::Right, true, 0.3f, 0.3f, 1, 0},
        FillCase{"VerticalTop", T::Filled, M::Vertical, Image::Top, true, 0.25f, 0.25f, 0, 1},
        FillCase{"Empty", T::Filled, M::Horizontal, Image::Left, true, 0.0f, 0.0f, 0, 0},
        FillCase{"Full", T::Filled, M::Radial360, 0, true, 1.0f, 1.0f, 0, 0},
        // From the bottom, clockwise (on screen) turns towards the left.
        FillCase{"RadialBottomCW", T::Filled, M::Radial360, Image::Origin360Bottom, true, 0.25f,
                 0.25f, -1, -1},
        FillCase{"RadialBottomCCW", T::Filled, M::Radial360, Image::Origin360Bottom, false, 0.25f,
                 0.25f, 1, -1},
        FillCase{"RadialTopCW", T::Filled, M::Radial360, Image::Origin360Top, true, 0.25f, 0.25f, 1,
                 1},
        // An eighth reaches exactly the corner: a right triangle of an eighth of the square.
        FillCase{"RadialEighth", T::Filled, M::Radial360, Image::Origin360Right, false, 0.125f,
                 0.125f, 1, 1},
        FillCase{"RadialHalf", T::Filled, M::Radial360, Image::Origin360Left, true, 0.5f, 0.5f, 0,
                 1},
        FillCase{"RadialSevenEighths", T::Filled, M::Radial360, Image::Origin360Bottom, true,
                 0.875f, 0.875f, -1, 1}),
    [](const ::testing::TestParamInfo<FillCase>& i) { return std::string(i.param.name); });

TEST_F(UiTest, RoundedCornersAreClampedAndCarriedToTheShader) {
    Canvas* canvas = DefaultControls::CreateCanvas("Canvas");
    Image* img =
        DefaultControls::CreateImage("I", canvas->gameObject(), {0, 0, 300, 100}, Color::white());
    img->cornerRadius = 500;  // more than the shape allows
    Canvas::ForceUpdateCanvases();
    UIMeshBuilder mesh;
    UISystem::BuildMesh(mesh);
    // Rounding adds no geometry: the image stays a plain quad, and each vertex carries the radius
    // and half sizes the shader needs to cut the corners.
    ASSERT_EQ(mesh.vertices.size(), 4u);
    for (const UIVertex& v : mesh.vertices) {
        // The limit is half the shorter side: 100 / 2 = 50, whatever larger radius was asked for.
        EXPECT_FLOAT_EQ(v.radius, 50);
        EXPECT_FLOAT_EQ(v.hx, 150);
        EXPECT_FLOAT_EQ(v.hy, 50);
        EXPECT_FLOAT_EQ(std::fabs(v.sx), 150);  // corners relative to the centre
    }
}

TEST_F(UiTest, ColorAnimationAndTintBothReachTheVertices) {
    Canvas* canvas = DefaultControls::CreateCanvas("Canvas");
    Image* img =
        DefaultControls::CreateImage("I", canvas->gameObject(), {0, 0, 10, 10}, Color::white());
    ColorAnimatable* anim = img;  // what an animation clip drives
    anim->SetAnimatedColor({1, 0.5f, 0, 0.8f});
    // A duration of zero applies the tint at once, so no frame has to pass before the mesh is
    // built.
    img->CrossFadeColor({0.5f, 0.5f, 0.5f, 1}, 0.0f);
    Canvas::ForceUpdateCanvases();
    UIMeshBuilder mesh;
    UISystem::BuildMesh(mesh);
    ASSERT_FALSE(mesh.vertices.empty());
    // Colour and tint multiply channel by channel: red 1 * 0.5, green 0.5 * 0.5, alpha 0.8 * 1.
    EXPECT_NEAR(mesh.vertices[0].r, 0.5f, 1e-5f);
    EXPECT_NEAR(mesh.vertices[0].g, 0.25f, 1e-5f);
    EXPECT_NEAR(mesh.vertices[0].a, 0.8f, 1e-5f);
    EXPECT_EQ(anim->GetAnimatedColor(), Color(1, 0.5f, 0, 0.8f));  // the tint stays apart
}

TEST_F(UiTest, BatchesSplitOnlyWhereTheTextureChanges) {
    Canvas* canvas = DefaultControls::CreateCanvas("Canvas");
    auto tex = std::make_shared<Texture2D>(4, 4);
    for (int i = 0; i < 3; ++i)
        DefaultControls::CreateImage("Plain", canvas->gameObject(), {0, 0, 10, 10}, Color::white());
    RawImage* raw = Child(canvas->gameObject(), "Raw")->AddComponent<RawImage>();
    raw->texture = tex;
    DefaultControls::CreateImage("PlainAgain", canvas->gameObject(), {0, 0, 10, 10},
                                 Color::white());
    Canvas::ForceUpdateCanvases();
    UIMeshBuilder mesh;
    UISystem::BuildMesh(mesh);
    // The last plain image cannot join the first batch although both have no texture, because it
    // has to be drawn after the raw image between them.
    ASSERT_EQ(mesh.batches.size(), 3u);
    EXPECT_EQ(mesh.batches[0].texture, nullptr);
    // Three quads of two triangles each: 3 * 6 = 18 indices, merged into one batch.
    EXPECT_EQ(mesh.batches[0].indexCount, 18u);
    EXPECT_EQ(mesh.batches[1].texture, tex.get());
    EXPECT_EQ(mesh.batches[2].texture, nullptr);
}

TEST_F(UiTest, SpriteLoadFailureLeavesNoSprite) {
    Canvas* canvas = DefaultControls::CreateCanvas("Canvas");
    Image* img =
        DefaultControls::CreateImage("I", canvas->gameObject(), {0, 0, 10, 10}, Color::white());
    std::string error;
    // A failed load shows in three ways: the return value, the sprite left null, and a message in
    // the string.
    EXPECT_FALSE(img->LoadSprite("/nonexistent/sprite.png", &error));
    EXPECT_EQ(img->sprite, nullptr);
    EXPECT_FALSE(error.empty());
}
