/*
 * Drives the hub's and level scenes' small interface pieces, each reacting to its own engine event
 * and mostly independent of the others. The camera fit, sky, page dots and keyboard focus work in
 * `LateUpdate`, deriving what they show from the current screen, camera holder or target page. The
 * focus is the largest part: it collects the reachable targets afresh whenever it moves or checks
 * itself, then places a ring over the chosen one. For level entries the ring is positioned by the
 * mask controller, which turns world points into canvas units. Panel fades and key-opened start
 * buttons only switch state on objects they are given.
 */
#include "progress/HubParts.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/GameActions.h"
#include "platform/NativeCloudStorage.h"
#include "progress/Game.h"
#include "progress/Zem2LevelSelectEntry.h"
#include "progress/Zem2LevelSelectInputController.h"

namespace zem {

// ---------------------------------------------------------------- Zem2StatusbarManager

void Zem2StatusbarManager::HideStatusBar() {
    NativeCloudStorage::HideStatusBar();
}

void Zem2StatusbarManager::Awake() {
    Invoke(
        "ShowStatusBar", [] { NativeCloudStorage::ShowStatusBar(); }, 1.5f);
}

void Zem2StatusbarManager::OnDestroy() {
    NativeCloudStorage::HideStatusBar();
}

// ---------------------------------------------------------------- Zem2MaskController

void Zem2MaskController::Awake() {
    instance_ = this;
}

void Zem2MaskController::OnDestroy() {
    // A newer controller may have registered before this one goes; its registration must survive.
    if (instance_ == this) instance_ = nullptr;
}

void Zem2MaskController::SetPosition(Vector3 worldPos) {
    // An assigned camera wins over the main one.
    Camera* cam = _cam ? _cam.get() : Camera::main();
    if (!cam) return;
    const Vector3 s = cam->WorldToScreenPoint(worldPos);
    // Measured from the screen's centre in whole pixels, then in the canvas's units (a scaled
    // canvas has fewer units than the screen has pixels).
    const auto* canvas = GetComponentInParent<Canvas>();
    const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
    // The halving is integer division, so a width of 1081 has its centre at 540. On a 1080 wide
    // screen with scale 1.5, a point at x = 810 lands at (810 - 540) / 1.5 = 180 units right of
    // centre.
    RectTransform::Of(gameObject()).anchoredPosition = {
        (s.x - static_cast<float>(Screen::width() / 2)) / scale,
        (s.y - static_cast<float>(Screen::height() / 2)) / scale};
}

// ---------------------------------------------------------------- Zem2_DeleteAllDialog

void Zem2_DeleteAllDialog::Awake() {
    const bool android = Application::platform() == RuntimePlatform::Android;
    if (_androidDescription) _androidDescription->SetActive(android);
    if (_iOSDescription) _iOSDescription->SetActive(!android);
}

// ---------------------------------------------------------------- Zem2_StartSelectUI

void Zem2_StartSelectUI::Awake() {
    Game* g = Game::Get();
    for (size_t i = 0; i < Buttons.size(); ++i) {
        Button* b = Buttons[i];
        // `Buttons` and `Conditions` are paired by index; a button without a condition stays as
        // the scene set it up. This loop only opens buttons and locks none.
        if (!b || i >= Conditions.size()) continue;
        if (!g->GetBoolForKey(Game::Key(Game::KEY_FOUND, Conditions[i]))) continue;
        b->interactable = true;
        // The order of the children matters: the first is shown once the key was found and the
        // second is hidden.
        Transform& t = b->transform();
        if (t.childCount() > 0) t.GetChild(0)->gameObject()->SetActive(true);
        if (t.childCount() > 1) t.GetChild(1)->gameObject()->SetActive(false);
    }
}

void Zem2_StartSelectUI::StartPlayer(int startIndex) {
    // The selection closes even when the index or its start position turns out unusable.
    HideUI();
    if (startIndex < 0 || startIndex >= static_cast<int>(startPositions.size())) return;
    Transform* start = startPositions[static_cast<size_t>(startIndex)];
    if (!player || !start) return;
    // Moved before it is activated, so whatever wakes with the player finds it at the chosen
    // start.
    player->SetPosition(start->position());
    player->gameObject()->SetActive(true);
}

void Zem2_StartSelectUI::HideUI() {
    gameObject()->SetActive(false);
}

// ---------------------------------------------------------------- LevelTrigger

void LevelTrigger::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    if (Level) Level->SetActive(true);
    // Being inactive, the trigger does not fire again until something reactivates it, even if
    // `Level` is unset.
    gameObject()->SetActive(false);
}

// ---------------------------------------------------------------- UIPanelFader

Color UIPanelFader::GetAnimatedColor() const {
    return {1, 1, 1, group ? group->alpha : 1.0f};
}

void UIPanelFader::SetAnimatedColor(Color c) {
    if (!group) return;
    group->alpha = c.a;
    // The threshold sits just under 1 so that rounding at the end of a fade still counts as fully
    // shown. On any lower alpha both flags go off, and with `takesTaps` false they are off at
    // every alpha.
    const bool shown = takesTaps && c.a >= 0.999f;
    group->interactable = shown;
    group->blocksRaycasts = shown;
}

// ---------------------------------------------------------------- Zem2HubCameraFit

float Zem2HubCameraFit::FieldOfViewFor(float aspect, float w, float h, float d) {
    // Takes the larger of the two vertical angles that fit the height and the width; dividing by
    // `aspect` turns the half width into the half height that comes with it. For 11 by 12 units at
    // distance 27 and aspect 0.5, the height needs about 25.1 degrees and the width about 44.3, so
    // 44.3 is used. An unusable aspect or distance gives 40.
    if (aspect <= 0 || d <= 0) return 40.0f;
    const float byHeight = 2.0f * std::atan(h * 0.5f / d);
    const float byWidth = 2.0f * std::atan(w * 0.5f / d / aspect);
    return std::max(byHeight, byWidth) * Mathf::Rad2Deg;
}

void Zem2HubCameraFit::LateUpdate() {
    const float a =
        Screen::height() > 0 ? static_cast<float>(Screen::width()) / Screen::height() : 1;
    // `aspect_` starts at 0 and is set only once `Apply` has found a camera, so the fit is retried
    // each frame until then and afterwards when the screen's ratio changes.
    if (a != aspect_) Apply();
}

void Zem2HubCameraFit::Apply() {
    auto* cam = GetComponent<Camera>();
    if (!cam) return;
    aspect_ = cam->aspect();
    cam->fieldOfView = FieldOfViewFor(aspect_, fitWidth, fitHeight, distance);
}

// ---------------------------------------------------------------- Zem2HubSky

Color Zem2HubSky::ColorAt(float x) const {
    if (pageColors.empty()) return Color::white();
    const float f = pageWidth > 0 ? x / pageWidth : 0;
    const int last = static_cast<int>(pageColors.size()) - 1;
    if (f <= 0) return pageColors.front();
    // These two returns keep `i + 1` inside the list below, and with a single colour they cover
    // every position.
    if (f >= static_cast<float>(last)) return pageColors.back();
    const int i = static_cast<int>(f);
    // Each world keeps its own colour over most of its page and turns near the border.
    const float t = Ease::Smoothstep((f - static_cast<float>(i) - 0.3f) / 0.4f);
    return Color::Lerp(pageColors[static_cast<size_t>(i)], pageColors[static_cast<size_t>(i + 1)],
                       t);
}

void Zem2HubSky::LateUpdate() {
    if (!holder) return;
    const Color c = ColorAt(holder->position().x);
    if (auto* cam = GetComponent<Camera>()) cam->backgroundColor = c;
    RenderSettings::fogColor = c;
}

// ---------------------------------------------------------------- Zem2HubPageDots

void Zem2HubPageDots::LateUpdate() {
    const int page = input ? input->targetPage() : 0;
    for (size_t i = 0; i < dots.size(); ++i)
        if (dots[i]) dots[i]->color = static_cast<int>(i) == page ? on : off;
    if (auto* rt = GetComponent<RectTransform>())
        rt->anchoredPosition.y = Screen::width() > Screen::height() ? wideY : uprightY;
}

// ---------------------------------------------------------------- Zem2HubFocus

namespace {
// Interactable and shown, with taps reaching it through its groups.
bool Reachable(const Button* b) {
    if (!b || !b->isActiveAndEnabled() || !b->IsInteractable()) return false;
    const CanvasGroup::State g = CanvasGroup::Resolve(b->gameObject());
    return g.alpha > 0.99f && g.blocksRaycasts;
}
// Adds a button before those beneath it and siblings in their order, so the focus order follows
// the hierarchy. An inactive object ends the walk for its whole subtree.
void CollectButtons(Transform* t, std::vector<Zem2HubFocus::Target>& out) {
    if (!t->gameObject()->activeInHierarchy()) return;
    if (auto* b = t->gameObject()->GetComponent<Button>(); Reachable(b))
        out.push_back({b, nullptr});
    for (Transform* c : t->children()) CollectButtons(c, out);
}
}  // namespace

std::vector<Zem2HubFocus::Target> Zem2HubFocus::Targets() const {
    std::vector<Target> out;
    if (!menuRoot) return out;
    // The topmost open panel or dialog takes the keyboard to itself.
    Transform* modal = nullptr;
    // No break here: the last matching child wins, as later siblings are drawn over earlier ones.
    for (Transform* c : menuRoot->children()) {
        auto* g = c->gameObject()->GetComponent<CanvasGroup>();
        if (g && c->gameObject()->activeInHierarchy() && g->alpha > 0.99f && g->blocksRaycasts)
            modal = c;
    }
    if (modal) {
        CollectButtons(modal, out);
        return out;
    }
    // Entries are chosen by the page being turned to, not the one still in view, so the focus can
    // move there during the turn. Without a controller only buttons remain.
    if (auto* in = Zem2LevelSelectInputController::instance) {
        std::vector<Zem2LevelSelectEntry*> entries;
        for (auto* e : GameObject::FindObjectsOfType<Zem2LevelSelectEntry>())
            if (!e->_disabled &&
                Zem2LevelSelectInputController::PageForLevel(e->LevelNr) == in->targetPage())
                entries.push_back(e);
        // The search promises no useful order, so the entries are put in level order for stepping.
        std::sort(entries.begin(), entries.end(),
                  [](auto* a, auto* b) { return a->LevelNr < b->LevelNr; });
        for (auto* e : entries) out.push_back({nullptr, e});
    }
    CollectButtons(menuRoot, out);
    return out;
}

bool Zem2HubFocus::Same(const Target& a, const Target& b) const {
    return a.button.get() == b.button.get() && a.entry.get() == b.entry.get();
}

void Zem2HubFocus::Move(int step) {
    const std::vector<Target> t = Targets();
    if (t.empty()) {
        has_ = false;
        return;
    }
    // The list is rebuilt on each call, so the focus is found again by identity and not by a
    // remembered index.
    int at = -1;
    for (size_t i = 0; i < t.size(); ++i)
        if (has_ && Same(t[i], current_)) at = static_cast<int>(i);
    const int n = static_cast<int>(t.size());
    // Without a current focus a forward step takes the first target and a backward step the last.
    // Otherwise it wraps: with five targets, from 0 by -1, (-1 % 5 + 5) % 5 = 4. Adding `n` is
    // needed because C++ keeps the sign of a negative remainder.
    const int next = at < 0 ? (step > 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
    current_ = t[static_cast<size_t>(next)];
    has_ = true;
}

void Zem2HubFocus::Activate() {
    if (!has_) return;
    if (current_.button) {
        // Checked again because the button may have been disabled or covered since it took the
        // focus.
        if (Reachable(current_.button)) current_.button->onClick.Invoke();
    } else if (current_.entry) {
        current_.entry->Tap();
    }
}

void Zem2HubFocus::LateUpdate() {
    // The order matters: keys first, then the check that the focus still exists, then the ring. A
    // press that closes a panel thus loses its focus and ring in the same frame.
    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    if (Input::GetKeyDown(KeyCode::Tab)) Move(shift ? -1 : 1);
    if (GameActions::Repeat(GameAction::StepDown)) Move(1);
    if (GameActions::Repeat(GameAction::StepUp)) Move(-1);
    if (GameActions::Down(GameAction::Confirm)) Activate();
    // What had the focus may have gone (a closed panel, a page turned away).
    if (has_) {
        bool still = false;
        for (const Target& t : Targets()) still = still || Same(t, current_);
        if (!still) has_ = false;
    }
    PlaceRing();
}

void Zem2HubFocus::PlaceRing() {
    if (!ring) return;
    GameObject* go = ring->gameObject();
    if (!has_) {
        if (go->activeSelf()) go->SetActive(false);
        return;
    }
    if (!go->activeSelf()) go->SetActive(true);
    if (current_.entry) {
        // Entries live in the world and have no rectangle to measure, so the ring takes a fixed
        // size and is aimed slightly below the entry's origin.
        ring->sizeDelta = {190, 190};
        if (auto* mask = go->GetComponent<Zem2MaskController>())
            mask->SetPosition(current_.entry->transform().position() + Vector3(0, -0.8f, 0));
    } else if (current_.button) {
        RectTransform& r = RectTransform::Of(current_.button->gameObject());
        const auto c = r.GetWorldCorners();
        const auto* canvas = go->GetComponentInParent<Canvas>();
        const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
        // Corners 0 and 2 are opposite. Their distance is divided by the canvas scale to get
        // units, plus 24 of margin: 300 across at scale 1.5 gives 200 + 24 = 224.
        ring->sizeDelta = {(c[2].x - c[0].x) / scale + 24, (c[2].y - c[0].y) / scale + 24};
        ring->SetPosition(r.position());
    }
}

}  // namespace zem
