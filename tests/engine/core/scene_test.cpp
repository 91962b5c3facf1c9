#include <gtest/gtest.h>

#include "engine/core/Core.h"

using namespace zem;

namespace {
struct SceneTest : ::testing::Test {
    void SetUp() override {
        Engine::Reset();
        Engine::Get().SetBuildList({
            {"Splash", [] { GameObject::Create("splash-thing"); }},
            {"Level", [] { GameObject::Create("level-thing")->tag = "LevelThing"; }},
        });
    }
    void TearDown() override { Engine::Reset(); }
};
}  // namespace

TEST_F(SceneTest, LoadReplacesSceneAndKeepsSurvivors) {
    Engine& e = Engine::Get();
    e.LoadSceneImmediate(0);
    EXPECT_EQ(e.activeScene().name, "Splash");
    EXPECT_EQ(e.activeScene().buildIndex, 0);
    GameObject* survivor = GameObject::Create("music");
    GameObject* survivorChild = GameObject::Create("music-child");
    survivorChild->transform().SetParent(&survivor->transform());
    DontDestroyOnLoad(survivor);
    Handle<GameObject> splashThing = GameObject::Find("splash-thing");
    ASSERT_TRUE(splashThing);

    e.LoadScene("Level");
    EXPECT_EQ(e.activeScene().name, "Splash");  // at the end of the frame
    e.Step(1 / 60.f);
    EXPECT_EQ(e.activeScene().name, "Level");
    EXPECT_EQ(e.activeScene().buildIndex, 1);
    EXPECT_FALSE(splashThing);
    EXPECT_EQ(GameObject::Find("music"), survivor);
    EXPECT_EQ(GameObject::Find("music-child"), survivorChild);
    EXPECT_NE(GameObject::FindWithTag("LevelThing"), nullptr);
    EXPECT_EQ(e.BuildIndexOf("Level"), 1);
    EXPECT_EQ(e.BuildIndexOf("Nope"), -1);

    e.LoadScene("Nope");  // refused with a log line, nothing changes
    e.Step(1 / 60.f);
    EXPECT_EQ(e.activeScene().name, "Level");
    EXPECT_TRUE(Log::Contains("'Nope' couldn't be loaded"));
}

TEST_F(SceneTest, BackgroundLoadWaitsForActivation) {
    Engine& e = Engine::Get();
    e.LoadSceneImmediate(0);
    auto op = e.LoadSceneAsync(1);
    ASSERT_TRUE(op);
    op->allowSceneActivation = false;
    e.Run(3);
    EXPECT_FALSE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_EQ(e.activeScene().name, "Splash");
    op->allowSceneActivation = true;
    e.Step(1 / 60.f);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(e.activeScene().name, "Level");
}

// A scene replaced with a builder of its own (a level file) loads again by its name while it is
// active, at once, at the end of the frame or in the background; once another scene is loaded,
// or when the build list has that name, the name means what the build list says.
TEST_F(SceneTest, ReplacedSceneLoadsAgainByItsName) {
    Engine& e = Engine::Get();
    int builds = 0;
    e.ReplaceScene("draft", -1, [&builds] {
        ++builds;
        GameObject::Create("draft-thing");
    });
    ASSERT_EQ(builds, 1);
    e.LoadScene("draft");
    e.Step(1 / 60.f);
    EXPECT_EQ(builds, 2);
    e.LoadSceneImmediate("draft");
    EXPECT_EQ(builds, 3);
    auto op = e.LoadSceneAsync("draft");
    ASSERT_TRUE(op);
    e.Run(2);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(builds, 4);
    EXPECT_EQ(e.activeScene().name, "draft");
    EXPECT_EQ(e.activeScene().buildIndex, -1);
    EXPECT_NE(GameObject::Find("draft-thing"), nullptr);

    e.ReplaceScene("Level", -1, [&builds] { ++builds; });
    e.LoadSceneImmediate("Level");
    EXPECT_EQ(builds, 5);
    EXPECT_NE(GameObject::FindWithTag("LevelThing"), nullptr);
    e.LoadSceneImmediate("draft");  // gone with its scene
    EXPECT_EQ(builds, 5);
    EXPECT_TRUE(Log::Contains("'draft' couldn't be loaded"));
}
