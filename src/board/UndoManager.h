// Snapshot undo: a broadcaster asks every subscribed object to take a snapshot of itself, or
// to return to its newest one. Separate from the step history of ActionManager.
#pragma once

#include <list>

#include "engine/core/Core.h"

namespace zem {

class UndoManager : public Component {
    ZEM_COMPONENT(UndoManager)
  public:
    static UndoManager* instance;
    static UndoManager* Get() { return instance; }

    // Subscribers add themselves; the lists are copied on notification, so a handler may
    // subscribe or unsubscribe while being called.
    static inline Event<> OnNewUndoStep;
    static inline Event<> OnPerformUndo;

    int savedSteps = 0;

    void NewUndoStep();
    void PerformUndo();

    void Awake() override;
    void OnDestroy() override;
};

struct UndoStep {
    Vector3 position;
    Quaternion rotation;
    std::string specialAction;
    std::string specialActionValue;
};

// Snapshots the object's world position and rotation.
class DefaultUndo : public Component {
    ZEM_COMPONENT(DefaultUndo)
  public:
    int savedSteps = 0;
    std::list<UndoStep> steps;  // newest first

    void SaveCurrentStep();
    void PerformUndoStep();

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
};

struct UndoStepBrokenCube {
    Vector3 position;
    Quaternion rotation;
    bool halfBroken = false;  // the field's renderer was enabled
    bool fullBroken = false;  // the field object was active
};

class RendererComponent;

// Snapshots a breakable field: place, rotation, whether its model shows and whether it is there.
class BrokenCubeUndo : public Component {
    ZEM_COMPONENT(BrokenCubeUndo)
  public:
    int savedSteps = 0;
    std::list<UndoStepBrokenCube> steps;  // newest first

    void SaveCurrentStep();
    void PerformUndoStep();

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    // The first renderer on the object or below it, the object itself first.
    RendererComponent* FieldRenderer() const;
};

}  // namespace zem
