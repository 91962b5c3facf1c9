/*
 * Shows the steps taken against the level's star limits, and moves star icons towards a target. A
 * new count goes from UpdateText to a delayed Refresh, where ViewFor works out the text and icons
 * and Apply writes them. Updates are dropped unless Shown holds, which depends on the
 * levelFinished flag read in Start. StarAnimationControl works apart from the counter.
 */
#include "flow/StepCounter.h"

#include <cstdio>

#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/StarConditionControl.h"
#include "modes/GameModeManager.h"
#include "progress/Game.h"

namespace zem {

StepCounter* StepCounter::instance = nullptr;

std::string StepCounter::TwoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

StepCounter::View StepCounter::ViewFor(int steps, int max3, int max2) {
    // Limits are inclusive. With 10 and 15, 10 steps give "10 / 10" and three stars, 11 give "11 /
    // 15" and two, and 16 give plain "16" with only Star2 on.
    if (steps <= max3) return {TwoDigits(steps) + " / " + TwoDigits(max3), true, true, true};
    if (steps <= max2) return {TwoDigits(steps) + " / " + TwoDigits(max2), true, true, false};
    return {TwoDigits(steps), false, true, false};
}

bool StepCounter::Shown() const {
    return levelFinished &&
           GameModeManager::Get()->CurrentMode() == GameModeManager::GameMode::DEFAULT;
}

void StepCounter::Start() {
    instance = this;
    StepDisplay::current = this;
    if (!text) text = GetComponent<Text>();
    starConditionManager = GameObject::FindWithTag("StarCondition");
    if (starConditionManager)
        if (auto* s = starConditionManager->GetComponent<StarConditionControl>()) {
            maxStepsFor3Stars = s->star3;
            maxStepsFor2Stars = s->star2;
        }
    const int level = Engine::Get().activeScene().buildIndex;
    // Must be set before UpdateText and Shown are used below, since both depend on it. It is read
    // from the record once here, so a first completion does not bring up the counter partway
    // through.
    levelFinished = Game::IsLevelNumber(level) &&
                    Game::Get()->GetBoolForKey(Game::Key000(Game::LEVEL_FINISHED, level), false);
    // Written directly because UpdateText does nothing for a hidden counter and otherwise takes
    // effect only after its delay.
    if (text) text->text = TwoDigits(currentSteps) + " / " + TwoDigits(maxStepsFor3Stars);
    UpdateText(currentSteps);
    SetCounterEnabled(Shown());
    if (level > 60) {
        if (text) text->color = LightColor;
        for (Image* s : {Star1.get(), Star2.get(), Star3.get()})
            if (s) s->color = LightColor;
    }
}

void StepCounter::OnDestroy() {
    if (instance == this) instance = nullptr;
    // The two pointers are checked separately, so a counter or display that has taken over since
    // is left alone.
    if (StepDisplay::current == this) StepDisplay::current = nullptr;
}

void StepCounter::UpdateText(int steps) {
    if (!Shown()) return;
    currentSteps = steps;
    // Refresh reads currentSteps when it runs, so steps made within the 0.3 s show as the latest
    // count.
    Invoke(
        "Refresh", [this] { Refresh(); }, 0.3f);
}

void StepCounter::Refresh() {
    Apply(ViewFor(currentSteps, maxStepsFor3Stars, maxStepsFor2Stars));
}

void StepCounter::Apply(const View& v) {
    if (text) text->text = v.text;
    if (Star1) Star1->SetEnabled(v.star1);
    if (Star2) Star2->SetEnabled(v.star2);
    if (Star3) Star3->SetEnabled(v.star3);
}

void StepCounter::SetCounterEnabled(bool enabled) {
    for (Component* c :
         {static_cast<Component*>(text.get()), static_cast<Component*>(Star1.get()),
          static_cast<Component*>(Star2.get()), static_cast<Component*>(Star3.get())})
        if (c) c->SetEnabled(enabled);
}

void StepCounter::HideStars(float delay) {
    Invoke(
        "HideStars", [this] { SetCounterEnabled(false); }, delay);
}

void StarAnimationControl::Start() {
    // Anchored positions depend on parent and anchors, so the star and its target need matching
    // ones for the star to head to the right place.
    if (m_targetObject) m_fadeOutTarget = RectTransform::Of(m_targetObject.get()).anchoredPosition;
}

void StarAnimationControl::StartFadeOut(float delay) {
    StartCoroutine(FadeOutAfter(delay));
}

Coroutine StarAnimationControl::FadeOutAfter(float delay) {
    co_await Wait::Seconds(delay);
    m_fadeOutActive = true;
    if (auto* a = GetComponent<Animator>()) a->SetBool("FadeOut", true);
}

void StarAnimationControl::Update() {
    if (!m_fadeOutActive) return;
    // Eases towards the target without ever quite arriving.
    RectTransform& rect = RectTransform::Of(gameObject());
    // At speed 3 a frame of 1/60 s covers 5% of the remaining distance. The clamp keeps a frame
    // longer than 1/3 s from overshooting.
    rect.anchoredPosition = Vector2::Lerp(rect.anchoredPosition, m_fadeOutTarget,
                                          Mathf::Clamp01(Time::deltaTime * m_moveSpeed));
}

}  // namespace zem
