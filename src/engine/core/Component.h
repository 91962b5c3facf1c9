// Components: the scripts and engine parts attached to game objects.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace zem {

class GameObject;
class Transform;
class Collider;
struct Collision;

// Every concrete component type declares itself with this macro: it gives the type a name
// (used by dumps and asset files) and lets object trees holding it be copied.
#define ZEM_COMPONENT(Type)                                             \
  public:                                                               \
    static constexpr const char* kTypeName = #Type;                     \
    const char* GetTypeName() const override {                          \
        return kTypeName;                                               \
    }                                                                   \
    std::unique_ptr<::zem::Component> CloneComponent() const override { \
        return std::make_unique<Type>(*this);                           \
    }                                                                   \
                                                                        \
  private:

class Component : public Object {
  public:
    Component() = default;
    // Copies the settings of a component; the copy belongs to no object until added.
    Component(const Component& other);
    ~Component() override;

    virtual const char* GetTypeName() const = 0;
    virtual std::unique_ptr<Component> CloneComponent() const = 0;

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Lifecycle, called by the engine.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}

    // Timed sequences owned by this component; stopped when its object is deactivated or
    // it is destroyed.
    CoroutineHandle StartCoroutine(Coroutine&& sequence);
    void StopCoroutine(const CoroutineHandle& handle);
    void StopAllCoroutines();

    // Delayed calls by name: Invoke("CheckField", [this] { CheckField(); }, 0.2f).
    void Invoke(std::string name, std::function<void()> fn, float delay);
    void InvokeRepeating(std::string name, std::function<void()> fn, float delay, float rate);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    bool awakened() const { return awake_; }
    bool started() const { return started_; }

    // Engine parts (not game scripts) opt out of the per-frame lists.
    virtual bool receivesUpdates() const { return true; }

  private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awake_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered without a matching OnDisable
    bool destroying_ = false;
};

}  // namespace zem
