/*
 * Runs the exits of the intro menu as chains of timed steps. Each button handler fades the listed
 * objects, sets animator flags, starts a camera movement and uses Invoke to load the scene once
 * the animations have had time to play. Starting the game has two delayed steps, while the other
 * exits share LeaveFor and have one. The skip button and the camera's landing shake stand apart
 * from these chains.
 */
#include "frontend/IntroMenu.h"

#include "board/CameraControl.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "frontend/Tweens.h"
#include "progress/Game.h"

namespace zem {

namespace {
void SetAnimBool(const Handle<GameObject>& go, const char* name) {
    if (go)
        if (auto* a = go->GetComponent<Animator>()) a->SetBool(name, true);
}
// The initialiser runs during static initialisation, which registers the handler under the name
// that animation events use. The constant exists only to trigger that call.
const bool kEventsRegistered = [] {
    AnimationEvents::Register<IntroCamController>("ScreenShakeCubeLanding",
                                                  &IntroCamController::ScreenShakeCubeLanding);
    return true;
}();
}  // namespace

void IntroAnimationControl::FadeOut() {
    for (const Handle<GameObject>& go : FadeOutObjects) SetAnimBool(go, "FadeOut");
}

// The scene loads about 2.4 s after the press: 1.2 s for the character and button animations, then
// 1.2 s for the camera's move out.
void IntroAnimationControl::startGame() {
    FadeOut();
    if (player) {
        // The parent is turned to an absolute 90 degrees about the y axis, whatever its heading
        // was, before the finishing animation starts.
        if (Transform* holder = player->transform().parent())
            holder->SetRotation(Quaternion::Euler(0, 90, 0));
        player->SetBool("Finished", true);
    }
    SetAnimBool(startButton, "Clicked");
    Invoke(
        "StartOutro", [this] { StartOutro(); }, 1.2f);
}

void IntroAnimationControl::StartOutro() {
    if (CameraControl* cam = tween::MainCameraControl()) cam->StartMoveOutAnimation();
    Invoke(
        "LoadScene", [this] { LoadScene(); }, 1.2f);
}

// Falls back to level 1 when no last played level is stored.
void IntroAnimationControl::LoadScene() {
    Engine::Get().LoadScene(Game::Get()->GetIntegerForKey(Game::LAST_PLAYED_LEVEL, 1));
}

// Shared exit for the buttons other than start. The pointer to member picks the loading method,
// and it is captured by value because the call happens 1.2 s after this function has returned. The
// load is scheduled even if there is no camera control to animate.
void IntroAnimationControl::LeaveFor(const Handle<GameObject>& button, const char* step,
                                     void (IntroAnimationControl::*load)()) {
    FadeOut();
    if (startButton) startButton->SetActive(false);
    SetAnimBool(button, "Clicked");
    if (CameraControl* cam = tween::MainCameraControl()) cam->StartRestartAnimation();
    Invoke(
        step, [this, load] { (this->*load)(); }, 1.2f);
}

void IntroAnimationControl::loadLevelSelect() {
    LeaveFor(levelSelectButton, "LoadLevelSelectScene",
             &IntroAnimationControl::LoadLevelSelectScene);
}
void IntroAnimationControl::loadSocialMedia() {
    LeaveFor(socialMediaButton, "LoadSocialMediaScene",
             &IntroAnimationControl::LoadSocialMediaScene);
}
void IntroAnimationControl::loadAbout() {
    LeaveFor(aboutButton, "LoadAboutScene", &IntroAnimationControl::LoadAboutScene);
}

void IntroAnimationControl::LoadLevelSelectScene() {
    Engine::Get().LoadSceneAsync("LevelSelectNew");
}
void IntroAnimationControl::LoadSocialMediaScene() {
    Engine::Get().LoadSceneAsync("SocialMediaScene");
}
void IntroAnimationControl::LoadAboutScene() {
    Engine::Get().LoadSceneAsync("AboutScene");
}

// The flag is set before loading, so further presses while the scene changes do nothing. From
// build index 0 this loads index 1.
void IntroUIMenu::Skip() {
    if (activated) return;
    activated = true;
    Engine::Get().LoadScene(Engine::Get().activeScene().buildIndex + 1);
}

void IntroCamController::ScreenShakeCubeLanding() {
    if (LPScreenshake* shake = LPScreenshake::Get()) shake->ActivateShakeFor(2.0f, 1.0f);
}

}  // namespace zem
