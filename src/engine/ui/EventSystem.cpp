/*
 * Turns the pointer position and mouse button 0 into enter, exit, down, up and click calls on
 * components. Process does the routing: it refreshes the UI, has Pick find the object under the
 * pointer, then handles hover, press and release in that order. HandlerFor chooses which object up
 * the hierarchy takes an event, and Send delivers it to that object's components. One static State
 * carries press and hover from frame to frame, through handles because the objects may be
 * destroyed in between.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace zem {

namespace {

struct State {
    bool enabled = true;
    uint32_t eventMask = static_cast<uint32_t>(Physics::DefaultRaycastLayers);
    bool overUI = false;
    bool pressOnUI = false;
    bool pressing = false;
    Vector2 pressPosition;
    Handle<GameObject> pressHandler;  // took OnPointerDown
    Handle<GameObject> clickHandler;  // will take OnPointerClick if released on it
    Handle<GameObject> hoverHandler;  // took OnPointerEnter
};
State& S() {
    static State s;
    return s;
}

// The first object from `go` up that has an enabled component implementing I.
template <class I>
GameObject* HandlerFor(GameObject* go) {
    // Climbing through the parents lets a hit on a child, say a button's label, reach the handler
    // on the button itself.
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
        GameObject* o = t->gameObject();
        for (auto& c : o->components())
            if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return o;
    }
    return nullptr;
}

// Calls every enabled component implementing I on `go`.
template <class I, class Fn>
void Send(GameObject* go, Fn&& fn) {
    if (!go || !go->alive()) return;
    std::vector<Handle<Component>> targets;
    for (auto& c : go->components())
        if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) targets.emplace_back(c.get());
    for (auto& h : targets)  // a handler may destroy or disable the others
        if (Component* c = h.get(); c && c->isActiveAndEnabled()) fn(*dynamic_cast<I*>(c));
}

// What the pointer is over: a UI graphic's object, else a collider's object, else nothing.
GameObject* Pick(Vector2 pos, PointerEventData& e) {
    e.position = pos;
    e.overUI = false;
    e.hitObject = nullptr;
    if (Graphic* g = EventSystem::RaycastUI(pos)) {
        e.overUI = true;
        e.hitObject = g->gameObject();
        return e.hitObject;
    }
    Camera* cam = Camera::main();
    if (!cam) return nullptr;
    Ray ray = cam->ScreenPointToRay(pos);
    RaycastHit hit;
    // A layer must be set in both masks: 0110 and 0011 leave 0010.
    int mask = static_cast<int>(S().eventMask & cam->cullingMask);
    float maxDistance = cam->farClipPlane - cam->nearClipPlane;
    if (!Physics::Raycast(ray.origin, ray.direction, hit, maxDistance, mask)) return nullptr;
    e.worldPosition = hit.point;
    e.worldNormal = hit.normal;
    e.distance = hit.distance;
    e.hitObject = hit.gameObject();
    return e.hitObject;
}

}  // namespace

bool EventSystem::enabled() {
    return S().enabled;
}
void EventSystem::SetEnabled(bool on) {
    S().enabled = on;
    if (!on) Reset();
}
uint32_t EventSystem::eventMask() {
    return S().eventMask;
}
void EventSystem::SetEventMask(uint32_t mask) {
    S().eventMask = mask;
}
bool EventSystem::IsPointerOverUI() {
    return S().overUI;
}
bool EventSystem::pressStartedOnUI() {
    // pressOnUI keeps its value after the release, so it counts only while pressing.
    return S().pressing && S().pressOnUI;
}

void EventSystem::Reset() {
    State& s = S();
    bool en = s.enabled;
    uint32_t mask = s.eventMask;
    // Drops the handles without sending exit or up calls. The switch and the mask are settings, so
    // they are put back.
    s = State{};
    s.enabled = en;
    s.eventMask = mask;
}

Graphic* EventSystem::RaycastUI(Vector2 p) {
    const auto& passes = UISystem::passes();
    for (auto pass = passes.rbegin(); pass != passes.rend(); ++pass)
        for (auto it = pass->items.rbegin(); it != pass->items.rend(); ++it) {
            Graphic* g = it->graphic.get();
            if (!g || !g->raycastTarget || !it->group.blocksRaycasts) continue;
            if (g->HitTest(p, g->rectTransform().cachedLayout())) return g;
        }
    return nullptr;
}

void EventSystem::Process() {
    State& s = S();
    UISystem::Refresh();
    if (!s.enabled) {
        s.overUI = false;
        return;
    }
    PointerEventData e;
    Vector2 pos = Input::mousePosition();
    GameObject* over = Pick(pos, e);
    s.overUI = e.overUI;
    // During a press the event tells where it began, otherwise the current position.
    e.pressPosition = s.pressing ? s.pressPosition : pos;

    // Hover: enter and exit follow the handler under the pointer.
    GameObject* hover = HandlerFor<PointerEnterHandler>(over);
    // A destroyed handler reads as null here, so it gets no exit call, and the object now under
    // the pointer still gets its enter.
    if (hover != s.hoverHandler.get()) {
        if (GameObject* old = s.hoverHandler.get())
            Send<PointerExitHandler>(old, [&](PointerExitHandler& h) { h.OnPointerExit(e); });
        s.hoverHandler = hover;
        Send<PointerEnterHandler>(hover, [&](PointerEnterHandler& h) { h.OnPointerEnter(e); });
    }

    if (Input::GetMouseButtonDown(0)) {
        s.pressing = true;
        s.pressOnUI = e.overUI;
        s.pressPosition = e.pressPosition = pos;
        // Looked up before OnPointerDown runs, so a handler that rearranges the hierarchy cannot
        // change who may get the click.
        s.clickHandler = HandlerFor<PointerClickHandler>(over);
        GameObject* down = HandlerFor<PointerDownHandler>(over);
        s.pressHandler = down;
        Send<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.OnPointerDown(e); });
    }
    // After a Reset in mid-press, pressing is false and the release is ignored. Press and release
    // within one frame both run, in this order.
    if (Input::GetMouseButtonUp(0) && s.pressing) {
        s.pressing = false;
        if (GameObject* up = s.pressHandler.get())
            Send<PointerUpHandler>(up, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
        // Read after OnPointerUp, which may have destroyed the target or disabled its click
        // component; either one cancels the click. Pressing on a button's label and releasing on
        // its icon still clicks, as both lead up to the button.
        GameObject* click = s.clickHandler.get();
        if (click && HandlerFor<PointerClickHandler>(over) == click)
            Send<PointerClickHandler>(click, [&](PointerClickHandler& h) { h.OnPointerClick(e); });
        s.pressHandler.reset();
        s.clickHandler.reset();
    }
}

}  // namespace zem
