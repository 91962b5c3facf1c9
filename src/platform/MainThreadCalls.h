// Completion callbacks of the platform services run here: on the main thread, at the start of
// the next frame (after input, before the UI and the game's updates), never inside the call
// that started the request. The game relies on that, as its callbacks touch the record and
// scene objects.
#pragma once

#include <functional>

namespace zem {

class MainThreadCalls {
  public:
    // Queues `fn` for the next frame; hooks the queue into the engine on first use.
    static void Post(std::function<void()> fn);
    // Runs what was queued before this call (what those calls post waits for the next run).
    static void RunPending();
    static size_t pending();
    // Drops every queued call (tests start afresh).
    static void Clear();
};

}  // namespace zem
