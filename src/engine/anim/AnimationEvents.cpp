#include "engine/anim/AnimationEvents.h"

#include <map>
#include <memory>

#include "engine/core/GameObject.h"

namespace zem {

namespace {
template <class E>
std::map<std::string, std::vector<E>, std::less<>>& Table() {
    static std::map<std::string, std::vector<E>, std::less<>> table;
    return table;
}

bool Fits(EventArgument takes, EventArgument given) {
    switch (takes) {
        case EventArgument::None:
        case EventArgument::String:
            return true;  // a number reaches a string as its text
        case EventArgument::Float:
            return given != EventArgument::String;
        case EventArgument::Int:
            return given == EventArgument::None || given == EventArgument::Int;
    }
    return false;
}

const char* ArgName(EventArgument a) {
    switch (a) {
        case EventArgument::None:
            return "no argument";
        case EventArgument::Float:
            return "a float";
        case EventArgument::Int:
            return "an int";
        case EventArgument::String:
            return "a string";
    }
    return "?";
}
}  // namespace

void AnimationEvents::AddEntry(std::string name, Entry entry) {
    auto& list = Table<Entry>()[std::move(name)];
    for (Entry& e : list)
        if (e.type == entry.type) {  // registering again replaces
            e = std::move(entry);
            return;
        }
    list.push_back(std::move(entry));
}

bool AnimationEvents::IsRegistered(std::string_view name) {
    auto& t = Table<Entry>();
    auto it = t.find(name);
    return it != t.end() && !it->second.empty();
}

AnimationEvents::SendResult AnimationEvents::Send(GameObject& target, const AnimationEvent& ev) {
    SendResult result;
    auto& t = Table<Entry>();
    auto it = t.find(ev.functionName);
    if (it == t.end()) return result;
    // Receivers may add or destroy components; hold the current ones by handle.
    std::vector<Handle<Component>> receivers;
    for (const auto& c : target.components()) receivers.emplace_back(c.get());
    for (const Handle<Component>& h : receivers) {
        Component* c = h.get();
        if (!c) continue;
        const std::vector<Entry>& entries = it->second;
        // The entry of the exact type wins over one of a base class, so a method registered
        // by both is called once.
        const Entry* chosen = nullptr;
        for (const Entry& e : entries)
            if (e.type == std::type_index(typeid(*c))) chosen = &e;
        if (!chosen)
            for (const Entry& e : entries)
                if (e.matches(c)) {
                    chosen = &e;
                    break;
                }
        if (!chosen) continue;
        if (!Fits(chosen->takes, ev.argument)) {
            result.problem = std::string(c->GetTypeName()) + "." + ev.functionName + " takes " +
                             ArgName(chosen->takes) + " but the event passes " +
                             ArgName(ev.argument);
            continue;
        }
        Call call = chosen->call;  // the table may change while the receiver runs
        call(c, ev);
        ++result.delivered;
    }
    return result;
}

}  // namespace zem
