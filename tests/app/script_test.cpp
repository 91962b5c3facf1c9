#include <gtest/gtest.h>

#include "app/Script.h"
#include "engine/core/Core.h"

using namespace zem;
using namespace zem::app;

TEST(Script, StepsMapToTheSwipeThatMakesThem) {
    struct Case {
        const char* step;
        const char* swipe;
    };
    const Case cases[] = {
        {"+z", "up-right"}, {"-z", "down-left"}, {"+x", "down-right"}, {"-x", "up-left"}};
    for (const Case& c : cases) {
        std::string dir;
        ASSERT_TRUE(StepSwipeDirection(c.step, dir));
        EXPECT_EQ(dir, c.swipe);
    }
    std::string dir;
    EXPECT_FALSE(StepSwipeDirection("+y", dir));
}

TEST(Script, RefusesUnknownCommandsWithTheLine) {
    InputScript s;
    std::string err;
    EXPECT_FALSE(ParseScript("wait 1\nswipe sideways\n", "t.txt", {}, s, err));
    EXPECT_EQ(err.rfind("t.txt:2: ", 0), 0u) << err;
    EXPECT_FALSE(ParseScript("wait -1\n", "t.txt", {}, s, err));
    EXPECT_FALSE(ParseScript("press 10\n", "t.txt", {}, s, err));
    EXPECT_FALSE(ParseScript("key frobnicate\n", "t.txt", {}, s, err));
}

TEST(Script, DrivesThePointerAndCallsHooks) {
    Engine::Reset();
    Input::Install();
    Input::Clear();
    Screen::Set(1080, 1920, 440);
    std::vector<std::string> dumps;
    ScriptHooks hooks;
    hooks.dump = [&](const std::string& f) { dumps.push_back(f); };
    InputScript s;
    std::string err;
    ASSERT_TRUE(ParseScript("# comment\nwait 0.1\nswipe right\ndump a.json\n", "t", hooks, s, err))
        << err;
    s.Attach();
    Vector2 down, up;
    for (int f = 0; f < 60; ++f) {
        Engine::Get().Step(1 / 60.f);
        if (Input::GetMouseButtonDown(0)) down = Input::mousePosition();
        if (Input::GetMouseButtonUp(0)) up = Input::mousePosition();
    }
    EXPECT_EQ(down, Vector2(540, 960));
    EXPECT_EQ(up, Vector2(540 + 324, 960));
    EXPECT_EQ(dumps, std::vector<std::string>{"a.json"});
    s.Detach();
    Engine::Reset();
}
