// The program's two frame loops.
#pragma once

#include <functional>

#include "app/Options.h"

namespace zem::app {

// Called once the run ends (frames done or quit), before shutdown: dumps, screenshots.
using FinishFn = std::function<void()>;

// Fixed frame time, no window, no sound device.
int RunHeadless(const Options& o, const FinishFn& finish);
// A real window with the renderer; real time.
int RunWindowed(const Options& o, const FinishFn& finish);

}  // namespace zem::app
