/*
 * Keeps one list of enabled lights and one of enabled post-process volumes, and picks from each
 * the one that counts. OnEnable adds an object, OnDisable and the destructor remove it, so the raw
 * pointers in the lists never outlive their objects. The lists own nothing and keep the order of
 * enabling, which settles ties.
 */
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Light.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSettings.h"

namespace zem {
namespace {
std::vector<Light*>& Lights() {
    static std::vector<Light*> v;
    return v;
}
std::vector<PostProcessVolume*>& Volumes() {
    static std::vector<PostProcessVolume*> v;
    return v;
}
template <class T>
void AddOnce(std::vector<T*>& v, T* x) {
    if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}
}  // namespace

Light::~Light() {
    std::erase(Lights(), this);
}
void Light::OnEnable() {
    AddOnce(Lights(), this);
}
void Light::OnDisable() {
    std::erase(Lights(), this);
}
const std::vector<Light*>& Light::allEnabled() {
    return Lights();
}
Vector3 Light::direction() const {
    return transform().forward();
}
Light* Light::main() {
    Light* best = nullptr;
    // Only a strictly brighter light replaces the best so far: with intensities 1, 2, 2 the second
    // light wins, not the third.
    for (Light* l : Lights())
        if (l->type == LightType::Directional && (!best || l->intensity > best->intensity))
            best = l;
    return best;
}

PostProcessVolume::~PostProcessVolume() {
    std::erase(Volumes(), this);
}
void PostProcessVolume::OnEnable() {
    AddOnce(Volumes(), this);
}
void PostProcessVolume::OnDisable() {
    std::erase(Volumes(), this);
}
PostProcessVolume* PostProcessVolume::active() {
    PostProcessVolume* best = nullptr;
    // Volumes with no weight are passed over whatever their priority; equal priorities go to the
    // one enabled first.
    for (PostProcessVolume* v : Volumes())
        if (v->weight > 0 && (!best || v->priority > best->priority)) best = v;
    return best;
}

void RenderSettings::Reset() {
    ambientLight = {0.42f, 0.45f, 0.52f, 1.0f};
    ambientHemisphere = 0.25f;
    fog = false;
    fogColor = {0.5f, 0.5f, 0.5f, 1.0f};
    fogMode = FogMode::ExponentialSquared;
    fogDensity = 0.01f;
    fogStartDistance = 0.0f;
    fogEndDistance = 300.0f;
    shadowDistance = 60.0f;
}

}  // namespace zem
