// A field's own motions: a one-step roll with the character on board, a switch pose and a
// drop-in at level start.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class CubeControl : public Component {
    ZEM_COMPONENT(CubeControl)
  public:
    Handle<GameObject> player;
    bool isSwitcherAnimationActivated = false;
    bool isMoveAnimationActivated = false;
    Vector3 target;
    Quaternion rot;
    bool switcherAnimationType = false;  // true: the pose goes down
    int cubeCountToSwitch = 0;
    bool moveCubeIn = false;
    float moveInSpeed = 1.0f;
    Vector3 targetMoveInPos;
    Handle<Transform> m_prevParent;
    Quaternion prevRotation;

    void activateSwitcherAnimation(Vector3 pTarget, Quaternion rotation, bool down,
                                   int _cubeCountToSwitch);
    void activateMoveAnimation(Quaternion rotation, Vector3 targetPos);
    void StartMoveIn();
    void FinishMoveAnimation();
    void EnableTouch();
    void ResetAnimation();
    void ResetMoveAnimation();

    void Start() override;
    void Update() override;

  private:
    Transform* fieldObject() const;  // the parent: the object that moves
    void RunSwitchPose();
    void RunRoll();
};

}  // namespace zem
