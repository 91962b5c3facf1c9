// Sharing on the desktop, where there is no share sheet: what would be shared goes to the
// system clipboard (the text, then the image's path on its own line), for the player to paste
// wherever they share. Without a window (headless runs, tests) the clipboard is kept in memory.
#pragma once

#include <string>

namespace zem {

class Clipboard {
  public:
    // False if the system clipboard refused it (the text is still kept for GetText).
    static bool SetText(const std::string& text);
    static std::string GetText();
};

class ShareSheet {
  public:
    // Puts `text` and, if given, `imagePath` on the clipboard. True when the system took it.
    static bool Share(const std::string& text, const std::string& imagePath);
    // What the last share put on the clipboard.
    static std::string ClipboardTextFor(const std::string& text, const std::string& imagePath);
};

}  // namespace zem
