/*
 * Makes a hat follow the character and turn with its movement, and remembers which hat is worn.
 * Start finds the player and restores the stored choice through SelectHat. After that, LateUpdate
 * compares the character's position with the previous frame's, moves the hat and starts a short
 * turn when the direction matches one of four headings. The hats are children of hatsHolder, and
 * their child index is the stored value.
 */
#include "frontend/PlayerHat.h"

#include "board/PlayerAnimationController.h"
#include "progress/Game.h"

namespace zem {

void PlayerHat::Start() {
    if (GameObject* p = GameObject::FindWithTag("Player")) {
        player = &p->transform();
        // Starting from the real position keeps the first LateUpdate from taking the distance to a
        // default position for a step.
        m_playersLastPos = CharacterPosition();
    }
    const int stored = Game::Get()->GetIntegerForKey(SELECTED_HAT, -1);
    // SelectHat toggles, so this works only while selectedHat does not already hold the stored
    // index.
    if (stored >= 0) SelectHat(stored);
}

int PlayerHat::hatCount() const {
    return hatsHolder ? hatsHolder->childCount() : 0;
}

// Choosing the worn hat takes it off: with hat 2 on, SelectHat(2) stores -1, while SelectHat(0)
// swaps to hat 0. The old hat is hidden before the index changes, and an index outside the
// children shows none.
void PlayerHat::SelectHat(int index) {
    auto hat = [this](int i) -> GameObject* {
        return hatsHolder && i >= 0 && i < hatsHolder->childCount()
                   ? hatsHolder->GetChild(i)->gameObject()
                   : nullptr;
    };
    if (GameObject* worn = hat(selectedHat)) worn->SetActive(false);
    selectedHat = index == selectedHat ? -1 : index;
    if (GameObject* next = hat(selectedHat)) next->SetActive(true);
    Game* g = Game::Get();
    g->SetIntegerForKey(SELECTED_HAT, selectedHat);
    g->flush();
}

// Accepts a direction only within 0.00001 of one of the four; a diagonal gives -1, which leaves
// the hat's heading alone.
float PlayerHat::HeadingFor(Vector3 d) const {
    const std::pair<Vector3, float> headings[] = {
        {m_top, 20.0f}, {m_right, 110.0f}, {m_bottom, 200.0f}, {m_left, 290.0f}};
    for (const auto& [dir, heading] : headings)
        if ((d - dir).sqrMagnitude() < 1e-10f) return heading;
    return -1.0f;
}

// The character swaps between several models, so the position comes from the first one active in
// the hierarchy, or from the player's transform if none is. Without a player the offset is
// subtracted, so adding it again gives the hat's own position.
Vector3 PlayerHat::CharacterPosition() const {
    if (!player) return transform().position() - offset;
    if (auto* pac = player->gameObject()->GetComponent<PlayerAnimationController>()) {
        for (const Handle<GameObject>* model :
             {&pac->Idle, &pac->baseRenderer, &pac->LaserCube, &pac->SwitcherCube,
              &pac->TrampolinCube, &pac->SlideCube, &pac->MagnetCube})
            if (*model && (*model)->activeInHierarchy()) return (*model)->transform().position();
    }
    return player->position();
}

void PlayerHat::LateUpdate() {
    // The hat object removes itself once the character is gone.
    if (!player) {
        Destroy(gameObject());
        return;
    }
    const Vector3 pos = CharacterPosition();
    transform().SetPosition(pos + offset);
    Vector3 d = pos - m_playersLastPos;
    // Height is dropped so that rising or falling does not count as a direction.
    d.y = 0;
    m_dir = d.magnitude() > 0.00001f ? d.normalized() : Vector3::zero();
    const float heading = HeadingFor(m_dir);
    if (heading >= 0) {
        const Quaternion target = Quaternion::Euler(0, heading, 0);
        // A quaternion and its negative are the same rotation, hence the absolute value. Above the
        // limit the headings differ by less than about 0.16 degrees and no turn is started.
        if (std::abs(Quaternion::Dot(transform().rotation(), target)) <= 0.999999f)
            StartCoroutine(RotateTo(transform().rotation(), target));
    }
    m_playersLastPos = pos;
}

// Turns in about 0.1 s and then sets the exact target, since the last frame step rarely lands on t
// = 1.
Coroutine PlayerHat::RotateTo(Quaternion from, Quaternion to) {
    for (float t = 0; t < 1.0f; t += Time::deltaTime / 0.1f) {
        transform().SetRotation(Quaternion::Lerp(from, to, Mathf::Clamp01(t)));
        co_await Wait::Frame();
    }
    transform().SetRotation(to);
}

void HatCreateManager::Start() {
    if (hatManager) Instantiate(hatManager.get());
}

}  // namespace zem
