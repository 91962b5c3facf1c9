#include "platform/Links.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "engine/core/Log.h"

#ifndef ZEM_STORE_URL
#define ZEM_STORE_URL "https://play.google.com/store/apps/details?id=com.zem.game"
#endif
#ifndef ZEM_DEVELOPER_URL
#define ZEM_DEVELOPER_URL "https://play.google.com/store/apps/developer?id=Zem"
#endif

extern char** environ;

namespace zem {
namespace {
bool g_open = false;
}

std::string Links::Address(Page page) {
    return page == Page::StorePage ? ZEM_STORE_URL : ZEM_DEVELOPER_URL;
}

void Links::SetOpeningEnabled(bool on) {
    g_open = on;
}
bool Links::openingEnabled() {
    return g_open;
}

void Links::Open(Page page) {
    const std::string url = Address(page);
    if (!g_open) {
        Log::Write("Open link: " + url);
        return;
    }
    // The address goes to the handler as one argument, never through a shell.
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::Write("Could not open link: " + url);
        return;
    }
    // xdg-open hands over to the browser and exits; reap it without blocking the frame.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}

}  // namespace zem
