// The program's two frame loops.
#pragma once

#include <functional>

#include "app/Options.h"

namespace zem::app {

// Called once the run ends (frames done or quit), before shutdown: dumps, screenshots.
using FinishFn = std::function<void()>;

// True once the run has nothing more to do (a script that has run its last line).
using DoneFn = std::function<bool()>;

// Fixed frame time, no window, no sound device. Without --frames it runs until the game
// quits or `done` says so.
int RunHeadless(const Options& o, const FinishFn& finish, const DoneFn& done = {});
// A real window with the renderer; real time.
int RunWindowed(const Options& o, const FinishFn& finish);
// After the first frame (shown, when windowed): the start-up lines of --peer-workload and
// --stats.
void PrintFirstFrame(const Options& o, bool drawn);

}  // namespace zem::app
