// The accessibility options doing what they say: shape cues on every tile whose meaning is
// its colour (partners alike, pairs apart), and reduced motion keeping the camera still,
// its flights short and the flash pulse off.
#include <map>

#include "LevelFixture.h"
#include "board/CameraControl.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "level/ShapeCues.h"
#include "platform/Accessibility.h"
#include "scenery/PostProcessingController.h"

using namespace zem;
using namespace zem::testing;

namespace {

// Two portal pairs, a switcher, a turret, a barrier post, a wall, a plate with its gate, a
// key with the start it opens.
const char* kColourful =
    "stars 20 30\nboard\n"
    " S  #  P1 #  P2\n"  // z 4
    " #  X  #  Gt #\n"   // z 3
    " P1 #  RL #  P2\n"  // z 2
    " Ky #  W  Gg LB\n"  // z 1: the barrier's beam ends on the wall
    " KS #  #  #  F\n"   // z 0
    "end\n"
    "at 3 1 trigger=3,3\n"
    "at 4 1 dir=-x\n"
    "at 0 1 id=1\n"
    "at 0 0 key=1\n";

// Stands in for the post-processing volume: only its enabled flag matters.
struct Flag : Component {
    ZEM_COMPONENT(Flag)
};

class AccessibilityTest : public LevelFixture {
  protected:
    void SetUp() override {
        LevelFixture::SetUp();
        PlayerPrefs::Reload();
        Accessibility::ResetForTests();
    }
    void TearDown() override {
        Accessibility::ResetForTests();
        LevelFixture::TearDown();
        PlayerPrefs::Reload();
    }
    // Every cue by the grid cell it stands over, with its shape and whether it shows.
    struct Seen {
        scenes::CueShape shape;
        bool shown;
    };
    std::multimap<std::pair<int, int>, Seen> Cues() const {
        std::multimap<std::pair<int, int>, Seen> out;
        for (auto* c : GameObject::FindObjectsOfType<scenes::ShapeCue>()) {
            const Vector3 p = c->transform().position();
            const std::pair<int, int> cell{static_cast<int>(std::lround(p.x)),
                                           static_cast<int>(std::lround(p.z))};
            out.insert({cell, Seen{c->shape, c->mark && c->mark->activeInHierarchy()}});
        }
        return out;
    }
};

}  // namespace

TEST_F(AccessibilityTest, ShapeCuesMarkEveryColourCodedTileAndPartnersAlike) {
    Load(kColourful);
    const auto off = Cues();
    // Cells with a cue, and which ones must share a shape.
    const std::pair<int, int> cells[] = {{2, 4}, {0, 2}, {4, 4}, {4, 2}, {1, 3}, {2, 2},
                                         {4, 1}, {2, 1}, {3, 3}, {3, 1}, {0, 1}, {0, 0}};
    for (auto cell : cells) {
        ASSERT_EQ(off.count(cell), 1u) << cell.first << "," << cell.second;
        EXPECT_FALSE(off.find(cell)->second.shown) << "shown with the option off";
    }
    EXPECT_EQ(off.size(), std::size(cells));

    Accessibility::SetColourCues(true);
    const auto on = Cues();
    for (const auto& [cell, seen] : on) EXPECT_TRUE(seen.shown) << cell.first << "," << cell.second;
    auto shape = [&](int x, int z) { return on.find({x, z})->second.shape; };
    EXPECT_EQ(shape(2, 4), shape(0, 2));  // portal pair 1
    EXPECT_EQ(shape(4, 4), shape(4, 2));  // portal pair 2
    EXPECT_NE(shape(2, 4), shape(4, 4));
    EXPECT_EQ(shape(3, 3), shape(3, 1));  // the plate and its gate
    EXPECT_EQ(shape(0, 1), shape(0, 0));  // the key and its start
    EXPECT_EQ(shape(1, 3), scenes::CueShape::Swap);
    for (auto hot : {std::pair{2, 2}, std::pair{4, 1}, std::pair{2, 1}})
        EXPECT_EQ(shape(hot.first, hot.second), scenes::CueShape::Bolt);
    EXPECT_EQ(PlayerPrefs::GetInt("acc_cues", 0), 1);

    // A level loaded with the option on shows them from the start; switched off they go.
    Load(kColourful);
    for (const auto& [cell, seen] : Cues()) EXPECT_TRUE(seen.shown);
    Accessibility::SetColourCues(false);
    for (const auto& [cell, seen] : Cues()) EXPECT_FALSE(seen.shown);
}

TEST_F(AccessibilityTest, ReducedMotionStopsTheShakeAndThePulseAndShortensFlights) {
    Engine::Get().ReplaceScene("motion", -1, [] {
        GameObject* go = GameObject::Create("cam");
        go->AddComponent<Camera>();
        go->AddComponent<LPScreenshake>();
        auto* cc = go->AddComponent<CameraControl>();
        cc->centeredPos = {0, 0, 0};
        auto* volume = go->AddComponent<Flag>();
        volume->SetEnabled(false);
        go->AddComponent<PostProcessingController>()->volume = volume;
    });
    GameObject* cam = GameObject::Find("cam");
    auto* volume = cam->GetComponent<Flag>();
    // A fly-in of 1 s at full motion; with reduced motion it has arrived after 0.4 s.
    Accessibility::SetReducedMotion(true);
    EXPECT_EQ(PlayerPrefs::GetInt("acc_motion", 0), 1);
    cam->GetComponent<CameraControl>()->StartMoveInAnimation();
    Run(0.4f);
    EXPECT_EQ(cam->transform().localPosition(), Vector3::zero());

    LPScreenshake::Get()->ActivateShakeFor(0.5f, 2.0f);
    PostProcessingController::instance->EnablePP(0.4f);
    for (int i = 0; i < 20; ++i) {
        Engine::Get().Step(1 / 60.f);
        ASSERT_EQ(cam->transform().localPosition(), Vector3::zero());
        ASSERT_FALSE(volume->enabled());
    }

    // Full motion again: the same calls shake and pulse.
    Accessibility::SetReducedMotion(false);
    LPScreenshake::Get()->ActivateShakeFor(0.5f, 2.0f);
    PostProcessingController::instance->EnablePP(0.4f);
    Engine::Get().Step(1 / 60.f);
    EXPECT_NE(cam->transform().localPosition(), Vector3::zero());
    EXPECT_TRUE(volume->enabled());
    cam->GetComponent<CameraControl>()->StartMoveInAnimation();
    Run(0.4f);
    EXPECT_GT(cam->transform().localPosition().magnitude(), 10.0f);  // still flying in
}
