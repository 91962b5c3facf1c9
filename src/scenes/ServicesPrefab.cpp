#include "scenes/ServicesPrefab.h"

#include "engine/core/GameObject.h"
#include "services/GameCenterServices.h"
#include "services/NativeCallsDelegate.h"

namespace zem::scenes {

void MakeServices() {
    // A copy would destroy itself at once; making none saves the churn.
    if (!GameCenterServices::instance)
        GameObject::Create("GameCenterServices")->AddComponent<GameCenterServices>();
    if (!NativeCallsDelegate::current())
        GameObject::Create("NativeCallsDelegate")->AddComponent<NativeCallsDelegate>();
}

}  // namespace zem::scenes
