// A directional light ("the sun"): colour, intensity, soft shadows. Its direction is the
// object's forward axis. The renderer lights with the brightest enabled one.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace zem {

enum class LightType { Directional };
enum class LightShadows { None, Hard, Soft };

class Light final : public Component {
    ZEM_COMPONENT(Light)
  public:
    Light() = default;
    Light(const Light&) = default;
    ~Light() override;
    bool receivesUpdates() const override { return false; }

    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.8f;  // 0: no darkening, 1: only ambient in shadow
    float shadowBias = 0.05f;     // world units along the normal

    Vector3 direction() const;  // where the light travels (the object's forward)

    // Enabled lights on active objects, in the order they were enabled.
    static const std::vector<Light*>& allEnabled();
    // The brightest enabled directional light, or nullptr.
    static Light* main();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace zem
