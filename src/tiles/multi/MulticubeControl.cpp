/*
 * Which carried field is active is not stored anywhere: each landing works it out from the
 * children's heights in the world, so the turn that deactivate starts is what decides which tile
 * answers next.
 */
#include "tiles/multi/MulticubeControl.h"

namespace zem {

Transform* MulticubeControl::holder() const {
    return transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
}

GameObject* MulticubeControl::TopField() const {
    Transform* h = holder();
    if (!h) return nullptr;
    Transform* top = nullptr;
    for (Transform* child : h->children())
        if (!top || child->position().y > top->position().y) top = child;
    return top ? top->gameObject() : nullptr;
}

bool MulticubeControl::activate(GameObject* _player, Vector3 comingFrom) {
    player = _player;
    TriggerAnimation("ActivateMulticube", true);
    GameObject* top = TopField();
    // A carried tile may keep its component on a child of its field object.
    Cube* cube = top ? top->GetComponentInChildren<Cube>(true) : nullptr;
    // A top field without a Cube has no result of its own to hand back, so the landing counts as
    // true.
    if (!cube) return true;
    return cube->activate(player.get(), comingFrom);
}

void MulticubeControl::deactivate() {
    TriggerAnimation("ActivateMulticube", false);
    if (Transform* h = holder()) StartCoroutine(AnimateMultiCube(h->gameObject(), kFlipSeconds));
}

Coroutine MulticubeControl::AnimateMultiCube(Handle<GameObject> go, float duration) {
    if (!go) co_return;
    const Quaternion from = go->transform().localRotation();
    const Vector3 e = go->transform().localEulerAngles();
    const Quaternion to = Quaternion::Euler(e + Vector3(180, 0, 0));
    // If both angles read the same there is nothing to sweep through, and the coroutine ends
    // without waiting a frame.
    if (from.eulerAngles() == to.eulerAngles()) {
        go->transform().SetLocalRotation(to);
        co_return;
    }
    float t = 0.0f;
    while (t < 1.0f) {
        if (!go) co_return;
        go->transform().SetLocalRotation(Quaternion::Lerp(from, to, t));
        co_await Wait::Frame();
        t += Time::deltaTime / duration;
    }
    // The loop ends before it draws t = 1: with 0.1 s frames it shows 0, 0.25, 0.5 and 0.75. This
    // line sets the exact end pose, from which the next turn is measured.
    if (go) go->transform().SetLocalRotation(to);
}

}  // namespace zem
