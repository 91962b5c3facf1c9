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
// Loads the first scene; false (after saying why) if it cannot be played.
using StartFn = std::function<bool()>;

// A real window with the renderer; real time. `firstScene`, if given, runs on a thread of its own
// while the window and its GL context are being made (the slowest part of the start): it must
// not touch the window, GL or Screen, and the loop waits for it before anything else. When it
// fails the run ends with 2 before a frame is drawn.
int RunWindowed(const Options& o, const FinishFn& finish, const StartFn& firstScene = {});
// After the first frame (shown, when windowed): the start-up lines of --peer-workload and
// --stats.
void PrintFirstFrame(const Options& o, bool drawn);

}  // namespace zem::app
