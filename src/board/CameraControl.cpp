/*
 * Moves the cameras: flights and background fades run as coroutines, while following, shaking and
 * swaying are worked out frame by frame. A starting scene takes its first background from the
 * static colour the last fade left, then flies in and fades to its own. CamTrigger gives the
 * follow camera a second target, which counts only in its minimal-movement mode. Shakes are
 * written as offsets from a stored local origin.
 */
#include "board/CameraControl.h"

#include <cmath>

#include "audio/MusicManagerControl.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "modes/GameModeManager.h"
#include "modes/Utility.h"
#include "platform/Accessibility.h"

namespace zem {

// ---------------------------------------------------------------- CameraControl

float CameraControl::CurveValue(Curve c, float t) {
    const float halfPi = Mathf::PI * 0.5f;
    // Each curve runs from 0 to 1. Halfway in time, EaseIn is already at sin(π/4) ≈ 0.71, so it
    // starts fast and settles; EaseOut is only at about 0.10, so it starts slowly and leaves fast.
    switch (c) {
        case Curve::EaseIn:
            return std::sin(t * halfPi);
        case Curve::EaseOut:
            return 1.0f - std::cos((1.0f - std::cos(t * halfPi)) * halfPi);
        case Curve::Linear:
            break;
    }
    return t;
}

void CameraControl::SetBackground(Color c) {
    if (auto* cam = GetComponent<Camera>()) cam->backgroundColor = c;
}

Color CameraControl::Background() const {
    if (auto* cam = GetComponent<Camera>()) return cam->backgroundColor;
    return colorOrigin;
}

void CameraControl::Start() {
    if (GameModeManager::Get()->CurrentMode() == GameModeManager::GameMode::PERMADEATH &&
        Engine::Get().activeScene().name != "StartScene")
        ColorCode = "PermaDeath";
    color = Utility::GetColorForStage(ColorCode);
    if (animateHorizontal) {
        startOffscreenPos = {103, 123, -122};
        endOffscreenPos = {103, 123, -74};
    }
    // Must come before FadeColor, which overwrites colorOrigin with the new colour and fades from
    // whatever background is showing.
    SetBackground(colorOrigin);
    StartMoveInAnimation();
    FadeColor(color, 2.3f);
}

void CameraControl::FadeColor(Color toColor, float duration) {
    colorOrigin = toColor;
    // Two fades at once would both write the background every frame, so the running one gives way.
    if (colorFadeCR.running()) StopCoroutine(colorFadeCR);
    colorFadeCR = StartCoroutine(Fade(Background(), toColor, duration));
}

Coroutine CameraControl::Fade(Color from, Color to, float duration) {
    float t = 0;
    while (t < 1.0f) {
        SetBackground(Color::Lerp(from, to, Mathf::Clamp01(t)));
        co_await Wait::Frame();
        t += Time::deltaTime / duration;
    }
    SetBackground(to);
}

// With reduced motion the camera's flights in and out are a short glide; when the scene
// loads does not change.
float CameraControl::FlightTime(float seconds) {
    return Accessibility::reducedMotion() ? seconds * Accessibility::kReducedFlightShare : seconds;
}

void CameraControl::StartMoveInAnimation() {
    if (MusicManagerControl::instance) MusicManagerControl::instance->PlayWoosh();
    StartCoroutine(
        MoveCamera(startOffscreenPos, centeredPos, FlightTime(animationTime), Curve::EaseIn));
}

void CameraControl::FadeBack() {
    StartMoveOutAnimation();
}

void CameraControl::StartMoveOutAnimation() {
    if (MusicManagerControl::instance) MusicManagerControl::instance->PlayWooshOut();
    Vector3 p = transform().localPosition();
    // The flight is relative: from wherever the camera is now, it covers the same offset that
    // leads from centeredPos to endOffscreenPos.
    StartCoroutine(
        MoveCamera(p, p + (endOffscreenPos - centeredPos), FlightTime(1.1f * animationTime),
                   Curve::EaseOut));
}

void CameraControl::StartRestartAnimation() {
    // Only the sound; the camera stays where it is.
    if (MusicManagerControl::instance) MusicManagerControl::instance->PlayWooshOut();
}

void CameraControl::SetBackgroundColor() {
    SetBackground(Utility::GetColorForStage(ColorCode));
}

Coroutine CameraControl::MoveCamera(Vector3 a, Vector3 b, float inTime, Curve curve) {
    transform().SetLocalPosition(a);
    if (a == b) co_return;
    float t = 0;
    while (t < 1.0f) {
        float u = CurveValue(curve, t);
        transform().SetLocalPosition(Vector3::Lerp(a, b, Mathf::Clamp01(u)));
        co_await Wait::Frame();
        t += Time::deltaTime / inTime;
    }
    transform().SetLocalPosition(b);
}

// ---------------------------------------------------------------- ZemSmoothFollow

void ZemSmoothFollow::Start() {
    if (!target) {
        if (GameObject* p = GameObject::FindWithTag("Player")) target = &p->transform();
    }
    if (!target) return;
    if (holdStartOffset) offset = transform().position() - target->position();
    lastPos = transform().position();
    StartPositionTarget = target->position();
    StartPositionCam = transform().position();
}

void ZemSmoothFollow::SetTarget(Transform* t) {
    // Naming the main target again drops the second one, so the camera frames the main target
    // alone.
    if (t == target.get())
        secondTarget = nullptr;
    else
        secondTarget = t;
}

void ZemSmoothFollow::LateUpdate() {
    if (!target) return;
    Vector3 cam = transform().position();
    if (minimalMovement) {
        Vector3 focus = target->position();
        if (secondTarget) focus = (target->position() + secondTarget->position()) * 0.5f;
        // The camera moves by a share of the focus's way from its start: with a modifier of 0.5, a
        // focus 4 units along x puts the aim 2 units along x from StartPositionCam.
        targetPos = StartPositionCam - (StartPositionTarget - focus) * moveDistanceModifier;
        dir = targetPos - cam;
        // The limit is on the squared length, so the camera rests once it is within about 0.22
        // units of its aim.
        if (dir.sqrMagnitude() < 0.05f) return;
        // Covers a share of the remaining gap, so the camera slows as it closes in: at speed 2 and
        // a 0.02 s frame, 4% of it.
        transform().SetPosition(cam + dir * (Time::deltaTime * speed));
        return;
    }
    dir = target->position() + offset - cam;
    if (dir.sqrMagnitude() < 0.05f) return;
    Vector3 next = cam + dir * (Time::deltaTime * speed);
    if (next.y < MinHeight) next.y = MinHeight;
    transform().SetPosition(next);
}

void CamTrigger::Awake() {
    if (auto* mesh = GetComponent<MeshRenderer>()) mesh->SetEnabled(false);
}

void CamTrigger::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag("Player") || !followCam) return;
    // If the collider's transform is already the main target, SetTarget clears the second one;
    // otherwise it becomes the second target.
    if (mode == TriggerMode::FOLLOW_PLAYER)
        followCam->SetTarget(&other->transform());
    else
        followCam->SetTarget(followTarget.get());
}

// ---------------------------------------------------------------- LPScreenshake

LPScreenshake* LPScreenshake::instance = nullptr;

void LPScreenshake::Awake() {
    instance = this;
}
void LPScreenshake::OnDestroy() {
    if (instance == this) instance = nullptr;
}
void LPScreenshake::Start() {
    origin = transform().localPosition();
}

void LPScreenshake::ActivateShakeFor(float seconds, float boost) {
    if (Accessibility::reducedMotion()) return;  // the camera stays still
    origin = transform().localPosition();
    // The latest call sets the strength while the times add up: 0.3 s left plus 0.5 s gives 0.8 s,
    // all at the new amplitude.
    shakeAmount = baseShakeAmount * boost;
    shakeIt += seconds;
}

void LPScreenshake::Update() {
    // The exact test for zero works because the end of this method stores 0 itself. The countdown
    // normally finishes just below zero, so one more frame gets past here, puts the camera back on
    // origin and stores that 0.
    if (shakeIt == 0.0f && !shakeOn) return;
    if (shakeIt > 0.0f) {
        auto insideUnitCircle = [] {
            for (;;) {
                Vector2 p{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
                // Points of the square outside the circle are drawn again, which leaves an even
                // spread over the disc.
                if (p.sqrMagnitude() <= 1.0f) return p;
            }
        };
        Vector2 p = insideUnitCircle();
        for (int i = 0; i < 10 && Vector2::Distance(p, lastShake) < 0.8f; ++i)
            p = insideUnitCircle();
        transform().SetLocalPosition(origin + Vector3(p.x * shakeAmount, 0, p.y * shakeAmount));
        lastShake = p * shakeAmount;
        shakeIt -= Time::deltaTime * decreaseFactor;
        return;
    }
    if (shakeOn && !Accessibility::reducedMotion()) {
        // Continuous shaking: the same jolt at the current amplitude.
        Vector2 p{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
        transform().SetLocalPosition(origin + Vector3(p.x * shakeAmount, 0, p.y * shakeAmount));
        return;
    }
    shakeIt = 0.0f;
    transform().SetLocalPosition(origin);
}

// ---------------------------------------------------------------- CamRotator & follower

void CamRotator::Start() {
    Vector3 e = transform().localEulerAngles();
    transform().SetLocalEulerAngles({e.x, -2.0f, e.z});
}

void CamRotator::LateUpdate() {
    Vector3 e = transform().localEulerAngles();
    // An angle read as 358° becomes -2°, so both limits can be tested around zero.
    float yaw = Mathf::DeltaAngle(0.0f, e.y);  // signed
    if (yaw > 5.0f || yaw < -5.0f) {
        rotationSpeed = -rotationSpeed;
        rotationTarget = -rotationTarget;
    }
    transform().SetLocalEulerAngles({e.x, yaw + rotationSpeed * Time::deltaTime, e.z});
}

void FollowPlayerController::Update() {
    if (!Player) return;
    Vector3 p = Player->position();
    pos = {p.x, -p.y, p.z};
    transform().SetPosition(pos);
}

}  // namespace zem
