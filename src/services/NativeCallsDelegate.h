// Receives the cloud key-value store's change messages and merges them into the live record.
// Lives on an object that survives scene loads; asks the store to synchronise when it first
// runs, and while the game runs looks about once a second (real time) whether another
// installation has changed something, merging what it brings as it arrives.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace zem {

class NativeCallsDelegate : public Component {
    ZEM_COMPONENT(NativeCallsDelegate)
  public:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // One changed key, "key;value"; main thread only.
    void KeyValueChangeFromICloud(std::string_view message);
    // The changes of one synchronisation: all merged, then the record written once (if any
    // of them changed it).
    void KeyValueChangesFromICloud(const std::vector<std::string>& messages);

    // The receiver changes arrive at (the newest delegate), or nullptr.
    static NativeCallsDelegate* current();

    // Fired after changes from the cloud were stored in the record (once per batch), so
    // screens that show the record can show it anew.
    static inline Event<> onRecordChanged;
    // How often the running game looks whether another installation changed something (real
    // seconds); the files are read only when one has.
    static constexpr float kPollInterval = 1.0f;

    // Messages the game cannot take are logged once each; tests start afresh.
    static void ResetForTests();

  private:
    float nextPoll_ = 0;
};

}  // namespace zem
