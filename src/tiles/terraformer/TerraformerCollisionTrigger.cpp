/*
 * Turns two trigger contacts into the start and the end of a block's push: the player's entry
 * starts the controller's Move, and the water plane cuts it short with a splash. Move is written
 * in the controller but runs as a coroutine of this component, which lets Splash stop it. Each
 * contact is latched by a flag, so meeting the same thing again changes nothing.
 */
#include "tiles/terraformer/TerraformerCollisionTrigger.h"

#include "board/TouchControl.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "scenery/ObjectPool.h"
#include "tiles/terraformer/TerraformerController.h"

namespace zem {

// Only the horizontal distance decides, since a difference in height says nothing about the side.
// With the trigger at (3,1,2), an entry at (2.2,1,2) is 0.8 away and gives (0.8,0,0); an entry at
// (3,1,2) is 0 away, so a step from (2,1,2) gives (1,0,0).
Vector3 TerraformerCollisionTrigger::PushDirection(Vector3 triggerPos, Vector3 enteredAt,
                                                   Vector3 cameFrom) {
    const Vector3 d = triggerPos - enteredAt;
    if (Vector3(d.x, 0, d.z).magnitude() >= 0.5f) return d;
    return triggerPos - cameFrom;
}

void TerraformerCollisionTrigger::OnTriggerEnter(Collider* other) {
    if (!other || !other->gameObject()) return;
    GameObject* go = other->gameObject();
    if (go->CompareTag("Player")) {
        if (pushed || !tController) return;
        pushed = true;
        if (tIndicator) tIndicator->SetActive(false);
        const Vector3 at = go->transform().position();
        const TouchControl* touch = go->GetComponent<TouchControl>();
        const Vector3 dir =
            PushDirection(transform().position(), at, touch ? touch->lastPosition : at);
        StartCoroutine(tController->Move(dir));
    } else if (go->CompareTag("WaterSurface")) {
        Splash(other);
    }
}

void TerraformerCollisionTrigger::Splash(Collider* water) {
    if (splashed) return;
    splashed = true;
    // Must come before HideEmitter is started below, which would otherwise be stopped along with
    // Move.
    StopAllCoroutines();  // the fall ends here

    Transform* block = transform().parent();
    MeshRenderer* look = nullptr;
    if (block && block->childCount() > 0)
        look = block->GetChild(0)->gameObject()->GetComponent<MeshRenderer>();
    if (!look) look = GetComponentInChildren<MeshRenderer>(true);

    GameObject* emitter = ObjectPool::SharedInstance
                              ? ObjectPool::SharedInstance->GetPooledObject("FloorDestroyerEmitter")
                              : nullptr;
    if (emitter) {
        auto* ps = emitter->GetComponent<ParticleSystem>();
        if (ps && look && look->sharedMaterial) {
            // The splash takes the block's colour on the soft particle look.
            auto m = Material::DefaultParticle()->Clone();
            m->color = look->sharedMaterial->color;
            ps->sharedMaterial = m;
        }
        emitter->transform().SetPosition(transform().position());
        emitter->SetActive(true);
        if (ps) {
            GameObject* surface = GameObject::FindWithTag("WaterSurface");
            if (!surface && water) surface = water->gameObject();
            if (surface) {
                ps->collision.enabled = true;
                ps->collision.planes[0] = &surface->transform();
            }
            ps->Play();
        }
        if (tController) StartCoroutine(tController->HideEmitter(kSplashSeconds, emitter));
    }
    // Puts the block out of view while HideEmitter waits; that coroutine takes the 1000 back once
    // it has switched the block off.
    if (block) block->SetPosition(block->position() + Vector3(0, 0, 1000));
}

}  // namespace zem
