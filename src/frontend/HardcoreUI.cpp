/*
 * Writes a challenge stage's results into labels, star alphas and a progress ring. UpdateWithStage
 * reads the best, current and last results, sets the static parts at once and hands the ring to
 * AnimateRing, which runs over the following frames. The handle ring_ keeps that animation to one
 * at a time. A ring that ends exactly full also restarts the finishing effect and notifies the
 * music manager.
 */
#include "frontend/HardcoreUI.h"

#include <cstdio>

#include "audio/MusicManagerControl.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "localization/LocalizationStrings.h"
#include "modes/PermaDeathManager.h"
#include "modes/PermadeathData.h"

namespace zem {

std::string HardcoreUI::BestRunLabel(int best, int count) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d", best, count);
    return buf;
}

void HardcoreUI::Awake() {
    if (auto* c = GetComponent<Canvas>()) c->SetEnabled(false);
}

void HardcoreUI::UpdateWithStage(int stage) {
    PermaDeathManager* pd = PermaDeathManager::Get();
    const int best = pd->GetBestRun(stage);
    const int progress = pd->GetProgressFor(stage);
    const int last = pd->GetLastResultFor(stage);
    const int count = PermadeathData::LevelCountFor(stage);

    if (BestRunText) BestRunText->text = BestRunLabel(best, count);
    if (CurrentRunText) CurrentRunText->text = std::to_string(progress);
    if (fromToText) fromToText->text = LocalizationStrings::LocalizeString("STAGE") + " ";
    if (stageText) stageText->text = std::to_string(stage);

    // Star1's colour supplies the tint for the whole row; only the alpha tells earned stars (1)
    // from unearned ones (0.2).
    Image* stars[3] = {star1.get(), star2.get(), star3.get()};
    const Color base = star1 ? star1->color : Color::white();
    for (int k = 1; k <= 3; ++k) {
        Image* s = stars[k - 1];
        if (!s) continue;
        const bool earned = best >= PermadeathData::ConditionFor(stage, k);
        s->color = {base.r, base.g, base.b, earned ? 1.0f : 0.2f};
    }

    // A ring animation still running from an earlier call would write the same fill and scale in
    // each frame, so it is stopped first.
    if (ring_.running()) StopCoroutine(ring_);
    const float share = [&](int n) {
        return count > 0 ? static_cast<float>(n) / static_cast<float>(count) : 0.0f;
    }(progress);
    // The fill takes as many seconds as the share it covers: 6 of 12 levels fills to 0.5 in 0.5 s.
    // With no progress the fill stays at 0, and the fixed 0.5 s leaves time for the scale to grow.
    if (last <= 0 || progress != 0) {
        ring_ = StartCoroutine(AnimateRing(0, share, progress == 0 ? 0.5f : share, 0));
    } else {
        // The run that ended shows once, draining away.
        const float lastShare = count > 0 ? static_cast<float>(last) / count : 0.0f;
        // Draining takes two seconds per full ring after a half-second hold: a run that ended at 6
        // of 12 starts at 0.5 and is empty 1 s after the hold.
        ring_ = StartCoroutine(AnimateRing(lastShare, 0, 2.0f * lastShare, 0.5f));
        pd->ResetLastTryFor(stage);
    }
    if (fromToText)
        if (auto* a = fromToText->GetComponent<Animator>()) a->SetTrigger("Blink");
}

Coroutine HardcoreUI::AnimateRing(float from, float to, float duration, float delay) {
    if (!progressRing) co_return;
    Handle<Image> ring = progressRing;
    Handle<Transform> parent = ring->transform().parent();
    ring->fillAmount = from;
    if (parent) parent->SetLocalScale(Vector3::one() * 0.8f);
    if (delay > 0) co_await Wait::Seconds(delay);
    // A duration of 0 advances t by 1, so the loop shows a single frame and ends without dividing
    // by zero.
    for (float t = 0; t<1.0f; t += duration> 0 ? Time::deltaTime / duration : 1.0f) {
        // The ring can be destroyed during any wait, so its handle is tested again after each one.
        if (!ring) co_return;
        const float u = Mathf::Clamp01(t);
        ring->fillAmount = from + u * (to - from);
        if (parent) parent->SetLocalScale(Vector3::one() * Mathf::Lerp(0.8f, 1.0f, u));
        co_await Wait::Frame();
    }
    if (!ring) co_return;
    ring->fillAmount = to;
    if (parent) parent->SetLocalScale(Vector3::one());
    // The exact comparison works because a complete run divides a number by itself, giving exactly
    // 1. A drain passes 0 and cannot get here.
    if (to == 1.0f) {
        if (FinishedStageEffect) {
            // Switching the object off first makes the activation take hold even if the effect is
            // still active from an earlier completion.
            FinishedStageEffect->SetActive(false);
            FinishedStageEffect->SetActive(true);
        }
        if (MusicManagerControl::instance) MusicManagerControl::instance->GetStar(1);
    }
}

}  // namespace zem
