/*
 * Turns the emitter once at start and advances the shared angle for the next instance.
 */
#include "scenery/PillarWaterControl.h"

namespace zem {

void PillarWaterControl::Start() {
    if (!emitter) return;
    Log::Write("Pillar Scrept needed");
    emitter->Rotate(Vector3::forward(), static_cast<float>(initRotationValue));
    // Runs 0, 90, 180, 270 and back to 0.
    initRotationValue = (initRotationValue + 90) % 360;
}

}  // namespace zem
