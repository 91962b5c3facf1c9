/*
 * Maps a KeyCode to a display name and to a number fit for storing, and maps that number back to a
 * KeyCode. Letters, digits and function keys are worked out by offset arithmetic; the other known
 * keys are looked up in kOthers, which serves all three functions. KeyUsageId and KeyFromUsageId
 * mirror each other, so a range changed in one needs the same change in the other.
 */
#include "engine/input/KeyNames.h"

namespace zem {
namespace {

struct KeyInfo {
    KeyCode key;
    int usage;
    const char* name;
};

// Letters are 4..29, digits 1..9 are 30..38 and 0 is 39, F1..F12 are 58..69 (HID usage
// tables, keyboard page).
constexpr KeyInfo kOthers[] = {
    {KeyCode::Return, 40, "Enter"},
    {KeyCode::Escape, 41, "Escape"},
    {KeyCode::Backspace, 42, "Backspace"},
    {KeyCode::Tab, 43, "Tab"},
    {KeyCode::Space, 44, "Space"},
    {KeyCode::Home, 74, "Home"},
    {KeyCode::PageUp, 75, "Page up"},
    {KeyCode::Delete, 76, "Delete"},
    {KeyCode::End, 77, "End"},
    {KeyCode::PageDown, 78, "Page down"},
    {KeyCode::Right, 79, "Right"},
    {KeyCode::Left, 80, "Left"},
    {KeyCode::Down, 81, "Down"},
    {KeyCode::Up, 82, "Up"},
    {KeyCode::LeftShift, 225, "Left shift"},
    {KeyCode::RightShift, 229, "Right shift"},
};

// The result works as an array index or usage offset only while each run (A to Z, Alpha0 to
// Alpha9, F1 to F12) is consecutive in KeyCode.
int Offset(KeyCode k, KeyCode first) {
    return static_cast<int>(k) - static_cast<int>(first);
}

}  // namespace

const char* KeyDisplayName(KeyCode k) {
    static const char* const letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                          "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                          "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static const char* const fkeys[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                        "F7", "F8", "F9", "F10", "F11", "F12"};
    if (k >= KeyCode::A && k <= KeyCode::Z) return letters[Offset(k, KeyCode::A)];
    if (k >= KeyCode::Alpha0 && k <= KeyCode::Alpha9) return digits[Offset(k, KeyCode::Alpha0)];
    if (k >= KeyCode::F1 && k <= KeyCode::F12) return fkeys[Offset(k, KeyCode::F1)];
    for (const KeyInfo& i : kOthers)
        if (i.key == k) return i.name;
    return "";
}

int KeyUsageId(KeyCode k) {
    if (k >= KeyCode::A && k <= KeyCode::Z) return 4 + Offset(k, KeyCode::A);
    // Zero needs its own case because its usage comes after that of 9, not before that of 1:
    // Alpha3 gives 30 + 2 = 32, Alpha0 gives 39.
    if (k == KeyCode::Alpha0) return 39;
    if (k >= KeyCode::Alpha1 && k <= KeyCode::Alpha9) return 30 + Offset(k, KeyCode::Alpha1);
    if (k >= KeyCode::F1 && k <= KeyCode::F12) return 58 + Offset(k, KeyCode::F1);
    for (const KeyInfo& i : kOthers)
        if (i.key == k) return i.usage;
    return 0;
}

KeyCode KeyFromUsageId(int u) {
    if (u >= 4 && u <= 29) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (u - 4));
    if (u == 39) return KeyCode::Alpha0;
    if (u >= 30 && u <= 38)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (u - 30));
    if (u >= 58 && u <= 69) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (u - 58));
    for (const KeyInfo& i : kOthers)
        if (i.usage == u) return i.key;
    // A number such as 70, which lies past F12 and is not in kOthers, ends here.
    return KeyCode::None;
}

}  // namespace zem
