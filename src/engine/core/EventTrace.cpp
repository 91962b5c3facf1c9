/*
 * Keeps the trace in one process-wide deque, built on first use; recording stamps entries with the
 * current time and frame, and readers get the live container, not a snapshot.
 */
#include "engine/core/EventTrace.h"

#include "engine/core/Time.h"

namespace zem {
namespace {
std::deque<EventTrace::Entry>& Store() {
    static std::deque<EventTrace::Entry> entries;
    return entries;
}
}  // namespace

void EventTrace::Record(std::string_view kind, std::string detail) {
    auto& s = Store();
    if (s.size() >= kCapacity) s.pop_front();
    s.push_back({Time::time, Time::frameCount, std::string(kind), std::move(detail)});
}

const std::deque<EventTrace::Entry>& EventTrace::Entries() {
    return Store();
}

void EventTrace::Clear() {
    Store().clear();
}

}  // namespace zem
