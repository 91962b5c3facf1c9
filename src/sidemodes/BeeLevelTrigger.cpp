/*
 * Provides the two steps that an animation clip calls by name: fading the interface out and
 * loading the first bee level.
 */
#include "sidemodes/BeeLevelTrigger.h"

#include "engine/anim/AnimationEvents.h"
#include "engine/ui/CanvasGroup.h"

namespace zem {

namespace {
// Registered during static initialisation; the strings must match the event names in the clips.
const bool kEventsRegistered = [] {
    AnimationEvents::Register<BeeLevelTrigger>("FadeOut", &BeeLevelTrigger::FadeOut);
    AnimationEvents::Register<BeeLevelTrigger>("LoadBeeLevel01", &BeeLevelTrigger::LoadBeeLevel01);
    return true;
}();
}  // namespace

void BeeLevelTrigger::FadeOut() {
    if (GameObject* gui = GameObject::FindWithTag("IngameGUI")) StartCoroutine(Fade(gui));
}

Coroutine BeeLevelTrigger::Fade(Handle<GameObject> gui) {
    if (!gui) co_return;
    CanvasGroup* group = gui->GetComponent<CanvasGroup>();
    if (!group) group = gui->AddComponent<CanvasGroup>();
    Handle<CanvasGroup> g(group);
    // Input is cut off at once, before the fade is visible.
    g->interactable = false;
    g->blocksRaycasts = false;
    // Starts from the present alpha: from 0.8, halfway gives 0.4.
    const float from = g->alpha;
    for (float t = 0; t < 1.0f; t += Time::deltaTime / kFadeSeconds) {
        if (!g) co_return;
        g->alpha = Mathf::Lerp(from, 0.0f, t);
        co_await Wait::Frame();
    }
    // Sets exactly 0, which the loop does not reach.
    if (g) g->alpha = 0;
}

void BeeLevelTrigger::LoadBeeLevel01() {
    Engine::Get().LoadScene(kFirstBeeLevel);
}

}  // namespace zem
