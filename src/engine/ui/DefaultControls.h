// Builders for the usual UI pieces with sensible defaults, so scene code reads as a layout.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace zem {

class GameObject;
class Canvas;
class Image;
class Text;
class Button;
class Toggle;
class RectTransform;

namespace DefaultControls {

// A root canvas scaled from the portrait reference resolution (1080x1920).
Canvas* CreateCanvas(const std::string& name, int sortingOrder = 0,
                     float matchWidthOrHeight = 0.5f);
// A child element with a RectTransform, placed by a rectangle in the parent's units measured
// from the parent's bottom-left corner (point anchors at that corner).
GameObject* CreateElement(const std::string& name, GameObject* parent, Rect rect);
Image* CreateImage(const std::string& name, GameObject* parent, Rect rect, Color color);
Text* CreateText(const std::string& name, GameObject* parent, Rect rect, const std::string& text,
                 float fontSize, Color color);
// A button with a rounded background and a centred label child named "Text".
Button* CreateButton(const std::string& name, GameObject* parent, Rect rect,
                     const std::string& label, float fontSize, Color background, Color labelColor);
// A check box: a square background with a check-mark image child named "Checkmark".
Toggle* CreateToggle(const std::string& name, GameObject* parent, Rect rect, bool isOn);

// Places an element by a rectangle in its parent's units from the parent's bottom-left.
void PlaceAt(RectTransform& rt, Rect rect);

}  // namespace DefaultControls
}  // namespace zem
