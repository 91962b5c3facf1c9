/*
 * Evaluates keyed curves and maps play time to clip time. Values lie flat, key after key, so key k
 * starts at k * valuesPerKey. Smooth curves need Prepare after their keys are set, because Sample
 * reads the tangents it fills.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace zem {

int PropertyChannelCount(AnimatedProperty p) {
    switch (p) {
        case AnimatedProperty::Position:
        case AnimatedProperty::Scale:
            return 3;
        case AnimatedProperty::Rotation:
        case AnimatedProperty::Color:
            // Counts quaternion components, even for curves whose keys are three Euler angles.
            return 4;
        case AnimatedProperty::Active:
            return 1;
    }
    return 0;
}

const char* PropertyName(AnimatedProperty p) {
    switch (p) {
        case AnimatedProperty::Position:
            return "position";
        case AnimatedProperty::Rotation:
            return "rotation";
        case AnimatedProperty::Scale:
            return "scale";
        case AnimatedProperty::Active:
            return "active";
        case AnimatedProperty::Color:
            return "color";
    }
    return "?";
}

// The caller provides room for valuesPerKey floats; a curve without keys leaves them untouched.
void AnimationCurve::Sample(float t, float* out) const {
    const size_t n = times.size();
    const int m = valuesPerKey;
    if (n == 0) return;
    if (n == 1 || t <= times.front()) {
        std::copy_n(values.begin(), m, out);
        return;
    }
    if (t >= times.back()) {
        std::copy_n(values.end() - m, m, out);
        return;
    }
    // First key after t; the segment is [i, i + 1].
    size_t i =
        static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin()) - 1;
    // The end checks above guarantee that i + 1 exists. With times 0, 1, 3 and t = 1.5, i is 1 and
    // s becomes 0.25.
    const float* a = &values[i * m];
    const float* b = &values[(i + 1) * m];
    if (interpolation == CurveInterpolation::Constant) {
        std::copy_n(a, m, out);
        return;
    }
    const float h = times[i + 1] - times[i];
    const float s = (t - times[i]) / h;
    if (interpolation == CurveInterpolation::Linear) {
        for (int c = 0; c < m; ++c) out[c] = a[c] + (b[c] - a[c]) * s;
        return;
    }
    const float s2 = s * s, s3 = s2 * s;
    // Cubic Hermite weights. Tangents are slopes per second, hence the factor h below. Between
    // flat keys 0 and 1, s = 0.25 gives 0.156.
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    const float* ma = &tangents[i * m];
    const float* mb = &tangents[(i + 1) * m];
    for (int c = 0; c < m; ++c)
        out[c] = h00 * a[c] + h10 * h * ma[c] + h01 * b[c] + h11 * h * mb[c];
}

void AnimationCurve::Prepare() {
    tangents.clear();
    if (interpolation != CurveInterpolation::Smooth) return;
    const size_t n = times.size();
    const int m = valuesPerKey;
    tangents.assign(values.size(), 0.0f);
    // Interior keys take the slope through their neighbours, limited so that no segment
    // overshoots its keys (monotone cubic); end keys and turning points stay flat, which makes
    // a two-key curve an ease-in-out.
    for (size_t k = 1; k + 1 < n; ++k)
        for (int c = 0; c < m; ++c) {
            float v0 = values[(k - 1) * m + c], v1 = values[k * m + c],
                  v2 = values[(k + 1) * m + c];
            float dl = (v1 - v0) / (times[k] - times[k - 1]);
            float dr = (v2 - v1) / (times[k + 1] - times[k]);
            // A turning point or level stretch keeps its zero tangent.
            if (dl * dr <= 0.0f) continue;
            float slope = (v2 - v0) / (times[k + 1] - times[k - 1]);
            // For values 0, 1, 10 one second apart, the slope 5 is cut to 3 * 1 = 3.
            float limit = 3.0f * std::min(std::fabs(dl), std::fabs(dr));
            tangents[k * m + c] = std::clamp(slope, -limit, limit);
        }
}

float AnimationClip::ClipTime(double playTime) const {
    if (loop) {
        double r = std::fmod(playTime, static_cast<double>(length));
        // fmod keeps the sign: -0.5 in a clip of length 2 becomes 1.5. A play time of exactly 2
        // wraps to 0.
        if (r < 0) r += length;
        return static_cast<float>(r);
    }
    return static_cast<float>(std::clamp(playTime, 0.0, static_cast<double>(length)));
}

}  // namespace zem
