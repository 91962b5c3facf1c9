/*
 * Awake collects and hides the renderers under topParent; WarpIn shows that same list again and
 * sets the animator bool. WarpIn therefore depends on Awake having run with topParent set. It is
 * also registered by name as an animation event during static initialisation.
 */
#include "tiles/warp/InvisibleCubeControl.h"

#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/render/RendererComponent.h"

namespace zem {

namespace {
const bool kEventsRegistered = [] {
    AnimationEvents::Register<InvisibleCubeControl>("WarpIn", &InvisibleCubeControl::WarpIn);
    return true;
}();
}  // namespace

void InvisibleCubeControl::Awake() {
    allRenderer.clear();
    if (!topParent) return;
    for (RendererComponent* r : topParent->GetComponentsInChildren<RendererComponent>(true)) {
        allRenderer.push_back(r);
        r->SetEnabled(false);
    }
}

void InvisibleCubeControl::WarpIn() {
    for (auto& r : allRenderer)
        if (r) r->SetEnabled(true);
    if (topParent)
        if (auto* a = topParent->GetComponent<Animator>()) a->SetBool("WarpIn", true);
}

}  // namespace zem
