/*
 * Previews the push from one side: entering swaps the side's plates and draws the path, leaving
 * takes both back. OnTriggerEnter works out the corner and the landing point, then DrawLine
 * animates the line towards them. The four sides of a block share one line and one marker, but
 * each keeps its own drawLineRoutine.
 */
#include "tiles/terraformer/TerraformerIndicatorTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"

namespace zem {

namespace {
void SetActive(const Handle<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

void TerraformerIndicatorTrigger::OnTriggerEnter(Collider* other) {
    if (!other || !other->gameObject() || !other->gameObject()->CompareTag("Player")) return;
    SetActive(_inactiveGO, false);
    SetActive(_activeGO, true);
    Transform* c = other->transform().parent();
    if (!c) return;
    const Vector3 p = transform().position();
    const Vector3 box = c->position();
    // With the block this much higher than the player's parent no path is drawn, though the plates
    // have already changed.
    if (p.y - box.y > 0.2f) return;

    if (lr) {
        lr->SetPositions({p, p, p});
        lr->SetEnabled(true);
    }
    // Mirrors the player's parent through the block: block (3,1,2) and parent (2,1,2) give
    // (4,1,2).
    const Vector3 toPosA = p + (p - box);
    RaycastHit hit;
    bool showMarker = false;
    float landing = toPosA.y - 1.0f;
    float distanceB = 1.0f;
    // No layer mask is passed, so the water plane can be hit too; it sets the line's length but
    // gets no marker. A miss keeps the defaults of one unit down and no marker.
    if (Physics::Raycast(toPosA, Vector3::down(), hit, 20.0f)) {
        showMarker = !(hit.gameObject() && hit.gameObject()->CompareTag("WaterSurface"));
        landing = hit.point.y;
        distanceB = toPosA.y - landing;
    }
    const Vector3 toPosB{toPosA.x, landing, toPosA.z};
    if (drawLineRoutine) StopCoroutine(drawLineRoutine);
    drawLineRoutine = StartCoroutine(DrawLine(p, toPosA, toPosB, distanceB, showMarker));
}

void TerraformerIndicatorTrigger::OnTriggerExit(Collider* other) {
    if (!other || !other->gameObject() || !other->gameObject()->CompareTag("Player")) return;
    // Stopped first, or a running DrawLine could still switch the marker on after it is hidden
    // here.
    if (drawLineRoutine) StopCoroutine(drawLineRoutine);
    drawLineRoutine = {};
    if (lr) lr->SetEnabled(false);
    if (marker) marker->gameObject()->SetActive(false);
    SetActive(_inactiveGO, true);
    SetActive(_activeGO, false);
}

Coroutine TerraformerIndicatorTrigger::DrawLine(Vector3 fromPos, Vector3 toPosA, Vector3 toPosB,
                                                float distanceB, bool showMarker) {
    for (float t = 0.0f; t < 1.0f; t += Time::deltaTime / kAcrossSeconds) {
        const Vector3 q = Vector3::Lerp(fromPos, toPosA, t);
        if (lr) {
            lr->SetPosition(1, q);
            lr->SetPosition(2, q);
        }
        co_await Wait::Frame();
    }
    if (lr) {
        lr->SetPosition(1, toPosA);
        lr->SetPosition(2, toPosA);
    }
    const float down = distanceB * kDownSecondsPerUnit;
    // A zero distance skips the loop, whose step would divide by zero.
    for (float t = 0.0f; down > 0.0f && t < 1.0f; t += Time::deltaTime / down) {
        if (lr) lr->SetPosition(2, Vector3::Lerp(toPosA, toPosB, t));
        co_await Wait::Frame();
    }
    if (lr) lr->SetPosition(2, toPosB);
    if (showMarker && marker) {
        marker->SetPosition(toPosB);
        marker->gameObject()->SetActive(true);
    }
}

}  // namespace zem
