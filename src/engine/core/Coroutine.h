// Timed sequences as C++20 coroutines owned by a component.
//
//   Coroutine Blink() {
//       co_await Wait::Seconds(0.2f);   // scaled game time
//       co_await Wait::Frame();         // the next frame
//       co_await OtherSequence();       // runs a nested sequence to its end
//   }
//   StartCoroutine(Blink());
//
// A started sequence runs at once up to its first wait; afterwards the engine resumes it
// once per frame after Update (Wait::Fixed after the physics step) when its wait is over.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace zem {

class Component;
struct CoroutineState;
struct LifeToken;

struct WaitSpec {
    enum class Kind { None, Frame, Seconds, Realtime, Fixed, Until, Sequence };
    Kind kind = Kind::None;
    double until = 0;                          // Seconds / Realtime deadline
    long long mark = 0;                        // frame or fixed-step count when the wait began
    std::function<bool()> predicate;           // Until
    std::shared_ptr<CoroutineState> sequence;  // Sequence: wait for another to finish
};

class Coroutine {
  public:
    struct promise_type {
        WaitSpec wait;
        CoroutineState* state = nullptr;
        std::coroutine_handle<> parent;  // the sequence that awaits this one, if nested

        Coroutine get_return_object() {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : h_(h) {}
    Coroutine(Coroutine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    ~Coroutine() {
        if (h_) h_.destroy();
    }

    Handle release() { return std::exchange(h_, {}); }
    Handle handle() const { return h_; }

    // Awaiting a Coroutine runs it as a nested sequence of the awaiting one.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && { return Awaiter{h_}; }

  private:
    Handle h_;
};

// Book-keeping of one started sequence; owned by the engine's scheduler.
struct CoroutineState {
    Component* owner = nullptr;
    std::shared_ptr<LifeToken> ownerLife;  // reads empty once the owner is freed
    Coroutine::Handle root;
    Coroutine::Handle top;  // the innermost running frame
    bool done = false;
    bool running = false;
    bool stopRequested = false;
    long long id = 0;
    ~CoroutineState();
};

// What StartCoroutine returns; also awaitable ("wait until that sequence has finished").
class CoroutineHandle {
  public:
    CoroutineHandle() = default;
    explicit CoroutineHandle(std::shared_ptr<CoroutineState> s) : state_(std::move(s)) {}
    bool running() const { return state_ && !state_->done; }
    explicit operator bool() const { return state_ != nullptr; }
    const std::shared_ptr<CoroutineState>& state() const { return state_; }
    bool operator==(const CoroutineHandle& o) const { return state_ == o.state_; }

    struct Awaiter {
        std::shared_ptr<CoroutineState> target;
        bool await_ready() const noexcept { return !target || target->done; }
        void await_suspend(Coroutine::Handle h) noexcept {
            h.promise().wait.kind = WaitSpec::Kind::Sequence;
            h.promise().wait.sequence = target;
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return Awaiter{state_}; }

  private:
    std::shared_ptr<CoroutineState> state_;
};

namespace Wait {

struct Awaitable {
    WaitSpec spec;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Until the next frame.
Awaitable Frame();
// Scaled game time.
Awaitable Seconds(float seconds);
// Unscaled wall-clock time (fixed frame time when headless).
Awaitable Realtime(float seconds);
// Until after the next physics step.
Awaitable Fixed();
// Checked once per frame.
Awaitable Until(std::function<bool()> predicate);
Awaitable While(std::function<bool()> predicate);

}  // namespace Wait

}  // namespace zem
