/*
 * Runs a level from entry to exit. Entering a numbered level in the default mode stores the
 * progress marker and the last level played. Landing on the final field stores progress and stars
 * at once; 1.5 s later moveOut leads to loadScene, which records the finish, unlocks the next
 * level and hands over to LevelFlow::current, while a challenge run reports to PermaDeathManager
 * instead. The portal effect shares a finish flag with the final field, so leaving its trigger
 * during the finish does not hide it. Generated boards simply reload their scene.
 */
#include "board/LevelEntryExit.h"

#include "audio/MusicManagerControl.h"
#include "board/LevelFlow.h"
#include "board/TouchControl.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "modes/GameModeManager.h"
#include "modes/LevelGeneratorControl.h"
#include "modes/PermaDeathManager.h"
#include "progress/Game.h"

namespace zem {

namespace {
using Mode = GameModeManager::GameMode;
Mode CurrentMode() {
    return GameModeManager::Get()->CurrentMode();
}
int BuildIndex() {
    return Engine::Get().activeScene().buildIndex;
}
}  // namespace

// ---------------------------------------------------------------- StartPointControl

void StartPointControl::Start() {
    if (MusicManagerControl::instance) MusicManagerControl::instance->PlayIngameAtmo();
    if (CurrentMode() == Mode::PERMADEATH) {
        // Cleared on entry, so that quitting before the first move of this level does not end the
        // run.
        PermaDeathManager::Get()->ResetMoveDone();
        return;
    }
    if (CurrentMode() != Mode::DEFAULT || _isUndoSpecial) return;
    Game* g = Game::Get();
    const int i = BuildIndex();
    // A level file played without a number leaves the record as it was.
    if (!Game::IsLevelNumber(i)) return;
    const int p = g->GetIntegerForKey(Game::PROGRESS_OVERALL, 1);
    // The marker never moves back here: with 5 stored, entering level 3 leaves 5, and entering
    // level 7 writes 7.
    if (i >= p) {
        g->SetIntegerForKey(Game::PROGRESS_OVERALL, i);
        Game::PushToCloud(Game::PROGRESS_OVERALL, i);
    }
    g->SetIntegerForKey(Game::LAST_PLAYED_LEVEL, i);
    Game::PushToCloud(Game::LAST_PLAYED_LEVEL, i);
    g->flush();
    g->startPlaytimeCurrentLevel = Time::time;
}

// Quitting after a move of a challenge level counts as failing it. The move itself already
// stored its mark (so a run cut off without a quit still fails at the next visit of the stage);
// ending the run here records its result at once.
void StartPointControl::OnApplicationQuit() {
    if (CurrentMode() != Mode::PERMADEATH) return;
    PermaDeathManager* pd = PermaDeathManager::Get();
    if (pd->moveDone) pd->ResetCurrentStage();
}

// ---------------------------------------------------------------- FinalCubeControl

int FinalCubeControl::StarsFor(int m, int star3, int star2) {
    // The stricter limit is tested first and both limits are inclusive: with 10 and 14, 10 moves
    // give 3 stars, 11 to 14 give 2, and 15 give 1.
    if (m <= star3) return 3;
    if (m <= star2) return 2;
    return 1;
}

void FinalCubeControl::Start() {
    starConditionManager = GameObject::FindWithTag("StarCondition");
    _cam = GameObject::FindWithTag("MainCamera");
    // The "LevelFinished" trigger goes to the animator on the camera's parent, not on the camera
    // itself.
    if (_cam && _cam->transform().parent())
        _camAnim = _cam->transform().parent()->gameObject()->GetComponent<Animator>();
}

bool FinalCubeControl::activate(GameObject* _player, Vector3) {
    if (_as && _final) _as->PlayOneShot(_final);
    // Set before the character can leave the trigger, so that OnTriggerExit keeps the effect until
    // moveOut hides it.
    if (Effect) Effect->SetIsRunningFinishSequence();
    if (_camAnim) _camAnim->SetTrigger("LevelFinished");
    TriggerAnimation("Activate", true);
    player = _player;
    Invoke(
        "moveOut", [this] { moveOut(); }, 1.5f);
    if (_player)
        if (auto* a = _player->GetComponent<Animator>()) a->SetBool("Finished", true);

    Game* g = Game::Get();
    const int i = BuildIndex();
    const bool numbered = Game::IsLevelNumber(i);
    if (!_dontSaveLevelProgress && numbered) {
        const int p = g->GetIntegerForKey(Game::PROGRESS_OVERALL, 1);
        // Finishing moves the marker one past this level: with 5 stored, finishing 5 writes 6,
        // while replaying 3 changes nothing.
        if (i >= p) {
            g->SetIntegerForKey(Game::PROGRESS_OVERALL, i + 1);
            Game::PushToCloud(Game::PROGRESS_OVERALL, i + 1);
            g->flush();
        }
    }
    auto* stars = starConditionManager ? starConditionManager->GetComponent<StarLimits>() : nullptr;
    // Without star limits starsThisTry keeps its value, 0 by default, and loadScene still runs.
    // Every path returns false, so input stays off while the level ends.
    if (!stars) return false;
    auto* touch = _player ? _player->GetComponent<TouchControl>() : nullptr;
    const int m = touch ? touch->movesDone : 0;
    starsThisTry = StarsFor(m, stars->getStar3(), stars->getStar2());
    if (!numbered) return false;
    const std::string key = Game::Key(Game::STARS_FOR_LEVEL, i);
    if (g->GetIntegerForKey(key, 0) < starsThisTry) {
        // Never lowered; written by the flush when the level ends.
        g->SetIntegerForKey(key, starsThisTry);
        Game::PushToCloud(key, starsThisTry);
    }
    return false;
}

void FinalCubeControl::moveOut() {
    if (Effect) Effect->Hide();
    Invoke(
        "loadScene", [this] { loadScene(); }, 0.0f);
}

void FinalCubeControl::loadScene() {
    const int i = BuildIndex();
    auto* touch = player ? player->GetComponent<TouchControl>() : nullptr;
    const int moves = touch ? touch->movesDone : 0;
    if (CurrentMode() == Mode::PERMADEATH) {
        // The result is reported and saved before the next level is loaded.
        PermaDeathManager::Get()->FinishedLevel(i);
        PermaDeathManager::Get()->SaveResult();
        if (LevelFlow::current) LevelFlow::current->LoadNextLevelDirect();
        return;
    }
    // In the remaining modes the final field records no finish and starts no other level.
    if (CurrentMode() != Mode::DEFAULT) return;
    if (!Game::IsLevelNumber(i)) {
        FinishUnnumbered(moves);
        return;
    }
    Game* g = Game::Get();
    const std::string finished = Game::Key000(Game::LEVEL_FINISHED, i);
    g->SetBoolForKey(finished, true);
    Game::PushToCloud(finished, true);
    // A positive _nextLevel wins; otherwise the following number is taken. In level 5, a value of
    // 12 gives 12, and -1 or 0 gives 6.
    const int n = _nextLevel > 0 ? _nextLevel : i + 1;
    // Nothing is unlocked when the level returns to the map or when n is not a level number, as
    // may happen after the last level.
    if (!returnToLevelSelect && Game::IsLevelNumber(n)) {
        const std::string unlocked = Game::Key000(Game::LEVEL_UNLOCKED, n);
        g->SetBoolForKey(unlocked, true);
        Game::PushToCloud(unlocked, true);
    }
    // Written here in every case: a level that returns to the map has nothing later that
    // would write its finish and stars.
    g->flush();
    if (!LevelFlow::current) return;
    // The name counts only while _nextLevel is negative; a value of 0 already selects the number
    // in n.
    if (_nextLevel < 0 && !NextLevelName.empty())
        LevelFlow::current->FinishLevel(starsThisTry, moves, NextLevelName);
    else
        LevelFlow::current->FinishLevel(starsThisTry, moves, n, returnToLevelSelect);
}

// A level file played without a number records nothing; it goes where the file says, and
// otherwise starts again, so that a designer can play it over and over.
void FinalCubeControl::FinishUnnumbered(int moves) {
    if (!LevelFlow::current) return;
    // A number or the return to the map goes before a name. When only the return is set,
    // _nextLevel is passed on as it stands, for example -1.
    if (_nextLevel > 0 || returnToLevelSelect)
        LevelFlow::current->FinishLevel(starsThisTry, moves, _nextLevel, returnToLevelSelect);
    else if (!NextLevelName.empty())
        LevelFlow::current->FinishLevel(starsThisTry, moves, NextLevelName);
    else
        LevelFlow::current->FinishLevel(starsThisTry, moves, Engine::Get().activeScene().name);
}

// ---------------------------------------------------------------- FinalCubeEffectTrigger

void FinalCubeEffectTrigger::Start() {
    if (triggerOnStart) StartCoroutine(StartEffect());
}

Coroutine FinalCubeEffectTrigger::StartEffect() {
    // This wait belongs to the component's coroutines, so a Hide during the delay also cancels the
    // start effect.
    co_await Wait::Seconds(_triggerOnStartDelay);
    if (_triggerOnStartEffect) _triggerOnStartEffect->SetActive(true);
}

void FinalCubeEffectTrigger::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    StartCoroutine(Approach());
}

void FinalCubeEffectTrigger::OnTriggerExit(Collider* other) {
    if (!other || !other->CompareTag("Player") || _runningFinishSequence) return;
    Hide();
}

// Plays the approach in steps: the trigger object sinks by 0.7 units in 0.5 s, the particles
// start, the line grows in 0.2 s, and after another 0.3 s the source's own clip starts. With a
// line set that is about one second in all.
Coroutine FinalCubeEffectTrigger::Approach() {
    if (_as && _activateSound) _as->PlayOneShot(_activateSound);
    if (!TriggerObject) co_return;
    // Tells Hide that fromPos holds a real position; without it, Hide would move an object that
    // was never approached to the default fromPos.
    approached_ = true;
    fromPos = TriggerObject->transform().position();
    const Vector3 sunk = fromPos - Vector3(0, 0.7f, 0);
    // t runs from 0 to 1 in half a second: a frame of 0.1 s adds 0.2. The clamp keeps a long last
    // frame from overshooting.
    for (float t = 0;; t += Time::deltaTime / 0.5f) {
        // Tested again after each frame's wait, because the object can be destroyed while the
        // coroutine is suspended.
        if (!TriggerObject) co_return;
        TriggerObject->transform().SetPosition(Vector3::Lerp(fromPos, sunk, Mathf::Clamp01(t)));
        if (t >= 1.0f) break;
        co_await Wait::Frame();
    }
    TriggerObject->transform().SetPosition(sunk);
    if (Effect) {
        Effect->SetActive(true);
        if (auto* ps = Effect->GetComponent<ParticleSystem>()) ps->Play();
    }
    if (line) {
        line->gameObject()->SetActive(true);
        for (float t = 0;; t += Time::deltaTime / 0.2f) {
            if (!line) co_return;
            // Point 1 is the upper end of the line; it rises from 0 to 3 units while point 0 stays
            // put.
            line->SetPosition(1, Vector3::Lerp({0, 0, 0}, {0, 3, 0}, Mathf::Clamp01(t)));
            if (t >= 1.0f) break;
            co_await Wait::Frame();
        }
        line->SetPosition(1, {0, 3, 0});
    }
    co_await Wait::Seconds(0.3f);
    if (_as) _as->Play();
}

void FinalCubeEffectTrigger::SetIsRunningFinishSequence() {
    if (_as) _as->Stop();
    _runningFinishSequence = true;
}

void FinalCubeEffectTrigger::Hide() {
    // During the finish the source may still be playing the final field's sound, so it is neither
    // stopped nor given the deactivate sound.
    if (!_runningFinishSequence) {
        if (_as) {
            _as->Stop();
            if (_deactivateSound) _as->PlayOneShot(_deactivateSound);
        }
    }
    // Must come before the position is restored, or an Approach still under way would sink the
    // object again on its next frame.
    StopAllCoroutines();
    if (TriggerObject && approached_) TriggerObject->transform().SetPosition(fromPos);
    if (line) line->gameObject()->SetActive(false);
    if (Effect)
        if (auto* ps = Effect->GetComponent<ParticleSystem>()) ps->Stop();
}

// ---------------------------------------------------------------- generated boards

void NextLevelControl::Start() {
    levelGenerator = GameObject::FindWithTag("LevelGenerator");
}

void NextLevelControl::OnCollisionEnter(const Collision& c) {
    Reached(c.gameObject, c.rigidbody);
}

bool NextLevelControl::activate(GameObject* _player, Vector3) {
    TriggerAnimation("Activate", true);
    Reached(_player, nullptr);
    return false;
}

// Shared by both ways to the goal: a collision passes the body that hit, a landing passes null.
// The reload follows after 2 s.
void NextLevelControl::Reached(GameObject* other, Rigidbody* body) {
    Invoke(
        "loadScene", [this] { loadScene(); }, 2.0f);
    // A kinematic body no longer reacts to forces, so it stays put until the reload.
    if (body) body->SetIsKinematic(true);
    if (other)
        if (auto* a = other->GetComponentInChildren<Animator>()) a->SetBool("Finished", true);
    if (levelGenerator)
        if (auto* gen = levelGenerator->GetComponent<LevelGeneratorControl>()) gen->levelFinished();
}

void NextLevelControl::loadScene() {
    // Raised before the load, since the same scene is loaded again by name.
    LevelGeneratorControl::increaseLevelIndex();
    Engine::Get().LoadScene(Engine::Get().activeScene().name);
}

void DeathZoneControl::OnCollisionEnter(const Collision&) {
    // The callback captures nothing, so it does not depend on this component. What touched the
    // volume is not checked.
    Invoke(
        "reload", [] { Engine::Get().LoadScene(Engine::Get().activeScene().name); }, 0.5f);
}

}  // namespace zem
