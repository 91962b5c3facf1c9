/*
 * Runs a level's interface from start to scene change: a button or key starts a sound and fades,
 * and a delayed call then loads the next scene. A won level enters through FinishLevel, which
 * stores the destination and opens the finished panel; LoadNextLevel later reads it through
 * NextDestination. `menuEnabled` lets one restart or map request through, and `finishedChoiceMade`
 * one choice on the panel. In the challenge mode the next level comes from PermaDeathManager
 * instead. Waiting steps are coroutines, so they look objects up again or hold handles and check
 * them after each wait.
 */
#include "flow/MenuControl.h"

#include <cstdio>

#include "audio/MusicManagerControl.h"
#include "board/ActionManager.h"
#include "board/CameraControl.h"
#include "board/TouchControl.h"
#include "board/UndoManager.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/EventTrace.h"
#include "engine/input/Input.h"
#include "engine/io/Paths.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/StarConditionControl.h"
#include "localization/LocalizationStrings.h"
#include "modes/GameModeManager.h"
#include "modes/PermaDeathManager.h"
#include "platform/GameActions.h"
#include "platform/NativeCloudStorage.h"
#include "progress/Game.h"
#include "scenery/ObjectPool.h"

namespace zem {

MenuControl* MenuControl::instance = nullptr;

namespace {
using Mode = GameModeManager::GameMode;
bool Challenge() {
    return GameModeManager::Get()->CurrentMode() == Mode::PERMADEATH;
}
// Switches the whole object, unlike `interactable`, which leaves the button visible. An unset
// handle is ignored.
void SetShown(const Handle<Button>& b, bool on) {
    if (b) b->gameObject()->SetActive(on);
}
void Fire(const Handle<Animator>& a, const char* trigger) {
    if (a) a->SetTrigger(trigger);
}
CameraControl* MainCameraControl() {
    GameObject* cam = GameObject::FindWithTag("MainCamera");
    return cam ? cam->GetComponent<CameraControl>() : nullptr;
}
// Answers null for a null parent or an index past the end, so lookups can be chained without
// checks between them. `i` must not be negative.
Transform* Child(Transform* t, int i) {
    return t && i < t->childCount() ? t->GetChild(i) : nullptr;
}
}  // namespace

std::string MenuControl::FinishedLevelLabel(int buildIndex) {
    return "-  " + std::to_string(buildIndex) + "  -";
}

void MenuControl::Awake() {
    instance = this;
    LevelFlow::current = this;
}

// Each pointer is cleared only while it still names this object; if another MenuControl has
// already run Awake, its registration has to survive.
void MenuControl::OnDestroy() {
    if (instance == this) instance = nullptr;
    if (LevelFlow::current == this) LevelFlow::current = nullptr;
}

void MenuControl::Start() {
    _player = GameObject::FindWithTag("Player");
    if (_player) _playerTouchControl = _player->GetComponent<TouchControl>();
    Game* g = Game::Get();
    if (g->GetIntegerForKey(Game::UISETTINGS_INGAME_MENU, 0) == 1 && _ingameMenuSmall)
        _ingameMenuSmall->SetTrigger("Show");
    // Both undo buttons stay hidden until KINDLED is 1; then ActivateUndo shows one of them.
    if (_undoLeft && _undoRight) {
        if (g->GetIntegerForKey(Game::KINDLED, 0) == 1) {
            ActivateUndo();
        } else {
            _undoLeft->SetActive(false);
            _undoRight->SetActive(false);
        }
    }
    // The challenge offers no restart, neither during the level nor on the finished panel. It
    // begins with BackBtn, which MoveDone swaps for FailBtn.
    if (Challenge()) {
        SetShown(ReloadBtn, false);
        if (LevelSelectFinishedUI) LevelSelectFinishedUI->interactable = false;
        if (LevelReloadFinishedUI) LevelReloadFinishedUI->interactable = false;
        SetShown(BackBtn, true);
        SetShown(FailBtn, false);
        if (LevelNumberLabelHardcore) {
            LevelNumberLabelHardcore->gameObject()->SetActive(true);
            char buf[16];
            // Two digits at least: level 7 reads "07". snprintf cuts the text to the buffer.
            std::snprintf(buf, sizeof buf, "%02d", PermaDeathManager::Get()->GetNextLevel());
            LevelNumberLabelHardcore->text =
                LocalizationStrings::LocalizeString("LEVEL") + " " + buf;
        }
    }
}

// Desktop keys press the buttons the level offers.
void MenuControl::Update() {
    // Without a player no key does anything.
    if (!_player) return;
    // Confirm ends this frame's key handling, so it cannot also trigger another action. On other
    // frames the keys below are still read while the panel is open.
    if (FinishedPanelOpen()) {
        if (GameActions::Down(GameAction::Confirm)) {
            if (PlayBtn && PlayBtn->interactable) LoadNextLevel();
            return;
        }
    }
    if (GameActions::Down(GameAction::Undo) && UndoOffered()) Undo();
    // The key obeys the button's own state, so it is dead where ReloadBtn is hidden (challenge) or
    // not interactable (finished panel).
    if (GameActions::Down(GameAction::Restart) && ReloadBtn &&
        ReloadBtn->gameObject()->activeInHierarchy() && ReloadBtn->interactable)
        levelRestart();
    if (GameActions::Down(GameAction::Back)) {
        // In the challenge the key works only while BackBtn is visible, which MoveDone ends.
        if (Challenge()) {
            if (BackBtn && BackBtn->gameObject()->activeInHierarchy()) BackToStart();
        } else {
            ShowLevelSelect();
        }
    }
}

bool MenuControl::FinishedPanelOpen() const {
    auto* group = FinishedUI ? FinishedUI->GetComponent<CanvasGroup>() : nullptr;
    // The fade-in reaches exactly 1 in its last step, so Confirm is not accepted while the panel
    // is still appearing.
    return group && group->alpha >= 1.0f && group->interactable && !finishedChoiceMade;
}

bool MenuControl::UndoOffered() const {
    return (_undoLeft && _undoLeft->activeInHierarchy()) ||
           (_undoRight && _undoRight->activeInHierarchy());
}

void MenuControl::PlayButtonClick() {
    if (_as && _buttonClick) _as->PlayOneShot(_buttonClick);
}

void MenuControl::PlayWoosh() {
    if (_as && _whoosh) _as->PlayOneShot(_whoosh);
}

void MenuControl::ActivateUndo() {
    // A setting of 1 means left; anything else, including the default 0, means right. One side is
    // on and the other off.
    const bool left = Game::Get()->GetIntegerForKey(Game::UISETTINGS_UNDO_BTN_POS, 0) == 1;
    if (_undoLeft) _undoLeft->SetActive(left);
    if (_undoRight) _undoRight->SetActive(!left);
}

void MenuControl::MoveDone() {
    SetShown(BackBtn, false);
    SetShown(FailBtn, true);
}

namespace {
struct RestartCount {
    std::string scene;
    int count = 0;
};
// A function static outlives the MenuControl, so the count carries over the scene load that a
// restart causes. It remembers a single scene.
RestartCount& Restarts() {
    static RestartCount r;
    return r;
}
}  // namespace

int MenuControl::RestartsInARow(const std::string& sceneName) {
    return Restarts().scene == sceneName ? Restarts().count : 0;
}

void MenuControl::levelRestart() {
    // Shared with ShowLevelSelect: whichever comes first blocks the other, so two scene loads are
    // not queued during the fade.
    if (!menuEnabled) return;
    menuEnabled = false;
    RestartCount& r = Restarts();
    const std::string& scene = Engine::Get().activeScene().name;
    // The count must be worked out before `r.scene` is overwritten, or the names would match every
    // time. Restarting A, A, B gives 1, 2, 1, after which A counts as 0.
    r.count = r.scene == scene ? r.count + 1 : 1;
    r.scene = scene;
    EventTrace::Record("restart");
    PlayButtonClick();
    Fire(anim, "Reload");
    Fire(animCamera, "ZoomOut");
    Fire(Blende, "Out");
    // The 0.75 s give the fades started above time to play before the scene is replaced.
    Invoke(
        "LoadLastLevelAgain", [this] { LoadLastLevelAgain(); }, 0.75f);
}

void MenuControl::ShowLevelSelect() {
    if (!menuEnabled) return;
    menuEnabled = false;
    PlayButtonClick();
    Fire(Blende, "Out");
    Invoke(
        "LoadLevelSelectScene", [this] { LoadLevelSelectScene(); }, 0.75f);
}

void MenuControl::LoadLastLevelAgain() {
    // A level file played without a number is not the last played level: it loads again.
    const Scene& scene = Engine::Get().activeScene();
    if (!Game::IsLevelNumber(scene.buildIndex)) {
        Engine::Get().LoadSceneAsync(scene.name);
        return;
    }
    Engine::Get().LoadSceneAsync(Game::Get()->GetIntegerForKey(Game::LAST_PLAYED_LEVEL, 1));
}

void MenuControl::LoadLevelSelectScene() {
    Engine::Get().LoadSceneAsync("Zem2_LevelSelect");
}

void MenuControl::LoadRatingScene() {
    Engine::Get().LoadSceneAsync("RateScene");
}

// A negative `levelNumber` means load by `levelName`; otherwise the name is ignored.
void MenuControl::LoadLevelDelayed(int levelNumber, std::string levelName, float delay) {
    StartCoroutine(LoadLevelDelayedRoutine(levelNumber, std::move(levelName), delay));
}

// The name is taken by value because the coroutine reads it after the wait, when a caller's string
// could be gone.
Coroutine MenuControl::LoadLevelDelayedRoutine(int levelNumber, std::string levelName,
                                               float delay) {
    NativeCloudStorage::HideStatusBar();
    co_await Wait::Seconds(delay);
    if (levelNumber < 0)
        Engine::Get().LoadScene(levelName);
    else
        Engine::Get().LoadScene(levelNumber);
}

// The level is won: the finished panel shows the stars and the steps, and its continue goes to
// the level the final field unlocked (or back to the map, or the named scene).
void MenuControl::FinishLevel(int starRating, int, int nextLevelIndex, bool returnToLevelSelect) {
    Restarts() = {};
    // One of the two carries the destination: for next level 8 the number is 8 and the name empty;
    // for a return to the map the number is -1 and the name is set.
    pendingNextLevel = returnToLevelSelect ? -1 : nextLevelIndex;
    pendingNextScene = returnToLevelSelect ? "Zem2_LevelSelect" : "";
    ShowLevelFinishedUI(true, starRating);
}

void MenuControl::FinishLevel(int starRating, int, const std::string& nextLevelName) {
    Restarts() = {};
    if (Engine::Get().activeScene().buildIndex < 0) {
        // A level file played without a number is a designer's loop: straight on, no panel.
        Fire(Blende, "Out");
        LoadLevelDelayed(-1, nextLevelName, 1.0f);
        return;
    }
    pendingNextLevel = -1;
    pendingNextScene = nextLevelName;
    ShowLevelFinishedUI(true, starRating);
}

// Goes on without the finished panel, in the challenge mode only. A complete stage leads to the
// start scene, otherwise the next level loads while the outro plays.
void MenuControl::LoadNextLevelDirect() {
    if (!Challenge()) return;
    PermaDeathManager* pd = PermaDeathManager::Get();
    const int n = pd->GetNextLevel();
    hardcoreStageFinished = pd->IsStageFinished();
    if (hardcoreStageFinished) {
        BackToStart();
        return;
    }
    LoadLevelDelayed(n, "", 1.15f);
    MoveCamOutAfterFinish();
}

void MenuControl::MoveCamOutAfterFinish() {
    if (GameObject* box = GameObject::FindWithTag("PlayerContainer"))
        box->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    if (_player)
        if (auto* a = _player->GetComponent<Animator>()) a->SetBool("Outro", true);
    if (CameraControl* cam = MainCameraControl()) cam->FadeBack();
}

void MenuControl::StartRestartAnimation() {
    if (CameraControl* cam = MainCameraControl()) cam->StartRestartAnimation();
}

void MenuControl::BackToStart() {
    PlayButtonClick();
    auto* group = FinishedUI ? FinishedUI->GetComponent<CanvasGroup>() : nullptr;
    // With no panel on screen just the camera animates. The fade below starts from alpha 1, so
    // running it on a hidden panel would make it flash up.
    if (!group || group->alpha == 0.0f) {
        StartRestartAnimation();
        LoadLevelDelayed(-1, "StartScene", 1.1f);
    } else {
        LoadLevelDelayed(-1, "StartScene", 1.1f);
        StartCoroutine(AnimateShowLevelFinishedUI(1, 0, 0.25f, 0));
        StartRestartAnimation();
    }
}

void MenuControl::FailedBackToStart() {
    if (failedBackPressed) return;
    failedBackPressed = true;
    EventTrace::Record("death", "challenge failed");
    // The stage is reset at once rather than at the end of the sequence, so the reset does not
    // depend on the coroutine running to its end.
    PermaDeathManager::Get()->ResetCurrentStage();
    StartCoroutine(FailSequence());
}

// Plays the player's end, then the particles, then leaves: 0.583 + 1.5 + 1.1 s, about 3.2 s until
// the start scene loads.
Coroutine MenuControl::FailSequence() {
    if (_player)
        if (auto* a = _player->GetComponent<Animator>()) a->SetBool("Finished", true);
    co_await Wait::Seconds(0.583f);
    if (ObjectPool::SharedInstance)
        if (GameObject* fx = ObjectPool::SharedInstance->GetPooledObject("PlayerDieEmitter")) {
            // The effect takes the player's position, so this has to come before the Destroy
            // below.
            if (_player) fx->transform().SetPosition(_player->transform().position());
            fx->SetActive(true);
            if (auto* ps = fx->GetComponent<ParticleSystem>()) ps->Play();
        }
    if (_player) Destroy(_player.get());
    co_await Wait::Seconds(1.5f);
    StartRestartAnimation();
    LoadLevelDelayed(-1, "StartScene", 1.1f);
}

void MenuControl::LoadFromLevelSelect(int LevelNumber) {
    Fire(LevelSelectBlende, "Out");
    LoadLevelDelayed(LevelNumber, "", 2.0f);
}

// The step count for three stars, shown on the panel as the target; 0 when the level has no
// StarCondition object.
int MenuControl::StarLimit() const {
    GameObject* sc = GameObject::FindWithTag("StarCondition");
    auto* s = sc ? sc->GetComponent<StarConditionControl>() : nullptr;
    return s ? s->star3 : 0;
}

void MenuControl::ShowLevelFinishedUI(bool canContinue, int starsThisTry) {
    // Also decides whether the Confirm key may continue, since Update asks the same flag.
    if (PlayBtn) PlayBtn->interactable = canContinue;
    if (Challenge()) {
        SetShown(FailBtn, false);
        // A complete stage stays complete while the panel shows: its continue goes back to the
        // start scene, whose START draws the next run (and the stage's statistics show the
        // whole run cleared until then).
        hardcoreStageFinished = PermaDeathManager::Get()->IsStageFinished();
        SetShown(BackBtn, !hardcoreStageFinished);
    }
    ShowLevelFinishedUI(starsThisTry);
}

// Finds the panel's parts by child position: child 9 of FinishedUI is the holder, with the stars
// at 0 to 2, the level label at 3 and the steps at 7. Reordering these in the scene breaks the
// lookup. The panel fades in within 0.25 s, so it is up before the stars and the step count start
// at 0.8 s.
void MenuControl::ShowLevelFinishedUI(int starsThisTry) {
    if (MusicManagerControl::instance) MusicManagerControl::instance->ReduceIngameAtmo();
    // This also silences the restart key, which asks the button first.
    if (ReloadBtn) ReloadBtn->interactable = false;
    Transform* panel = FinishedUI ? &FinishedUI->transform() : nullptr;
    Transform* holder = Child(panel, 9);
    Image* first = nullptr;
    Vector3 scale = Vector3::one();
    if (Transform* s0 = Child(holder, 0)) {
        first = s0->gameObject()->GetComponent<Image>();
        scale = s0->localScale();  // taken now: the first star shrinks while the others wait
    }
    // Every star takes the first one's colour at alpha 0, so stars that were not earned stay
    // invisible.
    for (int k = 0; k < 3; ++k)
        if (Transform* s = Child(holder, k))
            if (auto* img = s->gameObject()->GetComponent<Image>(); img && first) {
                Color c = first->color;
                c.a = 0;
                img->color = c;
            }
    // Stars start at 0.8, 1.3 and 1.8 s; a rating above 3 is cut to 3.
    for (int k = 0; k < starsThisTry && k < 3; ++k)
        StartCoroutine(StarIn(k, 0.8f + 0.5f * k, scale));
    if (Transform* label = Child(holder, 3))
        if (auto* t = label->gameObject()->GetComponent<Text>())
            t->text = FinishedLevelLabel(Engine::Get().activeScene().buildIndex);
    const int limit = StarLimit();
    const int moves = _playerTouchControl ? _playerTouchControl->movesDone : 0;
    if (Transform* steps = Child(holder, 7))
        if (auto* t = steps->gameObject()->GetComponent<Text>())
            t->text = "00 : " + (limit < 10 ? "0" + std::to_string(limit) : std::to_string(limit));
    StartCoroutine(CountSteps(moves, limit));
    StartCoroutine(AnimateShowLevelFinishedUI(0, 1, 0.25f, 0));
}

// Drops star `k` into place over half a second, from 13 times its size `s` down to 1.3 times,
// while it fades in.
Coroutine MenuControl::StarIn(int k, float delay, Vector3 s) {
    co_await Wait::Seconds(delay);
    if (MusicManagerControl::instance) MusicManagerControl::instance->GetStar(k);
    Transform* holder = FinishedUI ? Child(&FinishedUI->transform(), 9) : nullptr;
    Transform* star = Child(holder, k);
    if (!star) co_return;
    Handle<GameObject> obj = star->gameObject();
    for (float t = 0;; t += Time::deltaTime / 0.5f) {
        if (!obj) co_return;
        const float c = Ease::Smoothstep(t);
        if (auto* img = obj->GetComponent<Image>()) img->color.a = c;
        obj->transform().SetLocalScale(Vector3::Lerp(s * 13.0f, s * 1.3f, c));
        // Tested after drawing, so a last frame with t at 1 or more is still shown.
        if (t >= 1.0f) break;
        co_await Wait::Frame();
    }
}

// Counts from 0 up to `moves` in one second next to the target, such as "06 : 09" halfway through
// 12 moves with a limit of 9.
Coroutine MenuControl::CountSteps(int moves, int limit) {
    co_await Wait::Seconds(0.8f);
    Transform* holder = FinishedUI ? Child(&FinishedUI->transform(), 9) : nullptr;
    Transform* steps = Child(holder, 7);
    if (!steps) co_return;
    Handle<GameObject> obj = steps->gameObject();
    auto two = [](int n) { return n < 10 ? "0" + std::to_string(n) : std::to_string(n); };
    for (float t = 0;; t += Time::deltaTime / 1.0f) {
        if (!obj) co_return;
        // The interpolated value is cut to a whole number, so the end is set to `moves` directly
        // rather than left to rounding.
        const int shown =
            t >= 1.0f ? moves : static_cast<int>(Mathf::Lerp(0, static_cast<float>(moves), t));
        if (auto* txt = obj->GetComponent<Text>()) txt->text = two(shown) + " : " + two(limit);
        if (t >= 1.0f) break;
        co_await Wait::Frame();
    }
}

Coroutine MenuControl::AnimateShowLevelFinishedUI(float fromAlpha, float toAlpha, float duration,
                                                  float delay) {
    if (delay > 0) co_await Wait::Seconds(delay);
    auto* group = FinishedUI ? FinishedUI->GetComponent<CanvasGroup>() : nullptr;
    if (!group) co_return;
    Handle<CanvasGroup> g = group;
    // The loop stops short of t = 1, so the exact end value is written after it; FinishedPanelOpen
    // needs alpha to reach 1. `duration` must be above zero.
    for (float t = 0; t < 1.0f; t += Time::deltaTime / duration) {
        if (!g) co_return;
        g->alpha = fromAlpha + Ease::Smoothstep(t) * (toAlpha - fromAlpha);
        co_await Wait::Frame();
    }
    if (!g) co_return;
    g->alpha = toAlpha;
    g->interactable = true;
    g->blocksRaycasts = true;
}

void MenuControl::NextDestination(int& level, std::string& scene) const {
    level = -1;
    scene.clear();
    // A stored level of 0 or below with no scene name counts as nothing pending.
    if (pendingNextLevel > 0 || !pendingNextScene.empty()) {
        level = pendingNextLevel;
        scene = pendingNextScene;
    } else {
        // Opened without a finish: go on only to a level that is open, else back to the map.
        Game* g = Game::Get();
        const int n = g->GetIntegerForKey(Game::LAST_PLAYED_LEVEL, 1) + 1;
        // After level 7 this tests the unlock flag of 8. Past 80 no flag is read, and 81 passes on
        // to the check below.
        if (n > 80 || g->GetBoolForKey(Game::Key000(Game::LEVEL_UNLOCKED, n)))
            level = n;
        else
            scene = "Zem2_LevelSelect";
    }
    // Applies to pending levels as well: past 80 the journey ends in AboutScene, loaded by name
    // and therefore with level -1.
    if (level > 80) {
        level = -1;
        scene = "AboutScene";
    }
}

void MenuControl::LoadNextLevel() {
    // Set before anything else happens, so a second click or Confirm cannot queue another load.
    if (finishedChoiceMade) return;
    finishedChoiceMade = true;
    PlayButtonClick();
    if (MusicManagerControl::instance) MusicManagerControl::instance->PlayIngameAtmo();
    if (Challenge()) {
        const int n = PermaDeathManager::Get()->GetNextLevel();
        hardcoreStageFinished = PermaDeathManager::Get()->IsStageFinished();
        // BackToStart fades the panel and loads the scene itself. Without the return, a second
        // load and a second fade would run alongside.
        if (hardcoreStageFinished) {
            BackToStart();
            return;
        }
        LoadLevelDelayed(n, "", 1.5f);
    } else {
        int level;
        std::string scene;
        NextDestination(level, scene);
        LoadLevelDelayed(level, scene, 1.5f);
    }
    StartCoroutine(AnimateShowLevelFinishedUI(1, 0, 0.25f, 0));
    MoveCamOutAfterFinish();
}

void MenuControl::ReloadLevelAfterFinished() {
    if (finishedChoiceMade) return;
    finishedChoiceMade = true;
    PlayButtonClick();
    const Scene& scene = Engine::Get().activeScene();
    // A numbered level reloads through the stored last played level, any other by its scene name.
    if (Game::IsLevelNumber(scene.buildIndex))
        LoadLevelDelayed(Game::Get()->GetIntegerForKey(Game::LAST_PLAYED_LEVEL, 1), "", 1.1f);
    else
        LoadLevelDelayed(-1, scene.name, 1.1f);
    StartCoroutine(AnimateShowLevelFinishedUI(1, 0, 0.25f, 0));
    StartRestartAnimation();
}

void MenuControl::LevelSelectAfterFinished() {
    if (finishedChoiceMade) return;
    finishedChoiceMade = true;
    if (MusicManagerControl::instance) MusicManagerControl::instance->PlayMenu();
    PlayButtonClick();
    LoadLevelDelayed(-1, "LevelSelectNew", 1.1f);
    StartCoroutine(AnimateShowLevelFinishedUI(1, 0, 0.25f, 0));
    StartRestartAnimation();
}

void MenuControl::Undo() {
    if (!_playerTouchControl) return;
    // No undo while the player's touch control is blocked or off, whether asked for by key or by
    // button.
    if (_playerTouchControl->blocked || !_playerTouchControl->touchEnabled) return;
    if (ActionManager::Get()) ActionManager::Get()->UndoAction();
}

// Goes straight to UndoManager, without the touch checks that Undo makes.
void MenuControl::PerformeUndo() {
    if (UndoManager::Get()) UndoManager::Get()->PerformUndo();
}

void MenuControl::HideUI() {
    Fire(Blende, "Hide");
}
void MenuControl::ShowUI() {
    Fire(Blende, "Show");
}

void MenuControl::Capture() {
    // The file name is fixed, so each capture is written to the same path.
    if (Renderer* r = Renderer::Get()) r->SaveScreenshot(Paths::DataDir() + "/capture.png", 2);
}

}  // namespace zem
