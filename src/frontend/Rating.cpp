/*
 * Runs the rating scene and the one-time rating prompts. Each frame the walls are polled until
 * none is active; then the cube rises, and the trigger fades in the panel when the player enters
 * it. From there the menu either opens the store page or fades out, moves the camera away and
 * loads a level. The prompt components stand apart from that chain and do their work in Start.
 */
#include "frontend/Rating.h"

#include "audio/MusicManagerControl.h"
#include "board/CameraControl.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "frontend/Tweens.h"
#include "platform/Links.h"
#include "platform/NativeFacebook.h"
#include "progress/Game.h"

namespace zem {

namespace {
MusicManagerControl* Music() {
    return MusicManagerControl::instance;
}
}  // namespace

// ---------------------------------------------------------------- RateManager

void RateManager::Update() {
    // The flag is a latch: the rise and its sound run once, and later frames stop here. An empty
    // handle in the list counts as a cleared wall, so an empty list raises the cube on the first
    // update.
    if (readyToBeActivated) return;
    for (const Handle<GameObject>& w : walls)
        if (w && w->activeSelf()) return;
    readyToBeActivated = true;
    if (RateCube) {
        const Vector3 from = RateCube->localPosition();
        StartCoroutine(
            tween::MoveLocal(RateCube, from, {from.x, 0, from.z}, 2.0f, 0, Ease::SinOut));
    }
    if (Music()) Music()->PlayWooshMenu();
}

// ---------------------------------------------------------------- RateTrigger

void RateTrigger::Start() {
    if (auto* r = GetComponent<MeshRenderer>()) r->SetEnabled(false);
}

void RateTrigger::OnTriggerEnter(Collider* other) {
    if (!other || !other->gameObject()->CompareTag("Player")) return;
    if (Music()) Music()->GetCubeActivated();
    // A panel already on its way in (or shown) is left alone.
    if (!Holder || Holder->alpha != 0.0f) return;
    Holder->blocksRaycasts = true;
    Holder->interactable = true;
    StartCoroutine(tween::FadeGroup(Holder, 0, 1, 0.5f, 0, Ease::Smoothstep));
}

// ---------------------------------------------------------------- RateMenu

void RateMenu::Start() {
    if (TitleImage) {
        tween::SetAlpha(TitleImage.get(), 0);
        StartCoroutine(tween::FadeAlphaTo(TitleImage, 1, 0.5f, 0, Ease::SinOut));
    }
}

void RateMenu::RateOnAppStore() {
    if (Music()) Music()->PlayButton();
    Links::Open(Links::Page::StorePage);
}

void RateMenu::BackToStart() {
    if (Music()) Music()->PlayButton();
    StartCoroutine(LeaveForLastLevel());
    StartCoroutine(tween::FadeAlphaTo(TitleImage, 0, 0.5f, 0, Ease::SinOut));
    StartCoroutine(tween::FadeGroup(Holder, 1, 0, 0.25f, 0, Ease::Smoothstep));
}

// The steps are timed from the tap: 0.5 s covers the title's fade (the panel's takes 0.25 s), then
// 1.1 s go to the camera's move, so the load comes after about 1.6 s. A stored number that is no
// level falls back to level 1.
Coroutine RateMenu::LeaveForLastLevel() {
    co_await Wait::Seconds(0.5f);
    if (CameraControl* cam = tween::MainCameraControl()) cam->StartMoveOutAnimation();
    co_await Wait::Seconds(1.1f);
    // The player goes on with the level they were playing.
    const int last = Game::Get()->GetIntegerForKey(Game::LAST_PLAYED_LEVEL, 1);
    Engine::Get().LoadScene(Game::IsLevelNumber(last) ? last : 1);
}

// ---------------------------------------------------------------- AskForRate

void AskForRate::Start() {
    std::string_view flag;
    switch (time) {
        case 1:
            flag = Game::ASK_FOR_RATE_FIRST;
            break;
        case 2:
            flag = Game::ASK_FOR_RATE_SECOND;
            break;
        case 3:
            flag = Game::ASK_FOR_RATE_THIRD;
            break;
        default:
            return;
    }
    Game* g = Game::Get();
    // A flag already set ends the method before the dialog call. Below, it is stored whatever the
    // player answers, since no result comes back to this code.
    if (g->GetBoolForKey(flag, false)) return;
    NativeFacebook::ShowNativeRateDialog();
    g->SetBoolForKey(flag, true);
    Game::PushToCloud(flag, true);
    g->flush();
}

void AskForReviewController::Start() {
    NativeFacebook::ShowNativeRateDialog();
}

}  // namespace zem
