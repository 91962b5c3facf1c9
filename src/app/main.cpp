// zem: the game, and its headless form for tests, tools and bug reports.
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/FrontEndDump.h"
#include "app/GameDump.h"
#include "app/Loops.h"
#include "app/Options.h"
#include "app/Script.h"
#include "app/StateDump.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Core.h"
#include "engine/core/Utf8.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/io/Paths.h"
#include "engine/io/PlayerPrefs.h"
#include "platform/Accessibility.h"
#include "platform/GameActions.h"
#include "platform/GameService.h"
#include "platform/Links.h"
#include "platform/NativeCloudStorage.h"
#include "progress/PersistanceControl.h"
#include "progress/SaveTool.h"
#include "scenes/BuildList.h"
#include "scenes/EngineShowcase.h"
#include "scenes/FrontEndScenes.h"
#include "scenes/HubScene.h"
#include "scenes/LevelBuilder.h"
#include "scenes/PeerWorkload.h"
#include "scenes/SideModeScenes.h"
#include "scenes/StartScene.h"

using namespace zem;

namespace {

bool IsLevelFile(const std::string& scene) {
    return scene.find('/') != std::string::npos || scene.ends_with(".txt");
}

// The game starts on its splash screen, which goes on to the world map.
constexpr const char* kDefaultStartScene = scenes::kSplashScene;

// A scene argument is a build index, a scene name, or a level file: what loads it, or nothing
// (after saying why) when there is no such scene. Only a level file's load can still fail: it
// reads the file.
app::StartFn SceneStart(const std::string& scene) {
    Engine& e = Engine::Get();
    if (scene.empty())
        return [] {
            Engine::Get().LoadSceneImmediate(kDefaultStartScene);
            return true;
        };
    // Nothing but the window and the renderer: what the GL driver alone costs (memory figures).
    if (scene == "empty")
        return [] {
            Engine::Get().NewScene("Empty");
            return true;
        };
    const bool numeric = scene.find_first_not_of("0123456789") == std::string::npos;
    if (numeric) {
        // Any number of digits: what does not fit is no build index either.
        int idx = -1;
        auto [p, ec] = std::from_chars(scene.data(), scene.data() + scene.size(), idx);
        if (ec != std::errc() || p != scene.data() + scene.size() || e.SceneNameOf(idx).empty()) {
            std::fprintf(stderr, "zem: --scene: no scene with build index %s\n",
                         Excerpt(scene).c_str());
            return {};
        }
        return [idx] {
            Engine::Get().LoadSceneImmediate(idx);
            return true;
        };
    }
    if (e.BuildIndexOf(scene) >= 0)
        return [scene] {
            Engine::Get().LoadSceneImmediate(scene);
            return true;
        };
    if (IsLevelFile(scene)) {
        return [scene] {
            std::string error;
            if (scenes::LoadLevelScene(scene, error)) return true;
            std::fprintf(stderr, "zem: %s\n", error.c_str());
            return false;
        };
    }
    std::fprintf(stderr, "zem: --scene: no scene named '%s'\n", Excerpt(scene).c_str());
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto parsed = app::ParseOptions(args, error);
    if (!parsed) {
        std::fprintf(stderr, "zem: %s\n", error.c_str());
        return 2;
    }
    app::Options& o = *parsed;
    if (o.help) {
        std::fputs(app::HelpText().c_str(), stdout);
        return 0;
    }
    Log::SetQuiet(o.quiet);
    if (!o.dumpSave.empty()) return DumpSaveCommand(o.dumpSave, std::cout, std::cerr);
    if (!o.writeSave.empty()) return WriteSaveCommand(o.writeSave, std::cin, std::cerr);

    if (!o.dataDir.empty()) Paths::SetDataDir(o.dataDir);
    if (o.paths) {
        const std::string data = Paths::DataDir();
        std::printf(
            "data %s\nsave %s\npreferences %s\nlog %s\nscreenshots %s\n"
            "assets %s\ngenerated %s\n",
            data.c_str(), PersistanceControl::SavePath().c_str(), PlayerPrefs::FilePath().c_str(),
            Paths::LogFile().c_str(), data.c_str(), Paths::AssetsDir().c_str(),
            Paths::GeneratedAssetsDir().c_str());
        return 0;
    }
    Paths::OpenLogFile();
    NativeCloudStorage::SetCloudDir(o.cloudDir.empty() ? Paths::DataDir() + "/cloud" : o.cloudDir);
    GameService::SetOffline(o.offline);

    if (o.seed)
        Random::InitState(*o.seed);
    else if (!o.headless)
        Random::InitState(
            static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    if (!o.lang.empty()) {
        const SystemLanguage lang = Application::LanguageFromLocale(o.lang);
        if (lang == SystemLanguage::Unknown) {
            std::fprintf(stderr, "zem: unknown language '%s'\n", o.lang.c_str());
            return 2;
        }
        Application::SetSystemLanguage(lang);
    }

    // Ctrl-C and kill quit in order, as a closed window does: the record keeps what the
    // quit handlers store.
    Application::InstallQuitSignals();

    // Headless runs never open a sound device; the null back end records what sounds.
    AudioEngine::Init(o.headless ? AudioEngine::Backend::Null : AudioEngine::Backend::OpenAL);
    Input::Install();
    GameActions::Install();
    // The players' text size and the other options, from the preferences.
    Accessibility::Load();
    // Only the real program opens pages in the browser; scripted and headless runs log them.
    Links::SetOpeningEnabled(!o.headless && o.script.empty());
    scenes::InstallBuildList();
    scenes::RegisterLevelScenes();
    scenes::RegisterEngineShowcase();
    scenes::RegisterHubScene();
    scenes::RegisterClassicListScene();
    scenes::RegisterStartScene();
    scenes::RegisterSideModeScenes();
    scenes::RegisterFrontEndScenes();
    app::AddGameDumpSections();
    app::AddFrontEndDumpSection();

    InputScript script;
    if (!o.script.empty()) {
        app::ScriptHooks hooks;
        hooks.dump = [](const std::string& file) {
            std::string err;
            if (!app::WriteDump(file, err)) Log::Write("zem: " + err);
        };
        hooks.tap = [](const std::string& name) { app::TapButton(name); };
        hooks.service = [](const std::string& request) { app::ServiceRequest(request); };
        hooks.screenshot = [](const std::string& file) { app::TakeScreenshot(file, 1); };
        if (!app::LoadScript(o.script, hooks, script, error)) {
            std::fprintf(stderr, "zem: %s\n", error.c_str());
            return 2;
        }
        script.Attach();
    }
    app::StartFn start;
    if (o.peerWorkload) {
        // The workload counts its own frames (N timed ones, then it quits) at the peer's fixed
        // 1/60 s and window size.
        const int timed = o.frames < 0 ? 20000 : o.frames;
        o.frames = -1;
        o.frameTime = 1.0f / 60.0f;
        o.fixedFrameTime = true;
        if (!o.windowSet) o.windowWidth = 1280, o.windowHeight = 720;
        start = [timed] {
            scenes::LoadPeerWorkload(timed);
            return true;
        };
    } else if (!(start = SceneStart(o.scene))) {
        return 2;
    }
    // A window loads its first scene while it opens. Headless runs load it here, and so does a
    // level file, which may turn out unplayable: no window opens for it then.
    if (o.headless || (!o.peerWorkload && IsLevelFile(o.scene))) {
        if (!start()) return 2;
        start = nullptr;
    }

    int status = 0;
    auto finish = [&] {
        if (o.dumpFile.empty()) return;
        std::string err;
        if (!app::WriteDump(o.dumpFile, err)) {
            std::fprintf(stderr, "zem: %s\n", err.c_str());
            status = 1;
        }
    };
    // A scripted headless run without --frames ends once its last line has run.
    app::DoneFn scriptDone;
    if (!o.script.empty()) scriptDone = [&script] { return script.done(); };
    const int rc =
        o.headless ? app::RunHeadless(o, finish, scriptDone) : app::RunWindowed(o, finish, start);
    if (int sig = Application::quitSignal())
        Log::Write(std::string("zem: quit on ") + (sig == SIGINT ? "SIGINT" : "SIGTERM"));
    AudioEngine::Shutdown();
    return rc != 0 ? rc : status;
}
