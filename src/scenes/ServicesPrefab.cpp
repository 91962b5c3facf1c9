#include "scenes/ServicesPrefab.h"

#include "engine/core/GameObject.h"
#include "services/GameCenterServices.h"
#include "services/NativeCallsDelegate.h"

namespace zem::scenes {

void MakeServices() {
    // A copy would destroy itself at once; making none saves the churn. While a scene is
    // built nothing is awake yet, so the objects themselves are looked for too.
    if (!GameCenterServices::instance && !GameObject::FindObjectOfType<GameCenterServices>())
        GameObject::Create("GameCenterServices")->AddComponent<GameCenterServices>();
    if (!NativeCallsDelegate::current() && !GameObject::FindObjectOfType<NativeCallsDelegate>())
        GameObject::Create("NativeCallsDelegate")->AddComponent<NativeCallsDelegate>();
}

}  // namespace zem::scenes
