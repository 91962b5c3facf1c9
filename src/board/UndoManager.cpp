/*
 * Lets objects save and restore their own state in step with a shared signal. NewUndoStep makes
 * each subscriber push a snapshot, and PerformUndo makes each pop its newest one and apply it.
 * Subscribing happens in Start, so an object that joins late holds fewer snapshots than the
 * manager counts.
 */
#include "board/UndoManager.h"

#include "engine/render/RendererComponent.h"

namespace zem {

UndoManager* UndoManager::instance = nullptr;

void UndoManager::Awake() {
    instance = this;
}

void UndoManager::OnDestroy() {
    // Another manager may have taken the slot in its Awake; it must not be cleared by the old one.
    if (instance == this) instance = nullptr;
}

void UndoManager::NewUndoStep() {
    OnNewUndoStep.Invoke();
    savedSteps += 1;
}

void UndoManager::PerformUndo() {
    if (savedSteps <= 0) return;
    OnPerformUndo.Invoke();
    savedSteps -= 1;
}

void DefaultUndo::Start() {
    steps.clear();
    UndoManager::OnNewUndoStep.Add(this, [this] { SaveCurrentStep(); });
    UndoManager::OnPerformUndo.Add(this, [this] { PerformUndoStep(); });
}

// Once disabled the component stays unsubscribed, even if enabled again.
void DefaultUndo::OnDisable() {
    UndoManager::OnNewUndoStep.Remove(this);
    UndoManager::OnPerformUndo.Remove(this);
}

void DefaultUndo::OnDestroy() {
    // The handlers capture this, so they must not outlive the object.
    OnDisable();
}

void DefaultUndo::SaveCurrentStep() {
    steps.push_front({transform().position(), transform().rotation(), "", ""});
    ++savedSteps;
}

void DefaultUndo::PerformUndoStep() {
    // Reached when the manager has more steps than this object has snapshots; the object then
    // stays as it is.
    if (steps.empty()) return;
    UndoStep s = steps.front();
    steps.pop_front();
    --savedSteps;
    transform().SetPositionAndRotation(s.position, s.rotation);
}

void BrokenCubeUndo::Start() {
    steps.clear();
    UndoManager::OnNewUndoStep.Add(this, [this] { SaveCurrentStep(); });
    UndoManager::OnPerformUndo.Add(this, [this] { PerformUndoStep(); });
}

void BrokenCubeUndo::OnDisable() {
    UndoManager::OnNewUndoStep.Remove(this);
    UndoManager::OnPerformUndo.Remove(this);
}

void BrokenCubeUndo::OnDestroy() {
    OnDisable();
}

RendererComponent* BrokenCubeUndo::FieldRenderer() const {
    return GetComponentInChildren<RendererComponent>(true);
}

void BrokenCubeUndo::SaveCurrentStep() {
    RendererComponent* r = FieldRenderer();
    // Without a renderer the flag is saved as false.
    steps.push_front({transform().position(), transform().rotation(), r && r->enabled(),
                      gameObject()->activeSelf()});
    ++savedSteps;
}

void BrokenCubeUndo::PerformUndoStep() {
    if (steps.empty()) return;
    UndoStepBrokenCube s = steps.front();
    steps.pop_front();
    --savedSteps;
    transform().SetPositionAndRotation(s.position, s.rotation);
    gameObject()->SetActive(s.fullBroken);
    // Despite its name, halfBroken is true when the renderer was on, so it is applied without
    // negation.
    if (RendererComponent* r = FieldRenderer()) r->SetEnabled(s.halfBroken);
}

}  // namespace zem
