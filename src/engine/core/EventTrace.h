// A short record of what happened in a run, with the game time of each event ("step started",
// "landed", "undo", "scene loaded" …), for state dumps and bug reports. Bounded: the oldest
// events go first once it is full.
#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace zem {

class EventTrace {
  public:
    struct Entry {
        float time = 0;
        int frame = 0;
        std::string kind;
        std::string detail;
    };
    static constexpr size_t kCapacity = 4096;

    static void Record(std::string_view kind, std::string detail = {});
    static const std::deque<Entry>& Entries();
    static void Clear();
};

}  // namespace zem
