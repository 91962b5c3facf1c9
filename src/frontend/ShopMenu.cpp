/*
 * Pages through the hat items two at a time, swaps the hat on the character and leaves for the
 * start scene. shopItemIndex is the left item of the visible pair and moves in steps of two. Start
 * fades the first pair in; after that the keys read in Update call the same public page and back
 * methods. Both page turns go through Slide, which raises shopIsMoving, and AnimateMove lowers it
 * once the holder has arrived, so no second turn starts in between.
 */
#include "frontend/ShopMenu.h"

#include "audio/MusicManagerControl.h"
#include "board/CameraControl.h"
#include "engine/input/Input.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "frontend/PlayerHat.h"
#include "frontend/Tweens.h"
#include "platform/GameActions.h"

namespace zem {

namespace {
void SetInteractable(const Handle<Button>& b, bool on) {
    if (b) b->interactable = on;
}
}  // namespace

int ShopMenu::itemCount() const {
    return ShopItemHolder ? ShopItemHolder->transform().childCount() : 0;
}

// An index outside the children gives nullptr, so a last page with a single item works: its
// missing neighbour is skipped by SetClickable, and a fade on a null group just ends.
CanvasGroup* ShopMenu::Item(int index) const {
    if (!ShopItemHolder || index < 0 || index >= itemCount()) return nullptr;
    return ShopItemHolder->transform().GetChild(index)->gameObject()->GetComponent<CanvasGroup>();
}

// Hidden items stay active at alpha 0, so both flags go off to keep them from taking clicks.
void ShopMenu::SetClickable(int index, bool on) {
    if (CanvasGroup* item = Item(index)) {
        item->interactable = on;
        item->blocksRaycasts = on;
    }
}

Graphic* ShopMenu::BackIcon() const {
    return tween::IconOf(BackButton);
}

Graphic* ShopMenu::ArrowImage(const Handle<Button>& b) const {
    return b ? b->GetComponent<Graphic>() : nullptr;
}

void ShopMenu::Start() {
    tween::FadeInTitleWithBackIcon(*this, BackIcon(), TitleImage);
    SetInteractable(ShopLeftBtn, false);
    for (int i = 0; i < itemCount(); ++i) {
        const bool shown = i == shopItemIndex || i == shopItemIndex + 1;
        SetClickable(i, shown);
        // FadeGroup leaves the alpha alone until its delay is over; without this the first pair
        // would show for a second and then blink out.
        if (CanvasGroup* item = Item(i)) item->alpha = 0;
    }
    StartCoroutine(AnimateFadeHolder(Item(shopItemIndex), 0, 1, 0.5f, 1.0f));
    StartCoroutine(AnimateFadeHolder(Item(shopItemIndex + 1), 0, 1, 0.5f, 1.0f));
    // The arrows' faces and their glyphs, so that no glyph shows before its button.
    for (const Handle<Button>& arrow : {ShopLeftBtn, ShopRightBtn})
        for (Graphic* g : {ArrowImage(arrow), tween::IconOf(arrow)})
            StartCoroutine(tween::FadeAlpha(g, 0, 1, 0.25f, 1.0f));
}

void ShopMenu::Update() {
    if (leaving_) return;
    // The desktop's keys: back, and the pages (the arrows move the character).
    if (GameActions::Down(GameAction::Back))
        BackToStart();
    else if (GameActions::Down(GameAction::PageNext))
        ShopRight();
    else if (GameActions::Down(GameAction::PagePrevious))
        ShopLeft();
}

// Step is 2 or -2, so step / 2 gives the direction: with the default distance a step of 2 moves
// the holder from x = 0 to -800, and -2 brings it back.
void ShopMenu::Slide(int step) {
    const Vector2 from = ShopItemHolder->anchoredPosition;
    shopIsMoving = true;
    StartCoroutine(AnimateMove(ShopItemHolder, from,
                               from - ShopMoveDist * static_cast<float>(step / 2), 0.5f, 0));
    for (int k = 0; k < 2; ++k) {
        SetClickable(shopItemIndex + k, false);
        StartCoroutine(AnimateFadeHolder(Item(shopItemIndex + k), 1, 0, 0.25f, 0));
    }
    // The index changes between the two loops: from 0 with step 2, items 0 and 1 fade out, then 2
    // and 3 fade in.
    shopItemIndex += step;
    for (int k = 0; k < 2; ++k) {
        StartCoroutine(AnimateFadeHolder(Item(shopItemIndex + k), 0, 1, 0.25f, 0));
        SetClickable(shopItemIndex + k, true);
    }
}

void ShopMenu::ShopRight() {
    // A turn during a slide would take a half-way position as its start and leave the pages off
    // their grid.
    if (shopIsMoving || !ShopItemHolder || shopItemIndex + 2 >= itemCount()) return;
    Slide(2);
    // Uses the index Slide has just moved: with 6 items, arriving at 4 switches the right arrow
    // off.
    SetInteractable(ShopRightBtn, shopItemIndex + 2 != itemCount());
    SetInteractable(ShopLeftBtn, true);
}

void ShopMenu::ShopLeft() {
    if (shopIsMoving || !ShopItemHolder || shopItemIndex - 2 < 0) return;
    Slide(-2);
    SetInteractable(ShopLeftBtn, shopItemIndex != 0);
    SetInteractable(ShopRightBtn, true);
}

void ShopMenu::SelectHat(int hatIndex) {
    if (!playerHat)
        if (GameObject* go = GameObject::FindWithTag(PlayerHat::kTag))
            playerHat = go->GetComponent<PlayerHat>();
    if (!playerHat) return;
    StartCoroutine(SwitchHat(hatIndex));
}

Coroutine ShopMenu::SwitchHat(int hatIndex) {
    if (hatSwitchedEmitter && playerHat) {
        if (Transform* holder = hatSwitchedEmitter->transform().parent()) {
            const Vector3 hat = playerHat->transform().position();
            // The emitter's parent follows the hat in x and z but keeps its own height.
            holder->SetPosition({hat.x, holder->position().y, hat.z});
        }
        if (hatSwitchedEmitter->isPlaying()) hatSwitchedEmitter->Stop();
        hatSwitchedEmitter->Play();
    }
    co_await Wait::Seconds(0.3f);
    // The hat may have gone during the wait, so the handle is tested again.
    if (playerHat) playerHat->SelectHat(hatIndex);
}

void ShopMenu::BackToStart() {
    leaving_ = true;
    if (MusicManagerControl* m = MusicManagerControl::instance) m->PlayButton();
    for (int k = 0; k < 2; ++k)
        StartCoroutine(AnimateFadeHolder(Item(shopItemIndex + k), 1, 0, 0.5f, 0));
    for (const Handle<Button>& arrow : {ShopLeftBtn, ShopRightBtn})
        for (Graphic* g : {ArrowImage(arrow), tween::IconOf(arrow)})
            StartCoroutine(tween::FadeAlpha(g, 1, 0, 0.25f));
    // The fades end as this 0.5 s delay does; the scene loads 1.1 s after that.
    StartCoroutine(LoadLevelDelayed(-1, "StartScene", 0.5f));
    StartCoroutine(tween::FadeAlpha(BackIcon(), 1, 0, 0.5f));
    StartCoroutine(tween::FadeAlpha(TitleImage, 1, 0, 0.5f));
}

Coroutine ShopMenu::AnimateFadeHolder(Handle<CanvasGroup> group, float from, float to,
                                      float duration, float delay) {
    co_await tween::FadeGroup(group, from, to, duration, delay, Ease::Smoothstep);
}

Coroutine ShopMenu::AnimateMove(Handle<RectTransform> rect, Vector2 from, Vector2 to,
                                float duration, float delay) {
    co_await tween::Move(rect, from, to, duration, delay, Ease::SinOut);
    // Reached even if the rectangle vanished and Move ended early, so paging cannot stay locked.
    shopIsMoving = false;
}

Coroutine ShopMenu::LoadLevelDelayed(int level, std::string name, float delay) {
    return tween::LoadLevelDelayed(level, std::move(name), delay);
}

}  // namespace zem
