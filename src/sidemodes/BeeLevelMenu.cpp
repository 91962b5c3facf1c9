/*
 * Runs the bee level's restart and exit, and serves as the current LevelFlow while it exists. The
 * restart button, the restart action and a fall all end in levelRestart. menuEnabled is the shared
 * latch: whichever of restart or exit comes first clears it and blocks the other.
 */
#include "sidemodes/BeeLevelMenu.h"

#include "board/CameraControl.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "platform/GameActions.h"

namespace zem {

namespace {
// Eases in and out: 0.25 gives 0.0625 * 2.5 = 0.156, and 0.5 gives 0.5.
float Smoothstep(float t) {
    return Mathf::Clamp01(t * t * (3.0f - 2.0f * t));
}
}  // namespace

void BeeLevelMenu::Awake() {
    LevelFlow::current = this;
}

void BeeLevelMenu::Start() {
    instance = this;
    if (ReloadBtn) {
        Handle<BeeLevelMenu> self(this);
        ReloadBtn->onClick.Add(this, [self] {
            if (self) self->levelRestart();
        });
    }
}

void BeeLevelMenu::OnDestroy() {
    // Both pointers are cleared only if they still point here, so a menu that has already taken
    // over keeps them.
    if (instance == this) instance = nullptr;
    if (LevelFlow::current == this) LevelFlow::current = nullptr;
}

void BeeLevelMenu::Update() {
    // Restart is checked first; if both actions fall in one frame, it clears menuEnabled and Back
    // is ignored.
    if (GameActions::Down(GameAction::Restart)) levelRestart();
    // The way out of the bee path: back to the map.
    if (GameActions::Down(GameAction::Back) && menuEnabled) {
        menuEnabled = false;
        Engine::Get().LoadSceneAsync("Zem2_LevelSelect");
    }
}

void BeeLevelMenu::levelRestart() {
    if (!menuEnabled) return;
    // Nothing here sets it again: the reloaded scene brings a new menu with the default true.
    menuEnabled = false;
    if (auto* cam = GameObject::FindObjectOfType<CameraControl>()) cam->StartRestartAnimation();
    if (ReloadBtn)
        StartCoroutine(ReloadAnimation(&ReloadBtn->transform(), kReloadScale, kReloadRotation,
                                       kReloadSeconds));
    Invoke(
        "Reload", [] { Engine::Get().LoadSceneAsync(Engine::Get().activeScene().buildIndex); },
        kReloadDelay);
}

// With 0.6 s each step takes 0.2 s, so the animation is normally over before the reload at 0.75 s.
// The handle is tested in each frame because the button may go away between frames.
Coroutine BeeLevelMenu::ReloadAnimation(Handle<Transform> button, float scale, float rotation,
                                        float duration) {
    if (!button) co_return;
    const float step = duration / 3.0f;
    const Vector3 size = button->localScale();
    const Quaternion turnFrom = button->localRotation();
    const Quaternion turnTo = turnFrom * Quaternion::Euler(0, 0, rotation);
    // Grow.
    for (float t = 0; t < 1.0f; t += Time::deltaTime / step) {
        if (!button) co_return;
        button->SetLocalScale(Vector3::Lerp(size, size * scale, Smoothstep(t)));
        co_await Wait::Frame();
    }
    // The loop's last t lies below 1, so the exact end value is set afterwards; the other two
    // steps do the same.
    button->SetLocalScale(size * scale);
    // Turn (by angle, so that half a turn keeps its direction).
    for (float t = 0; t < 1.0f; t += Time::deltaTime / step) {
        if (!button) co_return;
        button->SetLocalRotation(turnFrom * Quaternion::Euler(0, 0, rotation * Smoothstep(t)));
        co_await Wait::Frame();
    }
    button->SetLocalRotation(turnTo);
    // Shrink back.
    for (float t = 0; t < 1.0f; t += Time::deltaTime / step) {
        if (!button) co_return;
        button->SetLocalScale(Vector3::Lerp(size * scale, size, Smoothstep(t)));
        co_await Wait::Frame();
    }
    button->SetLocalScale(size);
}

// Rating and steps are ignored. An index of 0 or less means no next level and leads to the level
// selection, as the flag does.
void BeeLevelMenu::FinishLevel(int, int, int nextLevelIndex, bool returnToLevelSelect) {
    if (returnToLevelSelect || nextLevelIndex <= 0)
        Engine::Get().LoadSceneAsync("Zem2_LevelSelect");
    else
        Engine::Get().LoadSceneAsync(nextLevelIndex);
}

void BeeLevelMenu::FinishLevel(int, int, const std::string& nextLevelName) {
    Engine::Get().LoadSceneAsync(nextLevelName);
}

}  // namespace zem
