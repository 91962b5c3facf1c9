// Scene-wide lighting and fog. Scene builders set what they need; Reset() restores the
// defaults (tests, and a scene that wants a clean slate).
#pragma once

#include "engine/core/Math.h"

namespace zem {

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettings {
    // Ambient light; the renderer brightens it a little towards the sky and darkens it towards
    // the ground (a soft hemispheric fill) unless ambientHemisphere is 0.
    static inline Color ambientLight{0.42f, 0.45f, 0.52f, 1.0f};
    static inline float ambientHemisphere = 0.25f;
    static inline bool fog = false;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline float fogDensity = 0.01f;
    static inline float fogStartDistance = 0.0f;
    static inline float fogEndDistance = 300.0f;
    // Shadows are cast by what lies within this distance of the camera's view.
    static inline float shadowDistance = 60.0f;

    static void Reset();
};

}  // namespace zem
