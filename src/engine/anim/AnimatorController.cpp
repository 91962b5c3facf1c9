/*
 * Looks up states and parameters by name and merges the curves of all the states' clips into one
 * binding list. Each state then refers to its curves' targets by index, so states that animate the
 * same property share an entry.
 */
#include "engine/anim/AnimatorController.h"

namespace zem {

const char* ParameterTypeName(AnimatorControllerParameterType t) {
    switch (t) {
        case AnimatorControllerParameterType::Float:
            return "float";
        case AnimatorControllerParameterType::Int:
            return "int";
        case AnimatorControllerParameterType::Bool:
            return "bool";
        case AnimatorControllerParameterType::Trigger:
            return "trigger";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

int AnimatorController::FindState(std::string_view stateName) const {
    // Names must match exactly, and the first of any duplicates wins.
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view paramName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == paramName) return static_cast<int>(i);
    return -1;
}

void AnimatorController::BuildBindings() {
    // Starts from nothing, so it can run again after states or clips change.
    bindings.clear();
    for (AnimatorState& s : states) {
        s.curveBindings.clear();
        if (!s.clip) continue;
        for (const AnimationCurve& c : s.clip->curves) {
            int found = -1;
            for (size_t b = 0; b < bindings.size(); ++b)
                if (bindings[b].path == c.path && bindings[b].property == c.property) {
                    found = static_cast<int>(b);
                    break;
                }
            if (found < 0) {
                found = static_cast<int>(bindings.size());
                bindings.push_back({c.path, c.property, 0});
            }
            // Masks 1 and 2 on one target combine to 3.
            bindings[static_cast<size_t>(found)].channelMask |= c.channelMask;
            // One index per curve, in curve order: curveBindings[k] belongs to clip->curves[k].
            s.curveBindings.push_back(found);
        }
    }
}

}  // namespace zem
