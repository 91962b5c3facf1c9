/*
 * Drives the game loop and owns the objects, scheduled work and scenes behind it. Step moves the
 * clocks, then runs pending Starts, physics steps, Update, delayed calls, waiting sequences,
 * animation, LateUpdate, destruction, scene loading and rendering, in that order. Components enter
 * through Register and ComponentAdded, wake in Awaken and are queued for Start by Activated.
 * Destruction has two stages: DestroyTree and DestroyComponent mark and send the callbacks, and
 * ProcessDestroys frees what was marked. Since callbacks can change the lists being walked, much
 * of the code goes by index, marks entries and erases them after the walk.
 */
#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/EventTrace.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace zem {

namespace {
struct System {
    int id;
    FramePhase phase;
    int order;
    std::function<void()> fn;
    bool removed = false;  // removed while a phase ran; erased once none runs
};
struct InvokeEntry {
    Component* owner;
    // Tested before the owner is used, because the raw pointer alone can't tell that the component
    // was freed.
    std::shared_ptr<LifeToken> ownerLife;
    std::string name;
    std::function<void()> fn;
    // On the scaled clock time_, so a time scale of 0 holds delayed calls back.
    double due;
    float rate;  // < 0: once
    bool cancelled = false;
};
struct DestroyEntry {
    // A token instead of a pointer: if the object goes earlier by another path, the entry finds it
    // empty and does nothing.
    std::shared_ptr<LifeToken> life;
    double due;
};
struct PendingLoad {
    int buildIndex = -1;
    std::string name;
    // Null for a plain load, which then needs neither a frame's delay nor permission to activate.
    std::shared_ptr<AsyncOperation> op;
    long long requestFrame = 0;
    std::function<void()> build;  // set when the active replaced scene loads again
};
}  // namespace

struct Engine::Impl {
    // Holds templates too, while objectList_ leaves them out.
    std::vector<std::unique_ptr<GameObject>> owned;
    std::vector<Component*> updatables;
    std::vector<Component*> startQueue;
    std::vector<Component*> pendingAwake;
    std::vector<std::shared_ptr<CoroutineState>> sequences;
    std::vector<InvokeEntry> invokes;
    std::vector<DestroyEntry> destroys;
    std::vector<System> systems;
    std::vector<System> addedWhileRunning;  // join `systems` once no phase runs
    // A count, not a flag, because a system may itself cause another phase to run; the list is
    // tidied when the outermost one ends.
    int phasesRunning = 0;
    std::optional<PendingLoad> pendingLoad;
    // The builder of the active scene when it was replaced rather than loaded from the build
    // list: loading that scene by its name builds it again.
    std::function<void()> activeBuild;
    // Set when something was marked as destroying, so that ProcessDestroys skips its sweep over
    // the lists on frames without destruction.
    bool compactNeeded = false;
    int nextSystemId = 1;
    long long nextSequenceId = 1;
};

Engine::Engine() : impl_(std::make_unique<Impl>()) {}

// Started, enabled, on an active object and not on its way out.
inline bool Engine::Runnable(const Component* c) {
    return c->started_ && c->enabled_ && !c->destroying_ && c->gameObject_->activeInHierarchy_;
}

// True when new work for this component must be refused. The scene test covers objects whose own
// teardown hasn't begun yet, while another root of the same scene is being taken down;
// unloadingScene_ is 0 outside a load.
bool Engine::Leaving(const Component* c) const {
    const GameObject* go = c->gameObject_;
    return c->destroying_ || !c->alive() || !go || go->destroying_ ||
           (unloadingScene_ != 0 && go->sceneHandle_ == unloadingScene_);
}

Engine& Engine::Get() {
    static Engine* engine = new Engine();  // never destroyed: objects may outlive statics
    return *engine;
}

// Returns the engine to an empty "Untitled" scene. Objects are destroyed while the lists and
// clocks still stand, so OnDisable and OnDestroy run against a working engine; the clearing
// follows. Systems registered with AddSystem are kept.
void Engine::Reset() {
    Engine& e = Get();
    Impl& m = *e.impl_;
    m.pendingLoad.reset();
    m.activeBuild = nullptr;
    m.destroys.clear();
    EventTrace::Clear();
    // Roots first; each takes its tree along.
    std::vector<GameObject*> roots;
    for (auto& go : m.owned)
        if (!go->transform().parent()) roots.push_back(go.get());
    // The roots were gathered beforehand because callbacks may create objects and so move the
    // owned list.
    for (GameObject* r : roots)
        if (r->alive()) e.DestroyTree(r);
    e.ProcessDestroys();
    m.owned.clear();
    e.objectList_.clear();
    m.updatables.clear();
    m.startQueue.clear();
    m.pendingAwake.clear();
    m.sequences.clear();
    m.invokes.clear();
    e.buildList_.clear();
    e.active_ = Scene{};
    e.batchDepth_ = 0;
    e.fixedSteps_ = 0;
    e.time_ = e.fixedTime_ = e.unscaledTime_ = e.realtime_ = 0;
    e.sceneLoaded.Clear();
    Time::deltaTime = Time::unscaledDeltaTime = Time::time = Time::unscaledTime = 0;
    Time::fixedTime = Time::realtimeSinceStartup = 0;
    Time::fixedDeltaTime = 0.02f;
    Time::timeScale = 1.0f;
    Time::frameCount = 0;
    Time::inFixedTimeStep = false;
    e.NewScene("Untitled");
}

// ---------------------------------------------------------------- frame loop

namespace {
void SortSystems(std::vector<System>& v) {
    // Stable, so systems with equal phase and order run in the order they were added, including
    // those that had to wait in addedWhileRunning.
    std::stable_sort(v.begin(), v.end(), [](const System& a, const System& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    });
}
}  // namespace

int Engine::AddSystem(FramePhase phase, std::function<void()> fn, int order) {
    Impl& m = *impl_;
    int id = m.nextSystemId++;
    if (m.phasesRunning > 0) {
        m.addedWhileRunning.push_back({id, phase, order, std::move(fn)});
    } else {
        m.systems.push_back({id, phase, order, std::move(fn)});
        SortSystems(m.systems);
    }
    return id;
}

void Engine::RemoveSystem(int id) {
    Impl& m = *impl_;
    // An entry still waiting to join has not been run from the list, so it can be erased at once
    // even during a phase.
    std::erase_if(m.addedWhileRunning, [id](const System& s) { return s.id == id; });
    if (m.phasesRunning == 0) {
        std::erase_if(m.systems, [id](const System& s) { return s.id == id; });
        return;
    }
    // A running system may remove itself: keep its callable alive until the phase is over.
    for (System& s : m.systems)
        if (s.id == id) s.removed = true;
}

void Engine::RunPhase(FramePhase p) {
    // Systems may add or remove systems (themselves included) while they run: additions wait
    // until no phase runs and removals only mark, so the list neither moves nor is copied.
    Impl& m = *impl_;
    ++m.phasesRunning;
    const size_t n = m.systems.size();
    for (size_t i = 0; i < n; ++i) {
        System& s = m.systems[i];
        if (s.phase == p && !s.removed) s.fn();
    }
    // Only the outermost phase may erase and sort; an inner one doing so would shift the entries
    // under the loop that called it.
    if (--m.phasesRunning > 0) return;
    std::erase_if(m.systems, [](const System& s) { return s.removed; });
    if (!m.addedWhileRunning.empty()) {
        for (System& s : m.addedWhileRunning) m.systems.push_back(std::move(s));
        m.addedWhileRunning.clear();
        SortSystems(m.systems);
    }
}

void Engine::Step(float unscaledDt) {
    if (!active_.IsValid()) NewScene("Untitled");
    // The cap limits scaled game time only; unscaledTime_ below still advances by the full amount.
    float dt = std::min(unscaledDt, Time::maximumDeltaTime);
    ++Time::frameCount;
    unscaledTime_ += unscaledDt;
    time_ += static_cast<double>(dt) * Time::timeScale;
    realtime_ = realtimeClock_ ? realtimeClock_() : realtime_ + unscaledDt;
    Time::unscaledDeltaTime = unscaledDt;
    Time::deltaTime = dt * Time::timeScale;
    Time::unscaledTime = static_cast<float>(unscaledTime_);
    Time::time = static_cast<float>(time_);
    Time::realtimeSinceStartup = static_cast<float>(realtime_);

    RunPhase(FramePhase::BeginFrame);
    StartPending();

    // Physics catches up with game time in fixed steps and carries the rest over. With a step of
    // 0.02 and time_ going from 0 to 0.05, it runs at 0.02 and 0.04 and leaves 0.01 for the next
    // frame. The small tolerance keeps rounding from delaying a step that is just due.
    while (Time::fixedDeltaTime > 0 && fixedTime_ + Time::fixedDeltaTime <= time_ + 1e-7) {
        fixedTime_ += Time::fixedDeltaTime;
        FixedStep();
    }
    // FixedStep put the physics clock into these two, so the frame's values are restored before
    // Update.
    Time::time = static_cast<float>(time_);
    Time::deltaTime = dt * Time::timeScale;

    auto& upd = impl_->updatables;
    // Update may add components, which moves the vector, hence the index and the fresh size.
    // Newcomers are reached in this pass but skipped, since they count as runnable only after
    // StartPending has started them in a later frame.
    for (size_t i = 0; i < upd.size(); ++i) {
        Component* c = upd[i];
        if (Runnable(c)) c->Update();
    }
    RunInvokes();
    ResumeSequences(false);
    RunPhase(FramePhase::Animation);
    for (size_t i = 0; i < upd.size(); ++i) {
        Component* c = upd[i];
        if (Runnable(c)) c->LateUpdate();
    }
    // Before the scene load and the render phase, so objects destroyed during this frame are gone
    // by the time it is drawn.
    ProcessDestroys();
    ProcessSceneLoad();
    RunPhase(FramePhase::Render);
    RunPhase(FramePhase::EndFrame);
}

void Engine::FixedStep() {
    ++fixedSteps_;
    Time::inFixedTimeStep = true;
    // Code run within the step reads the physics clock through the ordinary time and deltaTime.
    Time::time = Time::fixedTime = static_cast<float>(fixedTime_);
    Time::deltaTime = Time::fixedDeltaTime;
    auto& upd = impl_->updatables;
    for (size_t i = 0; i < upd.size(); ++i) {
        Component* c = upd[i];
        if (Runnable(c)) c->FixedUpdate();
    }
    RunPhase(FramePhase::Physics);
    ResumeSequences(true);
    Time::inFixedTimeStep = false;
}

void Engine::Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

void Engine::RunFor(float seconds, float dt) {
    // Measured in unscaled time, so neither time scale nor the delta cap changes the number of
    // frames: 1 second at 0.25 takes 4. The margin avoids an additional frame when the sum lands
    // just short through rounding.
    double end = unscaledTime_ + seconds - 1e-6;
    while (unscaledTime_ < end) Step(dt);
}

void Engine::Quit() {
    // By index, as Update: a quit handler may add or destroy components.
    auto& upd = impl_->updatables;
    // Walks the update list, so components that opt out through receivesUpdates get no quit call,
    // while disabled ones that are awake do.
    for (size_t i = 0; i < upd.size(); ++i)
        if (!upd[i]->destroying_) upd[i]->OnApplicationQuit();
}

void Engine::StartPending() {
    // Takes the queue away first: whatever a Start callback enables is queued afresh and starts in
    // the next frame.
    auto queue = std::move(impl_->startQueue);
    impl_->startQueue.clear();
    for (Component* c : queue) {
        if (!c->alive() || c->destroying_) continue;
        // Cleared even if the component can't start now. One that was disabled in the meantime is
        // queued again by Activated when it is next enabled.
        c->startQueued_ = false;
        if (c->started_) continue;
        if (c->isActiveAndEnabled()) {
            // Set before the call, so turning the component off and on inside Start doesn't queue
            // it a second time.
            c->started_ = true;
            c->Start();
        }
    }
}

// ---------------------------------------------------------------- lifecycle

void Engine::Register(GameObject* go) {
    // The engine takes ownership of the raw pointer here.
    impl_->owned.emplace_back(go);
    // Templates are owned but kept out of the scene's object list, and their components aren't
    // awakened.
    if (go->template_) {
        go->sceneHandle_ = kTemplateScene;
        return;
    }
    if (!active_.IsValid()) NewScene("Untitled");
    go->sceneHandle_ = active_.handle;
    objectList_.push_back(go);
    ComponentAdded(go->transform_);
}

void Engine::ComponentAdded(Component* c) {
    GameObject* go = c->gameObject_;
    if (go->template_) return;
    // While a batch is open, waking is put off, so that Awake can see the objects built alongside
    // its own.
    if (batchDepth_ > 0) {
        impl_->pendingAwake.push_back(c);
        return;
    }
    // On an inactive object nothing happens yet; Activated wakes the component when the object
    // becomes active.
    if (go->activeInHierarchy_) Awaken(c);
}

void Engine::EndBatch() {
    // Only the end of the outermost batch wakes anything.
    if (--batchDepth_ > 0) return;
    // Awake/OnEnable may create objects and open batches of their own; take turns.
    while (!impl_->pendingAwake.empty()) {
        auto pending = std::move(impl_->pendingAwake);
        impl_->pendingAwake.clear();
        for (Component* c : pending) {
            // Components of objects destroyed meanwhile are gone from their object.
            if (!c->alive() || c->destroying_ || c->awake_) continue;
            // Components on inactive objects drop out of the list here and are left to a later
            // activation.
            if (c->gameObject_->activeInHierarchy_) Awaken(c);
        }
    }
}

void Engine::Awaken(Component* c) {
    if (c->awake_) return;
    // Set before the callback, so that activating the object from inside Awake can't wake the
    // component twice.
    c->awake_ = true;
    if (c->receivesUpdates()) impl_->updatables.push_back(c);
    c->Awake();
    // Awake may have destroyed its own component, which must then get no OnEnable.
    if (!c->alive() || c->destroying_) return;
    // Awake now: enabling and queueing Start is the same as for an awake component.
    if (c->gameObject_->activeInHierarchy_) Activated(c);
}

// Entry point for a component whose object became active or which was enabled. One that isn't
// awake goes through Awaken first, which comes back here to do the enabling.
void Engine::Activated(Component* c) {
    if (!c->awake_) {
        if (batchDepth_ > 0)
            impl_->pendingAwake.push_back(c);
        else
            Awaken(c);
        return;
    }
    // enabledCalled_ pairs the callbacks: OnEnable isn't repeated until an OnDisable has been
    // sent, whether the cause is the component's own flag or its object.
    if (c->enabled_ && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->OnEnable();
        if (!c->started_ && !c->startQueued_) {
            c->startQueued_ = true;
            impl_->startQueue.push_back(c);
        }
    }
}

void Engine::Deactivated(Component* c) {
    // Deactivation ends sequences, but delayed calls stay scheduled and still run.
    StopAllCoroutines(c);
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
}

void Engine::EnabledChanged(Component* c) {
    if (!c->awake_ || !c->gameObject_->activeInHierarchy_) return;
    if (c->enabled_)
        Activated(c);
    else if (c->enabledCalled_) {
        // Disabling the component alone leaves its sequences running, unlike deactivating its
        // object.
        c->enabledCalled_ = false;
        c->OnDisable();
    }
}

// ---------------------------------------------------------------- destruction

void Engine::ScheduleDestroy(Object* obj, float delay) {
    // The delay counts in scaled time, and a negative one counts as 0. Such an entry is handled at
    // the next ProcessDestroys, normally at the end of the current frame.
    impl_->destroys.push_back({obj->life_, time_ + std::max(0.0f, delay)});
}

void Engine::DestroyNow(Object* obj) {
    if (auto* go = dynamic_cast<GameObject*>(obj))
        DestroyTree(go);
    else if (auto* c = dynamic_cast<Component*>(obj))
        DestroyComponent(c);
    ProcessDestroys();  // frees what was marked
}

void Engine::DestroyComponent(Component* c) {
    if (c->destroying_) return;
    if (dynamic_cast<Transform*>(c)) {
        Log::Write("Can't destroy Transform component; destroy the game object instead");
        return;
    }
    // Marked before the callbacks, so that a sequence or delayed call requested from OnDisable or
    // OnDestroy is refused by Leaving.
    c->destroying_ = true;
    StopAllCoroutines(c);
    CancelInvoke(c, {}, true);
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    // A component that never woke gets no OnDestroy either.
    if (c->awake_) c->OnDestroy();
    impl_->compactNeeded = true;
}

// Marks a whole tree and sends its callbacks, but frees nothing. Every object is marked before the
// first callback, and all OnDisable calls come before the first OnDestroy, so no OnDestroy meets a
// part of the tree that is still enabled.
void Engine::DestroyTree(GameObject* root) {
    if (root->destroying_) return;
    std::vector<GameObject*> tree;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (g->destroying_) continue;
        g->destroying_ = true;
        tree.push_back(g);
        auto& ch = g->transform().children();
        // Pushed in reverse so that the stack yields children in list order: a root with children
        // A and B, where A holds A1, gives root, A, A1, B.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->gameObject());
    }
    for (GameObject* g : tree)
        for (auto& c : g->components_) {
            StopAllCoroutines(c.get());
            CancelInvoke(c.get(), {}, true);
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
        }
    for (GameObject* g : tree)
        for (auto& c : g->components_) {
            c->destroying_ = true;
            if (c->awake_) c->OnDestroy();
        }
    impl_->compactNeeded = true;
}

void Engine::ProcessDestroys() {
    auto& ds = impl_->destroys;
    // Due entries may schedule more; loop until the list is stable.
    for (size_t i = 0; i < ds.size(); ++i) {
        if (ds[i].due > time_ + 1e-9) continue;
        Object* obj = ds[i].life ? ds[i].life->object : nullptr;
        // An emptied token marks the entry as handled, so the erase below removes it while entries
        // that aren't due stay.
        ds[i].life.reset();
        if (!obj) continue;
        if (auto* go = dynamic_cast<GameObject*>(obj))
            DestroyTree(go);
        else if (auto* c = dynamic_cast<Component*>(obj))
            DestroyComponent(c);
    }
    // Also drops entries with a future due time whose object has already gone.
    std::erase_if(ds, [](const DestroyEntry& d) { return !d.life || !d.life->object; });
    if (!impl_->compactNeeded) return;
    impl_->compactNeeded = false;

    auto dead = [](Component* c) { return c->destroying_; };
    // No sequence outlives its owner, whatever started it on the way out: their frames go
    // before the components they point into.
    for (auto& st : impl_->sequences)
        if (!st->done && st->owner && st->owner->destroying_) StopCoroutine(CoroutineHandle(st));
    // The raw pointers leave the engine's lists before the components they point to are freed.
    std::erase_if(impl_->updatables, dead);
    std::erase_if(impl_->startQueue, dead);
    std::erase_if(impl_->pendingAwake, dead);
    std::erase_if(objectList_, [](GameObject* g) { return g->destroying_; });

    // Lone components first, then whole objects (detached from surviving parents).
    for (auto& go : impl_->owned) {
        if (go->destroying_) continue;
        auto& cs = go->components_;
        for (auto& c : cs)
            if (c->destroying_) c->MarkDead();
        std::erase_if(cs, [](const std::unique_ptr<Component>& c) { return c->destroying_; });
    }
    for (auto& go : impl_->owned) {
        if (!go->destroying_) continue;
        go->MarkDead();
        for (auto& c : go->components_) c->MarkDead();
        Transform* p = go->transform().parent();
        // Only a dying object under a living parent has to be taken out of a child list; links
        // between dying objects are cut further down.
        if (p && !p->gameObject()->destroying_) go->transform().DetachFromParent();
    }
    // Children before parents so no transform outlives the list it sits in.
    std::vector<std::unique_ptr<GameObject>> doomed;
    std::vector<std::unique_ptr<GameObject>> kept;
    kept.reserve(impl_->owned.size());
    for (auto& go : impl_->owned) (go->destroying_ ? doomed : kept).push_back(std::move(go));
    // The survivors are put in place before anything is freed, so the owned list holds no dying
    // object while the destructors run.
    impl_->owned = std::move(kept);
    for (auto& go : doomed) {
        // All links among the dying are cut first, so none of their transforms points to one that
        // was freed before it.
        go->transform().parent_ = nullptr;
        go->transform().children_.clear();
    }
    doomed.clear();
}

// Gives the whole tree the survivor handle. DoLoad skips roots carrying it, and Leaving no longer
// ties these objects to the scene they came from.
void Engine::MarkSurvivor(GameObject* root) {
    struct Walk {
        static void Set(Transform* t, int h) {
            t->gameObject()->sceneHandle_ = h;
            for (Transform* c : t->children()) Set(c, h);
        }
    };
    Walk::Set(&root->transform(), kSurvivorScene);
}

// Returns a separate list, so the caller can create or destroy objects while walking it.
std::vector<GameObject*> Engine::ActiveObjects() const {
    std::vector<GameObject*> out;
    for (GameObject* g : objectList_)
        if (g->activeInHierarchy_ && !g->destroying_) out.push_back(g);
    return out;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    // Objects moved by MarkSurvivor carry another handle and so aren't listed for their former
    // scene.
    for (GameObject* g : Engine::Get().AllObjects())
        if (g->sceneHandle() == handle && !g->transform().parent()) out.push_back(g);
    return out;
}

// ---------------------------------------------------------------- sequences

CoroutineHandle Engine::StartCoroutine(Component* owner, Coroutine&& c) {
    // Ownership of the frame passes to this function, so each early exit below has to destroy it.
    Coroutine::Handle h = c.release();
    if (!h) return {};
    if (owner && Leaving(owner)) {
        // Work started from OnDisable/OnDestroy while the object goes (a scene load, say)
        // would run on a freed component: it is dropped without a word, as the object is.
        h.destroy();
        return {};
    }
    if (!owner || !owner->gameObject_ || !owner->gameObject_->activeInHierarchy_) {
        Log::Write("Coroutine couldn't be started because the game object '" +
                   (owner && owner->gameObject_ ? owner->gameObject_->name : std::string("?")) +
                   "' is inactive!");
        h.destroy();
        return {};
    }
    auto st = std::make_shared<CoroutineState>();
    st->owner = owner;
    st->ownerLife = owner->life_;
    st->root = st->top = h;
    st->id = impl_->nextSequenceId++;
    // Nested sequences copy this pointer from their parent, which is how they reach the shared
    // state.
    h.promise().state = st.get();
    impl_->sequences.push_back(st);
    // Marks the frame as executing: a StopCoroutine from inside the body may then only leave a
    // request, carried out after resume returns.
    st->running = true;
    h.resume();
    st->running = false;
    if (st->done || st->stopRequested) {
        st->done = true;
        if (st->root) {
            st->root.destroy();
            // Handles are emptied after the frame is destroyed, because the state's destructor
            // destroys any root it still holds.
            st->root = st->top = {};
        }
    }
    return CoroutineHandle(st);
}

void Engine::StopCoroutine(const CoroutineHandle& handle) {
    const auto& st = handle.state();
    if (!st || st->done) return;
    st->stopRequested = true;
    // A frame can be destroyed only while suspended. For a running one, the code that resumed it
    // sees stopRequested and does the cleanup.
    if (!st->running) {
        st->done = true;
        if (st->root) {
            st->root.destroy();
            st->root = st->top = {};
        }
    }
}

void Engine::StopAllCoroutines(Component* owner) {
    for (auto& st : impl_->sequences)
        if (st->owner == owner && !st->done) StopCoroutine(CoroutineHandle(st));
}

static bool WaitOver(const WaitSpec& w, bool fixedPhase, long long fixedSteps) {
    using K = WaitSpec::Kind;
    // The two passes don't overlap: the one after physics ends Fixed waits alone, and the one
    // after Update ends the other kinds.
    if (fixedPhase) return w.kind == K::Fixed && fixedSteps > w.mark;
    switch (w.kind) {
        case K::Fixed:
            return false;
        case K::None:
        case K::Frame:
            // The frame mark makes a wait last until a later frame; this also holds for
            // Seconds(0), which begun in frame 10 ends in frame 11 at the earliest.
            return Time::frameCount > w.mark;
        case K::Seconds:
            return Time::frameCount > w.mark && Time::time >= w.until - 1e-6;
        case K::Realtime:
            return Time::frameCount > w.mark && Time::realtimeSinceStartup >= w.until - 1e-6;
        case K::Until:
            return Time::frameCount > w.mark && w.predicate && w.predicate();
        case K::Sequence:
            // No frame mark here, so the result depends on list order. If the sequence waited for
            // sits later in the list and finishes in this pass, the waiting one goes on in the
            // next pass.
            return !w.sequence || w.sequence->done;
    }
    return true;
}

void Engine::ResumeSequences(bool fixedPhase) {
    auto& seqs = impl_->sequences;
    size_t n = seqs.size();  // sequences started now run from the next pass
    for (size_t i = 0; i < n && i < seqs.size(); ++i) {
        // A shared copy, because the resumed body may start sequences and so move the vector.
        std::shared_ptr<CoroutineState> st = seqs[i];
        if (st->done || !st->top) continue;
        // The token must be tested first; the owner pointer may be read only once the token shows
        // that the component still exists.
        if (!st->ownerLife || !st->ownerLife->object || st->owner->destroying_) {
            StopCoroutine(CoroutineHandle(st));  // never resumed into a component that is gone
            continue;
        }
        if (!WaitOver(st->top.promise().wait, fixedPhase, fixedSteps_)) continue;
        // Cleared before resuming, since the body writes its next wait into the same promise;
        // clearing afterwards would wipe that out.
        st->top.promise().wait = WaitSpec{};
        st->running = true;
        st->top.resume();
        st->running = false;
        if (st->done || st->stopRequested) {
            st->done = true;
            if (st->root) {
                st->root.destroy();
                st->root = st->top = {};
            }
        }
    }
    std::erase_if(seqs, [](const std::shared_ptr<CoroutineState>& s) { return s->done; });
}

// ---------------------------------------------------------------- delayed calls

void Engine::AddInvoke(Component* owner, std::string name, std::function<void()> fn, float delay,
                       float repeatRate) {
    if (Leaving(owner)) return;
    impl_->invokes.push_back({owner, owner->life_, std::move(name), std::move(fn),
                              time_ + std::max(0.0f, delay), repeatRate});
}

void Engine::CancelInvoke(Component* owner, std::string_view name, bool all) {
    // Marks without erasing, because the call may come from a function that RunInvokes is running
    // at that moment.
    for (auto& inv : impl_->invokes)
        if (inv.owner == owner && (all || inv.name == name)) inv.cancelled = true;
}

bool Engine::IsInvoking(const Component* owner, std::string_view name) const {
    for (auto& inv : impl_->invokes)
        if (inv.owner == owner && !inv.cancelled && inv.name == name) return true;
    return false;
}

void Engine::RunInvokes() {
    auto& inv = impl_->invokes;
    // Calls added during the pass wait for the next frame, even with no delay.
    size_t n = inv.size();
    for (size_t i = 0; i < n; ++i) {
        if (inv[i].cancelled || !inv[i].ownerLife->object || inv[i].due > time_ + 1e-7) continue;
        auto fn = inv[i].fn;  // the call may add entries and move the list
        if (inv[i].rate > 0)
            inv[i].due += inv[i].rate;
        else
            inv[i].cancelled = true;
        fn();
    }
    std::erase_if(inv, [](const InvokeEntry& e) { return e.cancelled || !e.ownerLife->object; });
}

// ---------------------------------------------------------------- scenes

void Engine::SetBuildList(std::vector<SceneEntry> entries) {
    buildList_ = std::move(entries);
}

int Engine::BuildIndexOf(std::string_view name) const {
    // With duplicate names the first entry wins.
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string Engine::SceneNameOf(int index) const {
    // The empty result doubles as "no such scene", so the load functions also refuse an entry that
    // has no name.
    if (index < 0 || index >= static_cast<int>(buildList_.size())) return "";
    return buildList_[static_cast<size_t>(index)].name;
}

bool Engine::IsReplacedActive(std::string_view name) const {
    // The build list takes precedence: a name found there is loaded from its entry even if the
    // active scene was replaced under the same name.
    return impl_->activeBuild && name == active_.name && BuildIndexOf(name) < 0;
}

void Engine::LoadScene(std::string_view name) {
    if (IsReplacedActive(name)) {
        impl_->pendingLoad = PendingLoad{active_.buildIndex, active_.name, nullptr,
                                         Time::frameCount, impl_->activeBuild};
        return;
    }
    int idx = BuildIndexOf(name);
    if (idx < 0) {
        Log::Write("Scene '" + std::string(name) +
                   "' couldn't be loaded because it has not been added to the build settings");
        return;
    }
    LoadScene(idx);
}

void Engine::LoadScene(int buildIndex) {
    if (SceneNameOf(buildIndex).empty()) {
        Log::Write("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build settings");
        return;
    }
    // There is a single slot, so a later request replaces an earlier one that hasn't been carried
    // out.
    impl_->pendingLoad =
        PendingLoad{buildIndex, SceneNameOf(buildIndex), nullptr, Time::frameCount};
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string_view name) {
    if (IsReplacedActive(name)) {
        auto op = std::make_shared<AsyncOperation>();
        op->progress = 0.9f;
        impl_->pendingLoad =
            PendingLoad{active_.buildIndex, active_.name, op, Time::frameCount, impl_->activeBuild};
        return op;
    }
    int idx = BuildIndexOf(name);
    if (idx < 0) {
        Log::Write("Scene '" + std::string(name) +
                   "' couldn't be loaded because it has not been added to the build settings");
        return nullptr;
    }
    return LoadSceneAsync(idx);
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex) {
    if (SceneNameOf(buildIndex).empty()) {
        Log::Write("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build settings");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    // Stays at 0.9 until the scene is activated, and jumps to 1 in ProcessSceneLoad.
    op->progress = 0.9f;
    impl_->pendingLoad = PendingLoad{buildIndex, SceneNameOf(buildIndex), op, Time::frameCount};
    return op;
}

void Engine::ProcessSceneLoad() {
    if (!impl_->pendingLoad) return;
    PendingLoad& p = *impl_->pendingLoad;
    if (p.op) {
        // A background load takes at least one frame and waits for activation.
        if (Time::frameCount <= p.requestFrame || !p.op->allowSceneActivation) return;
    }
    PendingLoad load = std::move(p);
    // Emptied before loading, so a load requested by the new scene's builder or Awake is kept for
    // a later pass.
    impl_->pendingLoad.reset();
    DoLoad(load.buildIndex, load.name, load.build ? &load.build : nullptr);
    if (load.op) {
        load.op->progress = 1.0f;
        // Set before the event, so its listeners already see a finished operation.
        load.op->isDone = true;
        load.op->completed.Invoke();
    }
}

void Engine::LoadSceneImmediate(std::string_view name) {
    if (IsReplacedActive(name)) {
        // A copy, because DoLoad assigns activeBuild while still using the builder it was handed.
        const std::function<void()> build = impl_->activeBuild;
        DoLoad(active_.buildIndex, active_.name, &build);
        return;
    }
    int idx = BuildIndexOf(name);
    if (idx < 0) {
        Log::Write("Scene '" + std::string(name) +
                   "' couldn't be loaded because it has not been added to the build settings");
        return;
    }
    DoLoad(idx, std::string(name));
}

void Engine::LoadSceneImmediate(int buildIndex) {
    std::string name = SceneNameOf(buildIndex);
    if (name.empty()) {
        Log::Write("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build settings");
        return;
    }
    DoLoad(buildIndex, name);
}

void Engine::NewScene(std::string name, int buildIndex) {
    // A new handle separates the scene from its predecessor, even under the same name. Existing
    // objects aren't destroyed and keep their old handle.
    active_ = Scene{std::move(name), buildIndex, nextSceneHandle_++};
    impl_->activeBuild = nullptr;
}

void Engine::ReplaceScene(std::string name, int buildIndex, const std::function<void()>& build) {
    // Takes effect within the call. DoLoad also remembers the builder, which lets a later load by
    // this name build the scene again.
    DoLoad(buildIndex, name, &build);
}

void Engine::DoLoad(int buildIndex, const std::string& name,
                    const std::function<void()>* customBuild) {
    // Everything but the survivors (and templates) goes with the old scene.
    std::vector<GameObject*> roots;
    for (GameObject* g : objectList_)
        if (!g->transform().parent() && g->sceneHandle_ != kSurvivorScene && !g->destroying_)
            roots.push_back(g);
    // While the old scene goes, its components start nothing new, whichever root's OnDisable
    // or OnDestroy asks (the roots are taken down one after the other).
    unloadingScene_ = active_.handle;
    for (GameObject* r : roots) DestroyTree(r);
    // The old objects are freed before the builder runs, so old and new scenes don't exist side by
    // side.
    ProcessDestroys();
    unloadingScene_ = 0;
    active_ = Scene{name, buildIndex, nextSceneHandle_++};
    // Copied first: the builder may belong to the scene that is going.
    impl_->activeBuild = customBuild ? *customBuild : std::function<void()>{};
    {
        // Holds back Awake until the builder has finished, so components wake in a complete scene.
        // The block closes before sceneLoaded is raised; Start follows at the next StartPending.
        Batch batch;
        if (customBuild) {
            if (*customBuild) (*customBuild)();
        } else if (buildIndex >= 0 && buildIndex < static_cast<int>(buildList_.size()) &&
                   buildList_[static_cast<size_t>(buildIndex)].build) {
            buildList_[static_cast<size_t>(buildIndex)].build();
        }
    }
    sceneLoaded.Invoke(active_);
}

}  // namespace zem
