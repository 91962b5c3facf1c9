/*
 * Runs the tutorial overlays: fading and blinking hints, a text box remembered in the saved
 * record, a looping hand and the cues around them. The components cooperate through object state
 * instead of calling each other. TutorialStepWatch deactivates its own object, which a Tutorial
 * can poll as its trigger, and removing an object that carries TutorialRestartLevel sets a flag on
 * the restart button's animator. Timed work runs in coroutines, which check again after a wait
 * what may have changed meanwhile.
 */
#include "flow/Tutorial.h"

#include <algorithm>

#include "board/TouchControl.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Gamepad.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "localization/Zem2LocalizedText.h"
#include "progress/Game.h"

namespace zem {

// ---------------------------------------------------------------- Tutorial

void Tutorial::Start() {
    // An overlay with a trigger stays as it is here and waits for Update to start the blinking.
    if (!hasTrigger) StartCoroutine(Fade(0, 1, 1.0f, 0.75f));
}

void Tutorial::Update() {
    if (Input::GetMouseButtonDown(0) && Holder) StartCoroutine(Fade(Holder->alpha, 0, 0.3f, 0));
    // activeInHierarchy also turns false when a parent is deactivated. wasActivated keeps the
    // blinking from starting again on later frames.
    if (hasTrigger && !wasActivated && trigger && !trigger->activeInHierarchy()) {
        wasActivated = true;
        StartCoroutine(Blink());
    }
}

Coroutine Tutorial::Fade(float from, float to, float duration, float delay) {
    if (delay > 0) co_await Wait::Seconds(delay);
    for (float t = 0;; t += Time::deltaTime / duration) {
        // Checked on each pass because the group can disappear while the coroutine waits for the
        // next frame.
        if (!Holder) co_return;
        if (t >= 1.0f) break;
        Holder->alpha = from + Ease::Smoothstep(t) * (to - from);
        co_await Wait::Frame();
    }
    // The loop leaves before writing a value for t >= 1, so the exact end value is set here.
    Holder->alpha = to;
}

Coroutine Tutorial::Blink() {
    for (int i = 0; i < 3; ++i) {
        co_await Fade(0, 1, 1.0f, 0);
        co_await Fade(1, 0, 1.0f, 0);
    }
}

// ---------------------------------------------------------------- Zem2TutorialController

int Zem2TutorialController::SlotFor(SystemLanguage l) {
    // The labels' slots, except that Chinese without a script reads English here.
    if (l == SystemLanguage::Chinese) return Zem2LocalizedText::kEnglish;
    return Zem2LocalizedText::SlotFor(l);
}

std::string Zem2TutorialController::RecordKey() const {
    return std::string(Game::TUTORIAL) + _tutorialID;
}

bool Zem2TutorialController::Seen() const {
    // A missing record reads as 0, which means not seen yet.
    return Game::Get()->GetIntegerForKey(RecordKey(), 0) != 0;
}

namespace {
std::string Pick(const std::vector<std::string>& list, int slot) {
    // An empty list gives an empty string, and a list too short for the slot gives its first
    // entry: slot 12 in a list of five yields entry 0. A negative slot becomes huge in the cast
    // and ends there too.
    if (list.empty()) return {};
    return list.size() > static_cast<size_t>(slot) ? list[static_cast<size_t>(slot)] : list[0];
}
}  // namespace

std::string Zem2TutorialController::GetLocalizedTitle() const {
    return Pick(_localizedTitle, SlotFor(_currentLanguage));
}

std::string Zem2TutorialController::GetLocalizedText() const {
    return Pick(_localizedText, SlotFor(_currentLanguage));
}

void Zem2TutorialController::Start() {
    _currentLanguage = Application::systemLanguage();
    const bool seen = Seen();
    Text* title = _title;
    Text* text = _text;
    switch (_currentLanguage) {
        case SystemLanguage::Japanese:
            title = _titleJP, text = _textJP;
            break;
        case SystemLanguage::Korean:
            title = _titleKR, text = _textKR;
            break;
        case SystemLanguage::ChineseSimplified:
            title = _titleSC, text = _textSC;
            break;
        case SystemLanguage::ChineseTraditional:
            title = _titleTC, text = _textTC;
            break;
        default:
            break;
    }
    // Compares objects, not languages, because several fields may hold the same Text; a shared one
    // stays active if it is the chosen one. If the chosen language's display is unset, the others
    // are still switched off.
    for (Text* t : {_title.get(), _titleJP.get(), _titleKR.get(), _titleSC.get(), _titleTC.get(),
                    _text.get(), _textJP.get(), _textKR.get(), _textSC.get(), _textTC.get()})
        if (t) t->gameObject()->SetActive(t == title || t == text);
    if (title) title->text = GetLocalizedTitle();
    if (text) text->text = GetLocalizedText();
    if (!seen && _autostart) StartCoroutine(ShowAfter(kAutostartDelay));
}

// The automatic show asks the record again when its time comes: a dialog that was shown some
// other way in the meantime does not come a second time.
Coroutine Zem2TutorialController::ShowAfter(float delay) {
    co_await Wait::Seconds(delay);
    if (!Seen()) Show();
}

void Zem2TutorialController::Show() {
    if (_as && _soundAppears) _as->PlayOneShot(_soundAppears);
    if (_anim) _anim->SetTrigger("Show");
    Game* g = Game::Get();
    // Recorded when the dialog appears, not when it is dismissed, so quitting with it open still
    // counts as seen. Show does not check the record itself; a direct call shows the dialog again.
    g->SetIntegerForKey(RecordKey(), 1);
    g->flush();
}

void Zem2TutorialController::Hide() {
    if (_as && _soundHides) _as->PlayOneShot(_soundHides);
    if (_anim) _anim->SetTrigger("Hide");
}

void Zem2TutorialController::ShowDelayed(float delay) {
    // Goes through the same check as the automatic show, so a dialog already seen stays away.
    StartCoroutine(ShowAfter(delay));
}

// ---------------------------------------------------------------- TutorialHandMotion

void TutorialHandMotion::Update() {
    t_ += Time::deltaTime;
    const float cycle = duration + pause;
    // Subtracting the cycle instead of resetting to 0 keeps the surplus: with a cycle of 1.7 s,
    // 1.72 becomes 0.02, and the rhythm does not drift.
    if (t_ >= cycle) t_ -= cycle;
    // Stays at 1 during the pause, so the element rests at `to` until the next pass. `duration`
    // must be above 0.
    const float f = Mathf::Clamp01(t_ / duration);
    RectTransform::Of(gameObject()).anchoredPosition = Vector2::Lerp(from, to, Ease::Smoothstep(f));
    // In over the first fifth, out over the last fifth and the pause.
    const float a = t_ > duration ? 0.0f : Mathf::Clamp01(std::min(f, 1.0f - f) * 5.0f);
    if (!found_) {
        for (Graphic* g : gameObject()->GetComponentsInChildren<Graphic>()) graphics_.push_back(g);
        found_ = true;
    }
    for (const Handle<Graphic>& g : graphics_)
        if (g) g->color.a = a;
}

// ---------------------------------------------------------------- TutorialHideOnTouch

void TutorialHideOnTouch::Update() {
    // Presses during the fade-in are ignored, and so are later ones once hiding has lowered the
    // alpha.
    if (!anim || !group || group->alpha < 1.0f) return;
    if (Input::GetMouseButtonDown(0) || Input::anyKeyDown() || Gamepad::anyButtonDown())
        anim->SetTrigger("Hide");
}

// ---------------------------------------------------------------- TutorialStepWatch

void TutorialStepWatch::Update() {
    GameObject* player = GameObject::FindWithTag("Player");
    auto* touch = player ? player->GetComponent<TouchControl>() : nullptr;
    // Strictly more than `steps`: with 10, the cue comes at the 11th move. The player is looked up
    // each frame, so it may appear after this object.
    if (!touch || touch->movesDone <= steps) return;
    if (pulse) Destroy(pulse.get());
    gameObject()->SetActive(false);
}

// ---------------------------------------------------------------- TutorialRestartLevel

void TutorialRestartLevel::Start() {
    restartButton = GameObject::FindWithTag("RestartButton");
}

void TutorialRestartLevel::OnDestroy() {
    // When the whole scene goes, the button may be destroyed before this object.
    if (!restartButton) return;
    if (auto* a = restartButton->GetComponent<Animator>()) a->SetBool("Tutorial", true);
}

}  // namespace zem
