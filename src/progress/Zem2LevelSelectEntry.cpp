/*
 * Turns the saved record into the look of one level entry and starts that level when it is tapped.
 * Refresh reads the record and sets _disabled, which Tap and PlaceLabel both obey, so a locked
 * entry neither starts nor shows its number. PlaceLabel runs after Refresh and in each LateUpdate
 * to keep the label over the entry as the camera moves. An accepted tap sets the shared
 * levelStarting flag, which shuts out further taps until Zem2_LevelSelectUI::Awake clears it.
 */
#include "progress/Zem2LevelSelectEntry.h"

#include <cmath>

#include "audio/MusicManagerControl.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/MenuControl.h"
#include "progress/Game.h"
#include "progress/Zem2LevelSelectInputController.h"
#include "progress/Zem2_LevelSelectUI.h"

namespace zem {

namespace {
void Show(const Handle<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

void Zem2LevelSelectEntry::Start() {
    timer = 1.0f;
    Refresh();
}

void Zem2LevelSelectEntry::Refresh() {
    Game* g = Game::Get();
    if (Level) Level->text = std::to_string(LevelNr);
    const bool unlocked = g->GetBoolForKey(Game::Key000(Game::LEVEL_UNLOCKED, LevelNr));
    Show(lockedGFX, !unlocked);
    const int stars = g->GetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, LevelNr));
    if (_stars) _stars->text = StarsMarkup(stars);
    if (unlocked) {
        _disabled = false;
        Show(_GFX, true);
        if (Level) Level->gameObject()->SetActive(true);
        // The default of 1 puts the marker on level 1 when the record holds no last played level.
        Show(LastPlayedMarker, g->GetIntegerForKey(Game::LAST_PLAYED_LEVEL, 1) == LevelNr);
        if (g->GetIntegerForKey(Game::Key(Game::BUDDY_FOUND_, LevelNr)) == 1) {
            Show(BuddyFound, true);
            Show(BuddyNotFound, false);
        }
    } else {
        _disabled = true;
        Show(_GFX, false);
        if (Level) Level->gameObject()->SetActive(false);
        Show(BuddyFound, false);
        Show(BuddyNotFound, false);
    }
    PlaceLabel();
}

// Two stars give a gold tag, two dots, a closing tag, a grey tag and one dot, with the last
// closing tag added at the end. With 0 only the grey run is opened; with 3 the loop never meets i
// == stars, so the final tag closes the gold one.
std::string Zem2LevelSelectEntry::StarsMarkup(int stars) {
    stars = Mathf::Clamp(stars, 0, 3);
    std::string out;
    if (stars > 0) out += "<color=#FFCC4D>";
    for (int i = 0; i < 3; ++i) {
        if (i == stars) out += stars > 0 ? "</color><color=#CCCCD1>" : "<color=#CCCCD1>";
        out += "\u25CF";
    }
    return out + "</color>";
}

void Zem2LevelSelectEntry::Update() {
    if (!LastPlayedMarker || !LastPlayedMarker->activeSelf()) return;
    timer -= Time::deltaTime;
    if (timer >= 0) return;
    if (LastPlayedAnim && !AnimationTrigger.empty())
        LastPlayedAnim->SetTrigger(AnimationTrigger[static_cast<size_t>(
            Random::Range(0, static_cast<int>(AnimationTrigger.size())))]);
    timer = static_cast<float>(Random::Range(2, 5));
}

// Runs after the input controller has moved the camera (it is made first), so the label sits
// on the entry in the frame that is drawn.
void Zem2LevelSelectEntry::LateUpdate() {
    PlaceLabel();
}

void Zem2LevelSelectEntry::PlaceLabel() {
    if (!Level || _disabled) return;
    if (!cam_) cam_ = Camera::main();
    if (!cam_) return;
    // Labels of entries off the screen are taken out of the interface, which then has only the
    // page's labels to lay out; entries a page or more away are not even projected.
    const Vector3 at = transform().position() + labelOffset;
    bool visible = std::fabs(at.x - cam_->transform().position().x) < kLabelReach;
    Vector3 s;
    if (visible) {
        s = cam_->WorldToScreenPoint(at);
        // A z above zero means the point lies in front of the camera; the margin of 100 pixels
        // keeps a label from vanishing while part of it may still show at the edge.
        visible = s.z > 0 && s.x > -100 && s.x < Screen::width() + 100;
    }
    GameObject* label = Level->gameObject();
    if (label->activeSelf() != visible) label->SetActive(visible);
    if (!visible) return;
    if (!labelRect_) {
        labelRect_ = &RectTransform::Of(label);
        labelCanvas_ = label->GetComponentInParent<Canvas>();
    }
    // Labels hang from their canvas's bottom left corner: the screen point in canvas units.
    const float scale =
        labelCanvas_ && labelCanvas_->scaleFactor() > 0 ? labelCanvas_->scaleFactor() : 1.0f;
    // With both anchors at the corner and the canvas as direct parent, anchoredPosition counts
    // from that corner: a scale of 2 turns pixel (640, 360) into (320, 180). Other layouts get the
    // raw screen point.
    if (labelRect_->anchorMin == Vector2::zero() && labelRect_->anchorMax == Vector2::zero() &&
        labelRect_->parentRect() ==
            (labelCanvas_ ? &RectTransform::Of(labelCanvas_->gameObject()) : nullptr))
        labelRect_->anchoredPosition = {s.x / scale, s.y / scale};
    else
        labelRect_->SetPosition({s.x, s.y});
}

void Zem2LevelSelectEntry::OnPointerClick(const PointerEventData&) {
    Tap();
}

bool Zem2LevelSelectEntry::Tap() {
    if (Zem2_LevelSelectUI::IsSettingsPanelActive() || Zem2_LevelSelectUI::IsDialogOpen())
        return false;
    if (_disabled || !Zem2LevelSelectInputController::TapAllowed() || levelStarting) return false;
    levelStarting = true;
    Show(SelectedMarker, true);
    if (MenuControl::instance) MenuControl::instance->LoadFromLevelSelect(LevelNr);
    // Holds back the marker's random trigger in Update for ten seconds while the level loads.
    timer = 10.0f;
    if (MusicManagerControl::instance) {
        MusicManagerControl::instance->PlayButton();
        MusicManagerControl::instance->StopMenu();
    }
    return true;
}

}  // namespace zem
