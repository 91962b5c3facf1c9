// Multicast callbacks without arguments (or with), as the game's static events use them.
// Subscribers identify themselves with a key (usually `this`) so they can remove themselves.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace zem {

template <class... Args>
class Event {
  public:
    using Fn = std::function<void(Args...)>;

    void Add(const void* key, Fn fn) { subs_.push_back({key, std::move(fn)}); }
    // Removes every subscription made with this key.
    void Remove(const void* key) {
        std::erase_if(subs_, [key](const Sub& s) { return s.key == key; });
    }
    void Clear() { subs_.clear(); }
    bool empty() const { return subs_.empty(); }
    size_t size() const { return subs_.size(); }

    // Calls every subscriber in subscription order; changes made while calling take effect
    // on the next call.
    void Invoke(Args... args) const {
        auto copy = subs_;
        for (auto& s : copy) s.fn(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

  private:
    struct Sub {
        const void* key;
        Fn fn;
    };
    std::vector<Sub> subs_;
};

}  // namespace zem
