// Position, rotation and scale of a game object in its parent's space, and the hierarchy.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace zem {

// Chooses whose axes an offset or turn follows: the world's, or those of the object itself.
enum class Space { World, Self };

class Transform final : public Component {
    ZEM_COMPONENT(Transform)
  public:
    Transform() = default;
    Transform(const Transform& other);  // copies the local placement, not the hierarchy
    ~Transform() override;
    bool receivesUpdates() const override { return false; }

    // World space.
    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    // Angles are derived from the quaternion, so they may differ from the ones that were set while
    // describing the same rotation.
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    // Parent space.
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    void Translate(Vector3 delta, Space space = Space::Self);
    void Rotate(Vector3 eulerDeg, Space space = Space::Self);
    void Rotate(Vector3 axis, float deg, Space space = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float deg);
    void LookAt(Vector3 target, Vector3 worldUp = Vector3::up());

    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    // Applies the rotation alone; position and scale have no effect, so a unit direction stays a
    // unit direction.
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const {
        return Quaternion::Inverse(rotation()) * d;
    }
    Vector3 TransformVector(Vector3 v) const;
    Vector3 InverseTransformVector(Vector3 v) const;
    // Refers to the cached matrix, which is overwritten when the world values are next recomputed.
    // Copy it to keep the old placement.
    const Matrix4x4& localToWorldMatrix() const;
    // The inverse is computed afresh on every call, so keep the result when converting many
    // points.
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    // Hierarchy. With worldPositionStays the object keeps its world placement.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    // An index out of range throws std::out_of_range; a negative one turns into a huge unsigned
    // value and throws too.
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    // This is the live list. Reparenting or reordering children while looping over it invalidates
    // the iterators.
    const std::vector<Transform*>& children() const { return children_; }
    // A child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;
    void DetachChildren();

    // Engine hook: systems that mirror transforms (physics) watch for world changes.
    struct Watcher {
        virtual ~Watcher() = default;
        // Called while the transform is still marked dirty and before its children are marked.
        // Reading the world position here recomputes it with the new values.
        virtual void TransformChanged(Transform* t) = 0;
    };
    // The pointer is not owned, so set it to nullptr before the watcher goes away. A copied
    // transform starts without a watcher.
    void SetWatcher(Watcher* w) { watcher_ = w; }
    Watcher* watcher() const { return watcher_; }

  private:
    friend class GameObject;
    friend class Engine;
    void MarkDirty();
    void UpdateWorld() const;
    void DetachFromParent();

    // The local values are the real state; the world fields below are derived from them. Code that
    // writes these directly must clear worldDirty_ and call MarkDirty afterwards, as the setters
    // do.
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_{1, 1, 1};
    // Neither this pointer nor the list of children owns anything; the destructor unlinks both
    // directions.
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Watcher* watcher_ = nullptr;

    // Mutable because const getters fill the cache on demand. It starts true so that the first
    // read computes the world values.
    mutable bool worldDirty_ = true;
    mutable Matrix4x4 localToWorld_;
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
};

}  // namespace zem
