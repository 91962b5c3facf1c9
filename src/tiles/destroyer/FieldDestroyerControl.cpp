/*
 * Turns a step onto the tile into a flat unit direction, which sets the bumper's angle and aims a
 * ray at the next field. On a hit, activate() plays sound and burst, removes the field, then has
 * DestroyObjectAhead() remove what stands on it, and shakes the camera; on a miss only the bumper
 * has moved. Removed objects go through AppendDestroy() and are hidden at once.
 */
#include "tiles/destroyer/FieldDestroyerControl.h"

#include "audio/MusicManagerControl.h"
#include "board/ActionManager.h"
#include "board/CameraControl.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"

namespace zem {

namespace {
constexpr int kFixedRayMask = -513;  // every layer but 9

// Does nothing without an ActionManager; callers hide the object themselves either way.
void AppendDestroy(GameObject* go) {
    if (ActionManager* am = ActionManager::Get())
        am->AppendAction(std::make_unique<MoveDestroyAction>(go));
}
}  // namespace

float FieldDestroyerControl::BumperAngle(Vector3 dir) {
    // Expects a unit vector: a step from (2, 0, 3) to (3, 0, 3) gives (1, 0, 0) and so 90, while a
    // diagonal (0.71, 0, 0.71) passes no test and ends at -1.
    if (dir.x >= 1) return 90;
    if (dir.x <= -1) return 270;
    if (dir.z >= 1) return 0;
    if (dir.z <= -1) return 180;
    return -1;
}

GameObject* FieldDestroyerControl::FieldObjectOf(GameObject* hitObject) {
    if (!hitObject) return nullptr;
    Transform* parent = hitObject->transform().parent();
    // Tiles keep their collider on a child of the field object; plain fields are one object
    // standing directly on the board.
    if (!parent || parent->name() == "Board") return hitObject;
    return parent->gameObject();
}

bool FieldDestroyerControl::activate(GameObject*, Vector3 comingFrom) {
    if (MusicManagerControl* mm = MusicManagerControl::Get()) mm->GetCubeActivated();
    TriggerAnimation("Activate", true);

    const Vector3 here = transform().position();
    Vector3 dir{here.x - comingFrom.x, 0, here.z - comingFrom.z};
    dir = dir.normalized();  // zero when there was no step

    if (BumperAnim) {
        const float a = BumperAngle(dir);
        if (a >= 0) BumperAnim->transform().SetLocalEulerAngles({0, a, 0});
        BumperAnim->SetTrigger("A");
    }

    RaycastHit hit;
    if (!Physics::Raycast(here, dir, hit, 1.0f, kFixedRayMask)) return true;
    if (_as && _clip) _as->PlayOneShot(_clip);

    GameObject* knocked = FieldObjectOf(hit.gameObject());
    if (effect && knocked) {
        effect->transform().SetPosition(knocked->transform().position());
        GameObject* fx = effect->gameObject();
        fx->SetActive(true);
        effect->Play();
        // The callback runs kEffectSeconds later, so it tests the handle before touching the
        // object.
        Handle<GameObject> h(fx);
        Invoke(
            "HideEffect",
            [h] {
                if (h) h->SetActive(false);
            },
            kEffectSeconds);
    }
    if (knocked) {
        AppendDestroy(knocked);
        knocked->SetActive(false);
        DestroyObjectAhead(knocked);
    }
    if (LPScreenshake* shake = LPScreenshake::Get()) shake->ActivateShakeFor(0.3f, 0.7f);
    return true;
}

void FieldDestroyerControl::deactivate() {
    TriggerAnimation("Activate", false);
}

void FieldDestroyerControl::DestroyObjectAhead(GameObject* go) {
    RaycastHit hit;
    // The ray starts 2 above the field's position and is 2 long, so for a field at height 0 it
    // covers 2 down to 0.
    if (!Physics::Raycast(go->transform().position() + Vector3(0, 2, 0), Vector3::down(), hit, 2.0f,
                          _layerMask))
        return;
    GameObject* standing = hit.transform ? hit.transform->gameObject() : hit.gameObject();
    if (!standing) return;
    AppendDestroy(standing);
    standing->SetActive(false);
}

}  // namespace zem
