/*
 * Passes control between nested coroutine frames and records what a suspended frame waits for.
 * Nested frames share the root's state, whose top names the frame the engine must resume next.
 */
#include "engine/core/Coroutine.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace zem {

std::coroutine_handle<> Coroutine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.parent) {
        // Back to the awaiting sequence, in the same frame.
        if (p.state) p.state->top = Handle::from_address(p.parent.address());
        return p.parent;
    }
    // The root frame stays suspended here; whoever resumed it sees done and destroys it.
    if (p.state) p.state->done = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Coroutine::Awaiter::await_suspend(Handle parent) noexcept {
    promise_type& cp = child.promise();
    cp.state = parent.promise().state;
    cp.parent = parent;
    // The scheduler now tests the child's wait, not the parent's.
    if (cp.state) cp.state->top = child;
    return child;
}

CoroutineState::~CoroutineState() {
    if (root) root.destroy();
}

namespace Wait {

void Awaitable::await_suspend(Coroutine::Handle h) noexcept {
    WaitSpec& w = h.promise().wait;
    w = spec;
    // Physics waits count fixed steps, the others count frames.
    w.mark = spec.kind == WaitSpec::Kind::Fixed ? Engine::Get().fixedStepCount() : Time::frameCount;
    // Until here the spec holds a duration: Seconds(0.2f) awaited at time 3.0 gets the deadline
    // 3.2.
    if (spec.kind == WaitSpec::Kind::Seconds) w.until = Time::time + spec.until;
    if (spec.kind == WaitSpec::Kind::Realtime) w.until = Time::realtimeSinceStartup + spec.until;
}

Awaitable Frame() {
    return {WaitSpec{WaitSpec::Kind::Frame}};
}
Awaitable Seconds(float s) {
    WaitSpec w{WaitSpec::Kind::Seconds};
    w.until = s;
    return {w};
}
Awaitable Realtime(float s) {
    WaitSpec w{WaitSpec::Kind::Realtime};
    w.until = s;
    return {w};
}
Awaitable Fixed() {
    return {WaitSpec{WaitSpec::Kind::Fixed}};
}
Awaitable Until(std::function<bool()> pred) {
    WaitSpec w{WaitSpec::Kind::Until};
    w.predicate = std::move(pred);
    return {w};
}
Awaitable While(std::function<bool()> pred) {
    WaitSpec w{WaitSpec::Kind::Until};
    // A While is an Until on the negated test, so the scheduler needs no extra kind.
    w.predicate = [p = std::move(pred)] { return !p(); };
    return {w};
}

}  // namespace Wait
}  // namespace zem
