/*
 * Animates the block frame by frame and swaps the field it comes down on. A push (Move) and a
 * drop-in (MoveOnStart) both ask FindLanding for the end point before falling, and both finish in
 * Land when there is a field. Land places the new field at the block's position, so it must run
 * after the final SetPosition. A pushed block that meets water is stopped by its collision trigger
 * and put away by HideEmitter.
 */
#include "tiles/terraformer/TerraformerController.h"

#include <algorithm>

#include "board/CameraControl.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"

namespace zem {

namespace {
void Shake(float seconds, float boost) {
    if (LPScreenshake* shake = LPScreenshake::Get()) shake->ActivateShakeFor(seconds, boost);
}
}  // namespace

void TerraformerController::Start() {
    if (triggerOnStart) StartCoroutine(MoveOnStart(Vector3::zero()));
}

// A hit yields the struck object's own position, not the point on its surface, so the block comes
// down to the field's origin. A miss still fills toPos, to give the fall an end: from (4,1,2) it
// is (4,-19,2).
bool TerraformerController::FindLanding(Vector3 from, Vector3& toPos,
                                        Handle<GameObject>& hitObject) const {
    RaycastHit hit;
    if (Physics::Raycast(from, Vector3::down(), hit, kFallReach, layerMask) && hit.gameObject()) {
        hitObject = hit.gameObject();
        toPos = hitObject->transform().position();
        return true;
    }
    hitObject = nullptr;
    toPos = from + Vector3(0, -kFallReach, 0);
    return false;
}

Coroutine TerraformerController::Move(Vector3 dir) {
    Transform& block = transform();
    Vector3 fromPos = block.position();
    Vector3 toPos = fromPos + dir.normalized();
    // The loop ends without drawing t = 1: with 0.1 s frames t runs 0, 0.4, 0.8, 1.2. The
    // SetPosition after it closes the gap, so the landing ray starts from the end of the full
    // step.
    for (float t = 0.0f; t < 1.0f; t += Time::deltaTime / kSlideSeconds) {
        block.SetPosition(Vector3::Lerp(fromPos, toPos, Mathf::Clamp01(t)));
        co_await Wait::Frame();
    }
    block.SetPosition(toPos);

    fromPos = block.position();
    Handle<GameObject> ground;
    const bool lands = FindLanding(fromPos, toPos, ground);
    const float fall = FallSeconds(Vector3::Distance(toPos, fromPos));
    // Squaring t speeds the fall up: at half the time a quarter of the way is done. FallSeconds
    // adds 0.2, which keeps the divisor above zero even for no distance; 1 unit takes 0.3 s, 20
    // units 2.2 s.
    for (float t = 0.0f; t < 1.0f; t += Time::deltaTime / fall) {
        block.SetPosition(Vector3::Lerp(fromPos, toPos, std::min(t * t, 1.0f)));
        co_await Wait::Frame();
    }
    block.SetPosition(toPos);
    if (lands) {
        Land(ground.get());
    } else {
        // Sunk: the splash belongs to the collision trigger meeting the water on the way.
        Shake(0.2f, 0.8f);
    }
}

Coroutine TerraformerController::MoveOnStart(Vector3) {
    Transform& block = transform();
    block.SetPosition(block.position() + Vector3(0, kDropHeight, 0));
    const Vector3 targetScale = block.localScale();
    block.SetLocalScale(Vector3::zero());
    co_await Wait::Seconds(0.2f + Random::Range(0.0f, 0.3f));

    const Vector3 from = block.position();
    Vector3 toPos;
    Handle<GameObject> ground;
    const bool lands = FindLanding(from, toPos, ground);
    if (lr) {
        lr->SetPosition(0, from);
        lr->SetPosition(1, toPos);
    }
    const float fall = FallSeconds(Vector3::Distance(toPos, from));
    for (float t = 0.0f; t < 1.0f; t += Time::deltaTime / fall) {
        block.SetPosition(Vector3::Lerp(from, toPos, std::min(t * t, 1.0f)));
        // Growth reaches full size at about t = 0.71, before touchdown; without a landing the
        // scale stays zero.
        if (lands)
            block.SetLocalScale(
                Vector3::Lerp(Vector3::zero(), targetScale, std::min(2 * t * t, 1.0f)));
        if (lr) lr->SetPosition(0, block.position());
        co_await Wait::Frame();
    }
    block.SetPosition(toPos);
    if (!lands) co_return;  // it stays unseen, 20 units down
    block.SetLocalScale(targetScale);
    Land(ground.get());
}

void TerraformerController::Land(GameObject* hitObject) {
    Transform* board = nullptr;
    if (hitObject) {
        // The new field stands on the board itself, also where the hit collider was a tile's
        // body under its field object.
        board = hitObject->transform().parent();
        if (board && board->name() != "Board" && board->parent()) board = board->parent();
        hitObject->SetActive(false);
    }
    if (trampolinField) {
        GameObject* made = Instantiate(trampolinField.get(), transform().position(),
                                       Quaternion::identity(), board);
        if (made) {
            // The template is kept switched off, so its copy has to be switched on here.
            made->SetActive(true);
            madeTrampolin = made;
        }
    }
    landed = true;
    gameObject()->SetActive(false);
    Shake(0.2f, 0.8f);
}

Coroutine TerraformerController::HideEmitter(float waitTime, Handle<GameObject> emitter) {
    co_await Wait::Seconds(waitTime);
    if (emitter) emitter->SetActive(false);
    gameObject()->SetActive(false);
    transform().SetPosition(transform().position() + Vector3(0, 0, -1000));
}

}  // namespace zem
