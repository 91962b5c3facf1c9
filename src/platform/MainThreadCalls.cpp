/*
 * Holds posted callbacks in one queue and runs them from a BeginFrame system that the first Post
 * adds to the engine.
 */
#include "platform/MainThreadCalls.h"

#include <vector>

#include "engine/core/Engine.h"

namespace zem {
namespace {

struct Queue {
    std::vector<std::function<void()>> calls;
    bool installed = false;
};
Queue& Q() {
    static Queue q;
    return q;
}

}  // namespace

void MainThreadCalls::Post(std::function<void()> fn) {
    Queue& q = Q();
    if (!q.installed) {
        q.installed = true;
        // After the input (-100), before the UI's pointer routing (-50).
        Engine::Get().AddSystem(
            FramePhase::BeginFrame, [] { RunPending(); }, -80);
    }
    q.calls.push_back(std::move(fn));
}

void MainThreadCalls::RunPending() {
    // Swapping first lets a callback call Post without disturbing this loop. Clear does not stop
    // callbacks already taken into `now`.
    std::vector<std::function<void()>> now;
    now.swap(Q().calls);
    for (auto& fn : now)
        if (fn) fn();
}

size_t MainThreadCalls::pending() {
    return Q().calls.size();
}

void MainThreadCalls::Clear() {
    Q().calls.clear();
}

}  // namespace zem
