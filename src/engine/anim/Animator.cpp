/*
 * Drives animators through a static registry that one engine system walks each frame. For each
 * active animator UpdateAll calls Tick, which binds the playback to the object, advances it,
 * writes the pose and then sends the events that fired. Parameter and state calls check names
 * against the controller and then read or change the playback, which holds the running state.
 * Controller and playback are set together, so one is null exactly when the other is. Events may
 * run arbitrary component code, so the walk and the dispatch must survive animators being added,
 * destroyed or given another controller.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <vector>

#include "engine/anim/AnimationEvents.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/AnimatorPlayback.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace zem {

namespace {

// Every awake animator, in the order they woke; the animation system walks it each frame.
struct Registry {
    std::vector<Animator*> list;
    // 0 means no system is installed.
    int systemId = 0;
    int depth = 0;  // > 0 while UpdateAll runs
    // Set when a slot was nulled during a walk, so the list needs compacting afterwards.
    bool holes = false;
};
Registry& R() {
    static Registry r;
    return r;
}

void Register(Animator* a) {
    Registry& r = R();
    r.list.push_back(a);
    // The first animator installs the system; later ones share it.
    if (!r.systemId)
        r.systemId = Engine::Get().AddSystem(FramePhase::Animation, [] { Animator::UpdateAll(); });
}

void Unregister(Animator* a) {
    Registry& r = R();
    auto it = std::find(r.list.begin(), r.list.end(), a);
    // An animator that is not listed is ignored, so a second call does no harm.
    if (it == r.list.end()) return;
    if (r.depth > 0) {
        *it = nullptr;  // the walk in progress indexes the list
        r.holes = true;
        return;
    }
    r.list.erase(it);
    // Not while the system runs: the engine is walking its system list then.
    if (r.list.empty() && r.systemId) {
        Engine::Get().RemoveSystem(r.systemId);
        r.systemId = 0;
    }
}

constexpr std::string_view kLayerPrefix = "Base Layer.";

std::string_view StripLayer(std::string_view name) {
    // "Base Layer.Run" becomes "Run" and "Run" stays as it is. substr stops at the end of a
    // shorter name, so no length check is needed.
    if (name.substr(0, kLayerPrefix.size()) == kLayerPrefix)
        name.remove_prefix(kLayerPrefix.size());
    return name;
}

}  // namespace

bool AnimatorStateInfo::IsName(std::string_view stateName) const {
    // The empty name of a default info matches nothing, not even "".
    return !name.empty() && StripLayer(stateName) == name;
}

Animator::Animator() = default;

// registered_ and logged_ are left at their defaults: the copy is not in the registry until its
// own Awake, and it logs its own messages.
Animator::Animator(const Animator& other)
    : Component(other),
      speed(other.speed),
      updateMode(other.updateMode),
      keepAnimatorStateOnDisable(other.keepAnimatorStateOnDisable),
      controller_(other.controller_) {
    if (controller_) {
        playback_ = std::make_shared<AnimatorPlayback>(controller_);
        // other.playback_ can be used unchecked because it exists whenever the controller does.
        playback_->params = other.playback_->params;
    }
}

Animator::~Animator() {
    // Covers an animator destroyed without OnDestroy; otherwise the registry would keep a dangling
    // pointer.
    if (registered_) Unregister(this);
}

void Animator::Awake() {
    if (!registered_) {
        registered_ = true;
        Register(this);
    }
}

void Animator::OnEnable() {}

void Animator::OnDisable() {
    // A disabled animator stays in the registry; UpdateAll just skips it.
    if (keepAnimatorStateOnDisable || !playback_) return;
    playback_->ResetParameters();
    playback_->ResetState();
}

void Animator::OnDestroy() {
    if (registered_) {
        registered_ = false;
        Unregister(this);
    }
}

void Animator::UpdateAll() {
    Registry& r = R();
    ++r.depth;
    // Animators woken meanwhile (by events, by activation) join this walk at the end.
    for (size_t i = 0; i < r.list.size(); ++i) {
        Animator* a = r.list[i];
        if (!a || !a->isActiveAndEnabled()) continue;
        const float dt = a->updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime
                                                                           : Time::deltaTime;
        // Like scripts, an animator made during this frame starts moving in the next; it
        // shows its first pose at once.
        a->Tick(dt, a->started());
    }
    // Only the outermost walk compacts; a nested one would shift slots under the loop that is
    // still running.
    if (--r.depth == 0 && r.holes) {
        std::erase(r.list, nullptr);
        r.holes = false;
    }
}

// ---------------------------------------------------------------- controller

void Animator::SetRuntimeController(std::shared_ptr<const AnimatorController> controller) {
    // Setting the same controller again changes nothing: parameters and the current state carry
    // on.
    if (controller == controller_) return;
    controller_ = std::move(controller);
    // The old playback is dropped with its parameter values, even if the new controller has
    // parameters of the same names.
    playback_ = controller_ ? std::make_shared<AnimatorPlayback>(controller_) : nullptr;
}

bool Animator::SetRuntimeController(std::string_view assetName) {
    auto c = AnimationLibrary::LoadController(assetName);
    // On failure c is null, so the previous controller is removed as well.
    SetRuntimeController(c);
    return c != nullptr;
}

void Animator::Rebind() {
    if (!playback_) return;
    playback_->Unbind();
    playback_->Bind(transform(), gameObject()->name);
}

// ---------------------------------------------------------------- evaluation

void Animator::Evaluate(float deltaTime) {
    // Unlike UpdateAll this does not ask whether the animator is enabled or started. Events are
    // still sent only while it is active and enabled.
    Tick(deltaTime, true);
}

void Animator::Tick(float deltaTime, bool advance) {
    if (!playback_ || !gameObject()) return;
    // The local pointer keeps this playback alive to the end of the step, even if a receiver
    // replaces playback_.
    std::shared_ptr<AnimatorPlayback> pb = playback_;
    pb->Bind(transform(), gameObject()->name);
    pb->fired.clear();
    if (advance) {
        float s = speed;
        if (s < 0) {
            LogOnce("speed", "Animator on '" + gameObject()->name + "': negative speed plays as 0");
            s = 0;
        }
        // With speed 2 a frame of 0.02 s advances the playback by 0.04 s.
        pb->Advance(static_cast<double>(deltaTime) * s);
    }
    // The pose is written before the events go out, so receivers see the objects where this step
    // put them.
    pb->WritePose();
    DispatchEvents(pb);
}

void Animator::DispatchEvents(const std::shared_ptr<AnimatorPlayback>& pb) {
    if (pb->fired.empty()) return;
    // The list is taken out first: a receiver may call Evaluate, which clears and refills
    // pb->fired while this loop is still running.
    auto fired = std::move(pb->fired);
    pb->fired.clear();
    // The handle goes null when this animator is destroyed, which a plain this pointer could not
    // show.
    Handle<Animator> self(this);
    for (const AnimatorPlayback::FiredEvent& f : fired) {
        // A receiver may disable, deactivate or destroy this animator: later events are off.
        if (!self || !isActiveAndEnabled()) break;
        const AnimationEvent& e = *f.event;
        AnimationEvents::SendResult r = AnimationEvents::Send(*gameObject(), e);
        // Checked again after the call, since the logging below uses members.
        if (!self) break;
        // A mismatched argument is reported even if other components took the event. "No receiver"
        // is logged only when nothing was delivered and nothing mismatched.
        if (!r.problem.empty())
            LogOnce("arg " + e.functionName,
                    "Animator on '" + gameObject()->name + "': " + r.problem);
        else if (r.delivered == 0)
            LogOnce("event " + e.functionName, "'" + gameObject()->name + "' AnimationEvent '" +
                                                   e.functionName + "' has no receiver");
    }
}

// ---------------------------------------------------------------- parameters

void Animator::LogOnce(const std::string& key, const std::string& line) const {
    // Keys start with the kind of message, so "param X" and "type X" are each logged once for this
    // animator. logged_ is mutable because the const getters report through here.
    if (logged_.insert(key).second) Log::Write(line);
}

// The index is used for both controller_->parameters and playback_->params. A result of 0 or more
// also means playback_ exists, so callers use it unchecked.
int Animator::Param(std::string_view name, AnimatorControllerParameterType type, const char* what,
                    bool orTrigger) const {
    // The name is copied only for a message, not on every successful call.
    auto owner = [this] { return gameObject() ? gameObject()->name : std::string("?"); };
    if (!controller_) {
        // Play uses the same key, so a missing controller is logged once, whichever call meets it
        // first.
        LogOnce("no controller", "Animator on '" + owner() + "' has no controller (" + what + " '" +
                                     std::string(name) + "')");
        return -1;
    }
    int i = controller_->FindParameter(name);
    if (i < 0) {
        LogOnce("param " + std::string(name), "Animator on '" + owner() + "': parameter '" +
                                                  std::string(name) + "' does not exist");
        return -1;
    }
    auto actual = controller_->parameters[static_cast<size_t>(i)].type;
    const bool ok =
        actual == type || (orTrigger && actual == AnimatorControllerParameterType::Trigger);
    if (!ok) {
        LogOnce("type " + std::string(name), "Animator on '" + owner() + "': parameter '" +
                                                 std::string(name) + "' is a " +
                                                 ParameterTypeName(actual) + ", not a " +
                                                 ParameterTypeName(type) + " (" + what + ")");
        return -1;
    }
    return i;
}

void Animator::SetBool(std::string_view name, bool value) {
    int i = Param(name, AnimatorControllerParameterType::Bool, "SetBool");
    if (i >= 0) playback_->params[static_cast<size_t>(i)].b = value;
}
bool Animator::GetBool(std::string_view name) const {
    // Triggers keep their value in the same b field as bools, so one can be read here; SetBool on
    // a trigger is refused.
    int i = Param(name, AnimatorControllerParameterType::Bool, "GetBool", true);
    return i >= 0 && playback_->params[static_cast<size_t>(i)].b;
}
void Animator::SetFloat(std::string_view name, float value) {
    int i = Param(name, AnimatorControllerParameterType::Float, "SetFloat");
    if (i >= 0) playback_->params[static_cast<size_t>(i)].f = value;
}
float Animator::GetFloat(std::string_view name) const {
    int i = Param(name, AnimatorControllerParameterType::Float, "GetFloat");
    // A failed lookup gives 0, the same as a real 0; HasParameter tells them apart.
    return i >= 0 ? playback_->params[static_cast<size_t>(i)].f : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    int i = Param(name, AnimatorControllerParameterType::Int, "SetInteger");
    if (i >= 0) playback_->params[static_cast<size_t>(i)].i = value;
}
int Animator::GetInteger(std::string_view name) const {
    int i = Param(name, AnimatorControllerParameterType::Int, "GetInteger");
    return i >= 0 ? playback_->params[static_cast<size_t>(i)].i : 0;
}
void Animator::SetTrigger(std::string_view name) {
    int i = Param(name, AnimatorControllerParameterType::Trigger, "SetTrigger");
    if (i >= 0) playback_->params[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    int i = Param(name, AnimatorControllerParameterType::Trigger, "ResetTrigger");
    if (i >= 0) playback_->params[static_cast<size_t>(i)].b = false;
}
bool Animator::HasParameter(std::string_view name) const {
    // Compares the name only, not the type, and logs nothing.
    return controller_ && controller_->FindParameter(name) >= 0;
}

// ---------------------------------------------------------------- states

bool Animator::HasState(std::string_view stateName) const {
    return controller_ && controller_->FindState(StripLayer(stateName)) >= 0;
}

// The layer is ignored.
void Animator::Play(std::string_view stateName, int /*layer*/, float normalizedTime) {
    Play(stateName, normalizedTime);
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    // The name is copied only for a message, not on every successful call.
    auto owner = [this] { return gameObject() ? gameObject()->name : std::string("?"); };
    if (!controller_) {
        LogOnce("no controller", "Animator on '" + owner() + "' has no controller (Play '" +
                                     std::string(stateName) + "')");
        return;
    }
    int s = controller_->FindState(StripLayer(stateName));
    if (s < 0) {
        LogOnce("state " + std::string(stateName),
                "Animator on '" + owner() + "': state '" + std::string(stateName) + "' not found");
        return;
    }
    AnimatorPlayback& pb = *playback_;
    // kKeepTime is negative infinity, so any finite time, 0 included, jumps even if the state is
    // already playing. NaN and positive infinity are handled like kKeepTime.
    if (std::isfinite(normalizedTime)) {
        pb.PlayState(s, normalizedTime);
        return;
    }
    // A state that is being faded out does not count as playing: during a fade from Idle to Run,
    // Play("Idle") reaches the last line and starts Idle from 0.
    if (!pb.inTransition && pb.current.state == s) return;
    if (pb.inTransition && pb.next.state == s) {  // finish the fade into it at once
        // Copying next keeps the time it has already played, so the state does not jump back to
        // its start.
        pb.current = pb.next;
        pb.next = {};
        pb.inTransition = false;
        return;
    }
    pb.PlayState(s, 0.0);
}

static AnimatorStateInfo InfoOf(const AnimatorPlayback& pb, const AnimatorPlayback::Play& p) {
    AnimatorStateInfo info;
    // No state gives the default info, with an empty name.
    if (p.state < 0) return info;
    const AnimatorState& s = pb.controller->states[static_cast<size_t>(p.state)];
    const double len = pb.Length(p.state), rate = pb.EffectiveSpeed(p.state);
    info.name = s.name;
    // With a length of 2 and a time of 3 this is 1.5: halfway through the second pass.
    info.normalizedTime = static_cast<float>(p.time / len);
    // A length of 2 at rate 2 is reported as 1 second. At rate 0 the plain length is given, which
    // avoids dividing by zero.
    info.length = static_cast<float>(rate > 0 ? len / rate : len);
    info.speed = static_cast<float>(rate);
    info.loop = s.loop();
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    return playback_ ? InfoOf(*playback_, playback_->current) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int) const {
    // Outside a cross-fade the result is a default info, for which IsName is false whatever the
    // name.
    return playback_ && playback_->inTransition ? InfoOf(*playback_, playback_->next)
                                                : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int) const {
    return playback_ && playback_->inTransition;
}

}  // namespace zem
