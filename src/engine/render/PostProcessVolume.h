// A global post-processing volume: bloom, vignette and a colour shift, applied while the
// component is enabled (the game pulses it by enabling and disabling it). With several
// enabled, the highest priority wins; `weight` fades its effect.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace zem {

class PostProcessVolume final : public Component {
    ZEM_COMPONENT(PostProcessVolume)
  public:
    PostProcessVolume() = default;
    PostProcessVolume(const PostProcessVolume&) = default;
    ~PostProcessVolume() override;
    bool receivesUpdates() const override { return false; }

    float weight = 1.0f;  // 0..1
    float priority = 0.0f;

    float bloomIntensity = 0.8f;  // 0: off
    float bloomThreshold = 0.7f;  // brightness where glow starts (0..1)
    float vignetteIntensity = 0.45f;
    Color vignetteColor{0.10f, 0.05f, 0.20f, 1.0f};
    Color colorFilter{1.0f, 0.96f, 0.90f, 1.0f};  // multiplies the image
    float saturation = 1.15f;                     // 1: unchanged

    // The volume that applies now (highest priority among enabled ones), or nullptr.
    static PostProcessVolume* active();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace zem
