#include "progress/Zem2LevelSelectEntry.h"

#include "audio/MusicManagerControl.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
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
    for (size_t i = 0; i < _stars.size(); ++i)
        if (_stars[i]) _stars[i]->color = static_cast<int>(i) < stars ? starOn : starOff;
    if (unlocked) {
        _disabled = false;
        Show(_GFX, true);
        if (Level) Level->gameObject()->SetActive(true);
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
    if (!Level || !Level->gameObject()->activeSelf()) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    const Vector3 s = cam->WorldToScreenPoint(transform().position() + labelOffset);
    const bool visible = s.z > 0 && s.x > -200 && s.x < Screen::width() + 200;
    if (Level->enabled() != visible) Level->SetEnabled(visible);
    if (visible) RectTransform::Of(Level->gameObject()).SetPosition({s.x, s.y});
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
    timer = 10.0f;
    if (MusicManagerControl::instance) {
        MusicManagerControl::instance->PlayButton();
        MusicManagerControl::instance->StopMenu();
    }
    return true;
}

}  // namespace zem
