// The five worlds dressed round real levels: which world a level gets, that nothing of the
// dressing stands between the camera and the board, the surface the tiles land things on,
// performance mode, and the one-call dressing for other scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "LevelFixture.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSettings.h"
#include "scenery/WorldDressing.h"

using namespace zem;
using namespace zem::testing;

namespace {

// Checks the choice of world by level index and colour, then the dressing itself, both around real
// levels and built directly with DressWorld. The level tests load through LevelFixture, run the
// scene and walk the engine's objects, using InDressing to pick out what belongs to the dressing.
// SegmentHits does the sight-line test between the camera and each field. The DressWorld tests
// have no fixture, so they reset the engine and set a scratch data folder themselves, and undo
// both at the end.
TEST(WorldForLevel, BuildIndicesPickTheWorldAndTheExtraLevelsTheirColour) {
    struct Case {
        int index;
        const char* colour;
        World world;
    };
    // The table holds both ends of each block of fifteen: 1 to 15, 16 to 30, 31 to 45 and 46 to
    // 60. There the colour has no say: 31 is Blue and 45 is Red, yet both are Dust. In the rows
    // above 61, and for -1, the colour decides: Blue at 66 gives Island, though Blue at 16 is
    // Cave.
    const Case cases[] = {
        {1, "Red", World::Island},       {15, "Yellow", World::Island},
        {16, "Blue", World::Cave},       {30, "Blue", World::Cave},
        {31, "Blue", World::Dust},       {45, "Red", World::Dust},
        {46, "Blue", World::Lava},       {60, "Blue", World::Lava},
        {61, "Blue", World::WhiteCube},  {62, "Yellow", World::Dust},
        {70, "Red", World::Lava},        {80, "Broken", World::Cave},
        {75, "White", World::WhiteCube}, {66, "Blue", World::Island},
        {-1, "Multi", World::Cave},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorldForLevel(c.index, c.colour), c.world) << c.index << " " << c.colour;
}

// Whether the segment from a to b passes through one of the mesh's triangles (in the world).
bool SegmentHits(Vector3 a, Vector3 b, const Mesh& mesh, const Matrix4x4& toWorld) {
    // Left unnormalised on purpose: h below is then a fraction of the segment, 0 at a and 1 at b.
    const Vector3 d = b - a;
    const auto& v = mesh.vertices();
    const auto& t = mesh.triangles();
    // Each three indices make a triangle; the bound skips an incomplete group at the end.
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const Vector3 p0 = toWorld.MultiplyPoint3x4(v[t[i]]);
        const Vector3 e1 = toWorld.MultiplyPoint3x4(v[t[i + 1]]) - p0;
        const Vector3 e2 = toWorld.MultiplyPoint3x4(v[t[i + 2]]) - p0;
        const Vector3 p = Vector3::Cross(d, e2);
        const float det = Vector3::Dot(e1, p);
        // A determinant near zero means the segment runs parallel to the triangle or the triangle
        // has no area, and dividing by it would be meaningless. Its sign is not tested, so
        // triangles count from both sides.
        if (std::fabs(det) < 1e-9f) continue;
        const Vector3 s = a - p0;
        const float u = Vector3::Dot(s, p) / det;
        // u and w are the weights along the two edges. The crossing lies inside the triangle only
        // if neither is negative and their sum is at most 1.
        if (u < 0 || u > 1) continue;
        const Vector3 q = Vector3::Cross(s, e1);
        const float w = Vector3::Dot(d, q) / det;
        if (w < 0 || u + w > 1) continue;
        const float h = Vector3::Dot(e2, q) / det;
        // The ends are excluded, so geometry that merely touches the eye or the field does not
        // count. From y = 3 to -1 with the triangle at y = 1, h is 2 / 4 = 0.5, a hit; ending at
        // 1.5 it is 2 / 1.5 = 1.33, a miss.
        if (h > 0 && h < 1) return true;
    }
    return false;
}

TEST(SegmentHits, FindsTheTriangleInTheWay) {
    auto quad = Mesh::CreatePlane({2, 2}, 1);  // y = 0, x and z from -1 to 1
    // Lifts the quad to y = 1, so the matrix has to be applied for the results below to come out
    // right.
    const Matrix4x4 up = Matrix4x4::Translate({0, 1, 0});
    EXPECT_TRUE(SegmentHits({0.2f, 3, 0.3f}, {0.2f, -1, 0.3f}, *quad, up));
    EXPECT_FALSE(SegmentHits({0.2f, 3, 0.3f}, {0.2f, 1.5f, 0.3f}, *quad, up));  // stops short
    EXPECT_FALSE(SegmentHits({1.5f, 3, 0}, {1.5f, -1, 0}, *quad, up));          // passes beside
}

bool InDressing(GameObject* go) {
    // Starts at the object itself, so the root of the dressing counts as part of it.
    for (Transform* t = &go->transform(); t; t = t->parent())
        if (t->gameObject()->name == "WorldDressing") return true;
    return false;
}

// Each parameter pairs a level's build index with whether the screen is landscape.
class WorldDressingTest : public LevelFixture,
                          public ::testing::WithParamInterface<std::tuple<int, bool>> {};

// A level of each world, at a portrait and a landscape screen.
TEST_P(WorldDressingTest, NothingOfTheDressingStandsBetweenTheCameraAndTheBoard) {
    const auto [index, landscape] = GetParam();
    // Set before the level is built, so the camera is placed for this screen shape.
    Screen::Set(landscape ? 1920 : 1080, landscape ? 1080 : 1920, 440);
    scenes::LevelError err;
    auto level = scenes::LoadLevelFile(scenes::LevelFilePath(index), err);
    ASSERT_TRUE(level) << err.ToString();
    // Kept in the fixture, since both the build callback and the loop over the cells read it.
    level_ = *level;
    Engine::Get().ReplaceScene(scenes::LevelSceneName(index), index,
                               [this] { scenes::BuildLevel(level_); });
    Run(2.0f);  // the fly-in is over
    ASSERT_NE(GameObject::Find("WorldDressing"), nullptr);
    const Vector3 eye = Camera::main()->transform().position();
    int pieces = 0;
    for (GameObject* go : Engine::Get().ActiveObjects()) {
        if (!InDressing(go)) continue;
        auto* r = go->GetComponent<MeshRenderer>();
        // A disabled renderer draws nothing and so cannot hide a field, like the source plane that
        // BGGenerator switches off.
        if (!r || !r->enabled()) continue;
        ++pieces;
        EXPECT_FALSE(r->castShadows) << go->name;
        // The surface carries the collider pieces land on; the rest no ray sees.
        const bool surface = go->name == "Surface" || go->name == "Gradient Plane";
        EXPECT_EQ(go->layer(), surface ? 0 : 12) << go->name;
        auto* filter = go->GetComponent<MeshFilter>();
        if (!filter || !filter->sharedMesh) continue;
        const Matrix4x4 toWorld = go->transform().localToWorldMatrix();
        for (const scenes::Cell& c : level_.cells) {
            // Aims at the middle of the field's top face, which is at 0.5.
            const Vector3 field{static_cast<float>(c.x), 0.5f, static_cast<float>(c.z)};
            EXPECT_FALSE(SegmentHits(eye, field, *filter->sharedMesh, toWorld))
                << go->name << " at " << go->transform().position().ToString() << " hides field "
                << c.x << "," << c.z << " of level " << index << (landscape ? " landscape" : "");
        }
    }
    EXPECT_GT(pieces, 10) << "a world has more to it than that";
}

// Nine levels at two screen shapes make 18 cases: two levels from each of the first four worlds,
// and 61 for the white one.
INSTANTIATE_TEST_SUITE_P(Worlds, WorldDressingTest,
                         ::testing::Combine(::testing::Values(3, 12, 20, 27, 35, 41, 52, 60, 61),
                                            ::testing::Bool()));

// Kept apart from the parameterised fixture, so that these tests can be plain TEST_F and run once
// each.
class DressedLevel : public LevelFixture {};

TEST_F(DressedLevel, TheWorldsSurfaceIsTheOneTheTilesLandThingsOn) {
    // A destroyer level asks for a surface below the board: it is the dressing's own, one only.
    Load("stars 1 2\nboard\nS D B F\nend\n", 33);
    // Both tags are counted, so a second surface added for the destroyer would show up whichever
    // kind it was.
    int water = 0, sand = 0;
    for (GameObject* go : Engine::Get().ActiveObjects()) {
        water += go->tag == "WaterSurface";
        sand += go->tag == "DesertSurface";
    }
    EXPECT_EQ(water, 0);
    // Index 33 falls in the dust block, so the one surface must be sand.
    ASSERT_EQ(sand, 1) << "the dust world's sand";
    GameObject* surface = GameObject::FindWithTag("DesertSurface");
    EXPECT_TRUE(InDressing(surface));
    EXPECT_NEAR(surface->transform().position().y, -3.0f, 1e-4f);
    // Without a collider, pieces would fall straight through the surface.
    EXPECT_NE(surface->GetComponent<Collider>(), nullptr);
}

TEST_F(DressedLevel, PerformanceModeThinsTheParticlesAndTurnsShadowsAndPostOff) {
    auto measure = [this](bool performance) {
        // Written before the level loads, because the dressing reads the mode while it is being
        // built.
        PlayerPrefs::SetInt("P_MODE", performance ? 1 : 0);
        Load("stars 2 3\nboard\nS # F\nend\n", 50);
        Run(0.5f);
        // Adds up the emission rates of the dressing's own particle systems; others in the level
        // are left out.
        float rate = 0;
        for (GameObject* go : Engine::Get().ActiveObjects())
            if (auto* ps = go->GetComponent<ParticleSystem>(); ps && InDressing(go))
                rate += ps->rateOverTime;
        bool shadows = false;
        for (Light* l : Light::allEnabled()) shadows = shadows || l->shadows != LightShadows::None;
        auto* pp = Camera::main()->GetComponent<PostProcessVolume>();
        // The -1 stands for a camera without a post-processing volume, so a weight of 0 in
        // performance mode also proves that the volume is there and merely turned off.
        return std::make_tuple(rate, shadows, pp ? pp->weight : -1.0f);
    };
    const auto [fullRate, fullShadows, fullWeight] = measure(false);
    const auto [lowRate, lowShadows, lowWeight] = measure(true);
    // Removed before the checks, so that the mode does not carry over into later tests.
    PlayerPrefs::DeleteKey("P_MODE");
    EXPECT_GT(fullRate, 0);
    // Performance mode must cut the total to less than half: from 40 a second to under 20, for
    // example.
    EXPECT_LT(lowRate, fullRate * 0.5f);
    EXPECT_TRUE(fullShadows);
    EXPECT_FALSE(lowShadows);
    EXPECT_GT(fullWeight, 0);
    EXPECT_EQ(lowWeight, 0);
}

TEST_F(DressedLevel, TheFogStartsBehindTheBoard) {
    Load("stars 2 3\nboard\nS # F\nend\n", 20);
    Run(2.0f);
    const Vector3 eye = Camera::main()->transform().position();
    EXPECT_TRUE(RenderSettings::fog);
    for (const scenes::Cell& c : level_.cells) {
        const Vector3 field{static_cast<float>(c.x), 0, static_cast<float>(c.z)};
        // The fog has to begin at least one unit beyond each field, seen from the camera, so that
        // no part of the board is tinted.
        EXPECT_LT(Vector3::Distance(eye, field) + 1.0f, RenderSettings::fogStartDistance);
    }
}

TEST(DressWorld, OneCallDressesAnyScene) {
    // The dressing reads the preferences (performance mode): a scratch data folder.
    test::ScratchDir data("dress-world");
    Paths::SetDataDir(data.str());
    Engine::Reset();
    for (World w : {World::Island, World::Cave, World::Dust, World::Lava, World::WhiteCube}) {
        Engine::Get().ReplaceScene("page", -1, [w] {
            GameObject* page = GameObject::Create("Page");
            // Passing the page as parent is what lets a single Destroy take the whole dressing
            // away.
            DressWorld(w, &page->transform());
        });
        Engine::Get().RunFor(0.2f);
        GameObject* page = GameObject::Find("Page");
        ASSERT_NE(page, nullptr);
        ASSERT_NE(GameObject::Find("Gradient Plane"), nullptr) << WorldName(w);
        // Everything it made goes with the page.
        Destroy(page);
        // Destruction takes effect with the frame, so one step is needed before looking for
        // leftovers.
        Engine::Get().Step(1 / 60.f);
        for (GameObject* go : Engine::Get().AllObjects())
            EXPECT_NE(go->name, "Gradient Plane") << WorldName(w);
        // The light has to go as well, or it would go on lighting whatever scene part comes next.
        EXPECT_EQ(GameObject::Find("Sun"), nullptr) << WorldName(w);
    }
    Engine::Reset();
    Paths::SetDataDir("");
}

TEST(DressWorld, UnderAMenuThePillarsAndSpiresStayLowAllRound) {
    test::ScratchDir data("dress-low");
    Paths::SetDataDir(data.str());
    Engine::Reset();
    // The highest top of the named props (the fields' tops are at 0.5).
    auto highest = [](World w, const char* prop, bool low) {
        Engine::Get().ReplaceScene("menu", -1, [w, low] {
            DressingSettings s;
            s.radius = 5;
            s.lowAllRound = low;
            DressWorld(w, nullptr, s);
        });
        Engine::Get().Step(1 / 60.f);
        float top = -100;
        int found = 0;
        for (GameObject* go : Engine::Get().AllObjects())
            if (go->name == prop)
                if (auto* r = go->GetComponent<MeshRenderer>()) {
                    top = std::max(top, r->worldBounds().max().y);
                    ++found;
                }
        // Needed because without any prop top stays at -100, which would pass the check for low
        // props.
        EXPECT_GT(found, 0) << prop;
        return top;
    };
    for (auto [w, prop] : {std::pair{World::Island, "Pillar"}, std::pair{World::Lava, "Spire"}}) {
        EXPECT_GT(highest(w, prop, false), 0.5f) << prop << ": tall behind the board in a level";
        EXPECT_LT(highest(w, prop, true), 0.0f) << prop << ": below the fields under a menu";
    }
    Engine::Reset();
    Paths::SetDataDir("");
}

TEST(DressWorld, TheWhiteWorldsCubesDoNotPassForFields) {
    test::ScratchDir data("dress-cubes");
    Paths::SetDataDir(data.str());
    Engine::Reset();
    // The white world's fields are #F0F0F0, one unit across, resting with their foot at -0.5.
    const float fieldWhite = 0xF0 / 255.0f;
    int cubes = 0, nearBoard = 0;
    // Three radii with twelve seeds each give 36 scenes, so the rule is tried on many layouts and
    // not on one lucky arrangement.
    for (float radius : {2.5f, 4.0f, 8.0f})
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            Engine::Get().ReplaceScene("white", -1, [radius, seed] {
                DressingSettings s;
                s.radius = radius;
                s.seed = seed;
                DressWorld(World::WhiteCube, nullptr, s);
            });
            Engine::Get().Step(1 / 60.f);
            for (GameObject* go : Engine::Get().AllObjects()) {
                if (go->name != "FloatingCube") continue;
                ++cubes;
                auto* r = go->GetComponent<MeshRenderer>();
                auto* f = go->GetComponent<MeshFilter>();
                // Stops the test here, since the lines below use both components and the mesh
                // without asking again.
                ASSERT_TRUE(r && f && f->sharedMesh);
                const Vector3 at = go->transform().position();
                const std::string where = "radius " + std::to_string(radius) + " seed " +
                                          std::to_string(seed) + " at " + at.ToString();
                // The colour it is drawn in: the material's, times the vertices' (white without).
                const Color paint = r->sharedMaterial ? r->sharedMaterial->color : Color::white();
                std::vector<Color> colours = f->sharedMesh->colors();
                // A mesh without vertex colours is drawn in the material's colour alone; one white
                // entry lets the loop still check it.
                if (colours.empty()) colours.push_back(Color::white());
                // The darkest channel decides, so a clearly tinted cube passes even with a bright
                // channel: 0.8, 0.9 and 1 under a white material give 0.8, below the limit of
                // 0.841.
                for (const Color& c : colours)
                    EXPECT_LT(std::min({c.r * paint.r, c.g * paint.g, c.b * paint.b}),
                              fieldWhite - 0.1f)
                        << "a cube as white as the fields, " << where;
                // Within three units of the board's square it hangs below the fields, smaller
                // than one.
                const float outside = std::max(std::fabs(at.x), std::fabs(at.z)) - radius;
                if (outside > 3) continue;
                ++nearBoard;
                // Fields have their foot at -0.5, so a cube whose top is lower cannot line up with
                // them.
                EXPECT_LT(r->worldBounds().max().y, -0.5f) << where;
                EXPECT_LT(f->sharedMesh->bounds().size().x, 1.0f) << where;
            }
        }
    // 36 scenes with at least twelve cubes each on average, 432 in all; this catches cubes that
    // are missing or renamed, for which the loop would check nothing.
    EXPECT_GE(cubes, 3 * 12 * 12);
    EXPECT_GT(nearBoard, 0) << "no cube came near a board: the check above saw nothing";
    Engine::Reset();
    Paths::SetDataDir("");
}

}  // namespace
