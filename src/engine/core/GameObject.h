// Game objects: a name, a tag, a layer, an activation flag, a transform and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace zem {

struct Scene;

class GameObject final : public Object {
  public:
    // A new, active object at the origin in the active scene.
    static GameObject* Create(std::string name = "GameObject");
    // A template ("prefab asset"): belongs to no scene, never runs, is only copied.
    static GameObject* CreateTemplate(std::string name);

    std::string name;
    std::string tag = "Untagged";

    Transform& transform() const { return *transform_; }
    int layer() const { return layer_; }
    void SetLayer(int layer);
    bool CompareTag(std::string_view t) const { return tag == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool isTemplate() const { return template_; }
    int sceneHandle() const { return sceneHandle_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // Adds a component made elsewhere (a copy, or one built by an asset loader).
    Component* Attach(std::unique_ptr<Component> c);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
        return out;
    }
    // Calls f(T*) for each component of type T, as GetComponents lists them, without making
    // the list (per-frame code).
    template <class T, class F>
    void ForEachComponent(F&& f) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) f(t);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Active objects only, in creation order.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static GameObject* FindGameObjectWithTag(std::string_view tag) { return FindWithTag(tag); }
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    template <class T>
    static T* FindObjectOfType();
    template <class T>
    static std::vector<T*> FindObjectsOfType();

    ~GameObject() override;

  private:
    friend class Engine;
    friend class Component;
    friend class Transform;
    GameObject(std::string name, bool isTemplate);
    void RefreshActive(bool parentActive);
    void CollectActive(std::vector<GameObject*>& out) const;

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool template_ = false;
    bool destroying_ = false;
    int sceneHandle_ = 0;
};

// Copies an object tree with its components and their settings; references inside the tree
// point at the copies. The copy's root is named "<name>(Clone)".
GameObject* Instantiate(const GameObject* original);
GameObject* Instantiate(const GameObject* original, Transform* parent,
                        bool instantiateInWorldSpace = false);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
template <class T>
T* Instantiate(const T* originalComponent, Transform* parent = nullptr) {
    GameObject* copy = Instantiate(originalComponent->gameObject(), parent);
    return copy ? copy->template GetComponent<T>() : nullptr;
}

// Destroyed at the end of the frame (or once `delay` seconds of game time have passed).
void Destroy(Object* obj, float delay = 0.0f);
// Destroyed now; for builders and tools, not for game code mid-frame.
void DestroyImmediate(Object* obj);
// Keeps a root object (and its tree) alive across scene loads.
void DontDestroyOnLoad(GameObject* obj);

// ---------------------------------------------------------------- templates

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
        if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_->children()) {
        auto sub = child->gameObject()->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_ ? gameObject_->GetComponentInParent<T>() : nullptr;
}

}  // namespace zem

#include "engine/core/Engine.h"

namespace zem {
template <class T>
T* GameObject::FindObjectOfType() {
    for (GameObject* go : Engine::Get().ActiveObjects())
        if (auto* t = go->GetComponent<T>()) return t;
    return nullptr;
}
template <class T>
std::vector<T*> GameObject::FindObjectsOfType() {
    std::vector<T*> out;
    for (GameObject* go : Engine::Get().ActiveObjects())
        for (T* t : go->GetComponents<T>())
            if (t->enabled()) out.push_back(t);
    return out;
}
}  // namespace zem
