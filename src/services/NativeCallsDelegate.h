// Receives the cloud key-value store's change messages and merges them into the live record.
// Lives on an object that survives scene loads; asks the store to synchronise when it first
// runs.
#pragma once

#include <string_view>

#include "engine/core/Component.h"

namespace zem {

class NativeCallsDelegate : public Component {
    ZEM_COMPONENT(NativeCallsDelegate)
  public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // One changed key, "key;value"; main thread only.
    void KeyValueChangeFromICloud(std::string_view message);

    // Messages the game cannot take are logged once each; tests start afresh.
    static void ResetForTests();
};

}  // namespace zem
