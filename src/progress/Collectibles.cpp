/*
 * Turns trigger contacts and taps into changes of the Game record, and hides what the record
 * already holds when a level opens. The buddy takes the longest path: a contact starts a flight,
 * mutex holds off further contacts until it lands, and a tap ends in Catch, which stores the find
 * and switches off the indicator through UISecretController. The key and the bonfire store their
 * own entries, the bonfire from a timed coroutine that leaving its trigger cuts short. Where a
 * find is stored, flush follows the writes, because the setters change memory only.
 */
#include "progress/Collectibles.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "flow/MenuControl.h"
#include "flow/Tutorial.h"
#include "modes/Utility.h"
#include "progress/Game.h"
#include "services/GameCenterServices.h"

namespace zem {

namespace {
int BuildIndex() {
    return Engine::Get().activeScene().buildIndex;
}
bool IsPlayer(const Collider* c) {
    return c && c->CompareTag("Player");
}
}  // namespace

// ---------------------------------------------------------------- Zem2_BuddyController

void Zem2_BuddyController::Awake() {
    // The build index serves as the level number, and Catch reuses it to form the same key.
    id = BuildIndex();
    // A level file played without a number has no buddy key: its buddy is always there.
    if (Game::IsLevelNumber(id) &&
        Game::Get()->GetIntegerForKey(Game::Key(Game::BUDDY_FOUND_, id)) == 1)
        gameObject()->SetActive(false);
}

// mutex stays set from here until Fly lands, so a contact during the flight can't start a second
// one. _wasTriggered stays set after the landing and is what lets a tap catch the buddy.
void Zem2_BuddyController::OnTriggerEnter(Collider* other) {
    if (!IsPlayer(other) || mutex) return;
    _wasTriggered = true;
    mutex = true;
    if (anim) anim->SetTrigger("Move");
    Transform* container =
        other->transform().parent() ? other->transform().parent() : &other->transform();
    const Vector3 place = ChooseNewPlace(container->position());
    StartCoroutine(Fly(place + Vector3(0, kHover, 0)));
}

// Filters the fields by height and by distance from the final field, then takes the first one more
// than 5 units from the container. The height test is strict: with the container at y 3 the ground
// is 2, so fields above 1 and below 3 qualify.
Vector3 Zem2_BuddyController::ChooseNewPlace(Vector3 container) const {
    // The character's container floats one unit above the field it stands on; the buddy looks
    // for fields on that level.
    const float groundY = container.y - 1.0f;
    GameObject* finalField = GameObject::FindWithTag("FinalField");
    auto usable = [&](const GameObject* go) {
        const Vector3 p = go->transform().position();
        if (std::fabs(p.y - groundY) >= kMaxHeightDiff) return false;
        return !finalField ||
               Vector3::Distance(p, finalField->transform().position()) > kMinFromFinal;
    };
    std::vector<RaycastHit> hits =
        Physics::SphereCastAll(container, kSearchRadius, Vector3::forward(), 1.0f, fieldMask);
    // Shuffling makes the first match below a random choice instead of one fixed by the order of
    // the hits.
    Utility::ShuffleArray(hits);
    const GameObject* farthest = nullptr;
    float best = -1;
    for (const RaycastHit& h : hits) {
        GameObject* go = h.gameObject();
        if (!go || go == gameObject() || !usable(go)) continue;
        // Measured in three dimensions from the container, which floats above the ground: a field
        // on its level 4 units to the side counts as about 4.12, so it can only be the fallback.
        const float d = Vector3::Distance(go->transform().position(), container);
        if (d > kMinFromPlayer) {
            // The 5 units were checked at the field's centre, so the scattered point may lie
            // slightly nearer.
            const Vector3 p = go->transform().position();
            return {p.x + Random::Range(-kScatter, kScatter), p.y,
                    p.z + Random::Range(-kScatter, kScatter)};
        }
        // Starting from -1 lets even a field at distance 0 become the fallback.
        if (d > best) best = d, farthest = go;
    }
    // No field far enough: the farthest one there is, so the buddy stays on the board and in
    // reach; with none at all it keeps its place.
    if (farthest) return farthest->transform().position();
    // OnTriggerEnter adds kHover to the result, so it is taken off here; otherwise the buddy would
    // rise by 0.5 at each contact that finds no field.
    return transform().position() - Vector3(0, kHover, 0);
}

// The time grows with the distance: 10 units take 2 seconds, with t running from 0 to 1. The
// duration test keeps a flight of no length from dividing by zero and sends it straight to the
// landing.
Coroutine Zem2_BuddyController::Fly(Vector3 target) {
    if (_as && _propeller) _as->PlayOneShot(_propeller);
    const Vector3 from = transform().position();
    const float duration = Vector3::Distance(from, target) * kSecondsPerUnit;
    for (float t = 0; duration > 0 && t < 1.0f; t += Time::deltaTime / duration) {
        transform().SetPosition(Vector3::Lerp(from, target, Ease::Smoothstep(t)));
        co_await Wait::Frame();
    }
    // The loop ends once t reaches 1 without drawing that step, so the exact target is set here
    // before new contacts are let in.
    transform().SetPosition(target);
    mutex = false;
}

void Zem2_BuddyController::OnPointerDown(const PointerEventData&) {
    touchInitiated = true;
}

void Zem2_BuddyController::OnPointerExit(const PointerEventData&) {
    touchInitiated = false;
}

void Zem2_BuddyController::OnPointerClick(const PointerEventData&) {
    // Copied and cleared first, so a click needs its own press, and leaving the buddy in between
    // cancels it. mutex isn't consulted: a buddy in flight can be caught too.
    const bool pressedHere = touchInitiated;
    touchInitiated = false;
    if (pressedHere && _wasTriggered) Catch();
}

void Zem2_BuddyController::Catch() {
    Transform* parent = transform().parent();
    if (_as) {
        // The sound and the tutorial outlive the buddy.
        _as->transform().SetParent(parent, true);
        if (_firework) _as->PlayOneShot(_firework);
    }
    if (_tutorial) {
        _tutorial->transform().SetParent(parent, true);
        _tutorial->gameObject()->SetActive(true);
        _tutorial->ShowDelayed(1);
    }
    const Vector3 at = transform().position();
    gameObject()->SetActive(false);
    // Caught; a level file played without a number keeps nothing of it in the record.
    if (Game::IsLevelNumber(id)) {
        Game* g = Game::Get();
        const std::string key = Game::Key(Game::BUDDY_FOUND_, id);
        g->SetIntegerForKey(key, 1);
        Game::PushToCloud(key, 1);
        // Awake hides a buddy whose key is 1, so a level isn't counted again on a later visit.
        // With 2 stored, this catch stores 3 and reports 3.
        const int count = g->GetIntegerForKey(Game::BUDDY_FOUND_COUNT, 0) + 1;
        g->SetIntegerForKey(Game::BUDDY_FOUND_COUNT, count);
        Game::PushToCloud(Game::BUDDY_FOUND_COUNT, count);
        g->flush();
        if (GameCenterServices::instance) GameCenterServices::instance->PostBuddyAchievement(count);
    }
    if (catchEffect) {
        GameObject* fx = Instantiate(catchEffect.get(), at, Quaternion::identity());
        if (auto* ps = fx->GetComponent<ParticleSystem>()) ps->Play();
        Destroy(fx, 3.0f);
    }
    UISecretController::SecretFound();
}

// ---------------------------------------------------------------- Zem2_KeyTrigger

void Zem2_KeyTrigger::Start() {
    if (keyVisual && Game::Get()->GetBoolForKey(Game::Key(Game::KEY_FOUND, Key_ID)))
        keyVisual->SetActive(false);
}

void Zem2_KeyTrigger::OnTriggerEnter(Collider* other) {
    if (!IsPlayer(other)) return;
    Game* g = Game::Get();
    const std::string key = Game::Key(Game::KEY_FOUND, Key_ID);
    // Read before the write below, so the sound plays for a first pickup only.
    const bool had = g->GetBoolForKey(key);
    g->SetBoolForKey(key, true);
    g->flush();
    if (!had && _as && _pickup) _as->PlayOneShot(_pickup);
    if (keyVisual) keyVisual->SetActive(false);
}

// ---------------------------------------------------------------- BonfireController

const char* BonfireController::TriggerForAspect(float aspect) {
    // Both limits are exclusive. 1920 / 1080 is about 1.78 and gives "1080"; 2048 / 1536 is about
    // 1.33 and gives "iPad".
    if (aspect > 2.15f) return "iPhoneX";
    if (aspect > 1.7f) return "1080";
    return "iPad";
}

void BonfireController::Start() {
    if (camAnim) return;
    if (GameObject* cam = GameObject::FindWithTag("MainCamera"))
        if (Transform* rig = cam->transform().parent())
            camAnim = rig->gameObject()->GetComponent<Animator>();
}

void BonfireController::OnTriggerEnter(Collider* other) {
    if (!IsPlayer(other) || sequence) return;  // lit once per visit of the level
    if (camAnim) camAnim->SetTrigger("ZoomInUndo");
    sequence = StartCoroutine(Light());
    if (_as && _soundEffect) _as->PlayOneShot(_soundEffect);
}

// Leaving within the first two seconds stops Light before anything is recorded; leaving later
// keeps the record but skips the steps still to come.
void BonfireController::OnTriggerExit(Collider* other) {
    if (!IsPlayer(other)) return;
    if (camAnim) camAnim->SetTrigger("ZoomOutUndo");
    if (sequence.running()) StopCoroutine(sequence);
}

// Counted from the contact: the record is written at 2 seconds, the panel opens at 3, the
// particles stop and the shockwave starts at 5, and undo is activated at 6.5. The record comes
// early so that it survives an exit during the show.
Coroutine BonfireController::Light() {
    if (_upgradeUndoEffect) _upgradeUndoEffect->SetActive(true);
    co_await Wait::Seconds(2.0f);
    isKindled = true;
    Game* g = Game::Get();
    g->SetIntegerForKey(Game::KINDLED, 1);
    Game::PushToCloud(Game::KINDLED, 1);
    g->flush();
    if (GameCenterServices::instance)
        GameCenterServices::instance->PostAchievement(GPGSIds::achievement_undo_upgrade, 100);
    co_await Wait::Seconds(1.0f);
    if (unlockedUI) {
        unlockedUI->SetActive(true);
        if (auto* a = unlockedUI->GetComponent<Animator>()) {
            // A width of 0 yields 1.0 instead of a division by zero, and so the "iPad" trigger.
            const float aspect =
                Screen::width() > 0 ? static_cast<float>(Screen::height()) / Screen::width() : 1.0f;
            a->SetTrigger(TriggerForAspect(aspect));
        }
    }
    co_await Wait::Seconds(2.0f);
    if (_upgradeUndoEffect)
        for (ParticleSystem* ps : _upgradeUndoEffect->GetComponentsInChildren<ParticleSystem>(true))
            ps->Stop();
    if (_shockwave) _shockwave->SetActive(true);
    co_await Wait::Seconds(1.5f);
    if (camAnim) camAnim->SetTrigger("ZoomOutUndo");
    if (MenuControl::instance) MenuControl::instance->ActivateUndo();
    if (_tutorialAnim) _tutorialAnim->SetTrigger("Show");
}

// ---------------------------------------------------------------- UISecretController

void UISecretController::Awake() {
    _instance = this;
}

void UISecretController::OnDestroy() {
    // Clears the pointer only if it is still this one, so a controller that has awoken since stays
    // registered.
    if (_instance == this) _instance = nullptr;
}

// Shows the indicator only in a listed level whose buddy is still free. The record is asked only
// when holds is true, as reading a missing key would add it.
void UISecretController::Start() {
    if (!_secretImage) return;
    const int index = BuildIndex();
    bool holds = false;
    for (int l : _levelWithSecrets) holds = holds || l == index;
    const bool found =
        holds && Game::Get()->GetIntegerForKey(Game::Key(Game::BUDDY_FOUND_, index)) == 1;
    _secretImage->SetEnabled(holds && !found);
}

void UISecretController::SecretFound() {
    if (_instance && _instance->_secretImage) _instance->_secretImage->SetEnabled(false);
}

// ---------------------------------------------------------------- achievement triggers

void AchievementTrigger::Start() {
    // With an offset of 0 this fires in the scene with build index 16, with an offset of 20 in 36.
    if (BuildIndex() == _levelOffset + 16 && GameCenterServices::instance)
        GameCenterServices::instance->PostIncrementAchievement(_achievementID, 15);
}

void AchievementOnTriggerEnter::OnTriggerEnter(Collider* other) {
    // The configured ID only decides whether to report; the achievement posted is the constant
    // below, with _percentage as its progress.
    if (!other || _achievementID != "marblewick.releaseportals") return;
    if (GameCenterServices::instance)
        GameCenterServices::instance->PostAchievement(GPGSIds::achievement_release_the_portals,
                                                      _percentage);
}

}  // namespace zem
