// Receives the cloud key-value store's change messages and merges them into the live record.
// Lives on an object that survives scene loads; asks the store to synchronise when it first
// runs.
#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace zem {

class NativeCallsDelegate : public Component {
    ZEM_COMPONENT(NativeCallsDelegate)
  public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // One changed key, "key;value"; main thread only.
    void KeyValueChangeFromICloud(std::string_view message);

    // Fired after a change from the cloud was stored in the record, so screens that show the
    // record can show it anew.
    static inline Event<> onRecordChanged;
    // How often the running game asks the store for changes made elsewhere (real seconds).
    static constexpr float kPollInterval = 2.0f;
    void Update() override;

    // Messages the game cannot take are logged once each; tests start afresh.
    static void ResetForTests();

  private:
    float lastPoll_ = 0.0f;
};

}  // namespace zem
