// Every screen at the four window shapes the game is played in (portrait and landscape, small
// and large) and at the largest text size: the texts fit their rectangles and the screen, and
// the controls and texts do not overlap. Checked on the rectangles as laid out.
#include <functional>

#include "HubFixture.h"
#include "engine/ui/Button.h"
#include "platform/Accessibility.h"
#include "platform/AchievementsScreen.h"
#include "scenes/FrontEndScenes.h"
#include "scenes/StartScene.h"
#include "support/LayoutCheck.h"

using namespace zem;
using namespace zem::testing;

namespace {

struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{1280, 720}, {1920, 1080}, {540, 960}, {1080, 1920}};

class Screens : public HubFixture {
  protected:
    void SetUp() override {
        HubFixture::SetUp();
        scenes::RegisterStartScene();
        scenes::RegisterFrontEndScenes();
        Accessibility::ResetForTests();
    }
    void TearDown() override {
        Accessibility::ResetForTests();
        HubFixture::TearDown();
    }
    bool Press(const std::string& name) {
        GameObject* go = GameObject::Find(name);
        auto* b = go ? go->GetComponent<Button>() : nullptr;
        if (!b) return false;
        b->onClick.Invoke();
        return true;
    }
    void Report(const std::string& screen, Size s, const Transform* root = nullptr) {
        const std::string where = screen + " " + std::to_string(s.w) + "x" + std::to_string(s.h) +
                                  " at " + std::to_string(Accessibility::textSizePercent()) + " %";
        // The text size does what it says: the screen's texts grow, on the whole by more than
        // half of what was asked, as far as their rectangles let them.
        float sum = 0;
        int n = 0;
        for (Text* t : ShownTexts(root)) {
            const ScreenBox ink = InkOf(*t);
            if (ink.x1 < 0 || ink.x0 > float(s.w) || ink.y1 < 0 || ink.y0 > float(s.h)) continue;
            sum += t->appliedScale();
            ++n;
        }
        ASSERT_GT(n, 0) << where << ": no text shown";
        const float asked = static_cast<float>(Accessibility::textSizePercent()) / 100.0f;
        EXPECT_GE(sum / static_cast<float>(n), 1.0f + 0.5f * (asked - 1.0f)) << where;
        for (const std::string& p : TextProblems(root)) ADD_FAILURE() << where << " text: " << p;
        for (const std::string& p : OverlapProblems(root))
            ADD_FAILURE() << where << " overlap: " << p;
    }
};

}  // namespace

TEST_F(Screens, EveryScreenFitsAtEveryWindowShapeAndTextSize) {
    for (int percent : {100, 150})
        for (Size s : kSizes) {
            Accessibility::SetTextSizePercent(percent);
            Screen::Set(s.w, s.h, 96);
            OpenHub();
            Run(1.0f);
            Report("hub", s);
            struct Panel {
                const char* button;  // in the settings panel
                const char* root;
            };
            ASSERT_TRUE(Press("SettingsBtn"));
            Run(1.0f);
            Report("hub settings", s, &GameObject::Find("SettingsPanel")->transform());
            for (Panel p :
                 {Panel{"AudioBtn", "AudioPanel"}, Panel{"InterfaceBtn", "InterfacePanel"},
                  Panel{"CloudBtn", "CloudPanel"}, Panel{"PerformanceBtn", "PerformanceDialog"},
                  Panel{"ResetBtn", "ResetDialog"}, Panel{"ControlsBtn", "KeyBindingsPanel"},
                  Panel{"AccessibilityBtn", "AccessibilityPanel"}}) {
                ASSERT_TRUE(Press(p.button)) << p.button;
                Run(1.0f);
                Report(p.root, s, &GameObject::Find(p.root)->transform());
                Key(KeyCode::Escape);
                Run(1.0f);
            }
            ASSERT_TRUE(Press("AchievementsBtn"));
            Run(1.0f);
            if (auto* a = AchievementsScreen::Existing())
                Report("achievements", s, &a->transform());
            Key(KeyCode::Escape);
            Key(KeyCode::Escape);
            Run(1.0f);
            Key(KeyCode::Escape);  // the quit dialog
            Run(1.0f);
            Report("exit dialog", s, &GameObject::Find("ExitDialog")->transform());

            Engine::Get().LoadSceneImmediate("LevelSelectNew");
            Run(2.0f);
            Report("classic list", s);

            Engine::Get().LoadSceneImmediate("StartScene");
            Run(3.0f);
            Report("start scene", s);

            for (const char* scene : {"SettingsScene", "SocialMediaScene"}) {
                Engine::Get().LoadSceneImmediate(scene);
                Run(2.0f);
                Report(scene, s);
            }

            Engine::Get().LoadSceneImmediate(1);
            Run(3.0f);
            Report("level 1", s);
            for (int i = 0; i < 3; ++i) {
                Key(KeyCode::Up);
                Run(0.6f);
            }
            Run(3.0f);
            // The panel's card covers what is behind it.
            Report("finished panel", s, &GameObject::Find("FinishedUI")->transform());
        }
}
