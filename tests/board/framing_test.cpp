// The level camera's framing: the fit itself, every shipped level on a portrait and a landscape
// screen, boards too large for one view, and a resize.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "LevelFixture.h"
#include "board/CameraControl.h"
#include "board/CameraFraming.h"
#include "engine/render/Camera.h"

using namespace zem;
using namespace zem::testing;

namespace {

// A camera at `pos` with the framing's lens, projecting as the renderer does.
struct ProbeCamera {
    GameObject* go;
    Camera* cam;
    ProbeCamera(Vector3 pos, Quaternion rot, float fov) {
        go = GameObject::Create("probe");
        go->transform().SetPosition(pos);
        go->transform().SetRotation(rot);
        cam = go->AddComponent<Camera>();
        cam->fieldOfView = fov;
    }
};

TEST(FramingFit, EveryPointLandsInTheAreaAndTheFitIsTight) {
    Engine::Reset();
    Input::Install();
    struct Case {
        int width, height;
        framing::ViewportArea area;
    };
    const Case cases[] = {
        {1080, 1920, {0.05f, 0.05f, 0.95f, 0.95f}},
        {1920, 1080, {0.05f, 0.05f, 0.95f, 0.70f}},
        {540, 960, {0.10f, 0.30f, 0.90f, 0.80f}},  // off-centre: the interface takes the top
    };
    const Quaternion rot = Quaternion::LookRotation(Vector3{-1, -1.2f, 1}.normalized());
    Random::InitState(7);
    for (const Case& c : cases) {
        Screen::Set(c.width, c.height, 440);
        std::vector<Vector3> pts;
        for (int i = 0; i < 40; ++i)
            pts.push_back({Random::Range(-6.0f, 9.0f), Random::Range(-1.0f, 2.0f),
                           Random::Range(-3.0f, 12.0f)});
        const float aspect = static_cast<float>(c.width) / c.height;
        const Vector3 pos = framing::FitPoints(pts, rot, 30, aspect, c.area);
        ProbeCamera probe(pos, rot, 30);
        float minX = 1, maxX = 0, minY = 1, maxY = 0;
        for (const Vector3& p : pts) {
            const Vector3 v = probe.cam->WorldToViewportPoint(p);
            ASSERT_GT(v.z, 0);
            EXPECT_GE(v.x, c.area.left - 1e-3f);
            EXPECT_LE(v.x, c.area.right + 1e-3f);
            EXPECT_GE(v.y, c.area.bottom - 1e-3f);
            EXPECT_LE(v.y, c.area.top + 1e-3f);
            minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
        }
        // The nearest such camera: the points touch both sides on one axis at least.
        const bool tightX = minX < c.area.left + 2e-3f && maxX > c.area.right - 2e-3f;
        const bool tightY = minY < c.area.bottom + 2e-3f && maxY > c.area.top - 2e-3f;
        EXPECT_TRUE(tightX || tightY) << c.width << "x" << c.height;

        // Centring shows the focus in the middle of the area.
        const Vector3 focus{2, 0, 3};
        ProbeCamera centred(framing::CentreOn(focus, rot, 30, aspect, c.area, 20), rot, 30);
        const Vector3 v = centred.cam->WorldToViewportPoint(focus);
        EXPECT_NEAR(v.x, (c.area.left + c.area.right) / 2, 1e-3f);
        EXPECT_NEAR(v.y, (c.area.bottom + c.area.top) / 2, 1e-3f);
        EXPECT_NEAR(v.z, 20, 1e-3f);
    }
    Engine::Reset();
}

// A level scene built at a screen size, run to the first frame after the camera's fly-in.
class FramingTest : public LevelFixture {
  protected:
    void Build(const scenes::LevelData& level, int index, int width, int height) {
        Screen::Set(width, height, 440);
        level_ = level;
        Engine::Get().ReplaceScene(scenes::LevelSceneName(index), index,
                                   [this] { scenes::BuildLevel(level_); });
        camera = Camera::main();
        ASSERT_NE(camera, nullptr);
        auto* control = camera->GetComponent<CameraControl>();
        ASSERT_TRUE(RunUntil(
            [&] { return camera->transform().localPosition() == control->centeredPos; }, 3.0f))
            << "the fly-in never ended";
        framingRig = GameObject::Find("CameraRig")->GetComponent<CameraFraming>();
        container = GameObject::FindWithTag("PlayerContainer");
        player = GameObject::FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        touch = player->GetComponent<TouchControl>();
    }
    void WaitForInput() {
        ASSERT_TRUE(RunUntil([this] { return touch->touchEnabled; }, 5.0f)) << "no arrival";
    }
    void Build(const std::string& text, int index, int width, int height) {
        scenes::LevelError err;
        auto level = scenes::ParseLevel(text, "fixture", err);
        ASSERT_TRUE(level) << err.ToString();
        Build(*level, index, width, height);
    }

    // Whether the point shows on the screen at least `margin` of the short side from its edges.
    bool InView(Vector3 world, float margin = 0.05f) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        const float w = static_cast<float>(Screen::width()),
                    h = static_cast<float>(Screen::height());
        const float m = margin * std::min(w, h);
        return s.z > 0 && s.x >= m && s.x <= w - m && s.y >= m && s.y <= h - m;
    }
    static Vector3 CellCentre(const scenes::Cell& c) {
        return {static_cast<float>(c.x), 0, static_cast<float>(c.z)};
    }

    Camera* camera = nullptr;
    CameraFraming* framingRig = nullptr;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A plain square board of n x n fields, start and final field in opposite corners.
std::string SquareBoard(int n) {
    std::string s = "stars 40 50\nboard\n";
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c)
            s += r == 0 && c == n - 1 ? "F " : r == n - 1 && c == 0 ? "S " : "# ";
        s += '\n';
    }
    return s + "end\n";
}

struct Orientation {
    int width, height;
};
void PrintTo(const Orientation& o, std::ostream* os) {
    *os << o.width << "x" << o.height;
}
class ShippedLevelFraming : public FramingTest,
                            public ::testing::WithParamInterface<std::tuple<int, Orientation>> {};

TEST_P(ShippedLevelFraming, TheBoardIsInViewAfterTheFlyIn) {
    const auto [index, screen] = GetParam();
    const std::string path = scenes::LevelFilePath(index);
    scenes::LevelError err;
    auto level = scenes::LoadLevelFile(path, err);
    ASSERT_TRUE(level) << err.ToString();
    Build(*level, index, screen.width, screen.height);
    const scenes::Cell& start = level->start();
    for (const scenes::Cell& c : level->cells) {
        // A board too large for one view shows the character and the fields two steps around it.
        const bool near = std::abs(c.x - start.x) <= 2 && std::abs(c.z - start.z) <= 2;
        if (framingRig->mode() == CameraFraming::Mode::WholeBoard || near)
            EXPECT_TRUE(InView(CellCentre(c)))
                << path << " field " << c.x << "," << c.z << " at " << screen.width << "x"
                << screen.height << " shows at "
                << camera->WorldToScreenPoint(CellCentre(c)).ToString();
    }
    if (level->width <= 12 && level->depth <= 12) {
        EXPECT_EQ(framingRig->mode(), CameraFraming::Mode::WholeBoard) << path;
        EXPECT_TRUE(InView(CellCentre(level->final()), 0)) << path;
    }
}

std::vector<int> ShippedIndices() {
    std::vector<int> out;
    for (int i = scenes::kFirstLevel; i <= scenes::kLastLevel; ++i)
        if (std::filesystem::exists(scenes::LevelFilePath(i))) out.push_back(i);
    return out;
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, Orientation>>& info) {
    const Orientation screen = std::get<1>(info.param);
    return "Level" + std::to_string(std::get<0>(info.param)) +
           (screen.width < screen.height ? "Portrait" : "Landscape");
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelFraming,
                         ::testing::Combine(::testing::ValuesIn(ShippedIndices()),
                                            ::testing::Values(Orientation{1080, 1920},
                                                              Orientation{1920, 1080})),
                         CaseName);

TEST_F(FramingTest, TwelveByTwelveShowsWholeAndFifteenByFifteenFollowsThePlayer) {
    Build(SquareBoard(12), 9, 1080, 1920);
    EXPECT_EQ(framingRig->mode(), CameraFraming::Mode::WholeBoard);
    for (const scenes::Cell& c : level_.cells) EXPECT_TRUE(InView(CellCentre(c)));

    Build(SquareBoard(15), 9, 1080, 1920);
    ASSERT_EQ(framingRig->mode(), CameraFraming::Mode::AroundPlayer);
    // Walk up the board's left edge and along its top: the fields two steps around the character
    // stay in view once the camera has caught up.
    WaitForInput();
    const Vector3 from = container->transform().position();
    for (int i = 0; i < 14; ++i) {
        StepAndSettle(0, 1);
        Run(0.6f);
    }
    const Vector3 at = container->transform().position();
    ASSERT_NEAR(at.z - from.z, 14, 1e-3) << "the walk did not happen";
    for (const scenes::Cell& c : level_.cells)
        if (std::abs(c.x - at.x) <= 2.01f && std::abs(c.z - at.z) <= 2.01f)
            EXPECT_TRUE(InView(CellCentre(c))) << c.x << "," << c.z;
}

TEST_F(FramingTest, TheFollowLeansButKeepsTheWholeBoardAndTheFinalFieldInView) {
    const std::string text = "stars 9 12\nboard\n# # # # F\n# . . . .\n# . . . .\nS # # # #\nend\n";
    Build(text, 9, 1080, 1920);
    const Vector3 rest = GameObject::Find("CameraRig")->transform().position();
    WaitForInput();
    for (int i = 0; i < 4; ++i) StepAndSettle(1, 0);
    Run(3.0f);
    const Vector3 leaned = GameObject::Find("CameraRig")->transform().position();
    EXPECT_GT((leaned - rest).magnitude(), 0.1f) << "the camera should lean with the character";
    for (const scenes::Cell& c : level_.cells) EXPECT_TRUE(InView(CellCentre(c)));
}

TEST_F(FramingTest, AResizeReframesTheBoard) {
    Build(SquareBoard(9), 9, 1920, 1080);
    Screen::Set(1080, 1920, 440);  // the window turns portrait
    Run(4.0f);                     // the follow eases over to the new rest
    for (const scenes::Cell& c : level_.cells) EXPECT_TRUE(InView(CellCentre(c)));
    Screen::Set(1920, 1080, 440);
    Run(4.0f);
    for (const scenes::Cell& c : level_.cells) EXPECT_TRUE(InView(CellCentre(c)));
}

}  // namespace

namespace {
TEST_F(FramingTest, CameraTriggersFromTheLevelFileSwitchWhatTheFollowFrames) {
    // A board too large for one view on portrait: the camera follows the character alone until
    // the trigger at 1,0 makes it frame the far corner as well; the one at 3,0 lets go again.
    std::string text = SquareBoard(15);
    text += "camtrigger 1 0 mode=trigger target=14,14\ncamtrigger 3 0 mode=player\n";
    Build(text, 9, 1080, 1920);
    ASSERT_EQ(framingRig->mode(), CameraFraming::Mode::AroundPlayer);
    auto* follow = GameObject::Find("CameraRig")->GetComponent<ZemSmoothFollow>();
    WaitForInput();
    EXPECT_FALSE(follow->secondTarget);
    const Vector3 corner{14, 0, 14};
    const float before =
        (camera->WorldToViewportPoint(corner) - Vector3{0.5f, 0.5f, 0}).magnitude();

    StepAndSettle(1, 0);
    ASSERT_TRUE(follow->secondTarget);
    EXPECT_EQ(follow->secondTarget->position(), corner);
    Run(3.0f);
    const Vector3 v = camera->WorldToViewportPoint(corner);
    const float after = Vector2(v.x - 0.5f, v.y - 0.5f).magnitude();
    EXPECT_LT(after, before * 0.6f) << "the camera should turn towards the corner";

    StepAndSettle(1, 0);
    StepAndSettle(1, 0);
    EXPECT_FALSE(follow->secondTarget);
}
}  // namespace
