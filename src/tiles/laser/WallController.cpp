/*
 * Hides an object far above its place, waits a random delay, then lowers it at constant speed and
 * starts its particles.
 */
#include "tiles/laser/WallController.h"

#include "engine/render/ParticleSystem.h"

namespace zem {

void WallController::Start() {
    const Vector3 place = transform().position();
    transform().SetPosition(place + Vector3(0, kOutOfSight, 0));
    dropDelay = 5.0f + float(Random::Range(25, 50)) / 100.0f;
    StartCoroutine(DropIn(place));
}

Coroutine WallController::DropIn(Vector3 place) {
    co_await Wait::Seconds(dropDelay);
    const Vector3 from = place + Vector3(0, kDropHeight, 0);
    float t = 0;
    while (t < 1) {
        transform().SetPosition(Vector3::Lerp(from, place, Mathf::Clamp01(t)));
        co_await Wait::Frame();
        t += Time::deltaTime / kDropSeconds;
    }
    // The last position set in the loop has t below 1, so the exact place is set here.
    transform().SetPosition(place);
    dropped = true;
    if (Laser) Laser->Play();
}

}  // namespace zem
