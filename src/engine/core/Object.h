// Base of everything that lives in a scene, and the handles that refer to it.
// A handle reads as missing once its object has been destroyed; that is how game code asks
// "does the object still exist".
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace zem {

class Object;

// Shared between an object and every handle to it; cleared when the object is destroyed.
struct LifeToken {
    Object* object = nullptr;
};

// While an object tree is being copied, every handle copied into the copy registers here so
// that references into the copied tree can be pointed at the copies afterwards.
class CloneContext {
  public:
    using Retarget = void (*)(void* handle, Object* newTarget);
    struct Entry {
        void* handle;
        LifeToken* oldToken;
        Retarget retarget;
    };
    static CloneContext* current;
    std::vector<Entry> handles;
    std::unordered_map<const LifeToken*, Object*> copies;  // original's token -> its copy
    void RemapAll();
};

class Object {
  public:
    Object();
    Object(const Object& other);  // a copy is a new object with its own identity
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    int GetInstanceID() const { return id_; }
    // True until the object has been destroyed.
    bool alive() const { return life_->object != nullptr; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

  protected:
    void MarkDead() { life_->object = nullptr; }

  private:
    friend class Engine;
    std::shared_ptr<LifeToken> life_;
    int id_;
};

template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) { Assign(p); }
    Handle(const Handle& o) : token_(o.token_), ptr_(o.ptr_) { RegisterForClone(); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& o) {
        Assign(o.get());
    }
    Handle& operator=(const Handle& o) {
        token_ = o.token_;
        ptr_ = o.ptr_;
        return *this;
    }
    Handle& operator=(T* p) {
        Assign(p);
        return *this;
    }

    // The object, or nullptr when it is missing.
    T* get() const { return token_ && token_->object ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    // An exact match for a plain pointer, so no compiler finds `handle == pointer` ambiguous
    // with the built-in comparison through the conversion above.
    bool operator==(T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() {
        token_.reset();
        ptr_ = nullptr;
    }

  private:
    void Assign(T* p) {
        ptr_ = p;
        token_ = p ? static_cast<const Object*>(p)->lifeToken() : nullptr;
    }
    void RegisterForClone() {
        if (CloneContext::current && token_)
            CloneContext::current->handles.push_back({this, token_.get(), &Retarget});
    }
    // The copy has the original's type, so the T part sits at the same distance from the
    // Object part; no cast (and no complete T) is needed where handles are copied.
    static void Retarget(void* self, Object* target) {
        auto* h = static_cast<Handle*>(self);
        if (!h->ptr_ || !h->token_ || !h->token_->object || !target) return;
        const std::ptrdiff_t offset =
            reinterpret_cast<char*>(h->ptr_) - reinterpret_cast<char*>(h->token_->object);
        h->ptr_ = reinterpret_cast<T*>(reinterpret_cast<char*>(target) + offset);
        h->token_ = target->lifeToken();
    }

    std::shared_ptr<LifeToken> token_;
    T* ptr_ = nullptr;
};

}  // namespace zem
