// Fault injection for the file layer: lets a test make one chosen file-system call fail, or
// simulate a crash at that point (that call and every later one fail, so nothing is cleaned
// up). Main thread only, like the rest of the file layer.
#pragma once

#include <optional>

namespace zem {

class FileFaults {
  public:
    // Read: a whole-file read fails as an I/O error would.
    enum class Op { Open, Write, Flush, Close, Rename, SyncDirectory, Read };

    // The n-th call (1-based, from now) fails; counting only `op` calls when one is given.
    // With `crash`, that call and all later ones fail until Clear().
    static void FailNth(int n, std::optional<Op> op = std::nullopt, bool crash = false);
    static void Clear();
    // Calls seen since the last FailNth/Clear (all ops), to enumerate the points of a write.
    static int calls();
    static bool crashed();

    // Called by the file layer before each real call; true means "fail this one".
    static bool ShouldFail(Op op);
};

}  // namespace zem
