// A controller: parameters, states playing clips, and the transitions between them.
// Loaded from a text asset (see docs/animation-format.md), shared read-only by animators.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace zem {

enum class AnimatorControllerParameterType : uint8_t { Float, Int, Bool, Trigger };
const char* ParameterTypeName(AnimatorControllerParameterType t);

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Bool;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode : uint8_t {
    If,        // bool is true / trigger is set
    IfNot,     // bool is false
    Greater,   // float or int
    Less,      // float or int
    Equals,    // int
    NotEqual,  // int
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int parameter = -1;  // index into the controller's parameters
    float threshold = 0;
};

struct AnimatorStateTransition {
    int destination = -1;  // state index
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalized time of the source state
    float duration = 0.0f;  // cross-fade, seconds
    float offset = 0.0f;    // normalized start time in the destination
    // Any-state transitions only: may restart the state that is already playing.
    bool canTransitionToSelf = false;
    int line = 0;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // may be empty: the state then lasts 1 s
    float speed = 1.0f;
    int speedParameter = -1;  // float parameter multiplying `speed`, or -1
    std::vector<AnimatorStateTransition> transitions;
    // For each curve of the clip, the controller binding it writes.
    std::vector<int> curveBindings;
    int line = 0;

    float length() const { return clip ? clip->length : 1.0f; }
    bool loop() const { return clip && clip->loop; }
};

// One animated property of one object under the animator (the union of all clips' curves).
struct AnimatorBinding {
    std::string path;
    AnimatedProperty property = AnimatedProperty::Position;
    uint8_t channelMask = 0;  // channels some clip writes; the others stay free for code
};

class AnimatorController {
  public:
    std::string name;
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> anyStateTransitions;
    int defaultState = 0;
    std::vector<AnimatorBinding> bindings;

    int FindState(std::string_view stateName) const;  // -1 when missing
    int FindParameter(std::string_view paramName) const;

    // Fills `bindings` and every state's `curveBindings` from the states' clips.
    void BuildBindings();
};

}  // namespace zem
