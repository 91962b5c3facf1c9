// External pages the game links to. Their addresses are build settings (never data), opened
// through the system's URL handler; runs that must not open anything (headless, tests) only
// log them.
#pragma once

#include <string>

namespace zem {

class Links {
  public:
    // StorePage: the game's own store page (where it is rated); DeveloperPage: the developer's
    // other games; TwitterPage, FacebookPage: the developer's social pages.
    enum class Page { StorePage, DeveloperPage, TwitterPage, FacebookPage };

    static std::string Address(Page page);
    // Opens the page (or logs "Open link: <address>" while opening is off).
    static void Open(Page page);
    // Off by default; the windowed program switches it on.
    static void SetOpeningEnabled(bool on);
    static bool openingEnabled();
};

}  // namespace zem
