// An animation clip: keyed curves on an object and its descendants, plus events at set times.
// Clips are loaded from text assets (see docs/animation-format.md) and shared read-only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace zem {

// What a curve drives on its target object.
enum class AnimatedProperty : uint8_t {
    Position,  // local position, channels x y z
    Rotation,  // local rotation, sampled as a quaternion (keys in Euler degrees or x y z w)
    Scale,     // local scale, channels x y z
    Active,    // the object's active flag, one channel (>= 0.5 is active)
    Color,     // the first ColorAnimatable component, channels r g b a
};

// Number of value channels the property has (rotation: the four quaternion components).
int PropertyChannelCount(AnimatedProperty p);
const char* PropertyName(AnimatedProperty p);

enum class CurveInterpolation : uint8_t {
    Linear,
    Constant,  // holds each key's value until the next key
    Smooth,    // cubic through the keys; flat at the ends and at turning points
};

struct AnimationCurve {
    std::string path;  // "" is the animated object itself, else "Child/Grandchild"
    AnimatedProperty property = AnimatedProperty::Position;
    // Rotation keys in Euler degrees (3 values) instead of quaternions (4 values).
    bool eulerKeys = false;
    // Which channels of the property this curve writes (bit i = channel i).
    uint8_t channelMask = 0;
    int valuesPerKey = 0;
    CurveInterpolation interpolation = CurveInterpolation::Linear;
    std::vector<float> times;     // strictly increasing
    std::vector<float> values;    // times.size() * valuesPerKey
    std::vector<float> tangents;  // slopes per value (smooth curves only)
    int line = 0;                 // where the curve starts in its file, for messages

    // Values at `t` (clip seconds), one per key value; outside the keys the end values hold.
    void Sample(float t, float* out) const;
    // Fills `tangents` for smooth curves; loaders call it once the keys are in.
    void Prepare();
};

enum class EventArgument : uint8_t { None, Float, Int, String };

// A call by name on the animator's object at a clip time.
struct AnimationEvent {
    float time = 0;
    std::string functionName;
    EventArgument argument = EventArgument::None;
    float floatParameter = 0;
    int intParameter = 0;
    std::string stringParameter;  // for a number argument, its text as written
    int line = 0;
};

class AnimationClip {
  public:
    std::string name;
    float length = 1.0f;  // seconds, > 0
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;  // sorted by time

    // Maps an unwrapped play time to clip time: wrapped when looping, held at the ends if not.
    float ClipTime(double playTime) const;
};

}  // namespace zem
