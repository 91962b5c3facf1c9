/*
 * Drives the colour overlays frame by frame in coroutines that end by setting the exact target
 * colour. VBlende fades once by itself after a delay, and the trigger recolours its overlay at a
 * touch. The final sequence silences the music and records that the end was reached when it
 * starts, then waits for StartSequence01 to fade and change the scene.
 */
#include "frontend/Blende.h"

#include "audio/MusicManagerControl.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "progress/Game.h"

namespace zem {

// ---------------------------------------------------------------- VBlende

void VBlende::Awake() {
    // Set before Start, so the first colour already covers the screen during the delay.
    if (Blende) Blende->color = FromColor;
}

void VBlende::Start() {
    StartCoroutine(Fade());
}

Coroutine VBlende::Fade() {
    co_await Wait::Seconds(delay);
    for (float t = 0; t < 1.0f; t += Time::deltaTime / fadeTime) {
        // Checked after each wait, as the overlay may have been destroyed in the meantime.
        if (!Blende) co_return;
        Blende->color = Color::Lerp(FromColor, ToColor, Ease::Smootherstep(t));
        co_await Wait::Frame();
    }
    if (!Blende) co_return;
    Blende->color = ToColor;
    // The faded overlay no longer blocks the controls beneath it.
    Blende->raycastTarget = false;
}

// ---------------------------------------------------------------- ChangeBlendeTrigger

void ChangeBlendeTrigger::OnTriggerEnter(Collider*) {
    if (_blende) _blende->color = _newColor;
    if (_blendeAnim) _blendeAnim->speed = 0.5f;
}

// ---------------------------------------------------------------- FinalSequence

void FinalSequence::Start() {
    if (MusicManagerControl* music = MusicManagerControl::instance) {
        music->StopMenu();
        music->StopIngameAtmo();
    }
    Game* g = Game::Get();
    g->SetBoolForKey(Game::FINAL_SCENE_REACHED, true);
    Game::PushToCloud(Game::FINAL_SCENE_REACHED, true);
    // Saved at once like every other write: reaching the end must survive a kill.
    g->flush();
}

void FinalSequence::StartSequence01() {
    StartCoroutine(Fade());
    if (MusicManagerControl* music = MusicManagerControl::instance) {
        music->PlayMenu();
        music->PlayIngameAtmo();
    }
}

Coroutine FinalSequence::Fade() {
    const Color from = blende ? blende->color : Color{1, 1, 1, 0};
    // Keeps the overlay's own colour and raises only its alpha.
    const Color to{from.r, from.g, from.b, 1.0f};
    for (float t = 0; t < 1.0f; t += Time::deltaTime / 3.0f) {
        if (blende) blende->color = Color::Lerp(from, to, Mathf::Clamp01(t));
        co_await Wait::Frame();
    }
    if (blende) blende->color = to;
    // With the 3 s fade this makes about 5 s until the scene changes, with or without an overlay.
    co_await Wait::Seconds(2.0f);
    Engine::Get().LoadScene(kClosingScene);
}

}  // namespace zem
