/*
 * Queues pointer, key and callback actions and replays them over frames. The chainable builder
 * methods append to one deque; Pump consumes it from the front, feeding Input until it meets a
 * wait that has not run out, so actions between two waits are fed in the same frame. Attach
 * registers Pump with the engine, and the destructor detaches because the registered lambda holds
 * `this`.
 */
#include "engine/input/InputScript.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace zem {

InputScript& InputScript::Wait(float s) {
    actions_.push_back({Action::Wait, s});
    return *this;
}
InputScript& InputScript::WaitFrames(int f) {
    Action a{Action::WaitFrames};
    a.frames = f;
    actions_.push_back(a);
    return *this;
}
InputScript& InputScript::Press(Vector2 p) {
    Action a{Action::Press};
    a.pos = p;
    actions_.push_back(a);
    return *this;
}
InputScript& InputScript::Move(Vector2 p) {
    Action a{Action::Move};
    a.pos = p;
    actions_.push_back(a);
    return *this;
}
InputScript& InputScript::Release() {
    actions_.push_back({Action::Release});
    return *this;
}
InputScript& InputScript::Swipe(Vector2 from, Vector2 to, float hold) {
    Press(from).WaitFrames(1);
    // The fractions run 1/4, 2/4, 3/4, 4/4, so the last move lands on `to` itself: from x = 0 to x
    // = 100 the pointer passes 25, 50, 75 and 100.
    constexpr int kSteps = 4;
    for (int i = 1; i <= kSteps; ++i)
        Move(Vector2::Lerp(from, to, i / float(kSteps))).WaitFrames(1);
    return Wait(hold).Release().WaitFrames(1);
}
InputScript& InputScript::KeyDown(KeyCode k) {
    Action a{Action::KeyDown};
    a.key = k;
    actions_.push_back(a);
    return *this;
}
InputScript& InputScript::KeyUp(KeyCode k) {
    Action a{Action::KeyUp};
    a.key = k;
    actions_.push_back(a);
    return *this;
}
InputScript& InputScript::Key(KeyCode k) {
    return KeyDown(k).WaitFrames(1).KeyUp(k);
}
InputScript& InputScript::Call(std::function<void()> fn) {
    Action a{Action::Call};
    a.fn = std::move(fn);
    actions_.push_back(std::move(a));
    return *this;
}

void InputScript::Pump() {
    if (clock_ < 0) clock_ = Time::unscaledTime;
    while (!actions_.empty()) {
        Action& a = actions_.front();
        if (a.kind == Action::Wait) {
            // Waits add up from where the last one ended, so scripts do not drift.
            if (waitUntil_ < 0) waitUntil_ = clock_ + a.seconds;
            if (Time::unscaledTime + 1e-6 < waitUntil_) return;
            // With the clock at 10.0, two waits of 0.5 and a frame arriving late at 10.6, the
            // second wait still ends at 11.0, not 11.1.
            clock_ = waitUntil_;
            waitUntil_ = -1;
            actions_.pop_front();
            continue;
        }
        if (a.kind == Action::WaitFrames) {
            if (waitFrame_ < 0) waitFrame_ = Time::frameCount + a.frames;
            if (Time::frameCount < waitFrame_) return;
            waitFrame_ = -1;
            // A frame wait has no end time of its own, so the next timed wait counts from the
            // current frame.
            clock_ = Time::unscaledTime;
            actions_.pop_front();
            continue;
        }
        // Taken off the queue before it runs, so a callback can queue more actions, and sees
        // done() as true when it was the last one.
        Action act = std::move(a);
        actions_.pop_front();
        switch (act.kind) {
            case Action::Press:
                pointer_ = act.pos;
                Input::FeedPointerDown(act.pos);
                break;
            case Action::Move:
                pointer_ = act.pos;
                Input::FeedPointerMove(act.pos);
                break;
            case Action::Release:
                Input::FeedPointerUp(pointer_);
                break;
            case Action::KeyDown:
                Input::FeedKeyDown(act.key);
                break;
            case Action::KeyUp:
                Input::FeedKeyUp(act.key);
                break;
            case Action::Call:
                act.fn();
                break;
            default:
                break;
        }
    }
}

void InputScript::Attach() {
    Input::Install();
    if (clock_ < 0) clock_ = Time::unscaledTime;
    if (systemId_) return;
    systemId_ = Engine::Get().AddSystem(
        FramePhase::BeginFrame, [this] { Pump(); }, -200);
}

void InputScript::Detach() {
    if (systemId_) Engine::Get().RemoveSystem(systemId_);
    systemId_ = 0;
}

InputScript::~InputScript() {
    Detach();
}

}  // namespace zem
