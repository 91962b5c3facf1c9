/*
 * Turns requests on a component into calls on the engine singleton, which holds the sequences and
 * delayed calls, and answers identity queries from the owning game object. Those queries
 * dereference gameObject_, so the component must already have been added to an object.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace zem {

// The object pointer and lifecycle flags keep their defaults, so a clone of a running component
// still gets its own Awake and Start.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name;
}
const std::string& Component::tag() const {
    return gameObject_->tag;
}
bool Component::CompareTag(std::string_view t) const {
    return gameObject_->tag == t;
}

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // On a template, or before being added, the change is stored without any callback.
    if (gameObject_ && !gameObject_->isTemplate()) Engine::Get().EnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

CoroutineHandle Component::StartCoroutine(Coroutine&& sequence) {
    return Engine::Get().StartCoroutine(this, std::move(sequence));
}
void Component::StopCoroutine(const CoroutineHandle& handle) {
    Engine::Get().StopCoroutine(handle);
}
void Component::StopAllCoroutines() {
    Engine::Get().StopAllCoroutines(this);
}

void Component::Invoke(std::string name, std::function<void()> fn, float delay) {
    // RunInvokes repeats an entry when its rate is above 0, so -1 means one call.
    Engine::Get().AddInvoke(this, std::move(name), std::move(fn), delay, -1.0f);
}
void Component::InvokeRepeating(std::string name, std::function<void()> fn, float delay,
                                float rate) {
    Engine::Get().AddInvoke(this, std::move(name), std::move(fn), delay, rate);
}
void Component::CancelInvoke(std::string_view name) {
    Engine::Get().CancelInvoke(this, name, false);
}
void Component::CancelInvoke() {
    Engine::Get().CancelInvoke(this, {}, true);
}
bool Component::IsInvoking(std::string_view name) const {
    return Engine::Get().IsInvoking(this, name);
}

}  // namespace zem
