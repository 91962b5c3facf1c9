/*
 * Tests the text scripts that drive the game's input: how they are parsed, refused and played
 * back. ParseScript and LoadScript fill an InputScript or return false with an error text; after
 * Attach the script acts while Engine::Step advances frames, and the tests poll the input state
 * after each step. Engine and input are shared by the whole process, so a playback test resets and
 * installs them before attaching, and detaches before the last reset.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/Script.h"
#include "engine/core/Core.h"
#include "engine/input/Gamepad.h"
#include "support/ScratchDir.h"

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
    // rfind with position 0 can match only at the very start, so 0 means the message begins with
    // the file name and the number of the bad line.
    EXPECT_EQ(err.rfind("t.txt:2: ", 0), 0u) << err;
    EXPECT_FALSE(ParseScript("wait -1\n", "t.txt", {}, s, err));
    EXPECT_FALSE(ParseScript("press 10\n", "t.txt", {}, s, err));
    EXPECT_FALSE(ParseScript("key frobnicate\n", "t.txt", {}, s, err));
    EXPECT_FALSE(ParseScript("pad z\n", "t.txt", {}, s, err));
    EXPECT_FALSE(ParseScript("pad stick-sideways\n", "t.txt", {}, s, err));
}

TEST(Script, PressesControllerButtonsAndPushesTheStick) {
    Engine::Reset();
    Input::Install();
    Input::Clear();
    InputScript s;
    std::string err;
    ASSERT_TRUE(ParseScript("pad a\npad stick-left\n", "t", {}, s, err)) << err;
    s.Attach();
    int aDown = -1, aUp = -1, leftDown = -1, leftUp = -1;
    for (int f = 0; f < 30; ++f) {
        Engine::Get().Step(1 / 60.f);
        if (Gamepad::GetButtonDown(GamepadButton::A)) aDown = f;
        if (Gamepad::GetButtonUp(GamepadButton::A)) aUp = f;
        if (Gamepad::GetButtonDown(GamepadButton::StickLeft)) leftDown = f;
        if (Gamepad::GetButtonUp(GamepadButton::StickLeft)) leftUp = f;
    }
    // Both start at -1, so a press that never came fails here too: -1 is not 0.
    EXPECT_EQ(aUp, aDown + 1);
    EXPECT_GT(leftDown, aUp);
    EXPECT_NEAR(leftUp - leftDown, 6, 1);  // 0.1 s
    s.Detach();
    Engine::Reset();
}

// Only a regular file of a script's size is read: a folder, a FIFO nobody writes to and a
// huge file are refused at once; a huge unknown word is quoted short.
TEST(Script, RefusesWhatIsNotAScriptFile) {
    namespace fs = std::filesystem;
    zem::test::ScratchDir scratch("script");
    const fs::path dir = scratch.path();
    // Opening a FIFO for reading normally blocks until a writer comes, so a loader that opens
    // first and checks later would hang here.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    { std::ofstream(dir / "huge") << "wait 1\n"; }
    // Grows the file to 1 GiB without writing the data. Its first line is a valid command, so the
    // size is what must get it refused.
    fs::resize_file(dir / "huge", 1ull << 30);
    // The empty name leaves the path at the scratch folder itself.
    for (const char* name : {"", "fifo", "huge", "missing"}) {
        SCOPED_TRACE(name);
        InputScript s;
        std::string err;
        EXPECT_FALSE(LoadScript((dir / name).string(), {}, s, err));
        EXPECT_EQ(err.rfind("--script: ", 0), 0u) << err;
    }
    InputScript s;
    std::string err;
    EXPECT_FALSE(ParseScript(std::string(10 << 20, 'w'), "t", {}, s, err));
    EXPECT_LT(err.size(), 200u);
    // NaN compares false with every bound, so a plain "below zero" check would let it through;
    // 1e39 is beyond the largest float, about 3.4e38.
    EXPECT_FALSE(ParseScript("wait nan\n", "t", {}, s, err));
    EXPECT_FALSE(ParseScript("wait 1e39\n", "t", {}, s, err));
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
    // The swipe starts at the middle of the 1080 x 1920 screen and ends 324 pixels to the right,
    // 0.3 of the width.
    EXPECT_EQ(up, Vector2(540 + 324, 960));
    EXPECT_EQ(dumps, std::vector<std::string>{"a.json"});
    s.Detach();
    Engine::Reset();
}
