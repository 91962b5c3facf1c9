/*
 * Checks how canvas groups combine down the object tree, and which content ends up drawn. Group
 * state is read in two ways: resolved directly for one object, or seen through the passes and the
 * mesh that the UI system produces. Those passes are refreshed by a forced canvas update, so it
 * comes before each look at them. The button test steps whole frames instead, since the button's
 * state and tint follow the group over time.
 */
#include "UiTestSupport.h"

using namespace zem;
using namespace zem::uitest;

namespace {

// The alpha the vertices of one graphic get after the groups above it.
float DrawnAlpha(Graphic* g) {
    // Updates first, so that whatever the test has just changed is in the passes, then looks for
    // the graphic in each pass and applies the alpha of the group state stored with its item.
    Canvas::ForceUpdateCanvases();
    for (const UICanvasPass& pass : UISystem::passes())
        for (const UIDrawItem& item : pass.items)
            if (item.graphic == g) return item.graphic->FinalColor(item.group.alpha).a;
    // No real alpha is negative, so callers can tell a graphic that has no draw item from one that
    // is merely transparent.
    return -1.0f;  // not drawn at all
}

}  // namespace

TEST_F(UiTest, GroupAlphaMultipliesDownTheTree) {
    Canvas* canvas = DefaultControls::CreateCanvas("Canvas");
    GameObject* outer = Child(canvas->gameObject(), "Outer");
    GameObject* inner = Child(outer, "Inner");
    Image* img = DefaultControls::CreateImage("I", inner, {0, 0, 10, 10}, {1, 1, 1, 0.8f});
    auto* g1 = outer->AddComponent<CanvasGroup>();
    auto* g2 = inner->AddComponent<CanvasGroup>();
    g1->alpha = 0.5f;
    g2->alpha = 0.5f;
    // The image's own 0.8 times both groups: 0.8 * 0.5 * 0.5 = 0.2. Resolve, on the next line,
    // gives the groups' product alone, 0.25.
    EXPECT_NEAR(DrawnAlpha(img), 0.8f * 0.25f, 1e-5f);
    EXPECT_NEAR(CanvasGroup::Resolve(img->gameObject()).alpha, 0.25f, 1e-5f);

    g2->ignoreParentGroups = true;  // the outer group stops counting
    EXPECT_NEAR(DrawnAlpha(img), 0.8f * 0.5f, 1e-5f);
    g2->ignoreParentGroups = false;
    g2->SetEnabled(false);  // a disabled group counts for nothing
    // The same 0.4 as above, but by the other route: now the outer group's 0.5 counts and the
    // inner one's does not.
    EXPECT_NEAR(DrawnAlpha(img), 0.8f * 0.5f, 1e-5f);

    // Fully transparent content is still laid out but writes no vertices, whether a group
    // fades it out or its own colour is clear (a fade cover waiting at alpha 0).
    UIMeshBuilder mesh;
    // One builder serves all the calls, so the zero counts below also require BuildMesh to start
    // afresh rather than append to the last mesh.
    auto drawnVertices = [&] {
        Canvas::ForceUpdateCanvases();
        UISystem::BuildMesh(mesh);
        return mesh.vertices.size();
    };
    ASSERT_GT(drawnVertices(), 0u);
    g1->alpha = 0.0f;
    EXPECT_EQ(drawnVertices(), 0u);
    g1->alpha = 1.0f;
    img->color.a = 0.0f;
    EXPECT_EQ(drawnVertices(), 0u);
    // Only full transparency drops the vertices; an alpha as low as 0.01 must still write them.
    img->color.a = 0.01f;
    EXPECT_GT(drawnVertices(), 0u);
}

TEST_F(UiTest, GroupFlagsAndOrderAcrossNesting) {
    // The first five flags are the set-up of the two groups, the last two what an object below
    // both should get. A flag holds only if both groups allow it, unless the inner group ignores
    // its parents: in OuterLockedIgnored both outer flags are off and the result is still on.
    struct Case {
        const char* name;
        bool outerInteractable, outerBlocks, innerInteractable, innerBlocks, innerIgnoresParents;
        bool interactable, blocks;
    } cases[] = {
        {"AllOn", true, true, true, true, false, true, true},
        {"OuterLocked", false, true, true, true, false, false, true},
        {"InnerLocked", true, true, false, true, false, false, true},
        {"OuterPassThrough", true, false, true, true, false, true, false},
        {"OuterLockedIgnored", false, false, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        // Each case builds its own tree in an emptied engine. No canvas is needed, as the groups
        // are found through the parent transforms.
        Engine::Reset();
        GameObject* outer = GameObject::Create("Outer");
        GameObject* inner = GameObject::Create("Inner");
        inner->transform().SetParent(&outer->transform());
        GameObject* leaf = GameObject::Create("Leaf");
        leaf->transform().SetParent(&inner->transform());
        auto* g1 = outer->AddComponent<CanvasGroup>();
        auto* g2 = inner->AddComponent<CanvasGroup>();
        g1->interactable = c.outerInteractable;
        g1->blocksRaycasts = c.outerBlocks;
        g2->interactable = c.innerInteractable;
        g2->blocksRaycasts = c.innerBlocks;
        g2->ignoreParentGroups = c.innerIgnoresParents;
        // The leaf has no group of its own, so what it gets comes wholly from the two above it.
        CanvasGroup::State s = CanvasGroup::Resolve(leaf);
        EXPECT_EQ(s.interactable, c.interactable) << c.name;
        EXPECT_EQ(s.blocksRaycasts, c.blocks) << c.name;
    }
}

TEST_F(UiTest, NonInteractableGroupDisablesButtonsBelowIt) {
    Canvas* canvas = DefaultControls::CreateCanvas("Canvas");
    GameObject* panel = Child(canvas->gameObject(), "Panel");
    auto* group = panel->AddComponent<CanvasGroup>();
    Button* b = DefaultControls::CreateButton("B", panel, {0, 0, 200, 100}, "Go", 30,
                                              Color::white(), Color::black());
    Frame();
    EXPECT_TRUE(b->IsInteractable());
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Normal);
    group->interactable = false;
    // Only the group was changed, not the button; the button has to pick that up by itself during
    // the frame.
    Frame();
    EXPECT_FALSE(b->IsInteractable());
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Disabled);
    // The tint fades to the disabled colour over the fade time.
    Engine::Get().RunFor(0.2f);
    // Compared exactly, so the fade must have finished within the 0.2 seconds, not just come
    // close.
    EXPECT_EQ(b->targetGraphic->tint(), b->colors.disabledColor);
}

TEST_F(UiTest, InactiveAndDisabledContentIsNotDrawn) {
    Canvas* canvas = DefaultControls::CreateCanvas("Canvas");
    Image* a =
        DefaultControls::CreateImage("A", canvas->gameObject(), {0, 0, 10, 10}, Color::white());
    GameObject* sub = Child(canvas->gameObject(), "Sub");
    Canvas* subCanvas = sub->AddComponent<Canvas>();
    Image* b = DefaultControls::CreateImage("B", sub, {0, 0, 10, 10}, Color::white());
    EXPECT_GT(DrawnAlpha(a), 0);
    EXPECT_GT(DrawnAlpha(b), 0);
    // Switching off a nested canvas takes its own content out of the passes, although the root
    // canvas is still on.
    subCanvas->SetEnabled(false);
    EXPECT_LT(DrawnAlpha(b), 0);
    subCanvas->SetEnabled(true);
    a->gameObject()->SetActive(false);
    EXPECT_LT(DrawnAlpha(a), 0);
    // The nested canvas and its image are both on again here, so it is the root canvas alone that
    // hides them.
    canvas->SetEnabled(false);
    EXPECT_LT(DrawnAlpha(b), 0);
}
