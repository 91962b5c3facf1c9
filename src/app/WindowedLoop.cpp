// Placeholder until the window and renderer exist: runs the same loop in real time.
#include <chrono>
#include <thread>

#include "app/Loops.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace zem::app {

int RunWindowed(const Options& o, const FinishFn& finish) {
    Log::Write("zem: this build has no window yet; running without one");
    Engine& e = Engine::Get();
    auto last = std::chrono::steady_clock::now();
    for (int f = 0; o.frames < 0 || f < o.frames; ++f) {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        auto now = std::chrono::steady_clock::now();
        e.Step(std::chrono::duration<float>(now - last).count());
        last = now;
        if (Application::quitRequested()) break;
    }
    e.Quit();
    if (finish) finish();
    return 0;
}

}  // namespace zem::app
