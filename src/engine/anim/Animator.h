// The animator component: plays a controller on its object and the object's descendants.
// One engine system on FramePhase::Animation (after Update and sequences, before LateUpdate)
// advances every active, enabled animator by its frame time times `speed`, takes
// transitions, writes the pose and then calls the clip events that were passed.
#pragma once

#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace zem {

class AnimatorPlayback;

enum class AnimatorUpdateMode { Normal, UnscaledTime };

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;  // 1 per pass; keeps growing past 1 (also when not looping)
    float length = 0;          // seconds one pass takes at the state's speed
    float speed = 0;
    bool loop = false;
    // The state's name, also as "Base Layer.<name>".
    bool IsName(std::string_view stateName) const;
};

class Animator final : public Component {
    ZEM_COMPONENT(Animator)
  public:
    // Play's default: restart the state unless it is already playing.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    Animator();
    // Copies the settings, the controller and the parameter values; playback starts afresh.
    Animator(const Animator& other);
    ~Animator() override;
    bool receivesUpdates() const override { return false; }

    float speed = 1.0f;  // multiplies the frame time; below 0 counts as 0
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    // Otherwise disabling (or deactivating) resets parameters and state.
    bool keepAnimatorStateOnDisable = false;

    const std::shared_ptr<const AnimatorController>& runtimeController() const {
        return controller_;
    }
    void SetRuntimeController(std::shared_ptr<const AnimatorController> controller);
    void SetRuntimeController(std::nullptr_t) {
        SetRuntimeController(std::shared_ptr<const AnimatorController>());
    }
    // Loads the controller asset through AnimationLibrary; false (and no controller) if it is
    // missing or refused.
    bool SetRuntimeController(std::string_view assetName);

    // Parameters by name. An unknown name or a wrong type is ignored with a log line.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    // Jumps to a state (no cross-fade). With kKeepTime a state already playing carries on.
    void Play(std::string_view stateName, float normalizedTime = kKeepTime);
    void Play(std::string_view stateName, int layer, float normalizedTime);
    bool HasState(std::string_view stateName) const;
    // During a cross-fade the current state is the one being left.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;

    // One step by hand (tools, tests): advances by `deltaTime` seconds, which `speed` scales.
    void Evaluate(float deltaTime);
    // Finds the animated objects again and takes their present values as the rest values.
    void Rebind();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The animation system: called once per frame for every registered animator.
    static void UpdateAll();

  private:
    void Tick(float deltaTime, bool advance);
    void DispatchEvents(const std::shared_ptr<AnimatorPlayback>& pb);
    // The parameter's index, or -1 (logged) when missing or of another type; GetBool also reads
    // triggers.
    int Param(std::string_view name, AnimatorControllerParameterType type, const char* what,
              bool orTrigger = false) const;
    void LogOnce(const std::string& key, const std::string& line) const;

    std::shared_ptr<const AnimatorController> controller_;
    // Shared so that a frame in progress keeps its playback if an event swaps the controller.
    std::shared_ptr<AnimatorPlayback> playback_;
    mutable std::set<std::string> logged_;
    bool registered_ = false;
};

}  // namespace zem
