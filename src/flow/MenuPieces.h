// Interface pieces the menu scenes (hub, classic list) are built from, on the portrait
// reference canvas (1080x1920): plain elements, labels with their own translations, rounded
// buttons, cards and dialogs.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Core.h"

namespace zem {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace zem

namespace zem::menu {

inline constexpr Color kInk{0.27f, 0.29f, 0.34f, 1.0f};
inline constexpr Color kPaper{1.0f, 1.0f, 1.0f, 0.94f};
inline constexpr Color kAccent{1.0f, 0.74f, 0.32f, 1.0f};
inline constexpr Color kStar{1.0f, 0.80f, 0.30f, 1.0f};
inline constexpr Color kStarOff{0.80f, 0.80f, 0.82f, 1.0f};

// A translation per language slot (0 English, 1 German, 4 French, 9 Norwegian, 12 Spanish, …);
// an empty string falls back to English.
struct Words {
    const char* en;
    const char* de = nullptr;
    const char* fr = nullptr;
    const char* no = nullptr;
    const char* es = nullptr;
    const char* ja = nullptr;
    const char* zhHans = nullptr;
    const char* zhHant = nullptr;
    std::vector<std::string> Slots() const;
};

// The root canvas of a menu scene, drawn above `sortingOrder`s below it.
GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0);
GameObject* Element(Transform* parent, const std::string& name, Vector2 anchor, Vector2 pos,
                    Vector2 size);
// A plain text that takes no taps.
Text* Label(Transform* parent, const std::string& name, const std::string& text, Vector2 anchor,
            Vector2 pos, Vector2 size, float fontSize, Color color = kInk);
// A label shown in the device language.
Text* Label(Transform* parent, const std::string& name, const Words& words, Vector2 anchor,
            Vector2 pos, Vector2 size, float fontSize, Color color = kInk);
// A rounded button with a label; `face` is its colour.
Button* TextButton(Transform* parent, const std::string& name, const Words& label, Vector2 anchor,
                   Vector2 pos, Vector2 size, Color face = kPaper, float fontSize = 0);
// A round icon button (a glyph such as "<", "⚙").
Button* IconButton(Transform* parent, const std::string& name, const std::string& glyph,
                   Vector2 anchor, Vector2 pos, float size = 150, Color face = kPaper);
// A centred card with a UI group, hidden (alpha 0, no taps); the card itself is the group's
// first child "Card", returned in `card`.
CanvasGroup* Dialog(Transform* parent, const std::string& name, Vector2 size, Transform** card);
// A screen-covering dim behind a dialog (takes the taps that miss the card).
Image* Dim(Transform* parent);

}  // namespace zem::menu
