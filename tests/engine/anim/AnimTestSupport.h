// Shared pieces of the animation tests: a scratch asset folder on the library's search path,
// an event receiver that records its calls, and a component with an animatable colour.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationEvents.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/core/Animatable.h"
#include "engine/core/Core.h"
#include "support/ScratchDir.h"

namespace animtest {

using namespace zem;

struct Call {
    std::string what;
    int frame;
    float time;  // Time::time when called
};

class Recorder : public Component {
    ZEM_COMPONENT(Recorder)
  public:
    std::vector<Call> calls;
    void Note(const std::string& what) { calls.push_back({what, Time::frameCount, Time::time}); }
    void Begin() { Note("Begin"); }
    void Half() { Note("Half"); }
    void End() { Note("End"); }
    void Say(const std::string& s) { Note("Say:" + s); }
    void Amount(float f) { Note("Amount:" + std::to_string(f)); }
    void Count(int i) { Note("Count:" + std::to_string(i)); }
    int CountOf(std::string_view what) const {
        int n = 0;
        for (const Call& c : calls) n += c.what == what;
        return n;
    }
    const Call* First(std::string_view what) const {
        for (const Call& c : calls)
            if (c.what == what) return &c;
        return nullptr;
    }
};

class Tint : public Component, public ColorAnimatable {
    ZEM_COMPONENT(Tint)
  public:
    Color color = Color::white();
    Color GetAnimatedColor() const override { return color; }
    void SetAnimatedColor(Color c) override { color = c; }
};

inline std::string JoinedLog() {
    std::string out;
    for (const std::string& l : Log::Lines()) out += l + "\n";
    return out;
}

// Runs frames of `dt` until at least `seconds` of game time have passed.
inline void RunUntil(float seconds, float dt) {
    while (Time::time < seconds - 1e-6f) Engine::Get().Step(dt);
}

// How many log lines hold `fragment`.
inline int LinesWith(std::string_view fragment) {
    int n = 0;
    for (const std::string& l : Log::Lines()) n += l.find(fragment) != std::string::npos;
    return n;
}

inline void RegisterRecorderEvents() {
    AnimationEvents::Register<Recorder>("Begin", &Recorder::Begin);
    AnimationEvents::Register<Recorder>("Half", &Recorder::Half);
    AnimationEvents::Register<Recorder>("End", &Recorder::End);
    AnimationEvents::Register<Recorder>("Say", &Recorder::Say);
    AnimationEvents::Register<Recorder>("Amount", &Recorder::Amount);
    AnimationEvents::Register<Recorder>("Count", &Recorder::Count);
}

// Engine reset, an empty library and a private asset folder searched before the shipped one.
class AnimFixture : public ::testing::Test {
  protected:
    std::unique_ptr<test::ScratchDir> scratch;
    std::filesystem::path dir;

    void SetUp() override {
        Log::SetQuiet(true);
        Engine::Reset();
        Log::Clear();
        AnimationLibrary::Clear();
        scratch = std::make_unique<test::ScratchDir>(
            std::string("anim-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        dir = scratch->path();
        AnimationLibrary::AddSearchDirectory(dir.string());
        RegisterRecorderEvents();
    }
    void TearDown() override {
        Engine::Reset();
        AnimationLibrary::Clear();
        scratch.reset();
    }

    // Writes "<name>" (with its extension) into the scratch folder.
    void Write(const std::string& file, const std::string& text) {
        std::filesystem::path p = dir / file;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

    // An object with an animator on the named controller, a recorder and a child "Body".
    struct Rig {
        GameObject* root;
        GameObject* body;
        Animator* animator;
        Recorder* recorder;
    };
    Rig MakeRig(const std::string& controller) {
        Rig r{};
        r.root = GameObject::Create("Cube");
        r.body = GameObject::Create("Body");
        r.body->transform().SetParent(&r.root->transform(), false);
        r.recorder = r.root->AddComponent<Recorder>();
        r.animator = r.root->AddComponent<Animator>();
        EXPECT_TRUE(r.animator->SetRuntimeController(controller)) << JoinedLog();
        return r;
    }
};

}  // namespace animtest
