/*
 * Implements lifetime tokens, activation and cloning for game objects, and hands registration,
 * wake-up and destruction to Engine. Each object has a shared token that its destructor nulls, so
 * holders can tell when it has gone. Activation runs down the transform tree and reports to Engine
 * the components of objects whose state changed. Cloning takes two passes: the tree is copied
 * while a map from old tokens to new objects is filled, then handles recorded in the clone context
 * are pointed at the copies.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace zem {

namespace {
int g_nextId = 1;
}
CloneContext* CloneContext::current = nullptr;

// Runs once the whole tree is copied, because a handle may refer to an object cloned after its
// holder. Handles whose target lies outside the tree are not in the map and stay as they were.
void CloneContext::RemapAll() {
    for (const Entry& e : handles) {
        auto it = copies.find(e.oldToken);
        if (it != copies.end()) e.retarget(e.handle, it->second);
    }
}

Object::Object() : life_(std::make_shared<LifeToken>()), id_(g_nextId++) {
    life_->object = this;
}
// A copy takes a fresh token and id instead of sharing the source's; with a shared token,
// destroying either object would mark both as gone.
Object::Object(const Object&) : Object() {}
Object::~Object() {
    life_->object = nullptr;
}

GameObject::GameObject(std::string n, bool isTemplate) : name(std::move(n)), template_(isTemplate) {
    transform_ = static_cast<Transform*>(Attach(std::make_unique<Transform>()));
}

GameObject::~GameObject() {
    // The transform goes last: other components may still look at it while they go.
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name) {
    auto* go = new GameObject(std::move(name), false);
    Engine::Get().Register(go);
    return go;
}

GameObject* GameObject::CreateTemplate(std::string name) {
    auto* go = new GameObject(std::move(name), true);
    Engine::Get().Register(go);
    return go;
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    // The transform is attached from the constructor, before the object is registered.
    if (!template_ && transform_) Engine::Get().ComponentAdded(raw);
    return raw;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Write(
            "A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    layer_ = layer;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* p = transform_->parent();
    // An inactive parent wins: switching on a child beneath it changes only activeSelf_, and the
    // child wakes when the parent does.
    RefreshActive(p ? p->gameObject()->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
    bool now = activeSelf_ && parentActive;
    // An unchanged state ends the walk here, as the children's states depend on this one and need
    // no update either.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (!template_) {
        Engine& e = Engine::Get();
        // Index loop: a callback may add components to this object.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->destroying_) continue;
            if (now)
                e.Activated(c);
            else
                e.Deactivated(c);
        }
    }
    // Walks a copy of the list, since callbacks further down may reparent objects meanwhile.
    auto children = transform_->children();
    for (Transform* c : children) c->gameObject()->RefreshActive(now);
}

void GameObject::CollectActive(std::vector<GameObject*>& out) const {
    out.push_back(const_cast<GameObject*>(this));
}

GameObject* GameObject::Find(std::string_view n) {
    for (GameObject* go : Engine::Get().AllObjects())
        if (go->activeInHierarchy_ && !go->destroying_ && go->name == n) return go;
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view t) {
    for (GameObject* go : Engine::Get().AllObjects())
        if (go->activeInHierarchy_ && !go->destroying_ && go->tag == t) return go;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    std::vector<GameObject*> out;
    for (GameObject* go : Engine::Get().AllObjects())
        if (go->activeInHierarchy_ && !go->destroying_ && go->tag == t) out.push_back(go);
    return out;
}

// ---------------------------------------------------------------- Instantiate

namespace {
GameObject* CloneTree(const GameObject* src, CloneContext& ctx) {
    GameObject* copy = GameObject::Create(src->name);
    copy->tag = src->tag;
    copy->SetLayer(src->layer());
    ctx.copies[src->lifeToken().get()] = copy;
    Transform& t = copy->transform();
    t.SetLocalPosition(src->transform().localPosition());
    t.SetLocalRotation(src->transform().localRotation());
    t.SetLocalScale(src->transform().localScale());
    ctx.copies[src->transform().lifeToken().get()] = &t;
    for (const auto& c : src->components()) {
        if (dynamic_cast<const Transform*>(c.get())) continue;
        std::unique_ptr<Component> cc = c->CloneComponent();
        Component* raw = copy->Attach(std::move(cc));
        ctx.copies[c->lifeToken().get()] = raw;
    }
    for (Transform* child : src->transform().children()) {
        GameObject* cc = CloneTree(child->gameObject(), ctx);
        cc->transform().SetParent(&t, false);
    }
    // Done after the children are attached, so one call also takes them out of the active
    // hierarchy.
    if (!src->activeSelf()) copy->SetActive(false);
    return copy;
}
}  // namespace

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldSpace) {
    if (!original || !original->alive()) return nullptr;
    Engine::Batch batch;
    CloneContext ctx;
    // The enclosing context is put back afterwards, so a nested Instantiate during cloning does
    // not cut off the outer one.
    CloneContext* outer = CloneContext::current;
    CloneContext::current = &ctx;
    GameObject* copy = CloneTree(original, ctx);
    CloneContext::current = outer;
    ctx.RemapAll();
    copy->name = original->name + "(Clone)";
    if (parent) {
        if (worldSpace) {
            copy->transform().SetPositionAndRotation(original->transform().position(),
                                                     original->transform().rotation());
            copy->transform().SetParent(parent, true);
        } else {
            copy->transform().SetParent(parent, false);
        }
    } else if (!original->isTemplate()) {
        // The cloned local pose counts from the original's parent, which the copy lacks. With that
        // parent at x = 5, unrotated and unscaled, a local x of 1 has to become 6.
        copy->transform().SetPositionAndRotation(original->transform().position(),
                                                 original->transform().rotation());
    }
    return copy;
}

GameObject* Instantiate(const GameObject* original) {
    return Instantiate(original, nullptr, false);
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    if (!original || !original->alive()) return nullptr;
    // Batches count depth: with none open before, the inner call goes from 1 to 2 and back to 1,
    // so new components stay asleep until the position below is set.
    Engine::Batch batch;
    GameObject* copy = Instantiate(original, parent, false);
    copy->transform().SetPositionAndRotation(position, rotation);
    return copy;
}

void Destroy(Object* obj, float delay) {
    if (obj && obj->alive()) Engine::Get().ScheduleDestroy(obj, delay);
}

void DestroyImmediate(Object* obj) {
    if (obj && obj->alive()) Engine::Get().DestroyNow(obj);
}

void DontDestroyOnLoad(GameObject* obj) {
    // Marks the root even when given a child, so the whole tree stays.
    if (obj && obj->alive()) Engine::Get().MarkSurvivor(obj->transform().root()->gameObject());
}

}  // namespace zem
