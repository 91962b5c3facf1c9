// Frame and game time. The engine writes these; game code reads them (and may set
// timeScale, fixedDeltaTime and targetFrameRate).
#pragma once

namespace zem {

struct Time {
    static inline float deltaTime = 0.0f;  // scaled; fixedDeltaTime inside FixedUpdate
    static inline float unscaledDeltaTime = 0.0f;
    static inline float time = 0.0f;  // scaled time since start
    static inline float unscaledTime = 0.0f;
    static inline float fixedDeltaTime = 0.02f;
    static inline float fixedTime = 0.0f;
    static inline float realtimeSinceStartup = 0.0f;
    static inline float timeScale = 1.0f;
    static inline float maximumDeltaTime = 1.0f / 3.0f;
    static inline int frameCount = 0;
    static inline int targetFrameRate = -1;
    static inline bool inFixedTimeStep = false;
};

}  // namespace zem
