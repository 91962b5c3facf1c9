// Random play over the shipped levels, for finding what breaks under long and odd use: swipes,
// undos, restarts and scene loads back and forth, drawn from a seeded generator so that a run
// repeats exactly. Whenever every step of a visit has been undone, the board must be as it was
// when the visit began (every field where it was, active or not as it was, the character on
// the start field) and the record must hold nothing the undone steps wrote.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace zem::soak {

struct Options {
    uint64_t seed = 1;
    long actions = 1000;      // swipes, undos, restarts and loads in all
    std::vector<int> levels;  // build indices; empty: every shipped level
    bool log = false;         // print each visit and fault as it happens
};

struct Fault {
    uint64_t seed = 0;
    long action = 0;  // the action after which it was seen
    int level = 0;
    std::string what;
};

struct Report {
    long actions = 0, swipes = 0, undos = 0, restarts = 0, loads = 0;
    long checks = 0;  // times everything was undone and the result compared with the start
    long waived = 0;  // of those, on a board changed for good (a skill, a gate, a terraformer…)
    std::set<int> levels;
    std::vector<Fault> faults;
    std::string Summary() const;
};

// Runs in the engine as it is set up (headless, the build list installed, levels registered).
Report Run(const Options& options);

// The set-up the program uses: headless engine, null audio, the build list with the shipped
// levels, a data folder of its own under $TMPDIR (removed again by TearDown).
void SetUp();
void TearDown();

}  // namespace zem::soak
