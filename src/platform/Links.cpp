/*
 * Maps each external page to an address fixed at build time, and either passes it to SDL or, until
 * SetOpeningEnabled(true) is called, only logs it.
 */
#include "platform/Links.h"

#include <SDL.h>

#include "engine/core/Log.h"

#ifndef ZEM_STORE_URL
// A build can define these macros itself; each must be a string literal, quotes included, since
// Address returns it as a std::string.
#define ZEM_STORE_URL "https://play.google.com/store/apps/details?id=com.zem.game"
#endif
#ifndef ZEM_DEVELOPER_URL
#define ZEM_DEVELOPER_URL "https://play.google.com/store/apps/developer?id=Zem"
#endif
#ifndef ZEM_TWITTER_URL
#define ZEM_TWITTER_URL "https://twitter.com/zemthegame"
#endif
#ifndef ZEM_FACEBOOK_URL
#define ZEM_FACEBOOK_URL "https://www.facebook.com/zemthegame"
#endif

namespace zem {
namespace {
bool g_open = false;
}

std::string Links::Address(Page page) {
    switch (page) {
        case Page::StorePage:
            return ZEM_STORE_URL;
        case Page::DeveloperPage:
            return ZEM_DEVELOPER_URL;
        case Page::TwitterPage:
            return ZEM_TWITTER_URL;
        case Page::FacebookPage:
            return ZEM_FACEBOOK_URL;
    }
    // Reached only by a value outside the enum, which gets the store page instead of an empty
    // address.
    return ZEM_STORE_URL;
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
    // The system's handler gets the address as it is (SDL hands it to xdg-open as one
    // argument, never through a shell).
    if (SDL_OpenURL(url.c_str()) != 0) Log::Write("Could not open link: " + url);
}

}  // namespace zem
