#include "app/Loops.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace zem::app {

int RunHeadless(const Options& o, const FinishFn& finish, const DoneFn& done) {
    Engine& e = Engine::Get();
    Application::ResetQuitRequest();
    // Without --frames a headless run lasts until the game quits or its script has ended.
    for (int f = 0; o.frames < 0 || f < o.frames; ++f) {
        if (Application::quitRequested()) break;  // a signal between frames
        e.Step(o.frameTime);
        if (Application::quitRequested()) break;
        if (o.frames < 0 && done && done()) break;
    }
    e.Quit();
    if (finish) finish();
    return 0;
}

}  // namespace zem::app
