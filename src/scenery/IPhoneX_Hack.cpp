/*
 * Checks the screen's proportions once at start and leaves the scaler alone on ordinary screens.
 */
#include "scenery/IPhoneX_Hack.h"

#include "engine/input/Input.h"
#include "engine/ui/CanvasScaler.h"

namespace zem {

// Divides as floats, since whole numbers would turn 2436 / 1125 into 2; the real 2.17 counts as
// tall. A width of 0 gives false before the division.
bool IPhoneX_Hack::IsTall(int width, int height) {
    // Exactly 2:1 is not tall.
    return width > 0 && static_cast<float>(height) / static_cast<float>(width) > 2.0f;
}

void IPhoneX_Hack::Start() {
    if (!IsTall(Screen::width(), Screen::height())) return;
    isIPhoneX = true;
    if (auto* scaler = GetComponent<CanvasScaler>()) scaler->matchWidthOrHeight = 0.8f;
}

}  // namespace zem
