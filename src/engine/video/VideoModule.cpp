// Finds and loads the decoder module (VideoDecoder.cpp with FFmpeg, a shared object of its
// own) when the first video opens. Linked into the program, FFmpeg and the libraries it
// depends on (over a hundred: codecs, TLS, SVG, ...) cost some 24 MiB of resident memory and
// part of the start-up's dynamic linking in every run, also in the many that play no video.
#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "engine/video/VideoDecoder.h"

namespace zem::video {

namespace {

using OpenFn = VideoDecoder* (*)(const char*, std::string*);

// An installed game keeps the module in <prefix>/<libdir>/zem beside its bin folder; a build
// tree has it where the build put it.
std::string ModulePath() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !exe.empty()) {
        const std::filesystem::path installed =
            exe.parent_path().parent_path() / ZEM_VIDEO_MODULE_INSTALLED;
        if (std::filesystem::is_regular_file(installed, ec)) return installed.string();
    }
    return ZEM_VIDEO_MODULE_BUILT;
}

struct Module {
    OpenFn open = nullptr;
    std::string error;
};

Module& ModuleStorage() {
    static Module module;
    return module;
}

const Module& LoadModule() {
    static std::once_flag once;
    Module& module = ModuleStorage();
    std::call_once(once, [&module] {
        const std::string path = ModulePath();
        // Kept for the rest of the run: decoders made by it may live until exit, and FFmpeg's
        // libraries are not all safe to unload.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            module.error = "no video support (" + std::string(why ? why : path) + ")";
            return;
        }
        module.open = reinterpret_cast<OpenFn>(dlsym(handle, "ZemVideoOpenDecoder"));
        if (!module.open) module.error = "no video support (" + path + " has no decoder)";
    });
    return module;
}

}  // namespace

void VideoDecoder::Preload() {
    // The module's record outlives the thread: made first, it is destroyed after the thread
    // below has been joined at exit.
    ModuleStorage();
    struct Loader {
        std::thread thread;
        ~Loader() {
            if (thread.joinable()) thread.join();
        }
    };
    static Loader loader;
    static std::once_flag started;
    std::call_once(started, [] { loader.thread = std::thread([] { LoadModule(); }); });
}

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::string& path, std::string* error) {
    const Module& m = LoadModule();
    if (!m.open) {
        if (error) *error = m.error;
        return nullptr;
    }
    return std::unique_ptr<VideoDecoder>(m.open(path.c_str(), error));
}

}  // namespace zem::video
