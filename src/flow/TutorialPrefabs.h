// Tutorial overlays as levels and collectibles put them up, on a canvas of their own above the
// level's interface: the dialog (title, text, close button), the swipe hint with its moving hand,
// and an arrow pointing at a button.
#pragma once

#include "engine/core/Core.h"
#include "flow/MenuPieces.h"

namespace zem {

class Tutorial;
class Zem2TutorialController;

// The canvas the overlays of a level share (made on first use).
Transform* TutorialCanvas();

// A dialog shown once per `id`; `autostart` shows it 7 s after the level starts.
Zem2TutorialController* MakeTutorialDialog(const std::string& id, const menu::Words& title,
                                           const menu::Words& text, bool autostart);

// A hand that swipes in `screenDir` over the middle of the screen, with an arrow and a line of
// text; it fades in after the start (or blinks once `trigger` goes) and out at the first touch.
Tutorial* MakeSwipeHint(Vector2 screenDir, const menu::Words& text, GameObject* trigger = nullptr);

// An arrow with a line of text pointing at the element at `anchor` + `pos` of the screen (a
// corner button). Its group starts hidden; the returned overlay fades it.
Tutorial* MakeButtonHint(Vector2 anchor, Vector2 pos, const menu::Words& text,
                         GameObject* trigger = nullptr);

// The same arrow and text as a panel that an animator shows ("Show") and that hides itself
// ("Hide") at the first touch once it is shown. Returns the panel's animator.
class Animator;
Animator* MakeButtonHintPanel(Vector2 anchor, Vector2 pos, const menu::Words& text);

}  // namespace zem
