// Names of keys as shown to players, and stable numbers for storing them: the USB HID usage
// of the key, which does not change when KeyCode gains members.
#pragma once

#include "engine/input/Input.h"

namespace zem {

// "Up", "Backspace", "A", "1", "F5", ... ("" for None).
const char* KeyDisplayName(KeyCode k);
// The key's USB HID keyboard usage (0 for None).
int KeyUsageId(KeyCode k);
// KeyCode::None for a number that is no key the game knows.
KeyCode KeyFromUsageId(int usage);

}  // namespace zem
