/*
 * Drives pointer input through the canvas UI and checks who receives it: a button, a cover laid
 * over it, another canvas, or a collider in the 3D scene. RoutingTest builds one canvas with one
 * button and counts that button's clicks. Each test adds what it needs, runs a Frame, feeds a
 * pointer position or Click, then compares counters. A scene object reports through ClickCounter,
 * so a test can tell a click the UI kept from one that fell through to the scene.
 */
#include "UiTestSupport.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"

using namespace zem;
using namespace zem::uitest;

namespace {

// A 3D object that counts what the pointer does to it.
class ClickCounter final : public Component, public PointerClickHandler, public PointerDownHandler {
    ZEM_COMPONENT(ClickCounter)
  public:
    int clicks = 0, downs = 0;
    PointerEventData last;
    void OnPointerClick(const PointerEventData& e) override {
        ++clicks;
        // Kept as a copy, so a test can read the hit details after the dispatch has returned.
        last = e;
    }
    void OnPointerDown(const PointerEventData&) override { ++downs; }
};

// Button, canvas and click count shared by the tests; the base SetUp has to run first because the
// controls are created in the scene it prepares.
struct RoutingTest : UiTest {
    Canvas* canvas = nullptr;
    Button* button = nullptr;
    int clicks = 0;
    // The button covers (340,760)-(740,960) on the reference screen.
    const Vector2 onButton{540, 860};
    const Vector2 offButton{540, 300};

    void SetUp() override {
        UiTest::SetUp();
        canvas = DefaultControls::CreateCanvas("Canvas");
        button = DefaultControls::CreateButton("B", canvas->gameObject(), {340, 760, 400, 200},
                                               "Go", 40, Color::white(), Color::black());
        button->onClick.Add(this, [this] { ++clicks; });
        // Runs one frame with the new controls, so a test can click straight away.
        Frame();
    }
    // A full-screen image laid over everything in the canvas, optionally in a group.
    Image* Cover(GameObject* parent) {
        Image* img =
            DefaultControls::CreateImage("Cover", parent, {0, 0, 1080, 1920}, {0, 0, 0, 0.5f});
        return img;
    }
};

}  // namespace

TEST_F(RoutingTest, AClickReachesTheButton) {
    Click(onButton);
    EXPECT_EQ(clicks, 1);
    Click(offButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(RoutingTest, PressAndReleaseMustBothBeOnTheButton) {
    // Neither half is enough: pressing on the button and releasing 560 units below it, or the
    // reverse, leaves the count at 0.
    Click(onButton, offButton);
    Click(offButton, onButton);
    EXPECT_EQ(clicks, 0);
    // The label inside the button does not get in the way.
    Click({540, 860});
    EXPECT_EQ(clicks, 1);
}

TEST_F(RoutingTest, GroupsAboveDecideWhetherTheClickGetsThrough) {
    struct Case {
        // groupBlocks is read only when coverInGroup is set, so its value in the other rows has no
        // effect.
        const char* name;
        bool coverInGroup, groupBlocks, coverRaycastTarget, coverBelowButton;
        int expectedClicks;
    } cases[] = {
        {"OpaqueCoverOnTop", false, true, true, false, 0},
        {"BlockingGroupOnTop", true, true, true, false, 0},
        {"NonBlockingGroupOnTop", true, false, true, false, 1},
        {"CoverIsNoRaycastTarget", false, true, false, false, 1},
        {"CoverBehindTheButton", false, true, true, true, 1},
    };
    for (const Case& c : cases) {
        // The button and its counter live through all rows, so each row has to start from 0.
        clicks = 0;
        GameObject* parent = canvas->gameObject();
        GameObject* holder = nullptr;
        if (c.coverInGroup) {
            holder = Child(parent, "Group");
            // The group fills the canvas, so the cover's 1080 by 1920 rectangle lies over the
            // button just as it does without a group.
            RectTransform::Of(holder).Stretch();
            holder->AddComponent<CanvasGroup>()->blocksRaycasts = c.groupBlocks;
            parent = holder;
        }
        Image* cover = Cover(parent);
        cover->raycastTarget = c.coverRaycastTarget;
        // The first sibling lies beneath the later ones. What moves is the canvas's direct child,
        // the group if there is one, since sibling order counts only under the same parent.
        if (c.coverBelowButton)
            (holder ? holder : cover->gameObject())->transform().SetAsFirstSibling();
        Frame();
        Click(onButton);
        EXPECT_EQ(clicks, c.expectedClicks) << c.name;
        // Destroying the group takes the cover with it. It happens at once, so the next row begins
        // with the button alone.
        DestroyImmediate(holder ? holder : cover->gameObject());
    }
}

TEST_F(RoutingTest, AHigherCanvasCoversALowerOne) {
    Canvas* top = DefaultControls::CreateCanvas("Top", 10);
    // This image has no click handler. It still takes the click, because being hit on the higher
    // canvas is enough to stop the search.
    DefaultControls::CreateImage("Cover", top->gameObject(), {0, 0, 1080, 1920}, Color::white());
    Frame();
    Click(onButton);
    EXPECT_EQ(clicks, 0);
    top->sortingOrder = -10;  // now below the button's canvas
    Click(onButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(RoutingTest, NonInteractableButtonsTakeTheClickButDoNothing) {
    auto* group = button->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    GameObject* cube = GameObject::Create("Cube");
    // Much wider than the view needs, so the box lies behind the button and a zero count means the
    // UI held the click back.
    cube->AddComponent<BoxCollider>()->SetSize({100, 100, 1});
    auto* counter = cube->AddComponent<ClickCounter>();
    GameObject* cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    cam->transform().SetPosition({0, 0, -10});
    Frame();
    Click(onButton);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(counter->clicks, 0);  // the button still shields the scene behind it
    // The group is unlocked first, so that the button's own flag is the one thing left to stop the
    // second click.
    group->interactable = true;
    button->interactable = false;  // the button's own flag locks it just the same
    Click(onButton);
    EXPECT_EQ(clicks, 0);
}

TEST_F(RoutingTest, ClicksNoUITakesGoToTheColliderUnderThePointer) {
    GameObject* cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    cam->transform().SetPosition({0, 0, -10});
    // A parent with the handler and a child with the collider: the event bubbles up.
    GameObject* buddy = GameObject::Create("Buddy");
    auto* counter = buddy->AddComponent<ClickCounter>();
    GameObject* body = GameObject::Create("Body");
    body->transform().SetParent(&buddy->transform());
    body->AddComponent<BoxCollider>();
    buddy->transform().SetPosition({0, -2, 0});
    Camera* c = cam->GetComponent<Camera>();
    // Projects the object's world position to the pixel to click, so the test does not depend on
    // the camera's field of view.
    Vector3 sp = c->WorldToScreenPoint({0, -2, 0});
    Vector2 onBuddy{sp.x, sp.y};
    Frame();

    Click(onBuddy);
    EXPECT_EQ(counter->downs, 1);
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_FALSE(counter->last.overUI);
    // The hit names the object that owns the collider, although the handler that received the
    // event sits on its parent.
    EXPECT_EQ(counter->last.hitObject, body);
    EXPECT_NEAR(counter->last.worldPosition.z, -0.5f, 1e-3f);  // the box's near face
    EXPECT_EQ(clicks, 0);

    // Away from the object nothing is hit; on the button the UI takes it.
    Click({50, 1800});
    Click(onButton);
    // Still the one click from before: the miss and the button click both passed the object by.
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_EQ(clicks, 1);

    // UI over the object shields it.
    RectTransform::Of(button->gameObject()).SetPosition({onBuddy.x - 200, onBuddy.y - 100, 0});
    // The offsets 200 and 100 are half the button's 400 by 200 size, which puts the button over
    // the object.
    Frame();
    Click(onBuddy);
    EXPECT_EQ(counter->clicks, 1);
    // One click from the button's old place and one from here.
    EXPECT_EQ(clicks, 2);
}

TEST_F(RoutingTest, TheSceneIsSkippedWithoutACamera) {
    GameObject* cube = GameObject::Create("Cube");
    cube->AddComponent<BoxCollider>();
    auto* counter = cube->AddComponent<ClickCounter>();
    // The fixture creates no camera, so there is no ray to cast from the pointer and the collider
    // cannot be hit.
    Frame();
    Click({540, 960});
    EXPECT_EQ(counter->clicks, 0);
}

TEST_F(RoutingTest, PointerOverUIIsKnownToGameInput) {
    Input::FeedPointerMove(onButton);
    Frame();
    EXPECT_TRUE(EventSystem::IsPointerOverUI());
    Input::FeedPointerMove(offButton);
    Frame();
    EXPECT_FALSE(EventSystem::IsPointerOverUI());

    // A press that starts on the button stays "on UI" while dragged away, until released.
    Input::FeedPointerMove(onButton);
    Input::FeedPointerDown(onButton);
    Frame();
    Frame();
    Input::FeedPointerMove(offButton);
    Frame();
    // The two answers part here: one remembers where the press began, the other follows where the
    // pointer is now. Game code that must ignore a drag begun on a button needs the first.
    EXPECT_TRUE(EventSystem::pressStartedOnUI());
    EXPECT_FALSE(EventSystem::IsPointerOverUI());
    Input::FeedPointerUp(offButton);
    Frame();
    EXPECT_FALSE(EventSystem::pressStartedOnUI());
}

TEST_F(RoutingTest, ButtonTintFollowsHoverAndPress) {
    using S = Selectable::SelectionState;
    Input::FeedPointerMove(onButton);
    Frame();
    EXPECT_EQ(button->currentSelectionState(), S::Highlighted);
    Input::FeedPointerDown(onButton);
    Frame();
    EXPECT_EQ(button->currentSelectionState(), S::Pressed);
    // The state changes within a frame, but the tint is given 0.2 s to arrive at the pressed
    // colour.
    Engine::Get().RunFor(0.2f);
    EXPECT_EQ(button->targetGraphic->tint(), button->colors.pressedColor);
    Input::FeedPointerMove(offButton);
    Frame();
    // Leaving the button drops the pressed look while the pointer is still down; the release
    // elsewhere then changes nothing.
    EXPECT_EQ(button->currentSelectionState(), S::Normal);
    Input::FeedPointerUp(offButton);
    Frame();
    EXPECT_EQ(button->currentSelectionState(), S::Normal);
}

TEST_F(RoutingTest, ToggleFlipsAndTellsItsListeners) {
    Toggle* t =
        DefaultControls::CreateToggle("T", canvas->gameObject(), {100, 100, 100, 100}, false);
    std::vector<bool> heard;
    // The listener writes to a local by reference, so the toggle must not change once the test
    // body has ended.
    t->onValueChanged.Add(this, [&](bool on) { heard.push_back(on); });
    Frame();
    EXPECT_FALSE(t->graphic->enabled());
    Click({150, 150});
    EXPECT_TRUE(t->isOn());
    EXPECT_TRUE(t->graphic->enabled());
    Click({150, 150});
    EXPECT_FALSE(t->isOn());
    // Sets the value silently: the list below still holds just the two changes made by clicks.
    t->SetIsOnWithoutNotify(true);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(RoutingTest, AButtonThatHidesItselfOnClickIsSafe) {
    // The click handler deactivates the panel the button is on; nothing else fires.
    button->onClick.Add(button, [this] { button->gameObject()->SetActive(false); });
    Click(onButton);
    EXPECT_EQ(clicks, 1);
    // The same spot again, now with the button inactive: neither the counter from SetUp nor the
    // hiding listener runs.
    Click(onButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(EventSystem::IsPointerOverUI());
}

TEST_F(RoutingTest, RoutingOffIgnoresThePointer) {
    EventSystem::SetEnabled(false);
    Click(onButton);
    // The switch is static and not tied to this canvas, so it is turned on again before the check.
    EventSystem::SetEnabled(true);
    EXPECT_EQ(clicks, 0);
}
