// The real program's loop: a window, the renderer, real-time frames.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <thread>
#include <utility>

#include "app/FrameStats.h"
#include "app/Loops.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/Paths.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/UIRenderer.h"
#include "platform/BackgroundSound.h"
#include "platform/WindowState.h"
#include "scenes/EngineShowcase.h"

namespace zem::app {
namespace {
using Clock = std::chrono::steady_clock;

// Linked into every build of the program, so the showcase scene is always registered.
const bool kShowcaseRegistered = (scenes::RegisterEngineShowcase(), true);

// F12: "screenshot-YYYYMMDD-HHMMSS.png" in the data directory (the working directory if that
// cannot be made).
void SaveKeyScreenshot(Renderer& r) {
    std::time_t now = std::time(nullptr);
    char name[64];
    std::strftime(name, sizeof name, "screenshot-%Y%m%d-%H%M%S.png", std::localtime(&now));
    std::string dir = Paths::DataDir();
    std::string error;
    std::string path = dir + "/" + name;
    if (!r.SaveScreenshot(path, 1, &error)) {
        path = name;
        if (!r.SaveScreenshot(path, 1, &error)) {
            Log::Write("zem: screenshot failed: " + error);
            return;
        }
    }
    Log::Write("zem: screenshot saved to " + path);
}
}  // namespace

// Runs the start on its own thread until Wait, which hands back its answer (or what it threw).
class StartThread {
  public:
    explicit StartThread(const StartFn& start) {
        if (!start) return;
        thread_ = std::thread([this, start] {
            try {
                ok_ = start();
            } catch (...) {
                error_ = std::current_exception();
            }
        });
    }
    ~StartThread() {
        if (thread_.joinable()) thread_.join();
    }
    bool Wait() {
        if (thread_.joinable()) thread_.join();
        if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
        return ok_;
    }

  private:
    std::thread thread_;
    bool ok_ = true;
    std::exception_ptr error_;
};

int RunWindowed(const Options& o, const FinishFn& finish, const StartFn& firstScene) {
    (void)kShowcaseRegistered;
    WindowOptions wo;
    wo.width = o.windowWidth;
    wo.height = o.windowHeight;
    wo.fullscreen = o.fullscreen;
    wo.vsync = o.vsync;
    // The window comes back as the player left it, unless the command line says otherwise.
    if (const std::optional<WindowState> last = WindowState::Load(); last && !o.windowSet) {
        wo.width = last->width;
        wo.height = last->height;
        wo.placed = true;
        wo.x = last->x;
        wo.y = last->y;
        wo.fullscreen = o.fullscreen || last->fullscreen;
    }
    std::string error;
    StartThread loading(firstScene);
    std::unique_ptr<Window> window = Window::OpenDetached(wo, &error);
    const bool started = loading.Wait();
    if (!window) {
        std::fprintf(stderr, "zem: cannot open a window: %s (try --headless)\n", error.c_str());
        return 1;
    }
    if (!started) return 2;
    window->Attach();
    std::unique_ptr<Renderer> renderer = Renderer::CreateForCurrentContext(
        window->drawableWidth(), window->drawableHeight(), &error);
    if (!renderer) {
        std::fprintf(stderr, "zem: cannot start the renderer: %s\n", error.c_str());
        return 1;
    }

    Engine& e = Engine::Get();
    const auto begin = Clock::now();
    e.SetRealtimeClock(
        [begin] { return std::chrono::duration<double>(Clock::now() - begin).count(); });
    Application::ResetQuitRequest();
    auto last = Clock::now();
    FrameStats stats;
    for (int f = 0; o.frames < 0 || f < o.frames; ++f) {
        stats.BeginFrame();
        Window::Events ev = window->Pump();
        // A closed window takes the same way out as Application::Quit() and the quit signals.
        if (ev.quit) Application::Quit();
        if (Application::quitRequested()) break;
        if (ev.focus >= 0) BackgroundSound::OnWindowFocus(ev.focus == 1);
        if (ev.resized) renderer->SetOutputSize(window->drawableWidth(), window->drawableHeight());
        auto now = Clock::now();
        const float dt =
            o.fixedFrameTime ? o.frameTime : std::chrono::duration<float>(now - last).count();
        e.Step(dt);  // draws on FramePhase::Render
        last = now;
        window->Swap();
        const RenderStats& rs = renderer->stats();
        stats.EndFrame(rs.drawCalls + UIRenderer::lastDrawCalls(), rs.triangles);
        if (f == 0) PrintFirstFrame(o, true);
        if (ev.screenshot) SaveKeyScreenshot(*renderer);
        if (Application::quitRequested()) break;
        // Without vsync (or with a lower target than the display) keep to the target rate.
        if (Time::targetFrameRate > 0) {
            auto next = now + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(1.0 / Time::targetFrameRate));
            std::this_thread::sleep_until(next);
        }
    }

    if (o.stats) std::printf("%s\n", stats.Line(o.statsAfter).c_str());
    int status = 0;
    if (!o.screenshotFile.empty()) {
        if (renderer->SaveScreenshot(o.screenshotFile, o.screenshotScale, &error)) {
            Log::Write("zem: screenshot saved to " + o.screenshotFile);
        } else {
            std::fprintf(stderr, "zem: %s\n", error.c_str());
            status = 1;
        }
    }
    const WindowPlace place = window->place();
    WindowState{place.x, place.y, place.width, place.height, place.fullscreen}.Save();
    e.Quit();
    if (finish) finish();
    e.SetRealtimeClock({});
    renderer.reset();
    window.reset();
    return status;
}

}  // namespace zem::app
