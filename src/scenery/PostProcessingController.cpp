/*
 * Keeps the volume, the flag and the timer in step: a pulse sets all three, and Update ends it
 * through the same call others can use to end it early.
 */
#include "scenery/PostProcessingController.h"
#include "platform/Accessibility.h"

namespace zem {

PostProcessingController* PostProcessingController::instance = nullptr;

void PostProcessingController::Awake() {
    instance = this;
}

void PostProcessingController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void PostProcessingController::EnablePP(float seconds) {
    if (Accessibility::reducedMotion()) return;  // no flash pulse
    if (volume) volume->SetEnabled(true);
    on_ = true;
    // A call during a pulse replaces the time left: 0.5 with 0.3 remaining gives 0.5, not 0.8.
    timer = seconds;
}

void PostProcessingController::DisablePP() {
    if (volume) volume->SetEnabled(false);
    on_ = false;
}

void PostProcessingController::Update() {
    if (!on_) return;
    timer -= Time::deltaTime;
    if (timer <= 0.0f) DisablePP();
}

}  // namespace zem
