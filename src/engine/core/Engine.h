// The world: every live object, the frame loop, the scheduler for timed sequences and delayed
// calls, deferred destruction and the scenes with their build list.
//
// One frame, in order:
//   begin-frame systems (input) -> Start of components that have not started ->
//   0..n fixed steps of fixedDeltaTime { FixedUpdate, physics systems (step, triggers,
//   contacts), sequences waiting for the fixed step } -> Update -> due delayed calls ->
//   sequences -> animation systems -> LateUpdate -> due destructions -> pending scene load ->
//   render systems -> end-of-frame systems.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"

namespace zem {

class Object;
class GameObject;
class Component;

struct Scene {
    std::string name;
    int buildIndex = -1;
    int handle = 0;
    bool IsValid() const { return handle != 0; }
    std::vector<GameObject*> GetRootGameObjects() const;
};

// A scene in the build list: its name and the code that fills it.
struct SceneEntry {
    std::string name;
    std::function<void()> build;
};

class AsyncOperation {
  public:
    bool isDone = false;
    float progress = 0.0f;
    bool allowSceneActivation = true;
    Event<> completed;
};

enum class FramePhase { BeginFrame, Physics, Animation, Render, EndFrame };

class Engine {
  public:
    static Engine& Get();
    // Destroys every object, template, sequence and delayed call, clears the build list and
    // the scenes, and sets time back to zero; engine systems stay installed. Tests call it
    // between cases.
    static void Reset();

    // One frame of `unscaledDt` seconds. Headless runs pass a fixed value.
    void Step(float unscaledDt);
    // `frames` frames of `dt` each.
    void Run(int frames, float dt = 1.0f / 60.0f);
    // Runs frames until `seconds` of unscaled time have passed.
    void RunFor(float seconds, float dt = 1.0f / 60.0f);
    // Wall-clock time source for realtimeSinceStartup; headless runs leave it unset and
    // realtime advances with the frame time.
    void SetRealtimeClock(std::function<double()> clock) { realtimeClock_ = std::move(clock); }
    // Calls OnApplicationQuit on every live component.
    void Quit();

    // Engine systems hook into the frame; `order` sorts systems within a phase.
    int AddSystem(FramePhase phase, std::function<void()> fn, int order = 0);
    void RemoveSystem(int id);

    // ---- scenes
    void SetBuildList(std::vector<SceneEntry> entries);
    int sceneCountInBuildSettings() const { return static_cast<int>(buildList_.size()); }
    int BuildIndexOf(std::string_view sceneName) const;  // -1 if not in the build list
    std::string SceneNameOf(int buildIndex) const;       // "" if out of range
    // Loads replace the active scene at the end of the current frame.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Loads at once (between frames): for start-up, tools and tests.
    void LoadSceneImmediate(std::string_view name);
    void LoadSceneImmediate(int buildIndex);
    // An empty scene that is not in the build list (tests, tools); keeps existing objects.
    void NewScene(std::string name, int buildIndex = -1);
    // Replaces the active scene at once with one that `build` fills (a level loaded from a
    // file, say); survivors stay as with any load. Loading it by its name while it is active
    // builds it again (a restart), unless the build list has a scene of that name.
    void ReplaceScene(std::string name, int buildIndex, const std::function<void()>& build);
    const Scene& activeScene() const { return active_; }
    Event<const Scene&> sceneLoaded;

    // ---- objects
    const std::vector<GameObject*>& AllObjects() const { return objectList_; }
    std::vector<GameObject*> ActiveObjects() const;
    size_t objectCount() const { return objectList_.size(); }
    // While a batch is open, Awake/OnEnable of new components wait until it closes, so a
    // builder can set fields before a component wakes (scene loading, Instantiate).
    void BeginBatch() { ++batchDepth_; }
    void EndBatch();
    struct Batch {
        Batch() { Get().BeginBatch(); }
        ~Batch() { Get().EndBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // ---- used by GameObject / Component
    void Register(GameObject* go);
    void ComponentAdded(Component* c);
    void Activated(Component* c);    // its object became active in the hierarchy
    void Deactivated(Component* c);  // its object left the active hierarchy
    void EnabledChanged(Component* c);
    void ScheduleDestroy(Object* obj, float delay);
    void DestroyNow(Object* obj);
    void MarkSurvivor(GameObject* root);
    int survivorSceneHandle() const { return kSurvivorScene; }

    CoroutineHandle StartCoroutine(Component* owner, Coroutine&& c);
    void StopCoroutine(const CoroutineHandle& h);
    void StopAllCoroutines(Component* owner);
    void AddInvoke(Component* owner, std::string name, std::function<void()> fn, float delay,
                   float repeatRate);
    void CancelInvoke(Component* owner, std::string_view name, bool all);
    bool IsInvoking(const Component* owner, std::string_view name) const;

    long long fixedStepCount() const { return fixedSteps_; }

    // On its way out: destroyed, on an object being destroyed, or in the scene being unloaded.
    // Nothing new (sequences, delayed calls, sounds) starts for such a component.
    bool Leaving(const Component* c) const;

  private:
    Engine();
    struct Impl;
    std::unique_ptr<Impl> impl_;

    static constexpr int kSurvivorScene = -1;
    static constexpr int kTemplateScene = -2;

    static bool Runnable(const Component* c);
    void RunPhase(FramePhase p);
    void StartPending();
    void FixedStep();
    void ResumeSequences(bool fixed);
    void RunInvokes();
    void ProcessDestroys();
    void ProcessSceneLoad();
    bool IsReplacedActive(std::string_view name) const;
    void DoLoad(int buildIndex, const std::string& name,
                const std::function<void()>* customBuild = nullptr);
    void DestroyTree(GameObject* go);
    void DestroyComponent(Component* c);
    void Awaken(Component* c);

    std::vector<SceneEntry> buildList_;
    Scene active_;
    int nextSceneHandle_ = 1;
    int unloadingScene_ = 0;  // the scene DoLoad is taking down, while it does
    std::vector<GameObject*> objectList_;
    int batchDepth_ = 0;
    long long fixedSteps_ = 0;
    double time_ = 0, fixedTime_ = 0, unscaledTime_ = 0, realtime_ = 0;
    std::function<double()> realtimeClock_;
    friend struct Scene;
};

}  // namespace zem
