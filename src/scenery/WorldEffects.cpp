/*
 * Runs the effects that keep working after a scene is dressed. WaterWaves::Start stores a rest
 * pose and tinted colours, and Apply computes every later frame from those, so nothing drifts as
 * frames add up. The sky and the fog follow the main camera in LateUpdate, each coping with a
 * missing camera. DressingQuality acts once, in Start.
 */
#include "scenery/WorldEffects.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "scenery/BGGenerator.h"

namespace zem {

float WaterWaves::HeightAt(Vector2 xz, float time) const {
    float h = 0;
    for (const Wave& w : waves) {
        const Vector2 d = w.direction.normalized();
        const float k = 2 * Mathf::PI / std::max(0.01f, w.length);
        // A wave of length 8 along x has k = 0.785; at x = 2 and time 0 the sine is 1, so the
        // point stands at the full height. The heights of all waves add up.
        h += w.height * std::sin(k * (d.x * xz.x + d.y * xz.y - w.speed * time));
    }
    return h;
}

void WaterWaves::Start() {
    GameObject* surface = gameObject();
    if (source) surface = source->gradientPlane();
    auto* filter = surface ? surface->GetComponent<MeshFilter>() : nullptr;
    if (!filter || !filter->sharedMesh) return;
    surface_ = &surface->transform();
    mesh_ = filter->mesh();
    base_ = mesh_->vertices();
    baseColors_ = mesh_->colors();
    // A mesh with no colours, or too few, is filled up with white, so those vertices take the
    // plain tint below.
    baseColors_.resize(base_.size(), Color::white());
    const Vector3 origin = surface_->position();
    for (size_t i = 0; i < base_.size(); ++i) {
        const Vector3 w = base_[i] + origin;
        const float t = Vector2(w.x - centre.x, w.z - centre.z).magnitude() / std::max(1.0f, reach);
        const float a = baseColors_[i].a;
        baseColors_[i] = baseColors_[i] * Color::Lerp(nearColor, farColor, Mathf::Clamp01(t));
        baseColors_[i].a = a;
    }
    // Applied once here so that a surface with `animate` off still gets its shape and shading.
    Apply(Time::time);
}

void WaterWaves::Update() {
    if (!mesh_ || !animate || !surface_) return;
    // Only a drawn surface needs its waves: headless runs (tests, tools) skip the work, which
    // is most of a level's frame there.
    if (!Renderer::Get()) return;
    sinceUpdate_ += Time::deltaTime;
    if (sinceUpdate_ < updateInterval) return;
    // The surplus is dropped, so an interval of 0.05 with frames of 0.02 updates every 0.06
    // seconds. The waves keep their speed all the same, as Apply takes the absolute time.
    sinceUpdate_ = 0;
    Apply(Time::time);
}

void WaterWaves::Apply(float time) {
    // Heights in the surface's own frame; the object's scale is 1 for surfaces.
    const Vector3 origin = surface_->position();
    const Vector2 sun = sunDirection.normalized();
    float top = 0;
    for (const Wave& w : waves) top += w.height;
    std::vector<Vector3>& pos = pos_;
    std::vector<Color>& col = col_;
    pos.assign(base_.begin(), base_.end());
    col.resize(base_.size());
    const float e = 0.25f;
    for (size_t i = 0; i < pos.size(); ++i) {
        const Vector2 at{base_[i].x + origin.x, base_[i].z + origin.z};
        const float h = HeightAt(at, time);
        pos[i].y = base_[i].y + h;
        // The slope towards the sun lightens, away from it darkens.
        const float ahead = HeightAt(at + sun * e, time);
        const float slope = (ahead - h) / e;
        Color c = baseColors_[i] * (1.0f + shading * slope);
        if (top > 0) {
            // `top` is the height where all crests meet. With crestShare 0.25 the tint starts at
            // 75% of it and is full at 100%; at 87.5% crestT is 0.5, a blend of 0.3. crestShare
            // must stay above 0, as it divides.
            const float crestT = Mathf::Clamp01((h / top - (1 - crestShare)) / crestShare);
            c = Color::Lerp(c, crest, crestT * 0.6f);
        }
        c.a = baseColors_[i].a;
        col[i] = c;
    }
    mesh_->SwapVertices(pos);
    mesh_->SwapColors(col);
}

void SkyBackdrop::LateUpdate() {
    auto* r = GetComponent<MeshRenderer>();
    Camera* cam = Camera::main();
    if (!r) return;
    if (!cam) {
        r->SetEnabled(false);
        return;
    }
    const Transform& ct = cam->transform();
    const Vector3 f = ct.forward();
    // The view's top edge points above the horizon: the sky shows.
    const float below = std::asin(std::clamp(-f.y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    const bool shows = cam->orthographic ? f.y > -0.999f : below < cam->fieldOfView * 0.5f + 2;
    r->SetEnabled(shows);
    if (!shows) return;
    // Kept inside the far plane, which would otherwise clip the sky away. The factor 2.2 below,
    // where 2 fills the view exactly, leaves a tenth to spare.
    const float d = std::min(distance, cam->farClipPlane * 0.9f);
    const float h = cam->orthographic
                        ? cam->orthographicSize * 2.2f
                        : 2.2f * d * std::tan(cam->fieldOfView * Mathf::Deg2Rad * 0.5f);
    transform().SetPosition(ct.position() + f * d);
    transform().SetRotation(ct.rotation());
    transform().SetLocalScale({h * std::max(1.0f, cam->aspect()), h, 1});
}

void WorldAtmosphere::Start() {
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogColor = fogColor;
    LateUpdate();
}

void WorldAtmosphere::LateUpdate() {
    Camera* cam = Camera::main();
    const float d = cam ? Vector3::Distance(cam->transform().position(), focus) : 40.0f;
    // A camera 20 units from the focus, with radius 8 and depth 120, gets fog from 28 to 148.
    // Recomputed each frame, since the camera may move.
    RenderSettings::fogStartDistance = d + radius;
    RenderSettings::fogEndDistance = d + radius + depth;
}

void DressingQuality::Start() {
    if (!performance) return;
    // Reaches the lights enabled at this moment; one enabled later keeps its shadows.
    for (Light* l : Light::allEnabled()) l->shadows = LightShadows::None;
    if (Camera* cam = Camera::main())
        if (auto* pp = cam->GetComponent<PostProcessVolume>()) pp->weight = 0;
}

}  // namespace zem
