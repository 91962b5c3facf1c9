// The level's step history. Every step records one entry with the player container's place
// before the step; what the step set off on the board is appended to that entry. Undo pops the
// newest entry: appended changes go back first, then the character glides back in 0.1 s.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Core.h"

namespace zem {

class AudioSource;
class AudioClip;

class IAction {
  public:
    virtual ~IAction() = default;
    virtual void UndoAction() = 0;
};

class MoveAction : public IAction {
  public:
    // Notified when an entry of the player container is undone.
    static inline Event<> moveUndoDelegate;

    MoveAction(GameObject* go, Vector3 fromPos) : go(go), fromPos(fromPos) {}

    Handle<GameObject> go;
    Vector3 fromPos;
    std::unique_ptr<std::vector<std::unique_ptr<IAction>>> appendedActions;

    void AppendAction(std::unique_ptr<IAction> action);
    void UndoAction() override;
    void UpdateValues(const MoveAction& other) {
        go = other.go;
        fromPos = other.fromPos;
    }
};

// A field object taken away by a field destroyer or a destroyer's laser: undo shows it again.
class MoveDestroyAction : public IAction {
  public:
    explicit MoveDestroyAction(GameObject* destroyed) : destroyedGO(destroyed) {}
    Handle<GameObject> destroyedGO;
    void UndoAction() override {
        if (destroyedGO) destroyedGO->SetActive(true);
    }
};

class MoveLaserAction : public IAction {
  public:
    explicit MoveLaserAction(GameObject* destroyed) : destroyedGO(destroyed) {}
    Handle<GameObject> destroyedGO;
    void UndoAction() override {
        if (destroyedGO) destroyedGO->SetActive(true);
    }
};

class ActionManager : public Component {
    ZEM_COMPONENT(ActionManager)
  public:
    static ActionManager* instance;
    static ActionManager* Get() { return instance; }

    Handle<AudioSource> _as;
    std::shared_ptr<AudioClip> _undoSound;

    void AddAction(std::unique_ptr<IAction> action);
    // Attaches to the newest entry if that is a MoveAction; otherwise the change is dropped.
    void AppendAction(std::unique_ptr<IAction> action);
    void UndoAction();
    CoroutineHandle StartUndoAnimation(Coroutine&& animation);

    size_t depth() const { return historyStack.size(); }
    IAction* top() const { return historyStack.empty() ? nullptr : historyStack.back().get(); }

    ActionManager() = default;
    // The history is per scene and never copied with the component.
    ActionManager(const ActionManager& other)
        : Component(other), _as(other._as), _undoSound(other._undoSound) {}

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    std::vector<std::unique_ptr<IAction>> historyStack;  // newest at the back
};

}  // namespace zem
