/*
 * Counts file-system calls and decides which one fails, keeping everything in one static
 * FaultState that FailNth and Clear reset.
 */
#include "engine/io/FileFaults.h"

namespace zem {
namespace {
struct FaultState {
    int target = 0;  // 0: disarmed
    std::optional<FileFaults::Op> op;
    bool crashMode = false;
    bool crashed = false;
    int matching = 0;
    int calls = 0;
};
FaultState& State() {
    static FaultState s;
    return s;
}
}  // namespace

void FileFaults::FailNth(int n, std::optional<Op> op, bool crash) {
    FaultState& s = State();
    s = FaultState{};
    s.target = n;
    s.op = op;
    s.crashMode = crash;
}

void FileFaults::Clear() {
    State() = FaultState{};
}

int FileFaults::calls() {
    return State().calls;
}

bool FileFaults::crashed() {
    return State().crashed;
}

bool FileFaults::ShouldFail(Op op) {
    FaultState& s = State();
    ++s.calls;
    if (s.crashed) return true;
    if (s.target <= 0) return false;
    if (s.op && *s.op != op) return false;
    // After FailNth(2, Op::Write), the sequence Open, Write, Write fails at the third call, since
    // only writes are counted here; the target then drops to 0 and later calls pass.
    if (++s.matching != s.target) return false;
    if (s.crashMode)
        s.crashed = true;
    else
        s.target = 0;
    return true;
}

}  // namespace zem
