#include "board/CameraFraming.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "board/CameraControl.h"
#include "engine/input/Input.h"

namespace zem {
namespace framing {

namespace {
float TanHalf(float fovDeg) {
    return std::tan(fovDeg * Mathf::Deg2Rad * 0.5f);
}
}  // namespace

Vector3 FitPoints(const std::vector<Vector3>& points, Quaternion rotation, float fovDeg,
                  float aspect, ViewportArea area) {
    const Quaternion toCam = Quaternion::Inverse(rotation);
    const float ty = TanHalf(fovDeg), tx = ty * aspect;
    // Normalised device bounds of the area on each axis.
    const float lx = area.left * 2 - 1, rx = area.right * 2 - 1;
    const float ly = area.bottom * 2 - 1, ry = area.top * 2 - 1;
    // A point p (camera axes) is inside on x when l·T ≤ (p.x − c.x) / (p.z − c.z) ≤ r·T, that is
    // c.x − l·T·c.z ≤ p.x − l·T·p.z and r·T·c.z − c.x ≤ r·T·p.z − p.x. The nearest camera takes
    // the smallest right-hand sides; adding both bounds gives its depth.
    const float inf = std::numeric_limits<float>::max();
    float ax = inf, bx = inf, ay = inf, by = inf;
    for (const Vector3& w : points) {
        const Vector3 p = toCam * w;
        ax = std::min(ax, p.x - lx * tx * p.z);
        bx = std::min(bx, rx * tx * p.z - p.x);
        ay = std::min(ay, p.y - ly * ty * p.z);
        by = std::min(by, ry * ty * p.z - p.y);
    }
    if (points.empty()) return Vector3::zero();
    const float czx = (ax + bx) / ((rx - lx) * tx);
    const float czy = (ay + by) / ((ry - ly) * ty);
    const float cz = std::min(czx, czy);
    // Further back than one axis needs, that axis has room: take the middle of it.
    const float cx = 0.5f * ((ax + lx * tx * cz) + (rx * tx * cz - bx));
    const float cy = 0.5f * ((ay + ly * ty * cz) + (ry * ty * cz - by));
    return rotation * Vector3{cx, cy, cz};
}

Vector3 CentreOn(Vector3 focus, Quaternion rotation, float fovDeg, float aspect, ViewportArea area,
                 float distance) {
    const float ty = TanHalf(fovDeg), tx = ty * aspect;
    const float sx = area.left + area.right - 1;  // the area's centre in device units
    const float sy = area.bottom + area.top - 1;
    const Vector3 p = Quaternion::Inverse(rotation) * focus;
    return rotation * Vector3{p.x - sx * tx * distance, p.y - sy * ty * distance, p.z - distance};
}

float UnitsAcrossShortSide(float fovDeg, float aspect, float distance) {
    const float height = 2 * distance * TanHalf(fovDeg);
    return aspect < 1 ? height * aspect : height;
}

}  // namespace framing

framing::ViewportArea CameraFraming::Area(int width, int height, bool bottomBand) const {
    Insets in;
    if (interfaceInsets) in = interfaceInsets(width, height);
    const float w = static_cast<float>(std::max(1, width));
    const float h = static_cast<float>(std::max(1, height));
    const float m = margin * std::min(w, h);
    framing::ViewportArea a;
    a.left = std::min(0.4f, (in.left + m) / w);
    a.right = std::max(0.6f, 1 - (in.right + m) / w);
    a.bottom = std::min(0.4f, ((bottomBand ? in.bottom : 0.0f) + m) / h);
    a.top = std::max(0.6f, 1 - (in.top + m) / h);
    return a;
}

bool CameraFraming::HitsCornerButtons(const std::vector<Vector3>& points, Vector3 cam,
                                      float aspect) const {
    const Insets in = interfaceInsets(width_, height_);
    const float w = static_cast<float>(std::max(1, width_));
    const float h = static_cast<float>(std::max(1, height_));
    const float m = margin * std::min(w, h);
    const float ty = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f), tx = ty * aspect;
    const Quaternion toCam = Quaternion::Inverse(viewRotation);
    for (const Vector3& world : points) {
        const Vector3 p = toCam * (world - cam);
        if (p.z <= 0) continue;
        const float x = (p.x / (p.z * tx) + 1) * 0.5f * w;
        const float y = (p.y / (p.z * ty) + 1) * 0.5f * h;
        if (y < in.bottom + m && (x < in.corner + m || x > w - in.corner - m)) return true;
    }
    return false;
}

void CameraFraming::Awake() {
    Reframe();
}

void CameraFraming::Update() {
    if (Screen::width() != width_ || Screen::height() != height_) Reframe();
}

void CameraFraming::Reframe() {
    width_ = Screen::width();
    height_ = Screen::height();
    if (fields.empty()) return;
    const float aspect = width_ > 0 && height_ > 0 ? static_cast<float>(width_) / height_ : 1.0f;
    framing::ViewportArea area = Area(width_, height_, false);
    const bool second = static_cast<bool>(finalField);
    const Vector3 finalPos = second ? finalField->position() : startPos;
    // While the whole board shows, the camera leans by k of the character's way from the start
    // (half the lean when it frames the midpoint of the character and the final field).
    const float k = second ? lean * 0.5f : lean;

    Vector3 lo = fields.front(), hi = fields.front();
    for (const Vector3& f : fields) {
        lo = Vector3::Min(lo, f);
        hi = Vector3::Max(hi, f);
    }
    // Every corner of every field box, seen from every camera the lean can take.
    std::vector<Vector3> points;
    points.reserve(fields.size() * 8 * 4 + 8);
    const Vector3 reach[4] = {{lo.x, 0, lo.z}, {lo.x, 0, hi.z}, {hi.x, 0, lo.z}, {hi.x, 0, hi.z}};
    for (const Vector3& r : reach) {
        const Vector3 shift = (r - Vector3{startPos.x, 0, startPos.z}) * k;
        for (const Vector3& f : fields)
            for (int c = 0; c < 8; ++c)
                points.push_back(
                    f - shift +
                    Vector3{c & 1 ? 0.5f : -0.5f, c & 2 ? 0.5f : -0.5f, c & 4 ? 0.5f : -0.5f});
    }
    Vector3 cam = framing::FitPoints(points, viewRotation, fieldOfView, aspect, area);
    if (interfaceInsets && HitsCornerButtons(points, cam, aspect)) {
        area = Area(width_, height_, true);
        cam = framing::FitPoints(points, viewRotation, fieldOfView, aspect, area);
    }
    const Vector3 forward = viewRotation * Vector3::forward();
    const float depth = Vector3::Dot((lo + hi) * 0.5f - cam, forward);
    mode_ = framing::UnitsAcrossShortSide(fieldOfView, aspect, depth) > maxUnitsAcross
                ? Mode::AroundPlayer
                : Mode::WholeBoard;

    Vector3 startCam;
    if (mode_ == Mode::WholeBoard) {
        rest_ = cam;
        // The follow aims at start-camera + lean × (focus − start); at the start the focus is
        // the midpoint towards the final field, which the rest position makes up for.
        startCam = rest_ - (second ? (finalPos - startPos) * k : Vector3::zero());
    } else {
        // The distance at which the short side spans maxUnitsAcross units.
        const float perUnit = framing::UnitsAcrossShortSide(fieldOfView, aspect, 1.0f);
        const float distance = maxUnitsAcross / perUnit;
        rest_ = framing::CentreOn(startPos + Vector3{0, 0.5f, 0}, viewRotation, fieldOfView, aspect,
                                  area, distance);
        startCam = rest_;
    }

    if (follow) {
        follow->minimalMovement = true;
        follow->offset = rest_ - startPos;
        if (mode_ == Mode::WholeBoard) {
            follow->moveDistanceModifier = lean;
            follow->secondTarget = second ? finalField : Handle<Transform>();
        } else {
            follow->moveDistanceModifier = 1.0f;
            follow->secondTarget = nullptr;
        }
        follow->StartPositionCam = startCam;
    }
    if (!placed_ || !follow || !follow->started()) transform().SetPosition(startCam);
    placed_ = true;
}

}  // namespace zem
