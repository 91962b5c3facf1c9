// The camera of every scene: flies in when the scene starts and out before the next one,
// fading the background from the previous scene's colour to this scene's.
#pragma once

#include <string>

#include "engine/core/Core.h"

namespace zem {

class CameraControl : public Component {
    ZEM_COMPONENT(CameraControl)
  public:
    Vector3 centeredPos;
    Vector3 startOffscreenPos;
    Vector3 endOffscreenPos;
    float animationTime = 1.0f;
    bool animateHorizontal = true;
    std::string ColorCode = "Blank";
    Color color;
    // The colour the last fade went to; it carries into the next scene.
    static inline Color colorOrigin{0, 0, 0, 0};
    CoroutineHandle colorFadeCR;

    void FadeColor(Color toColor, float duration);
    void FadeBack();
    void StartMoveInAnimation();
    void StartMoveOutAnimation();
    void StartRestartAnimation();
    void SetBackgroundColor();

    enum class Curve { Linear, EaseIn, EaseOut };
    // The curve's progress u for t (clamped): ease-in sin(t·π/2); ease-out
    // 1 − cos((1 − cos(t·π/2))·π/2); linear t.
    static float CurveValue(Curve c, float t);
    // A flight's time as the player's motion setting has it.
    static float FlightTime(float seconds);

    void Start() override;

  private:
    void SetBackground(Color c);
    Color Background() const;
    Coroutine Fade(Color from, Color to, float duration);
    Coroutine MoveCamera(Vector3 a, Vector3 b, float inTime, Curve curve);
};

// Keeps the player (and optionally a second object) in view.
class ZemSmoothFollow : public Component {
    ZEM_COMPONENT(ZemSmoothFollow)
  public:
    Handle<Transform> target;
    Handle<Transform> secondTarget;
    Vector3 offset;
    bool holdStartOffset = false;
    float speed = 2.0f;
    float MinHeight = 19.0f;
    bool minimalMovement = false;
    float moveDistanceModifier = 1.0f;
    Vector3 dir;
    Vector3 lastPos;
    Vector3 StartPositionTarget, StartPositionCam;
    Vector3 targetPos;

    void SetTarget(Transform* t);
    void Start() override;
    void LateUpdate() override;
};

class CamTrigger : public Component {
    ZEM_COMPONENT(CamTrigger)
  public:
    enum class TriggerMode { FOLLOW_TRIGGER = 0, FOLLOW_PLAYER = 1 };
    Handle<Transform> followTarget;
    Handle<ZemSmoothFollow> followCam;
    TriggerMode mode = TriggerMode::FOLLOW_PLAYER;
    void Awake() override;  // the volume's mesh is only an editing aid: hidden in play
    void OnTriggerEnter(Collider* other) override;
};

// Jolts the camera in its parent's horizontal plane; shakes add up in time.
class LPScreenshake : public Component {
    ZEM_COMPONENT(LPScreenshake)
  public:
    static LPScreenshake* instance;
    static LPScreenshake* Get() { return instance; }

    Vector3 origin;
    float shakeIt = 0.0f;
    float shakeAmount = 0.7f;
    float baseShakeAmount = 0.2f;
    float decreaseFactor = 1.0f;
    bool shakeOn = false;
    Vector2 lastShake;

    void ActivateShakeFor(float seconds, float boost);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

// Sways an object slowly about the vertical axis between about -5° and +5°.
class CamRotator : public Component {
    ZEM_COMPONENT(CamRotator)
  public:
    float rotationTarget = 5.0f;
    float rotationSpeed = 1.0f;
    void Start() override;
    void LateUpdate() override;
};

// Stays on the player's ground position, mirroring its height at 0.
class FollowPlayerController : public Component {
    ZEM_COMPONENT(FollowPlayerController)
  public:
    Handle<Transform> Player;
    Vector3 pos;
    void Update() override;
};

}  // namespace zem
