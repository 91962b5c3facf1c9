// Shared by the sound manager tests: a clean engine with the recording audio output, a
// temporary data and cloud folder for the record, and look-ups into what sounded.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/MusicController.h"
#include "audio/MusicManagerControl.h"
#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "platform/CloudFolderStore.h"
#include "platform/NativeCloudStorage.h"
#include "progress/Game.h"
#include "support/ScratchDir.h"

namespace zem::soundtest {

class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        AudioEngine::Init(AudioEngine::Backend::Null);
        Random::InitState(1);
        scratch_ = std::make_unique<test::ScratchDir>("sound");
        root_ = scratch_->str();
        Paths::SetDataDir(root_ + "/data");
        Paths::DataDir();  // created, as a running game has it
        NativeCloudStorage::ResetForTests();
        NativeCloudStorage::SetCloudDir(root_ + "/cloud");
        Game::ResetForTests();
        Files::SetSyncToDisk(false);
        Log::Clear();
        Engine::Get().NewScene("Level_07", 7);
    }
    void TearDown() override {
        Engine::Reset();
        Game::ResetForTests();
        NativeCloudStorage::ResetForTests();
        Files::SetSyncToDisk(true);
        Paths::SetDataDir("");
        scratch_.reset();
    }

    // The game's sound manager, started (its first frame has run).
    MusicManagerControl* MakeManager() {
        GameObject* go = MakeMusicManager();
        Frame();
        return go->GetComponent<MusicManagerControl>();
    }
    void Frame() { Engine::Get().Step(1.0f / 60.0f); }
    void Run(float seconds) { Engine::Get().RunFor(seconds); }
    // Makes the active scene one with this build index (objects stay).
    void EnterScene(int buildIndex) {
        Engine::Get().NewScene("Scene_" + std::to_string(buildIndex), buildIndex);
    }

    // Recorded events of one kind on an object (any object for ""), optionally of one clip.
    static std::vector<SoundEvent> Events(SoundEvent::Kind kind, const std::string& object = "",
                                          const std::string& clip = "") {
        std::vector<SoundEvent> out;
        for (const SoundEvent& e : AudioEngine::Recorded())
            if (e.kind == kind && (object.empty() || e.object == object) &&
                (clip.empty() || e.clip == clip))
                out.push_back(e);
        return out;
    }
    static std::string Dump() {
        std::string s;
        for (const SoundEvent& e : AudioEngine::Recorded()) s += Describe(e) + "\n";
        return s;
    }
    static std::string NameOf(const Component* c) { return c ? c->gameObject()->name : "(none)"; }

    std::unique_ptr<test::ScratchDir> scratch_;
    std::string root_;
};

// A silent clip of `seconds` (a low rate keeps long clips small).
inline std::shared_ptr<AudioClip> SilentClip(const std::string& name, float seconds) {
    std::vector<float> samples(static_cast<size_t>(seconds * 1000.0f + 0.5f), 0.0f);
    return AudioClip::Create(name, samples, 1, 1000);
}

}  // namespace zem::soundtest
