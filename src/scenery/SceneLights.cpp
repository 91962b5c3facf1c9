/*
 * Writes light settings once at start; the ambient colour is global, so the last component to
 * start decides it.
 */
#include "scenery/SceneLights.h"

#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"

namespace zem {

void AmbientLightController::Start() {
    RenderSettings::ambientLight = ambientColor;
}

void LightInitControl::Start() {
    // These fixed values replace the position, rotation and intensity that the creator of the
    // object gave it.
    transform().SetPosition({0, 3, 0});
    transform().SetEulerAngles({51, 50, 30});
    RenderSettings::ambientLight = ambientColor;
    if (auto* light = GetComponent<Light>()) light->intensity = 1.35f;
    // A light without children gets everything but this step.
    if (transform().childCount() > 0) {
        Transform* child = transform().GetChild(0);
        child->SetLocalPosition({-0.05f, -3.35f, -2.41f});
        child->SetLocalEulerAngles({-34.527f, 401.337f, 131.339f});
    }
}

}  // namespace zem
