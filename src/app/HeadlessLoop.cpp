#include <cstdio>

#include "app/FrameStats.h"
#include "app/Loops.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace zem::app {

int RunHeadless(const Options& o, const FinishFn& finish, const DoneFn& done) {
    Engine& e = Engine::Get();
    Application::ResetQuitRequest();
    // Without --frames a headless run lasts until the game quits or its script has ended.
    FrameStats stats;
    for (int f = 0; o.frames < 0 || f < o.frames; ++f) {
        if (Application::quitRequested()) break;  // a signal between frames
        stats.BeginFrame();
        e.Step(o.frameTime);
        stats.EndFrame(0, 0);
        if (f == 0) PrintFirstFrame(o, false);
        if (Application::quitRequested()) break;
        if (o.frames < 0 && done && done()) break;
    }
    if (o.stats) std::printf("%s\n", stats.Line(o.statsAfter).c_str());
    e.Quit();
    if (finish) finish();
    return 0;
}

void PrintFirstFrame(const Options& o, bool drawn) {
    // Against the launcher's clock: launch -> first frame shown.
    if (o.peerWorkload && drawn) std::printf("BENCH first_draw sys_msec=%lld\n", SystemMsec());
    if (o.stats) std::printf("STATS first_frame sys_msec=%lld\n", SystemMsec());
    std::fflush(stdout);
}

}  // namespace zem::app
