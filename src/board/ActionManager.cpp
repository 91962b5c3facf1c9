/*
 * Holds the undoable steps as a stack and plays the newest one back. AddAction opens an entry,
 * AppendAction hangs later side effects on it, and UndoAction pops it and lets it restore itself.
 * A MoveAction glides through ActionManager::Get(), so the coroutine runs on the manager and not
 * on the entry, which is destroyed as soon as the undo returns.
 */
#include "board/ActionManager.h"

#include "board/TouchControl.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/EventTrace.h"
#include "scenery/PostProcessingController.h"

namespace zem {

ActionManager* ActionManager::instance = nullptr;

void ActionManager::Awake() {
    instance = this;
}

void ActionManager::Start() {
    historyStack.clear();
}

void ActionManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ActionManager::AddAction(std::unique_ptr<IAction> action) {
    historyStack.push_back(std::move(action));
}

void ActionManager::AppendAction(std::unique_ptr<IAction> action) {
    if (historyStack.empty()) return;
    if (auto* move = dynamic_cast<MoveAction*>(historyStack.back().get()))
        move->AppendAction(std::move(action));
}

void ActionManager::UndoAction() {
    // Ahead of the empty check, so the sound plays even when nothing is left to undo.
    if (_as && _undoSound) _as->PlayOneShot(_undoSound);
    if (historyStack.empty()) return;
    EventTrace::Record("undo");
    if (PostProcessingController::instance) PostProcessingController::instance->EnablePP(0.4f);
    std::unique_ptr<IAction> entry = std::move(historyStack.back());
    historyStack.pop_back();
    entry->UndoAction();
}

CoroutineHandle ActionManager::StartUndoAnimation(Coroutine&& animation) {
    return StartCoroutine(std::move(animation));
}

void MoveAction::AppendAction(std::unique_ptr<IAction> action) {
    if (!appendedActions)
        appendedActions = std::make_unique<std::vector<std::unique_ptr<IAction>>>();
    appendedActions->push_back(std::move(action));
}

namespace {
// The undo glide: 0.1 s linear back to where the object stood, with the character immune to
// walls and lasers while it glides.
Coroutine Glide(Handle<GameObject> go, Vector3 toPos) {
    if (!go) co_return;
    const bool isPlayer = go->CompareTag("PlayerContainer");
    Handle<TouchControl> touch =
        isPlayer ? go->GetComponentInChildren<TouchControl>(true) : nullptr;
    if (touch) touch->SetGodMode(true);
    const float duration = 0.1f;
    const Vector3 originPos = go->transform().position();
    float t = 0;
    while (t < 1.0f) {
        // The object may have gone during the wait, so its handle is tested again after each
        // frame.
        if (!go) co_return;
        go->transform().SetPosition(Vector3::Lerp(originPos, toPos, Mathf::Clamp01(t)));
        co_await Wait::Frame();
        t += Time::deltaTime / duration;
    }
    // The loop ends once t reaches 1 without drawing that step, so the exact end is set here.
    if (go) go->transform().SetPosition(toPos);
    if (touch) touch->SetGodMode(false);
}
}  // namespace

void MoveAction::UndoAction() {
    // These run in the order they were added, not in reverse.
    if (appendedActions)
        for (auto& a : *appendedActions) a->UndoAction();
    // A recorded object that is gone is skipped; the rest of the entry still goes back.
    if (!go) return;
    if (ActionManager* manager = ActionManager::Get())
        manager->StartUndoAnimation(Glide(go, fromPos));
    // Listeners run without waiting for the glide, so the object may not yet be at fromPos.
    if (go->CompareTag("PlayerContainer") && !moveUndoDelegate.empty()) {
        Log::Write("Call moveUndoDelegate");
        moveUndoDelegate.Invoke();
    }
}

}  // namespace zem
