// The running state of one animator (private to the module): parameter values, the playing
// state and cross-fade, the resolved targets of the controller's bindings, and the events a
// frame's advance passed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Animatable.h"
#include "engine/core/Object.h"

namespace zem {

class Transform;
class Component;

class AnimatorPlayback {
  public:
    struct ParamValue {
        float f = 0;
        int i = 0;
        bool b = false;  // bools and triggers
    };
    // One state being played: unwrapped time in clip seconds. `fresh` until time first moves,
    // so that an event or exit point at the very start time is still ahead.
    struct Play {
        int state = -1;
        double time = 0;
        bool fresh = true;
    };
    struct FiredEvent {
        double at;  // seconds into this frame's advance, for ordering
        const AnimationEvent* event;
    };

    explicit AnimatorPlayback(std::shared_ptr<const AnimatorController> controller);

    const std::shared_ptr<const AnimatorController> controller;
    std::vector<ParamValue> params;
    Play current, next;
    bool inTransition = false;
    double transitionElapsed = 0, transitionDuration = 0;
    std::vector<FiredEvent> fired;

    void ResetParameters();
    void ResetState();  // the default state from its start, no cross-fade

    // Moves time on by `dt` animator seconds: takes transitions, appends passed events.
    void Advance(double dt);
    void PlayState(int state, double normalizedTime);
    double EffectiveSpeed(int state) const;
    double Length(int state) const;

    // Resolves targets under `root` (again for any that went missing) and keeps the value
    // each had when first found, which states that do not animate it go back to.
    void Bind(Transform& root, const std::string& ownerName);
    void Unbind();
    // Evaluates the playing state(s), cross-fading if needed, and writes the result.
    void WritePose();

  private:
    struct Target {
        Handle<Transform> transform;
        Handle<Component> colorOwner;
        ColorAnimatable* color = nullptr;
        bool haveDefault = false;
        bool warned = false;
    };
    std::vector<Target> targets_;
    std::vector<float> defaults_, poseA_, poseB_;  // 4 floats per binding

    bool ConditionsHold(const AnimatorStateTransition& t) const;
    // Seconds of advance until `t` may be taken from the current state, or < 0 if not within
    // `within` seconds.
    double TimeUntil(const AnimatorStateTransition& t, double within) const;
    void StartTransition(const AnimatorStateTransition& t);
    void AdvancePlay(Play& p, double dt, double frameOffset);
    void EvaluateState(const Play& p, float* pose) const;
    void ReadValue(size_t binding, float* out) const;
    void WriteValue(size_t binding, const float* value);
};

}  // namespace zem
