/*
 * Keeps each placement relative to the parent and works out world values only when they are read.
 * Setters write the local values and mark the subtree dirty; world getters go through UpdateWorld,
 * which brings the parent up to date first. World-space setters convert into the parent's space
 * and then store local values. A link is held on both sides, parent_ in the child and children_ in
 * the parent, so both must change together.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace zem {

Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

Transform::~Transform() {
    DetachFromParent();
    // Children are not destroyed with their parent; they only lose the pointer that would
    // otherwise dangle.
    for (Transform* c : children_) c->parent_ = nullptr;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

void Transform::MarkDirty() {
    // A dirty transform's descendants are dirty already (a clean one needs clean ancestors).
    if (worldDirty_) return;
    worldDirty_ = true;
    // Setters clear the flag first, so the transform being set reports every change. A descendant
    // reports again only once its world values have been read since the last report.
    if (watcher_) watcher_->TransformChanged(this);
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::UpdateWorld() const {
    if (!worldDirty_) return;
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        // This call refreshes the parent, which is why its worldRotation_ can be read directly two
        // lines below.
        const Matrix4x4& pm = parent_->localToWorldMatrix();
        localToWorld_ = pm * local;
        // Normalizing at each level stops rounding errors from building up down a deep hierarchy.
        worldRotation_ = (parent_->worldRotation_ * localRotation_).normalized();
        // With an unrotated parent at (10, 0, 0) scaled by 2, a local position of (1, 0, 0) lands
        // at (12, 0, 0).
        worldPosition_ = pm.MultiplyPoint3x4(localPosition_);
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
        worldPosition_ = localPosition_;
    }
    worldDirty_ = false;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return localToWorld_;
}

Vector3 Transform::position() const {
    UpdateWorld();
    return worldPosition_;
}

Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    // Scales multiply axis by axis and rotations are ignored, so the result is only approximate
    // when a rotated child sits under an unevenly scaled parent.
    for (const Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
    return s;
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    worldDirty_ = false;  // force the walk: children and watchers must hear of it
    MarkDirty();
}

void Transform::SetLocalRotation(Quaternion q) {
    localRotation_ = q.normalized();
    worldDirty_ = false;
    MarkDirty();
}

void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    worldDirty_ = false;
    MarkDirty();
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion q) {
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    // Both parts are stored before the single MarkDirty, so a watcher hears of one move and never
    // sees the new position with the old rotation.
    if (parent_) {
        localPosition_ = parent_->InverseTransformPoint(p);
        localRotation_ = (Quaternion::Inverse(parent_->rotation()) * q).normalized();
    } else {
        localPosition_ = p;
        localRotation_ = q.normalized();
    }
    worldDirty_ = false;
    MarkDirty();
}

void Transform::Translate(Vector3 d, Space space) {
    // Only the rotation is applied to the offset, so the distance moved is in world units whatever
    // the object's scale.
    if (space == Space::Self) d = TransformDirection(d);
    SetPosition(position() + d);
}

void Transform::Rotate(Vector3 e, Space space) {
    Quaternion q = Quaternion::Euler(e);
    // Multiplying on the right turns about the object's own axes; multiplying the world rotation
    // on the left turns about the world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float deg, Space space) {
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * Quaternion::AngleAxis(deg, axis));
    else
        SetRotation(Quaternion::AngleAxis(deg, axis) * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float deg) {
    Quaternion q = Quaternion::AngleAxis(deg, axis);
    // The offset from the pivot is turned and added back: half a turn about the y axis through the
    // origin takes (1, 0, 0) to (-1, 0, 0).
    Vector3 p = point + q * (position() - point);
    SetPositionAndRotation(p, q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 d = target - position();
    // Within about a millionth of a unit there is no usable direction, so the rotation stays as it
    // is.
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    return localToWorldMatrix().MultiplyPoint3x4(p);
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    return worldToLocalMatrix().MultiplyPoint3x4(p);
}

Vector3 Transform::TransformVector(Vector3 v) const {
    return localToWorldMatrix().MultiplyVector(v);
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
    return worldToLocalMatrix().MultiplyVector(v);
}

bool Transform::IsChildOf(const Transform* other) const {
    // The walk starts at this transform, so it counts as its own child; SetParent relies on that
    // to refuse parenting an object to itself. A null argument gives false.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    if (p == parent_) return;
    if (p && p->IsChildOf(this)) return;  // would make a cycle
    // World values must be taken before detaching, while the old parent chain still defines them.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    DetachFromParent();
    parent_ = p;
    if (p) p->children_.push_back(this);
    if (worldPositionStays) {
        if (p) {
            localPosition_ = p->InverseTransformPoint(wp);
            localRotation_ = (Quaternion::Inverse(p->rotation()) * wr).normalized();
            Vector3 ps = p->lossyScale();
            // World scale divided by the parent's gives the local one: 6 under a parent of 2
            // becomes 3. A parent axis of zero gives 0 instead of a division by zero.
            localScale_ = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                           ps.z != 0 ? ws.z / ps.z : 0};
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    worldDirty_ = false;
    MarkDirty();
    GameObject* go = gameObject();
    if (p) {
        // The tree joins its parent's scene.
        struct Walk {
            static void SetScene(Transform* t, int handle) {
                t->gameObject()->sceneHandle_ = handle;
                for (Transform* c : t->children_) SetScene(c, handle);
            }
        };
        // A template keeps its own scene handle even when it is placed under a parent.
        if (!go->template_) Walk::SetScene(this, p->gameObject()->sceneHandle_);
        go->RefreshActive(p->gameObject()->activeInHierarchy());
    } else {
        // A root has no parent to switch it off, so it is refreshed as if under an active one.
        go->RefreshActive(true);
    }
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    // Each pass matches one name among direct children and the first match wins. "Arm/Hand" finds
    // Arm, drops four characters and then looks for Hand inside it. An empty path gives nullptr,
    // and a trailing slash is ignored.
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject()->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        int i = 0;
        // Roots have no shared child list, so the index is the number of roots of the same scene
        // that come earlier in the engine's object list.
        for (GameObject* go : Engine::Get().AllObjects()) {
            if (&go->transform() == this) return i;
            if (!go->transform().parent_ && go->sceneHandle() == gameObject()->sceneHandle()) ++i;
        }
        return 0;
    }
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    // Removal comes before clamping, so the index refers to the list without this entry. Moving A
    // to 5 in A, B, C leaves B, C, clamps to 2 and gives B, C, A.
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

void Transform::DetachChildren() {
    // SetParent removes entries from children_, so the loop has to run over a copy.
    auto copy = children_;
    for (Transform* c : copy) c->SetParent(nullptr, true);
}

}  // namespace zem
