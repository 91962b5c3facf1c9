// zem: the game, and its headless form for tests, tools and bug reports.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/Loops.h"
#include "app/Options.h"
#include "app/Script.h"
#include "app/StateDump.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "scenes/BuildList.h"

using namespace zem;

namespace {
// A scene argument is a build index, a scene name, or (later) a level file.
bool StartScene(const std::string& scene) {
    Engine& e = Engine::Get();
    if (scene.empty()) {
        e.LoadSceneImmediate(0);
        return true;
    }
    bool numeric = scene.find_first_not_of("0123456789") == std::string::npos;
    if (numeric) {
        int idx = std::stoi(scene);
        if (e.SceneNameOf(idx).empty()) {
            std::fprintf(stderr, "zem: no scene with build index %s\n", scene.c_str());
            return false;
        }
        e.LoadSceneImmediate(idx);
        return true;
    }
    if (e.BuildIndexOf(scene) < 0) {
        std::fprintf(stderr, "zem: no scene named '%s'\n", scene.c_str());
        return false;
    }
    e.LoadSceneImmediate(scene);
    return true;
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
    const app::Options& o = *parsed;
    if (o.help) {
        std::fputs(app::HelpText().c_str(), stdout);
        return 0;
    }
    Log::SetQuiet(o.quiet);

    if (o.seed)
        Random::InitState(*o.seed);
    else if (!o.headless)
        Random::InitState(
            static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    if (!o.lang.empty()) {
        SystemLanguage lang = Application::LanguageFromLocale(o.lang);
        if (lang == SystemLanguage::Unknown) {
            std::fprintf(stderr, "zem: unknown language '%s'\n", o.lang.c_str());
            return 2;
        }
        Application::SetSystemLanguage(lang);
    }

    Input::Install();
    scenes::InstallBuildList();
    if (!StartScene(o.scene)) return 2;

    InputScript script;
    if (!o.script.empty()) {
        app::ScriptHooks hooks;
        hooks.dump = [](const std::string& file) {
            std::string err;
            if (!app::WriteDump(file, err)) Log::Write("zem: " + err);
        };
        if (!app::LoadScript(o.script, hooks, script, error)) {
            std::fprintf(stderr, "zem: %s\n", error.c_str());
            return 2;
        }
        script.Attach();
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
    int rc = o.headless ? app::RunHeadless(o, finish) : app::RunWindowed(o, finish);
    return rc != 0 ? rc : status;
}
