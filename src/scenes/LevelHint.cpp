/*
 * Logs each swipe with the undo depth at that moment, replays the ones that still hold through the
 * solver, and points an arrow along the first step of the walk it finds. Start hooks the log to
 * the swipe delegate; Update notes the starting field, serves a pending request and fades the
 * arrow. Request only raises a flag, so a button press and the key both end in Show, called from
 * Update. The undo depth decides which swipes count, so the delegate must fire before the step
 * adds its undo entry.
 */
#include "scenes/LevelHint.h"

#include <cmath>

#include "board/ActionManager.h"
#include "board/TouchControl.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "flow/MenuControl.h"
#include "level/LevelSolver.h"
#include "platform/GameActions.h"
#include "scenes/LevelPrefabs.h"

namespace zem::scenes {

namespace {

// A dark ink that reads on the pale fields of every world.
constexpr Color kArrowColor{0.16f, 0.20f, 0.42f, 0.9f};
// The arrow lies on the field ahead, clear of the character.
constexpr float kAhead = 0.72f;

// Without an ActionManager the depth is 0, which makes Forget drop every logged swipe.
size_t UndoDepth() {
    ActionManager* a = ActionManager::Get();
    return a ? a->depth() : 0;
}

// A flat arrow pointing along +x, lying in the x-z plane: a shaft and a head.
std::shared_ptr<Mesh> ArrowMesh() {
    static std::shared_ptr<Mesh> mesh = [] {
        auto m = std::make_shared<Mesh>();
        const float shaft = 0.1f, head = 0.27f, back = -0.38f, neck = 0.07f, tip = 0.4f;
        // Vertices 0 to 3 are the shaft and 4 to 6 the head. They meet at the neck without
        // overlapping, as an overlap would show darker in the transparent material.
        m->SetVertices({{back, 0, -shaft},
                        {back, 0, shaft},
                        {neck, 0, shaft},
                        {neck, 0, -shaft},
                        {neck, 0, -head},
                        {neck, 0, head},
                        {tip, 0, 0}});
        m->SetNormals(std::vector<Vector3>(7, Vector3::up()));
        m->SetTriangles({0, 1, 2, 0, 2, 3, 4, 5, 6});
        return m;
    }();
    return mesh;
}

}  // namespace

bool LevelHint::offered() const {
    return button && button->gameObject()->activeSelf();
}

void LevelHint::Offer() {
    if (button) button->gameObject()->SetActive(true);
}

void LevelHint::Request() {
    waiting = true;
    Hide();
}

bool LevelHint::AtRest() const {
    return touch_ && touch_->touchEnabled && !touch_->blocked;
}

// A step that took the depth from 3 to 4 was logged with 3 and holds while the depth is 4; refused
// or undone, the depth is 3 and it goes. Since this runs before each new entry, depthBefore rises
// strictly along the list and testing the tail is enough.
void LevelHint::Forget() {
    const size_t depth = UndoDepth();
    while (!swipes_.empty() && swipes_.back().depthBefore >= depth) swipes_.pop_back();
}

std::optional<SolverWorld> LevelHint::CurrentWorld() const {
    if (!level || !container_ || !started_) return std::nullopt;
    SolverWorld w = StartWorld(*level);
    w.x = startX_;
    w.z = startZ_;
    const size_t depth = UndoDepth();
    SolverWorld next;
    for (const Swipe& s : swipes_) {
        if (s.depthBefore >= depth) break;  // refused, or taken back since
        // Any outcome but Stay ends the replay, as no later swipe could be placed after it.
        if (SolverTry(w, s.dx, s.dz, next) != SolverOutcome::Stay) return std::nullopt;
        w = next;
    }
    // What the game shows must be where the solver has the character.
    const Vector3 p = container_->transform().position();
    if (std::lround(p.x) != w.x || std::lround(p.z) != w.z) return std::nullopt;
    return w;
}

void LevelHint::Show() {
    std::optional<SolverWorld> world = CurrentWorld();
    if (!world) return;  // not at a world the solver plays: wait for the next rest
    // Cleared only once a world is known, so until then Update tries again each frame at rest,
    // while the search for a walk runs once per request.
    waiting = false;
    shownAt = Time::time;
    std::optional<SolverWalk> walk = ShortestWalkFrom(*world);
    if (!walk || walk->moves.empty()) {
        shownStep.reset();  // a dead end (or the goal): no step leads on
        return;
    }
    shownStep = walk->moves.front();
    if (!arrow) return;
    const auto [dx, dz] = *shownStep;
    // A step (1, 0) from field (4, 2) puts the arrow at x = 4.72, z = 2; the rotation then turns
    // the mesh's +x onto the step.
    arrow->transform().SetPosition(
        {float(world->x) + kAhead * dx, 0.56f, float(world->z) + kAhead * dz});
    arrow->transform().SetRotation(
        Quaternion::FromToRotation(Vector3::right(), {float(dx), 0, float(dz)}));
    // The last fade may have left this material nearly transparent.
    if (auto* r = arrow->GetComponent<MeshRenderer>()) r->material()->color = kArrowColor;
    arrow->SetActive(true);
}

void LevelHint::Hide() {
    if (arrow) arrow->SetActive(false);
}

void LevelHint::Start() {
    if (GameObject* player = GameObject::FindWithTag("Player"))
        touch_ = player->GetComponent<TouchControl>();
    container_ = GameObject::FindWithTag("PlayerContainer");
    if (MenuControl::RestartsInARow(Engine::Get().activeScene().name) >= kRestartsBeforeHint)
        Offer();
    TouchControl::swipeDelegate.Add(this, [this](Vector2 d) {
        // Must come before the new entry: a refused swipe logged at depth 3 would otherwise seem
        // to hold once the next step raises the depth to 4.
        Forget();
        swipes_.push_back(
            {static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.y)), UndoDepth()});
        Hide();
    });
}

void LevelHint::OnDestroy() {
    // The delegate is static and its handler captures this component, so it must not outlive it.
    TouchControl::swipeDelegate.Remove(this);
}

void LevelHint::Update() {
    // Taken only while no swipe is logged; later the character may already have left its starting
    // field.
    if (!started_ && AtRest() && container_ && swipes_.empty()) {
        // Where the character has arrived is where the solver starts (S, or a key's start).
        const Vector3 p = container_->transform().position();
        startX_ = static_cast<int>(std::lround(p.x));
        startZ_ = static_cast<int>(std::lround(p.z));
        started_ = true;
    }
    if (GameActions::Down(GameAction::Hint)) {
        Offer();
        Request();
    }
    if (waiting && AtRest()) {
        Forget();
        Show();
    }
    if (arrow && arrow->activeSelf()) {
        // Negative during the full two seconds. At 2.25 s t is 0.25, half the fade, so alpha falls
        // from 0.9 to 0.45.
        const float t = Time::time - shownAt - kArrowSeconds;
        if (t >= kFadeSeconds) {
            Hide();
        } else if (t > 0) {
            if (auto* r = arrow->GetComponent<MeshRenderer>()) {
                Color c = kArrowColor;
                c.a *= 1.0f - t / kFadeSeconds;
                r->material()->color = c;
            }
        }
    }
}

LevelHint* MakeLevelHint(const LevelData& level, GameObject* gui) {
    GameObject* go = GameObject::Create("LevelHint");
    auto* hint = go->AddComponent<LevelHint>();
    // The hint keeps its own copy, so it does not depend on how long the caller's level lives.
    hint->level = std::make_shared<const LevelData>(level);
    if (gui) {
        Button* b = MakeInterfaceButton(&gui->transform(), "HintBtn", InterfaceIcon::Hint,
                                        {0.5f, 0}, {0, 140});
        b->onClick.Add(hint, [hint] { hint->Request(); });
        b->gameObject()->SetActive(false);
        hint->button = b;
    }
    auto mat = std::make_shared<Material>(kArrowColor);
    mat->renderMode = RenderMode::Transparent;
    mat->lit = false;
    mat->doubleSided = true;
    GameObject* arrow = MakePiece(&go->transform(), "HintArrow", ArrowMesh(), mat, {});
    arrow->SetActive(false);
    hint->arrow = arrow;
    return hint;
}

}  // namespace zem::scenes
