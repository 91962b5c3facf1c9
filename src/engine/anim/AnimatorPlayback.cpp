/*
 * Plays one animator: it moves the state machine through a frame's time and turns the playing
 * states into values on scene objects. Advance cuts the time step at each transition point, moves
 * the current and next plays along and appends the clip events they pass to the fired list.
 * WritePose then samples the clips over the stored defaults, blends two poses during a cross-fade
 * and writes the differences. Bind has to run before WritePose, because a binding without a
 * resolved target and a captured default is skipped. Both halves share the two plays and the
 * transition timers.
 */
#include "engine/anim/AnimatorPlayback.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace zem {

namespace {
// Times meet within a microsecond: the frame whose accumulated time reaches an event or exit
// point takes it even when float sums land a hair short.
constexpr double kEps = 1e-6;
// A frame takes at most this many transitions; the rest of its time plays the last state.
constexpr int kMaxTransitionsPerFrame = 32;
// A fixed width for every property, so binding i starts at i * 4 in the pose arrays and no offset
// table is needed. Properties with fewer channels leave the rest of their slot unused.
constexpr size_t kStride = 4;

// The first of c, c + period, c + 2 period ... not yet passed at t0 (with period 0: c or none).
double NextCrossing(double c, double period, double t0, bool fresh) {
    // The tolerance changes sides: a fresh play still has a point at its own start time ahead of
    // it, while a play that has moved counts the same point as taken, since the previous step
    // reached it.
    auto passed = [&](double x) { return fresh ? x < t0 - kEps : x <= t0 + kEps; };
    if (!passed(c)) return c;
    // A period of 0 has no later pass, and infinity makes TimeUntil's window test fail.
    if (period <= 0) return std::numeric_limits<double>::infinity();
    // Jumps to the pass around t0 rather than stepping from c. With c = 0.5, period 2 and t0 = 5,
    // k is 2 and x is 4.5; that is passed, so one step gives 6.5.
    double k = std::floor((t0 - c) / period);
    double x = c + k * period;
    while (passed(x)) x += period;
    return x;
}
}  // namespace

// Targets stay unresolved until Bind. A null controller leaves current.state at -1 and the arrays
// empty; Advance, Bind and WritePose then return at once.
AnimatorPlayback::AnimatorPlayback(std::shared_ptr<const AnimatorController> c)
    : controller(std::move(c)) {
    if (!controller) return;
    // ResetParameters walks params, so the resize has to come first.
    params.resize(controller->parameters.size());
    ResetParameters();
    ResetState();
    // The arrays are sized once, from the bindings present at this moment, so the controller's
    // bindings must be built before a playback is created.
    const size_t n = controller->bindings.size();
    targets_.resize(n);
    defaults_.assign(n * kStride, 0.0f);
    poseA_.assign(n * kStride, 0.0f);
    poseB_.assign(n * kStride, 0.0f);
}

void AnimatorPlayback::ResetParameters() {
    for (size_t i = 0; i < params.size(); ++i) {
        const AnimatorControllerParameter& p = controller->parameters[i];
        // Triggers start unset whatever their defaultBool says; that default counts for Bool
        // parameters alone.
        params[i] = {p.defaultFloat, p.defaultInt,
                     p.type == AnimatorControllerParameterType::Bool && p.defaultBool};
    }
}

// Leaves params and the fired list alone. A controller without states gets state -1, which Advance
// and WritePose treat as nothing to play.
void AnimatorPlayback::ResetState() {
    current = {controller->states.empty() ? -1 : controller->defaultState, 0.0, true};
    next = {};
    inTransition = false;
    transitionElapsed = transitionDuration = 0;
}

// The index is not checked, so callers must pass an existing state and not the -1 of an idle play.
double AnimatorPlayback::Length(int state) const {
    return controller->states[static_cast<size_t>(state)].length();
}

// Reads the parameter at the time of the call, so a change takes effect at the next step. Speed 2
// with a parameter of 0.5 plays at 1; a negative product becomes 0, which freezes the state.
double AnimatorPlayback::EffectiveSpeed(int state) const {
    const AnimatorState& s = controller->states[static_cast<size_t>(state)];
    double speed = s.speed;
    if (s.speedParameter >= 0) speed *= params[static_cast<size_t>(s.speedParameter)].f;
    return speed > 0 ? speed : 0.0;  // states do not play backwards
}

// Cuts straight to a state and drops a running cross-fade. A normalizedTime of 0.25 in a 4 s state
// starts at 1 s, and because the play is fresh, an event at exactly 1 s still fires. The
// transition timers may stay stale, as they are read only while inTransition is set.
void AnimatorPlayback::PlayState(int state, double normalizedTime) {
    current = {state, normalizedTime * Length(state), true};
    next = {};
    inTransition = false;
}

// ---------------------------------------------------------------- state machine

bool AnimatorPlayback::ConditionsHold(const AnimatorStateTransition& t) const {
    // All conditions must hold, so an empty list passes and leaves the decision to the exit time.
    for (const AnimatorCondition& c : t.conditions) {
        const ParamValue& v = params[static_cast<size_t>(c.parameter)];
        const bool isFloat = controller->parameters[static_cast<size_t>(c.parameter)].type ==
                             AnimatorControllerParameterType::Float;
        const double x = isFloat ? v.f : v.i;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = v.b;
                break;
            case AnimatorConditionMode::IfNot:
                ok = !v.b;
                break;
            case AnimatorConditionMode::Greater:
                ok = x > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = x < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                // Equals and NotEqual look at the int value, with the threshold cut toward zero:
                // 2.9 compares as 2.
                ok = v.i == static_cast<int>(c.threshold);
                break;
            case AnimatorConditionMode::NotEqual:
                ok = v.i != static_cast<int>(c.threshold);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Conditions are tested with the parameters as they are now, while the exit point is searched
// ahead through the coming `within` seconds.
double AnimatorPlayback::TimeUntil(const AnimatorStateTransition& t, double within) const {
    if (!ConditionsHold(t)) return -1;
    if (!t.hasExitTime) return 0;
    const double rate = EffectiveSpeed(current.state);
    const double len = Length(current.state);
    double c;
    // For a 2 s state at time 2, an exitTime of 0.75 gives points at 1.5, 3.5 and 5.5, so c is
    // 3.5; an exitTime of 1.5 gives 3.
    if (t.exitTime < 1.0f) {
        // Below 1 the exit point comes round every pass; a condition that comes true after it
        // waits for the next pass.
        c = NextCrossing(t.exitTime * len, len, current.time, current.fresh);
    } else {
        // From 1 on the way stays open once the point is reached (a held last pose waits for
        // its condition, and a point passed during a cross-fade is not lost).
        c = std::max(t.exitTime * len, current.time);
    }
    // A frozen state can't reach a point ahead of it, so it may leave only if it is already there.
    // This also keeps the zero rate out of the division below.
    if (rate <= 0) return c <= current.time + kEps ? 0 : -1;
    // Converts clip time to animator time: 1 s of clip left at rate 2 is a wait of 0.5 s.
    const double wait = std::max(0.0, (c - current.time) / rate);
    // The tolerance can admit a point a hair past the window, so the wait is capped at `within`
    // and Advance does not step beyond its remaining time.
    return c <= current.time + within * rate + kEps ? std::min(wait, within) : -1;
}

// Advance calls this outside a cross-fade, so next is free to be overwritten.
void AnimatorPlayback::StartTransition(const AnimatorStateTransition& t) {
    for (const AnimatorCondition& c : t.conditions)
        if (controller->parameters[static_cast<size_t>(c.parameter)].type ==
            AnimatorControllerParameterType::Trigger)
            params[static_cast<size_t>(c.parameter)].b = false;  // taken triggers are used up
    next = {t.destination, t.offset * Length(t.destination), true};
    // Without a duration the destination takes over at once. A cross-fade therefore has a positive
    // duration, which WritePose divides by.
    if (t.duration <= 0) {
        current = next;
        next = {};
        inTransition = false;
        return;
    }
    inTransition = true;
    transitionElapsed = 0;
    transitionDuration = t.duration;
}

void AnimatorPlayback::AdvancePlay(Play& p, double dt, double frameOffset) {
    // Returning early keeps the play fresh, here and for a zero rate below, so an event at its
    // start time stays pending until time really moves.
    if (dt <= 0 || p.state < 0) return;
    const double rate = EffectiveSpeed(p.state);
    if (rate <= 0) return;
    const double t0 = p.time, t1 = t0 + dt * rate;
    const AnimatorState& s = controller->states[static_cast<size_t>(p.state)];
    if (s.clip && !s.clip->events.empty()) {
        // The window leaves out its start and includes its end, so an event exactly at t1 fires
        // now and not again next step, when t1 has become t0. A fresh play includes its start too.
        auto inWindow = [&](double c) {
            return (p.fresh ? c >= t0 - kEps : c > t0 + kEps) && c <= t1 + kEps;
        };
        // The time pushed is in seconds since Advance began, so events of different states can be
        // ordered. The pointer leads into the clip's event list, which the controller keeps alive.
        auto push = [&](double c, const AnimationEvent& e) {
            fired.push_back({frameOffset + std::max(0.0, (c - t0) / rate), &e});
        };
        if (!s.clip->loop) {
            for (const AnimationEvent& e : s.clip->events)
                if (inWindow(e.time)) push(e.time, e);
        } else {
            // Pass by pass, so that one pass's end comes before the next one's start.
            const double len = s.clip->length;
            // One extra pass on each side covers rounding and events placed at the clip's very
            // end. With length 2, t0 = 3.5 and t1 = 4.5, passes 0 to 3 are tried; an event at time
            // 2 fires through pass 1, at 4.
            const double first = std::max(0.0, std::floor((t0 - kEps) / len) - 1);
            const double last = std::floor((t1 + kEps) / len) + 1;
            for (double k = first; k <= last; ++k)
                for (const AnimationEvent& e : s.clip->events) {
                    const double c = e.time + k * len;
                    if (inWindow(c)) push(c, e);
                }
        }
    }
    // Time is not wrapped at the clip's end. The pass search above and the exit points in
    // TimeUntil depend on the running total.
    p.time = t1;
    p.fresh = false;
}

// Spends dt piece by piece: finish a cross-fade, look for the earliest transition, play up to it,
// repeat. A negative dt counts as 0, and a step of 0 can still take a transition that is due now.
void AnimatorPlayback::Advance(double dt) {
    if (!controller || current.state < 0) return;
    const size_t firstFired = fired.size();
    double remaining = std::max(0.0, dt), offset = 0;
    // A transition began at this instant: no second one before time moves on.
    bool justStarted = false;
    int taken = 0;
    while (true) {
        if (inTransition) {
            // No transition is considered during a cross-fade. If 0.1 s of it is left in a 0.25 s
            // frame, both states play 0.1 s and the other 0.15 s goes to the destination.
            const double step = std::min(remaining, transitionDuration - transitionElapsed);
            AdvancePlay(current, step, offset);
            AdvancePlay(next, step, offset);
            transitionElapsed += step;
            remaining -= step;
            offset += step;
            if (step > 0) justStarted = false;
            if (transitionElapsed < transitionDuration - kEps) break;
            // next has been playing during the fade, so the destination goes on from its current
            // time, not from its start.
            current = next;
            next = {};
            inTransition = false;
            continue;
        }
        const AnimatorStateTransition* best = nullptr;
        double bestAt = 0;
        // Past the limit no candidate is looked for, so best stays null and the loop ends below.
        if (taken < kMaxTransitionsPerFrame) {
            auto consider = [&](const AnimatorStateTransition& t, bool any) {
                // Without this, an any-state transition whose bool stays true would restart its
                // destination again and again.
                if (any && !t.canTransitionToSelf && t.destination == current.state) return;
                const double at = TimeUntil(t, remaining);
                // Ignoring zero waits just after a transition stops states with open conditions
                // from chaining, or circling, within one instant. A wait above 0 is still
                // accepted.
                if (at < 0 || (justStarted && at <= 0)) return;
                // The earliest wins, and a tie keeps the one seen first: any-state transitions
                // before the state's own, each in list order.
                if (!best || at < bestAt) {
                    best = &t;
                    bestAt = at;
                }
            };
            for (const AnimatorStateTransition& t : controller->anyStateTransitions)
                consider(t, true);
            for (const AnimatorStateTransition& t :
                 controller->states[static_cast<size_t>(current.state)].transitions)
                consider(t, false);
        }
        if (!best) {
            AdvancePlay(current, remaining, offset);
            break;
        }
        // The old state must play up to the transition point before StartTransition replaces it,
        // or its events in that stretch would be lost.
        AdvancePlay(current, bestAt, offset);
        remaining = std::max(0.0, remaining - bestAt);
        offset += bestAt;
        StartTransition(*best);
        justStarted = true;
        ++taken;
    }
    // During a cross-fade one state's events are appended after the other's, so times can run
    // backwards. Equal times keep their append order, and entries from before this call are not
    // touched.
    std::stable_sort(fired.begin() + static_cast<std::ptrdiff_t>(firstFired), fired.end(),
                     [](const FiredEvent& a, const FiredEvent& b) { return a.at < b.at; });
}

// ---------------------------------------------------------------- pose

void AnimatorPlayback::Unbind() {
    // Also clears haveDefault and the warned flag, so the next Bind captures new defaults and may
    // log again.
    for (Target& t : targets_) t = Target{};
}

// Can be called repeatedly: resolved targets are kept and the others are tried again. A target
// found anew keeps the default captured the first time.
void AnimatorPlayback::Bind(Transform& root, const std::string& ownerName) {
    if (!controller) return;
    for (size_t i = 0; i < targets_.size(); ++i) {
        Target& t = targets_[i];
        const AnimatorBinding& b = controller->bindings[i];
        if (!t.transform) {
            Transform* found = b.path.empty() ? &root : root.Find(b.path);
            if (!found) {
                // Logged once per target until Unbind, since Bind may retry the same path many
                // times.
                if (!t.warned) {
                    t.warned = true;
                    Log::Write("Animator on '" + ownerName + "': no object at path '" + b.path +
                               "' for its " + PropertyName(b.property) + " curves");
                }
                continue;
            }
            t.transform = found;
            // The colour component belonged to the previous object and must be looked up again on
            // this one.
            t.colorOwner.reset();
            t.color = nullptr;
        }
        // The first component that implements ColorAnimatable is used. colorOwner tells whether it
        // still exists; color is a plain pointer to the same object and may be followed only while
        // colorOwner holds.
        if (b.property == AnimatedProperty::Color && !t.colorOwner) {
            t.color = nullptr;
            for (const auto& c : t.transform->gameObject()->components())
                if (auto* ca = dynamic_cast<ColorAnimatable*>(c.get())) {
                    t.colorOwner = c.get();
                    t.color = ca;
                    break;
                }
            if (!t.color) {
                if (!t.warned) {
                    t.warned = true;
                    Log::Write("Animator on '" + ownerName + "': '" +
                               t.transform->gameObject()->name + "' has no colour to animate");
                }
                // Skips the default, because ReadValue follows t.color for a colour binding.
                continue;
            }
        }
        if (!t.haveDefault) {
            ReadValue(i, &defaults_[i * kStride]);
            t.haveDefault = true;
        }
    }
}

// The target must be resolved, with its colour component for a Color binding. Slots the property
// has no use for become 0.
void AnimatorPlayback::ReadValue(size_t i, float* out) const {
    const Target& t = targets_[i];
    Transform* tr = t.transform.get();
    switch (controller->bindings[i].property) {
        case AnimatedProperty::Position: {
            Vector3 v = tr->localPosition();
            out[0] = v.x, out[1] = v.y, out[2] = v.z, out[3] = 0;
            break;
        }
        case AnimatedProperty::Scale: {
            Vector3 v = tr->localScale();
            out[0] = v.x, out[1] = v.y, out[2] = v.z, out[3] = 0;
            break;
        }
        case AnimatedProperty::Rotation: {
            Quaternion q = tr->localRotation();
            out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
            break;
        }
        case AnimatedProperty::Active:
            out[0] = tr->gameObject()->activeSelf() ? 1.0f : 0.0f;
            out[1] = out[2] = out[3] = 0;
            break;
        case AnimatedProperty::Color: {
            Color c = t.color->GetAnimatedColor();
            out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
            break;
        }
    }
}

void AnimatorPlayback::EvaluateState(const Play& p, float* pose) const {
    // Starting from the defaults sends each property or channel this state does not animate back
    // to its first value. A state without a clip is the defaults alone.
    std::copy(defaults_.begin(), defaults_.end(), pose);
    const AnimatorState& s = controller->states[static_cast<size_t>(p.state)];
    // A controller assembled by code must have had BuildBindings called.
    if (!s.clip || s.curveBindings.size() != s.clip->curves.size()) return;
    const float ct = s.clip->ClipTime(p.time);
    for (size_t ci = 0; ci < s.clip->curves.size(); ++ci) {
        const AnimationCurve& c = s.clip->curves[ci];
        float v[4];
        c.Sample(ct, v);
        // Several curves can share one slot, such as position.x and position.y, each filling its
        // own channels.
        float* dst = pose + static_cast<size_t>(s.curveBindings[ci]) * kStride;
        if (c.property == AnimatedProperty::Rotation) {
            Quaternion q = c.eulerKeys ? Quaternion::Euler(v[0], v[1], v[2])
                                       : Quaternion(v[0], v[1], v[2], v[3]).normalized();
            dst[0] = q.x, dst[1] = q.y, dst[2] = q.z, dst[3] = q.w;
            continue;
        }
        // Samples are packed, so they are spread over the mask's bits: a curve with mask 0x2 puts
        // v[0] into dst[1], and an rgb curve leaves alpha at its default.
        int k = 0;
        for (int ch = 0; ch < 4; ++ch)
            if (c.channelMask & (1u << ch)) dst[ch] = v[k++];
    }
}

void AnimatorPlayback::WritePose() {
    if (!controller || current.state < 0 || targets_.empty()) return;
    EvaluateState(current, poseA_.data());
    if (inTransition && next.state >= 0) {
        EvaluateState(next, poseB_.data());
        // With 0.1 s of a 0.4 s fade elapsed, w is 0.25, a quarter of the way to the next state.
        const float w =
            static_cast<float>(std::clamp(transitionElapsed / transitionDuration, 0.0, 1.0));
        for (size_t i = 0; i < targets_.size(); ++i) {
            // The blend is done in place, so poseA_ holds the final pose with or without a
            // cross-fade.
            float* a = &poseA_[i * kStride];
            const float* b = &poseB_[i * kStride];
            switch (controller->bindings[i].property) {
                case AnimatedProperty::Rotation: {
                    const float dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
                    // A quaternion and its negative are the same rotation; flipping b when the dot
                    // product is negative keeps the blend from taking the long arc.
                    const float sb = dot < 0 ? -1.0f : 1.0f;  // the short way round
                    for (int c = 0; c < 4; ++c) a[c] += (sb * b[c] - a[c]) * w;
                    // A straight blend of two unit quaternions is shorter than 1, so it is brought
                    // back to unit length.
                    Quaternion q = Quaternion(a[0], a[1], a[2], a[3]).normalized();
                    a[0] = q.x, a[1] = q.y, a[2] = q.z, a[3] = q.w;
                    break;
                }
                case AnimatedProperty::Active:
                    // On and off can't be mixed, so the switch comes halfway through the fade.
                    if (w >= 0.5f) a[0] = b[0];
                    break;
                default:
                    for (int c = 0; c < 4; ++c) a[c] += (b[c] - a[c]) * w;
            }
        }
    }
    for (size_t i = 0; i < targets_.size(); ++i)
        if (targets_[i].transform && targets_[i].haveDefault) WriteValue(i, &poseA_[i * kStride]);
}

void AnimatorPlayback::WriteValue(size_t i, const float* v) {
    Target& t = targets_[i];
    Transform* tr = t.transform.get();
    const AnimatorBinding& b = controller->bindings[i];
    const uint8_t mask = b.channelMask;
    // Writes only what changed: an unchanged transform must not wake physics and watchers.
    auto merge3 = [&](Vector3 cur) {
        // Channels outside the mask keep what the object has now, not the stored default, so other
        // code can drive them.
        Vector3 out = cur;
        for (int c = 0; c < 3; ++c)
            if (mask & (1u << c)) out[c] = v[c];
        return out;
    };
    auto same3 = [](Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    switch (b.property) {
        case AnimatedProperty::Position: {
            Vector3 cur = tr->localPosition(), out = merge3(cur);
            if (!same3(cur, out)) tr->SetLocalPosition(out);
            break;
        }
        case AnimatedProperty::Scale: {
            Vector3 cur = tr->localScale(), out = merge3(cur);
            if (!same3(cur, out)) tr->SetLocalScale(out);
            break;
        }
        case AnimatedProperty::Rotation: {
            const Quaternion q(v[0], v[1], v[2], v[3]);  // unit already
            // Compare with what the transform would store (it normalises).
            Quaternion stored = q.normalized(), cur = tr->localRotation();
            if (stored.x != cur.x || stored.y != cur.y || stored.z != cur.z || stored.w != cur.w)
                tr->SetLocalRotation(q);
            break;
        }
        case AnimatedProperty::Active: {
            const bool on = v[0] >= 0.5f;
            GameObject* go = tr->gameObject();
            if (go->activeSelf() != on) go->SetActive(on);
            break;
        }
        case AnimatedProperty::Color: {
            // The component may have gone since Bind, and t.color must not be followed then.
            if (!t.colorOwner) break;
            Color cur = t.color->GetAnimatedColor(), out = cur;
            float* ch[4] = {&out.r, &out.g, &out.b, &out.a};
            for (int c = 0; c < 4; ++c)
                if (mask & (1u << c)) *ch[c] = v[c];
            if (std::memcmp(&cur, &out, sizeof(Color)) != 0) t.color->SetAnimatedColor(out);
            break;
        }
    }
}

}  // namespace zem
