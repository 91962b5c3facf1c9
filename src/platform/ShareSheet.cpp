/*
 * Text set here is first kept in memory, then handed to SDL if its video subsystem runs. Reading
 * prefers SDL's clipboard, so text copied in another program wins, and falls back to the kept
 * copy. Sharing goes the same way.
 */
#include "platform/ShareSheet.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace zem {

namespace {
std::string& Kept() {
    static std::string text;
    return text;
}
}  // namespace

bool Clipboard::SetText(const std::string& text) {
    Kept() = text;
    // The system clipboard belongs to the window's video subsystem.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return true;
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Log::Write(std::string("Clipboard refused the text: ") + SDL_GetError());
        return false;
    }
    return true;
}

std::string Clipboard::GetText() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_HasClipboardText()) {
        char* text = SDL_GetClipboardText();
        std::string out = text ? text : "";
        // SDL allocated this string and leaves freeing it to the caller, after the copy.
        SDL_free(text);
        return out;
    }
    return Kept();
}

std::string ShareSheet::ClipboardTextFor(const std::string& text, const std::string& imagePath) {
    return imagePath.empty() ? text : text + "\n" + imagePath;
}

bool ShareSheet::Share(const std::string& text, const std::string& imagePath) {
    return Clipboard::SetText(ClipboardTextFor(text, imagePath));
}

}  // namespace zem
