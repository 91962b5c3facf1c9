/*
 * Walks the canvas hierarchies to decide where each graphic sits and in what order it is drawn.
 * Refresh rebuilds the shared list of passes: it starts one per root canvas, and Visit descends
 * from there, storing layouts and collecting enabled graphics. BuildMesh then turns those passes
 * and cached layouts into triangles, so it shows the state of the last Refresh. Install connects
 * pointer handling and drawing to the engine once.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRenderer.h"

namespace zem {

namespace {

struct PassState {
    std::vector<UICanvasPass> passes;
    // Item lists of the last frame's passes, emptied, kept for their storage: rebuilding the
    // passes every frame allocates nothing once the UI has been drawn.
    std::vector<std::vector<UIDrawItem>> spare;
    std::vector<Canvas*> canvases;  // the frame's canvases, storage kept the same way
    float pixelScale = 1.0f;
};
PassState& P() {
    static PassState s;
    return s;
}

void AddPass(Canvas* canvas) {
    PassState& st = P();
    UICanvasPass pass{canvas, {}};
    if (!st.spare.empty()) {
        pass.items = std::move(st.spare.back());
        st.spare.pop_back();
    }
    st.passes.push_back(std::move(pass));
}

// Depth-first: an object's graphics are listed before its children's, so within a pass children
// end up in front. The pass is an index, not a pointer, because AddPass can reallocate the vector.
void Visit(GameObject* go, const RectLayout& parentLayout, const CanvasGroup::State& parentGroup,
           size_t passIndex, bool isRoot) {
    if (!go->activeInHierarchy()) return;
    auto& passes = P().passes;
    RectLayout layout = parentLayout;
    Canvas* canvas = go->GetComponent<Canvas>();
    if (auto* rt = go->GetComponent<RectTransform>()) {
        if (isRoot) {
            // canvas is not null here: Refresh passes isRoot only for a canvas's own object.
            layout = canvas->RootLayout();
            // Keep the root's own fields telling the truth about the screen it covers.
            rt->anchorMin = rt->anchorMax = Vector2::zero();
            rt->pivot = {0.5f, 0.5f};
            rt->sizeDelta = {layout.rect.width, layout.rect.height};
            rt->anchoredPosition = {layout.rect.width * 0.5f, layout.rect.height * 0.5f};
        } else {
            layout = rt->ComputeChildLayout(parentLayout);
        }
        rt->SetCachedLayout(layout);
    }
    if (canvas && !isRoot) {
        if (!canvas->enabled()) return;  // a disabled nested canvas hides its subtree
        if (canvas->overrideSorting) {
            AddPass(canvas);
            // passIndex is a by-value parameter, so the new pass holds for this subtree only and
            // later siblings go on in the parent's pass.
            passIndex = passes.size() - 1;
        }
    }
    CanvasGroup::State group = CanvasGroup::Apply(go, parentGroup);
    go->ForEachComponent<Graphic>([&](Graphic* g) {
        if (g->enabled()) passes[passIndex].items.push_back({g, group});
    });
    for (Transform* child : go->transform().children())
        Visit(child->gameObject(), layout, group, passIndex, false);
}

}  // namespace

void UISystem::Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Engine::Get().AddSystem(
        FramePhase::BeginFrame, [] { EventSystem::Process(); }, -50);
    Renderer::AddOverlay([](int w, int h) { UIRenderer::Draw(w, h); }, 100);
}

void UISystem::Refresh() {
    auto& passes = P().passes;
    for (UICanvasPass& p : passes) {
        // Emptied before the move, so AddPass can hand out the list with its capacity and no stale
        // items.
        p.items.clear();
        P().spare.push_back(std::move(p.items));
    }
    passes.clear();
    Canvas::AllCanvases(P().canvases);
    for (Canvas* c : P().canvases) {
        // Nested canvases are reached through their root's Visit.
        if (!c->isRootCanvas()) continue;
        AddPass(c);
        Visit(c->gameObject(), c->RootLayout(), CanvasGroup::State{}, passes.size() - 1, true);
    }
    // Sorted only after all visits, since Visit addresses passes by index. Equal orders fall back
    // to the instance ID for a fixed result: orders 0, 5, 0 with IDs 12, 3, 7 end as IDs 7, 12, 3.
    std::sort(passes.begin(), passes.end(), [](const UICanvasPass& a, const UICanvasPass& b) {
        if (a.canvas->sortingOrder != b.canvas->sortingOrder)
            return a.canvas->sortingOrder < b.canvas->sortingOrder;
        return a.canvas->GetInstanceID() < b.canvas->GetInstanceID();
    });
}

const std::vector<UICanvasPass>& UISystem::passes() {
    return P().passes;
}

float UISystem::pixelScale() {
    return P().pixelScale;
}

void UISystem::BuildMesh(UIMeshBuilder& mesh, float pixelScale) {
    P().pixelScale = pixelScale;
    mesh.Clear();
    Font::Atlas().TrimIfFull();  // between frames: nothing refers to the old pages any more
    for (const UICanvasPass& pass : P().passes)
        for (const UIDrawItem& item : pass.items) {
            Graphic* g = item.graphic.get();
            // Destroyed graphics and fully transparent groups add no geometry.
            if (!g || item.group.alpha <= 0.0f) continue;
            g->Populate(mesh, g->rectTransform().cachedLayout(), item.group.alpha);
        }
    P().pixelScale = 1.0f;
}

}  // namespace zem
