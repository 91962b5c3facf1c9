// Clip events call methods by name. A component type registers the methods clips may call:
//   AnimationEvents::Register<TouchControl>("CheckField", &TouchControl::CheckField);
// A method takes nothing, a float, an int or a string (the event's argument). An event goes to
// every component on the animator's object whose type registered the name.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

namespace zem {

class GameObject;

class AnimationEvents {
  public:
    template <class T>
    static void Register(std::string name, void (T::*method)()) {
        Add<T>(std::move(name), EventArgument::None,
               [method](Component* c, const AnimationEvent&) { (static_cast<T*>(c)->*method)(); });
    }
    template <class T>
    static void Register(std::string name, void (T::*method)(float)) {
        Add<T>(std::move(name), EventArgument::Float,
               [method](Component* c, const AnimationEvent& e) {
                   (static_cast<T*>(c)->*method)(e.floatParameter);
               });
    }
    template <class T>
    static void Register(std::string name, void (T::*method)(int)) {
        Add<T>(std::move(name), EventArgument::Int,
               [method](Component* c, const AnimationEvent& e) {
                   (static_cast<T*>(c)->*method)(e.intParameter);
               });
    }
    template <class T>
    static void Register(std::string name, void (T::*method)(const std::string&)) {
        Add<T>(std::move(name), EventArgument::String,
               [method](Component* c, const AnimationEvent& e) {
                   (static_cast<T*>(c)->*method)(e.stringParameter);
               });
    }
    template <class T>
    static void Register(std::string name, void (T::*method)(std::string)) {
        Add<T>(std::move(name), EventArgument::String,
               [method](Component* c, const AnimationEvent& e) {
                   (static_cast<T*>(c)->*method)(e.stringParameter);
               });
    }

    static bool IsRegistered(std::string_view name);

    struct SendResult {
        int delivered = 0;
        std::string problem;  // a receiver skipped because the argument does not fit it
    };
    // Calls the event's method on every component of `target` that registered it.
    static SendResult Send(GameObject& target, const AnimationEvent& event);

  private:
    using Call = std::function<void(Component*, const AnimationEvent&)>;
    struct Entry {
        std::type_index type;
        EventArgument takes;
        bool (*matches)(Component*);
        Call call;
    };
    template <class T>
    static void Add(std::string name, EventArgument takes, Call call) {
        static_assert(std::is_base_of_v<Component, T>, "event receivers are components");
        AddEntry(std::move(name), Entry{std::type_index(typeid(T)), takes,
                                        [](Component* c) { return dynamic_cast<T*>(c) != nullptr; },
                                        std::move(call)});
    }
    static void AddEntry(std::string name, Entry entry);
};

}  // namespace zem
