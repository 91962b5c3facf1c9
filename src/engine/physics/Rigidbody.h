// A rigid body: the colliders on its object and its descendants (down to the next Rigidbody)
// move as one. A dynamic body is simulated and writes its pose back to the transform after each
// physics step; a kinematic body follows its transform and pushes dynamic bodies.
//
// Forces, torques and impulses are gathered and applied at the next physics step. Angular
// velocities are in radians per second.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace zem {

namespace phys {
struct BodyProxy;
class World;
}  // namespace phys

enum class ForceMode {
    Force,           // continuous, mass-dependent: dv = F / m * dt
    Acceleration,    // continuous, mass-independent: dv = a * dt
    Impulse,         // instant, mass-dependent: dv = J / m
    VelocityChange,  // instant, mass-independent: dv = v
};

enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool Has(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

class Rigidbody final : public Component {
    ZEM_COMPONENT(Rigidbody)
  public:
    Rigidbody() = default;
    // Copies the settings and the velocities; pending forces stay with the original.
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;
    bool receivesUpdates() const override { return false; }

    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    float mass() const { return mass_; }
    void SetMass(float m);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float w);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints c);

    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 w);

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 worldCenterOfMass() const;

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    // Pushes the body away from `explosionPosition`, fading linearly to nothing at
    // `explosionRadius` (a radius of 0 means full strength at any distance). An upwards
    // modifier lowers the apparent centre so the push also lifts.
    void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    // Moves the body at the next physics step. A kinematic body travels there with the implied
    // velocity (pushing dynamic bodies on its way); a dynamic one is placed there.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class phys::World;
    bool inWorld() const;
    void ClearPending();

    bool isKinematic_ = false;
    bool useGravity_ = true;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.0f;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    Vector3 velocity_;  // while the body is not simulated
    Vector3 angularVelocity_;

    // Gathered until the next physics step.
    Vector3 deltaV_, accel_;                                   // linear
    Vector3 angularImpulse_, torque_, deltaW_, angularAccel_;  // angular
    bool hasPending_ = false;
    bool hasMovePosition_ = false, hasMoveRotation_ = false;
    Vector3 movePosition_;
    Quaternion moveRotation_;

    phys::BodyProxy* proxy_ = nullptr;
};

}  // namespace zem
