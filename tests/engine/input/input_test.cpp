/*
 * Feeds made-up pointer, key and touch events into the input layer and checks what its queries
 * answer afterwards. The engine has to be stepped between the two, since fed events reach the
 * queries with the next frame, so the tests feed, call Frame() and then ask. A script object can
 * also supply pointer input over many frames. The last test needs no engine and checks a plain
 * mapping from locale strings to languages.
 */
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"

using namespace zem;

namespace {
struct InputTest : ::testing::Test {
    void SetUp() override {
        Engine::Reset();
        Input::Install();
        Input::Clear();
    }
    // Input state is static, so it is cleared after a test as well as before one; a key left held
    // would otherwise show in the next test.
    void TearDown() override {
        Input::Clear();
        Engine::Reset();
    }
    void Frame() { Engine::Get().Step(1 / 60.f); }
};
}  // namespace

TEST_F(InputTest, PressAndReleaseFedTogetherShowInTwoFrames) {
    Input::FeedPointerDown({100, 200});
    Input::FeedPointerMove({150, 200});
    Input::FeedPointerUp({150, 200});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    // The move after the press waits with the release for the next frame.
    EXPECT_EQ(Input::mousePosition(), Vector2(100, 200));
    // Nothing new is fed here: this frame takes the move and the release left over from the first.
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(150, 200));
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, KeysAndTouches) {
    Input::FeedKeyDown(KeyCode::Escape);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::anyKeyDown());
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Input::FeedKeyUp(KeyCode::Escape);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));

    Input::FeedTouch(3, {10, 10}, TouchPhase::Began);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::FeedTouch(3, {20, 15}, TouchPhase::Moved);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta is the step since the last reported position: (20, 15) minus (10, 10).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, 5));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::FeedTouch(3, {20, 15}, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // An ended touch is still listed for the frame that reports Ended and drops out one frame
    // later.
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ScriptedSwipeDragsHoldsAndReleases) {
    InputScript script;
    script.Wait(0.1f).Swipe({500, 800}, {700, 800}, 0.1f);
    script.Attach();
    int downFrame = -1, upFrame = -1;
    Vector2 atRelease;
    // The loop stops at the release; the cap of 60 frames, one second, ends it if the script does
    // not let go.
    for (int f = 1; f <= 60 && upFrame < 0; ++f) {
        Frame();
        if (Input::GetMouseButtonDown(0)) downFrame = f;
        if (Input::GetMouseButtonUp(0)) {
            upFrame = f;
            atRelease = Input::mousePosition();
        }
    }
    EXPECT_EQ(downFrame, 6);  // the first frame at or after 0.1 s
    ASSERT_GT(upFrame, downFrame);
    EXPECT_GE((upFrame - downFrame) / 60.f, 0.1f);
    EXPECT_EQ(atRelease, Vector2(700, 800));
    Engine::Get().Run(3);
    EXPECT_TRUE(script.done());
}

TEST(Application, LanguageFromLocale) {
    struct Case {
        const char* locale;
        SystemLanguage lang;
    };
    // For Chinese the region or script decides, and a bare "zh" stays neutral. "C" and an empty
    // locale count as English, an unlisted code gives Unknown, and a full language name works too.
    const Case cases[] = {
        {"de_DE.UTF-8", SystemLanguage::German},
        {"fr_CA", SystemLanguage::French},
        {"nb_NO.UTF-8", SystemLanguage::Norwegian},
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh_TW", SystemLanguage::ChineseTraditional},
        {"zh-Hant-HK", SystemLanguage::ChineseTraditional},
        {"zh", SystemLanguage::Chinese},
        {"ja", SystemLanguage::Japanese},
        {"C", SystemLanguage::English},
        {"", SystemLanguage::English},
        {"xx_YY", SystemLanguage::Unknown},
        {"German", SystemLanguage::German},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Application::LanguageFromLocale(c.locale), c.lang) << c.locale;
}
