#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Texture.h"

namespace zem {

bool Image::LoadSprite(const std::string& path, std::string* error) {
    sprite = Texture2D::LoadPNG(path, error);
    return sprite != nullptr;
}

Rect Image::DrawnRect(const Rect& r) const {
    if (!preserveAspect || !sprite || sprite->width() <= 0 || sprite->height() <= 0 ||
        r.width <= 0 || r.height <= 0)
        return r;
    float aspect = static_cast<float>(sprite->width()) / sprite->height();
    Rect out = r;
    if (r.width / r.height > aspect) {
        out.width = r.height * aspect;
        out.x = r.x + (r.width - out.width) * 0.5f;
    } else {
        out.height = r.width / aspect;
        out.y = r.y + (r.height - out.height) * 0.5f;
    }
    return out;
}

void Image::OnPopulateMesh(UIMeshBuilder& mesh, const RectLayout& layout, Color finalColor) const {
    Rect r = DrawnRect(layout.rect);
    if (r.width <= 0 || r.height <= 0) return;
    mesh.Begin(layout, finalColor, sprite.get());
    float radius = std::clamp(cornerRadius, 0.0f, std::min(r.width, r.height) * 0.5f);
    mesh.SetShape(r, radius);

    float fill = Mathf::Clamp01(fillAmount);
    if (type == Type::Simple || fill >= 1.0f) {
        mesh.Quad(r, {0, 0, 1, 1});
        return;
    }
    if (fill <= 0.0f) return;
    // Texture coordinates follow the position inside the full rectangle, so a partly
    // filled sprite shows the part of the picture that lies there.
    auto uvOf = [&](Rect part) {
        return Rect{(part.x - r.x) / r.width, (part.y - r.y) / r.height, part.width / r.width,
                    part.height / r.height};
    };
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            Rect part = r;
            part.width = r.width * fill;
            if (fillOrigin == Right) part.x = r.xMax() - part.width;
            mesh.Quad(part, uvOf(part));
            break;
        }
        case FillMethod::Vertical: {
            Rect part = r;
            part.height = r.height * fill;
            if (fillOrigin == Top) part.y = r.yMax() - part.height;
            mesh.Quad(part, uvOf(part));
            break;
        }
        case FillMethod::Radial360:
            RadialFill(mesh, r);
            break;
    }
}

// The filled sector is a fan from the centre to the rectangle's edge. Angles are measured in
// the rectangle's normalised square, so an eighth of a fill always reaches a corner whatever
// the aspect ratio.
void Image::RadialFill(UIMeshBuilder& mesh, const Rect& r) const {
    static constexpr float kOriginAngle[4] = {-90.0f, 0.0f, 90.0f,
                                              180.0f};  // bottom right top left
    float start = kOriginAngle[std::clamp(fillOrigin, 0, 3)];
    float sweep = Mathf::Clamp01(fillAmount) * 360.0f;
    float dir = fillClockwise ? -1.0f : 1.0f;

    // Sweep positions (degrees from the start) where the edge must bend: the corners.
    std::vector<float> stops{0.0f};
    for (int k = 0; k < 4; ++k) {
        float corner = 45.0f + 90.0f * k;
        float u = std::fmod((corner - start) * dir + 720.0f, 360.0f);
        if (u > 1e-4f && u < sweep - 1e-4f) stops.push_back(u);
    }
    std::sort(stops.begin(), stops.end());
    stops.push_back(sweep);

    Vector2 c = r.center();
    Vector2 half{r.width * 0.5f, r.height * 0.5f};
    auto edge = [&](float u) {
        float a = (start + dir * u) * Mathf::Deg2Rad;
        float dx = std::cos(a), dy = std::sin(a);
        float t = 1.0f / std::max(std::fabs(dx), std::fabs(dy));  // to the unit square's edge
        Vector2 n{dx * t, dy * t};
        return Vector2{c.x + n.x * half.x, c.y + n.y * half.y};
    };
    auto uv = [&](Vector2 p) { return Vector2{(p.x - r.x) / r.width, (p.y - r.y) / r.height}; };
    uint32_t centre = mesh.Vertex(c, uv(c));
    Vector2 prev = edge(stops[0]);
    uint32_t prevIndex = mesh.Vertex(prev, uv(prev));
    for (size_t i = 1; i < stops.size(); ++i) {
        Vector2 p = edge(stops[i]);
        uint32_t idx = mesh.Vertex(p, uv(p));
        mesh.Triangle(centre, prevIndex, idx);
        prevIndex = idx;
    }
}

}  // namespace zem
