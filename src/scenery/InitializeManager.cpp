/*
 * Makes a single cloud update call when the component starts and keeps no state.
 */
#include "scenery/InitializeManager.h"

#include "platform/NativeCloudStorage.h"

namespace zem {

void InitializeManager::Start() {
    NativeCloudStorage::UpdateCloud();
}

}  // namespace zem
