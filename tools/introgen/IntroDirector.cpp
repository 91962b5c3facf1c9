#include "IntroDirector.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "IntroModels.h"
#include "IntroTimeline.h"
#include "engine/core/Core.h"

namespace zem::intro {

namespace {

using namespace palette;

// Overshoots a little and settles: things that float in and come to rest.
float EaseOutBack(float p, float overshoot = 1.2f) {
    p = Mathf::Clamp01(p);
    const float c3 = overshoot + 1.0f;
    const float q = p - 1.0f;
    return 1.0f + c3 * q * q * q + overshoot * q * q;
}

// True in the one frame that passes time `at`.
bool Crossed(float before, float now, float at) {
    return before < at && now >= at;
}

void Show(GameObject* go, bool visible) {
    if (go->activeSelf() != visible) go->SetActive(visible);
}

// A camera pose on the path: azimuth and elevation (degrees) around `target`, at `distance`.
struct Shot {
    float time, azimuth, elevation, distance;
    Vector3 target;
};
// Wide and low while the fields rise out of the clouds, up over the board as the cube comes
// down, a slow half turn while it rolls, then a step back to make room for the title.
constexpr std::array<Shot, 6> kShots = {{
    {0.0f, -58.0f, 12.0f, 20.0f, {1.0f, -2.4f, 2.4f}},
    {3.5f, -42.0f, 26.0f, 16.5f, {1.0f, -0.8f, 2.2f}},
    {6.5f, -22.0f, 40.0f, 13.5f, {1.0f, -0.1f, 2.0f}},
    {9.5f, -2.0f, 46.0f, 12.5f, {1.2f, 0.1f, 2.4f}},
    {12.5f, 8.0f, 38.0f, 13.5f, {1.1f, 1.3f, 2.5f}},
    {16.0f, 14.0f, 35.0f, 14.0f, {1.1f, 1.5f, 2.5f}},
}};

// Cubic Hermite through the shots with tangents from the neighbours (zero at the ends), so
// the camera never stops between them.
template <class T, class Get>
T ShotValue(float t, Get get) {
    const size_t n = kShots.size();
    if (t <= kShots.front().time) return get(kShots.front());
    if (t >= kShots.back().time) return get(kShots.back());
    size_t i = 0;
    while (kShots[i + 1].time < t) ++i;
    const Shot& a = kShots[i];
    const Shot& b = kShots[i + 1];
    const float h = b.time - a.time;
    auto tangent = [&](size_t k) -> T {
        if (k == 0 || k + 1 == n) return get(kShots[k]) * 0.0f;
        return (get(kShots[k + 1]) - get(kShots[k - 1])) *
               (1.0f / (kShots[k + 1].time - kShots[k - 1].time));
    };
    const float s = (t - a.time) / h, s2 = s * s, s3 = s2 * s;
    return get(a) * (2 * s3 - 3 * s2 + 1) + tangent(i) * (h * (s3 - 2 * s2 + s)) +
           get(b) * (-2 * s3 + 3 * s2) + tangent(i + 1) * (h * (s3 - s2));
}

}  // namespace

void IntroDirector::Update() {
    const float t = static_cast<float>(frame_) * kFrameTime;
    Pose(t, frame_ == 0 ? -1.0f : t - kFrameTime);
    ++frame_;
}

void IntroDirector::Pose(float t, float before) {
    PoseFields(t);
    PoseDrifters(decor, t);
    PoseDrifters(clouds, t);
    PoseCube(t, before);
    PoseFinal(t, before);
    PoseTitle(t);
    PoseCamera(t);
    float black = 1.0f - Ease::Smoothstep(t / kFadeIn);
    black = std::max(black, Ease::Smoothstep((t - kFadeOut) / (kEnd - kFadeOut)));
    fade->color.a = black;
}

void IntroDirector::PoseFields(float t) {
    for (size_t k = 0; k < fields.size(); ++k) {
        GameObject* f = fields[k].get();
        const float p = (t - (kFirstField + k * kFieldGap)) / kFieldRise;
        Show(f, p > 0.0f);
        Vector3 pos = CellPosition(kPath[k]);
        pos.y = -9.0f * (1.0f - EaseOutBack(p, 0.8f));
        f->transform().SetPosition(pos);
        const float turn = (k % 2 ? 40.0f : -40.0f) * (1.0f - Ease::Smootherstep(p));
        f->transform().SetRotation(Quaternion::Euler(0.0f, turn, 0.0f));
    }
}

void IntroDirector::PoseDrifters(std::vector<Drifter>& list, float t) {
    for (const Drifter& d : list) {
        GameObject* go = d.go.get();
        const float p = (t - d.appear) / 2.6f;
        Show(go, p > 0.0f);
        Vector3 pos = d.home;
        pos.x += d.drift * t;
        pos.y += -7.0f * (1.0f - EaseOutBack(p, 0.5f)) +
                 0.14f * std::sin(2.0f * Mathf::PI * (t * d.bobRate + d.bobPhase));
        go->transform().SetPosition(pos);
        go->transform().SetRotation(Quaternion::Euler(0.0f, d.yaw + d.spin * t, 0.0f));
        go->transform().SetLocalScale(Vector3::one() * d.scale);
    }
}

// Rolling over the leading bottom edge: the rotation that takes the centre from above one
// cell to above the next, whichever way the quaternion convention turns.
Quaternion IntroDirector::RollRotation(Vector3 dir, float degrees) {
    Vector3 axis = Vector3::Cross(Vector3::up(), dir);
    const Vector3 start = dir * -kHalf + Vector3::up() * kHalf;
    const Vector3 goal = dir * kHalf + Vector3::up() * kHalf;
    if (Vector3::Distance(Quaternion::AngleAxis(90.0f, axis) * start, goal) > 1e-3f)
        axis = axis * -1.0f;
    return Quaternion::AngleAxis(degrees, axis);
}

void IntroDirector::Puff(Vector3 at, int count) {
    dust->transform().SetPosition(at + Vector3{0.0f, 0.04f, 0.0f});
    dust->Emit(count);
}

void IntroDirector::PoseCube(float t, float before) {
    GameObject* c = cube.get();
    Show(c, t >= kDropStart);
    if (t < kDropStart) return;
    Transform& tr = c->transform();
    if (t < kLanding) {
        // Falls as if dropped: slow at first, fastest when it lands, stretched by speed.
        const float p = (t - kDropStart) / (kLanding - kDropStart);
        tr.SetPosition({0.0f, kHalf + 10.0f * (1.0f - p * p), 0.0f});
        tr.SetRotation(Quaternion::Euler(0.0f, 90.0f * (1.0f - p) * (1.0f - p), 0.0f));
        const float stretch = 0.18f * p;
        tr.SetLocalScale({1.0f - stretch * 0.5f, 1.0f + stretch, 1.0f - stretch * 0.5f});
        return;
    }
    if (Crossed(before, t, kLanding)) Puff(CellPosition(kPath[0]), 18);

    // Squash on landing, springing back.
    const float s = t - kLanding;
    const float squash = s < 1.0f ? 0.28f * std::exp(-6.0f * s) * std::cos(15.0f * s) : 0.0f;
    Vector3 scale{1.0f + 0.5f * squash, 1.0f - squash, 1.0f + 0.5f * squash};

    Quaternion rolled = Quaternion::identity();
    int cell = 0;
    float rollP = -1.0f;
    for (int j = 0; j < kRolls; ++j) {
        const float end = RollEnd(j);
        if (t >= end) {
            const Vector3 dir = CellPosition(kPath[j + 1]) - CellPosition(kPath[j]);
            rolled = RollRotation(dir, 90.0f) * rolled;
            cell = j + 1;
            if (Crossed(before, t, end)) Puff(CellPosition(kPath[j + 1]), 7);
        } else if (t >= end - kRollTime) {
            rollP = Ease::Smoothstep((t - end + kRollTime) / kRollTime);
            break;
        }
    }
    // A small settle after each roll.
    for (int j = 0; j < kRolls; ++j) {
        const float since = t - RollEnd(j);
        if (since >= 0.0f && since < 0.5f) {
            const float k = 0.10f * std::exp(-9.0f * since) * std::cos(20.0f * since);
            scale = {scale.x + 0.5f * k, scale.y - k, scale.z + 0.5f * k};
        }
    }
    const Vector3 here = CellPosition(kPath[cell]);
    Vector3 pos = here + Vector3{0.0f, kHalf * scale.y, 0.0f};
    Quaternion rot = rolled;
    if (rollP >= 0.0f && cell < kRolls) {
        const Vector3 dir = CellPosition(kPath[cell + 1]) - here;
        const Vector3 pivot = here + dir * kHalf;
        const Quaternion r = RollRotation(dir, 90.0f * rollP);
        pos = pivot + r * (Vector3{0.0f, kHalf, 0.0f} - dir * kHalf);
        rot = r * rolled;
        scale = Vector3::one();
    }
    // On the final field: a happy hop with a twirl.
    const float hop = (t - kHop) / 0.7f;
    if (hop > 0.0f && hop < 1.0f) {
        pos.y += 1.1f * 4.0f * hop * (1.0f - hop);
        rot = Quaternion::Euler(0.0f, 360.0f * Ease::Smoothstep(hop), 0.0f) * rot;
    }
    if (Crossed(before, t, kHop + 0.7f)) Puff(CellPosition(kPath.back()), 10);
    tr.SetPosition(pos);
    tr.SetRotation(rot);
    tr.SetLocalScale(scale);
}

void IntroDirector::PoseFinal(float t, float before) {
    const float since = t - kArrival;
    float glow = 0.22f + 0.10f * std::sin(t * 2.6f);
    if (since > 0.0f) glow += 1.1f * std::exp(-2.2f * since) + 0.15f;
    finalGlow->emission = kGlow * glow;
    finalGlow->emission.a = 1.0f;
    if (Crossed(before, t, kArrival)) sparkles->Emit(60);

    // The ring hovers over the final field until the cube arrives, then rings out.
    GameObject* r = ring.get();
    const float appear = kFirstField + (kPath.size() - 1) * kFieldGap + kFieldRise * 0.7f;
    const float in = Mathf::Clamp01((t - appear) / 0.9f);
    Show(r, in > 0.0f && since < 1.4f);
    const Vector3 base = CellPosition(kPath.back());
    float size = 1.5f * EaseOutBack(in);
    float strength = 1.0f;
    float height = 1.25f + 0.08f * std::sin(t * 2.2f);
    if (since > 0.0f) {
        const float p = Mathf::Clamp01(since / 1.4f);
        size += 3.5f * Ease::SinOut(p);
        strength = 1.0f - Ease::Smoothstep(p);
        height -= 1.1f * Ease::SinOut(p);
    }
    r->transform().SetPosition(base + Vector3{0.0f, height, 0.0f});
    r->transform().SetRotation(Quaternion::Euler(10.0f * std::sin(t * 0.9f), t * 40.0f, 0.0f));
    r->transform().SetLocalScale(Vector3::one() * size);
    ringGlow->color = kGlow * strength;
    ringGlow->color.a = 0.9f * strength;

    // A soft beam of light over the final field, brightest when the cube arrives.
    GameObject* b = beam.get();
    Show(b, in > 0.0f);
    float beamStrength = 0.16f * in + (since > 0.0f ? 0.3f * std::exp(-1.5f * since) : 0.0f);
    beamStrength *= 1.0f + 0.1f * std::sin(t * 3.1f);
    b->transform().SetPosition(base + Vector3{0.0f, 1.6f, 0.0f});
    b->transform().SetLocalScale({1.0f, Ease::SinOut(in), 1.0f});
    beamGlow->color = kGlow;
    beamGlow->color.a = beamStrength;
}

void IntroDirector::PoseTitle(float t) {
    GameObject* root = title.get();
    Show(root, t >= kTitleStart);
    if (t < kTitleStart) return;
    root->transform().SetLocalPosition({0.0f, 2.25f + 0.05f * std::sin(t * 1.6f), 9.0f});
    for (const Voxel& v : voxels) {
        const float p = (t - v.delay) / 0.55f;
        GameObject* go = v.go.get();
        Show(go, p > 0.0f);
        const float e = EaseOutBack(p, 1.8f);
        go->transform().SetLocalPosition(v.home + Vector3{0.0f, 0.5f * (1.0f - e), 0.0f});
        go->transform().SetLocalScale(Vector3::one() * (0.165f * Mathf::Clamp01(e * 1.4f)));
    }
}

void IntroDirector::PoseCamera(float t) {
    const float azimuth = ShotValue<float>(t, [](const Shot& s) { return s.azimuth; });
    const float elevation = ShotValue<float>(t, [](const Shot& s) { return s.elevation; });
    const float distance = ShotValue<float>(t, [](const Shot& s) { return s.distance; });
    const Vector3 target = ShotValue<Vector3>(t, [](const Shot& s) { return s.target; });
    const float az = azimuth * Mathf::Deg2Rad, el = elevation * Mathf::Deg2Rad;
    const Vector3 offset{std::sin(az) * std::cos(el), std::sin(el), -std::cos(az) * std::cos(el)};
    Vector3 pos = target + offset * distance;
    // A small shake when the cube lands.
    const float s = t - kLanding;
    if (s > 0.0f && s < 0.6f) pos.y += 0.07f * std::exp(-7.0f * s) * std::sin(45.0f * s);
    Transform& tr = camera->transform();
    tr.SetPosition(pos);
    tr.SetRotation(Quaternion::LookRotation(target - pos));
    sky->transform().SetPosition(pos);  // the sky stays around the eye
}

}  // namespace zem::intro
