/*
 * Checks saving and restoring object state through UndoManager, and a timed effect switch.
 * NewUndoStep makes the subscribed undo components store a snapshot, and PerformUndo brings the
 * latest one back, last in, first out. The components subscribe when they start, so the tests run
 * one frame before the first snapshot; without it nothing would be stored. A fresh engine and a
 * scratch data folder keep the tests apart from each other and from real preferences.
 */
#include <gtest/gtest.h>

#include "board/UndoManager.h"
#include "engine/io/Paths.h"
#include "engine/render/MeshRenderer.h"
#include "scenery/PostProcessingController.h"
#include "support/ScratchDir.h"

using namespace zem;

namespace {
struct SnapshotUndoTest : ::testing::Test {
    // The scene reads the preferences: from a scratch data folder, never the player's.
    void SetUp() override {
        // Set before the engine reset, so that nothing the reset sets up can read the real folder.
        Paths::SetDataDir(data.str());
        Engine::Reset();
    }
    void TearDown() override {
        // The engine goes first, while the data path still points to the scratch folder.
        Engine::Reset();
        Paths::SetDataDir("");
    }
    // As a member it outlives TearDown, so the folder is still there while the engine shuts down.
    test::ScratchDir data{"snapshot-undo"};
};

// Has nothing but the enabled switch every component has, which is all the pulse test needs to
// watch.
class Flag : public Component {
    ZEM_COMPONENT(Flag)
};
}  // namespace

TEST_F(SnapshotUndoTest, TwoStepsTwoPerformsAndAThirdThatDoesNothing) {
    auto* manager = GameObject::Create("undo")->AddComponent<UndoManager>();
    GameObject* box = GameObject::Create("box");
    box->AddComponent<DefaultUndo>();
    Engine::Get().Step(1 / 60.f);  // DefaultUndo subscribes when it starts

    // Snapshots hold x = 1 and then x = 2 with the quarter turn. The move to x = 3 is never saved,
    // so the first undo leads to 2 and the second to 1.
    box->transform().SetPosition({1, 0, 0});
    manager->NewUndoStep();
    box->transform().SetPosition({2, 0, 0});
    box->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    manager->NewUndoStep();
    box->transform().SetPosition({3, 0, 0});
    EXPECT_EQ(manager->savedSteps, 2);

    manager->PerformUndo();
    EXPECT_EQ(box->transform().position(), Vector3(2, 0, 0));
    EXPECT_EQ(box->transform().rotation(), Quaternion::Euler(0, 90, 0));
    manager->PerformUndo();
    EXPECT_EQ(box->transform().position(), Vector3(1, 0, 0));
    manager->PerformUndo();  // nothing saved any more
    EXPECT_EQ(box->transform().position(), Vector3(1, 0, 0));
    // The extra undo must not push the count below zero.
    EXPECT_EQ(manager->savedSteps, 0);
}

TEST_F(SnapshotUndoTest, ADisabledSnapshotStaysUnsubscribed) {
    auto* manager = GameObject::Create("undo")->AddComponent<UndoManager>();
    GameObject* box = GameObject::Create("box");
    auto* undo = box->AddComponent<DefaultUndo>();
    Engine::Get().Step(1 / 60.f);
    // Disabling ends the subscription and enabling does not renew it, so the component misses the
    // next step.
    undo->SetEnabled(false);
    undo->SetEnabled(true);
    manager->NewUndoStep();
    EXPECT_TRUE(undo->steps.empty());
    // The manager counts the step even though no component stored anything for it.
    EXPECT_EQ(manager->savedSteps, 1);
}

TEST_F(SnapshotUndoTest, ABrokenFieldGetsItsModelAndItsPlaceBack) {
    auto* manager = GameObject::Create("undo")->AddComponent<UndoManager>();
    GameObject* field = GameObject::Create("field");
    GameObject* model = GameObject::Create("model");
    model->transform().SetParent(&field->transform(), false);
    auto* renderer = model->AddComponent<MeshRenderer>();  // the first renderer is below
    auto* undo = field->AddComponent<BrokenCubeUndo>();
    Engine::Get().Step(1 / 60.f);

    field->transform().SetPosition({2, 0, 1});
    manager->NewUndoStep();
    ASSERT_EQ(undo->steps.size(), 1u);
    // Both flags are true for a field that is whole. They hold the state to give back, not the
    // damage done.
    EXPECT_TRUE(undo->steps.front().halfBroken);
    EXPECT_TRUE(undo->steps.front().fullBroken);
    renderer->SetEnabled(false);  // cracked
    // The field has now lost its model and dropped three units; one undo has to reverse both.
    field->transform().SetPosition({2, -3, 1});

    manager->PerformUndo();
    EXPECT_TRUE(renderer->enabled());
    EXPECT_TRUE(field->activeSelf());
    EXPECT_EQ(field->transform().position(), Vector3(2, 0, 1));
    manager->PerformUndo();  // nothing saved any more
    EXPECT_EQ(manager->savedSteps, 0);

    // A snapshot of a hidden model brings the hidden state back.
    renderer->SetEnabled(false);
    // The earlier step is used up, so this snapshot, taken with the renderer off, is the one
    // restored below.
    manager->NewUndoStep();
    renderer->SetEnabled(true);
    manager->PerformUndo();
    EXPECT_FALSE(renderer->enabled());
}

TEST_F(SnapshotUndoTest, PostProcessingPulseSwitchesItselfOff) {
    GameObject* go = GameObject::Create("pp");
    auto* volume = go->AddComponent<Flag>();
    // Starts switched off, so that finding it on can only be the work of EnablePP.
    volume->SetEnabled(false);
    auto* pp = go->AddComponent<PostProcessingController>();
    pp->volume = volume;
    Engine::Get().Step(1 / 60.f);
    pp->EnablePP(0.4f);
    EXPECT_TRUE(volume->enabled());
    // Looks 0.05 s before the 0.4 s are over and, further down, 0.05 s after, which leaves room
    // for the length of a frame.
    Engine::Get().RunFor(0.35f);
    EXPECT_TRUE(volume->enabled());
    Engine::Get().RunFor(0.1f);
    EXPECT_FALSE(volume->enabled());
    EXPECT_EQ(PostProcessingController::instance, pp);
}
