/*
 * Draws a level as a top-down map in an RGBA buffer and can save it as a PNG. The picture is
 * painted back to front: the ground, then each cell's shape, then the walk if one is given, and
 * last the tile tokens, so that the route never hides the lettering. The walk holds only moves, so
 * the solver replays them from the start to find where each line goes. Cells and route share one
 * mapping from grid to pixels, which keeps them aligned.
 */
#include "LevelRender.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/render/Texture.h"
#include "level/FieldPrefabs.h"
#include "level/TileKinds.h"

namespace zem::levels {

namespace {

struct Rgb {
    uint8_t r, g, b;
};

constexpr Rgb kBackground{24, 28, 38};
constexpr Rgb kLightBackground{214, 218, 226};
constexpr Rgb kBlock{70, 72, 80};
constexpr Rgb kFinal{236, 196, 76};
constexpr Rgb kStart{92, 200, 120};
constexpr Rgb kPath{236, 64, 96};
constexpr Rgb kInk{20, 20, 24};

// A 3x5 font for the tokens' letters and digits: five rows of three bits per glyph.
struct Glyph {
    // Matched against upper-cased text, so letters are stored as capitals only.
    char c;
    uint8_t rows[5];
};
// The highest of the three bits is the left column. In 'A' the top row 2 is binary 010, a single
// middle dot, and the third row 7 is 111, the crossbar.
constexpr Glyph kFont[] = {
    {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}}, {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}},
    {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}}, {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}},
    {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}}, {'K', {5, 6, 4, 6, 5}}, {'L', {4, 4, 4, 4, 7}},
    {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}}, {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}},
    {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}}, {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}},
    {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}}, {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}},
    {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}}, {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}},
    {'2', {6, 1, 2, 4, 7}}, {'3', {6, 1, 2, 1, 6}}, {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 6, 1, 6}},
    {'6', {3, 4, 7, 5, 7}}, {'7', {7, 1, 2, 2, 2}}, {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 6}},
};

// Owns the pixels, four bytes each, rows from the top. Every shape ends in Blend, which does the
// clipping, so shapes may reach past the border. Distances are measured from pixel centres, hence
// the + 0.5f in the shape methods.
class Canvas {
  public:
    // The buffer starts at 255 throughout for the sake of the alpha bytes: nothing writes them
    // later, so the picture stays opaque.
    Canvas(int w, int h, Rgb background) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 255) {
        Fill(0, 0, w, h, background);
    }
    int width() const { return w_; }
    int height() const { return h_; }
    std::vector<uint8_t>& pixels() { return px_; }

    // Mixes the colour in by coverage `a`. Shapes pass in raw values beyond 0..1: zero or less
    // leaves the pixel alone, and more than 1 is cut to 1, without which the mix would overshoot
    // the target colour and wrap in the byte.
    void Blend(int x, int y, Rgb c, float a = 1.0f) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0) return;
        uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
        a = std::min(a, 1.0f);
        p[0] = static_cast<uint8_t>(p[0] + (c.r - p[0]) * a);
        p[1] = static_cast<uint8_t>(p[1] + (c.g - p[1]) * a);
        p[2] = static_cast<uint8_t>(p[2] + (c.b - p[2]) * a);
    }
    void Fill(int x0, int y0, int w, int h, Rgb c) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) Blend(x, y, c);
    }
    // A square with rounded corners, softened at its edge.
    void RoundRect(float cx, float cy, float half, float radius, Rgb c) {
        // One pixel more on each side, so that the soft edge and the truncation by int() are
        // covered.
        for (int y = int(cy - half) - 1; y <= int(cy + half) + 1; ++y)
            for (int x = int(cx - half) - 1; x <= int(cx + half) + 1; ++x) {
                // How far the pixel lies outside the inner square, whose corners are the centres
                // of the rounding arcs. Both are 0 inside it, so straight sides and corners share
                // one formula.
                const float dx = std::max(std::fabs(x + 0.5f - cx) - (half - radius), 0.0f);
                const float dy = std::max(std::fabs(y + 0.5f - cy) - (half - radius), 0.0f);
                const float d = std::sqrt(dx * dx + dy * dy) - radius;
                // `d` is negative inside the shape. A pixel centre right on the edge gets 0.5
                // coverage, one 0.25 px inside gets 0.75, and from 0.5 px outside on nothing is
                // drawn.
                Blend(x, y, c, 0.5f - d);
            }
    }
    void Disc(float cx, float cy, float r, Rgb c) {
        for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y)
            for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x) {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r;
                Blend(x, y, c, 0.5f - d);
            }
    }
    // A line of width `thick` with round ends.
    void Line(float x0, float y0, float x1, float y1, float thick, Rgb c) {
        const float minx = std::min(x0, x1) - thick, maxx = std::max(x0, x1) + thick;
        const float miny = std::min(y0, y1) - thick, maxy = std::max(y0, y1) + thick;
        const float vx = x1 - x0, vy = y1 - y0, len2 = vx * vx + vy * vy;
        for (int y = int(miny); y <= int(maxy); ++y)
            for (int x = int(minx); x <= int(maxx); ++x) {
                const float px = x + 0.5f - x0, py = y + 0.5f - y0;
                // The nearest point of the segment, as a fraction of its length. Clamping to the
                // end points is what makes the ends round; a segment of no length keeps t at 0 and
                // becomes a dot instead of dividing by zero.
                const float t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0f, 1.0f) : 0;
                const float d = std::hypot(px - t * vx, py - t * vy) - thick / 2;
                Blend(x, y, c, 0.5f - d);
            }
    }
    void Text(const std::string& s, float cx, float cy, int scale, Rgb c) {
        // Each glyph takes three columns and a gap of one, and the last gap is dropped to centre
        // the text: two characters at scale 4 are 2 * 16 - 4 = 28 px wide and 20 px high.
        const int w = static_cast<int>(s.size()) * 4 * scale - scale, h = 5 * scale;
        int x = int(std::lround(cx - w / 2.0f)), y = int(std::lround(cy - h / 2.0f));
        for (char ch : s) {
            // toupper is undefined for negative values, which a plain char may hold, so the cast
            // comes first. A character absent from the font draws nothing but still takes its
            // space.
            const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            for (const Glyph& g : kFont)
                if (g.c == up)
                    for (int r = 0; r < 5; ++r)
                        for (int b = 0; b < 3; ++b)
                            if (g.rows[r] & (4 >> b))
                                Fill(x + b * scale, y + r * scale, scale, scale, c);
            x += 4 * scale;
        }
    }

  private:
    int w_, h_;
    std::vector<uint8_t> px_;
};

Rgb ToRgb(const Color& c) {
    auto u = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return {u(c.r), u(c.g), u(c.b)};
}

// Each family its own tint, so that the families tell apart at a glance.
Rgb TileTint(const std::string& token) {
    const scenes::TileKind* k = scenes::FindTileKind(token);
    // An unknown token counts as a family of its own.
    const std::string family = k ? k->family : token;
    // An FNV-1a hash written out here, since std::hash may differ between standard libraries and
    // the tints would change with it.
    unsigned h = 2166136261u;
    for (char c : family) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    // The hue in sixths of the colour circle, 0 up to but not including 6. For h % 360 = 90 it is
    // 1.5, x is 0.5, and case 1 gives r 0.5, g 1, b 0, which ends as 155, 220, 90.
    const float hue = (h % 360) / 60.0f;
    const float x = 1 - std::fabs(std::fmod(hue, 2.0f) - 1);
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue)) {
        case 0:
            r = 1, g = x;
            break;
        case 1:
            r = x, g = 1;
            break;
        case 2:
            g = 1, b = x;
            break;
        case 3:
            g = x, b = 1;
            break;
        case 4:
            r = x, b = 1;
            break;
        default:
            r = 1, b = x;
            break;
    }
    // Channels stay within 90 to 220, light enough for the dark ink of the tokens.
    auto m = [](float v) { return static_cast<uint8_t>(90 + v * 130); };
    return {m(r), m(g), m(b)};
}

}  // namespace

void RenderCellCentre(const scenes::LevelData& level, int x, int z, int& px, int& py) {
    px = kRenderMargin + x * kRenderCell + kRenderCell / 2;
    // Level z grows upwards in the picture while pixel rows grow downwards, so z is flipped: with
    // depth 5, z = 4 is the top row and z = 0 the bottom one.
    py = kRenderMargin + (level.depth - 1 - z) * kRenderCell + kRenderCell / 2;
}

std::vector<uint8_t> RenderLevelPixels(const scenes::LevelData& level,
                                       const scenes::SolverWalk* walk, int& width, int& height) {
    // A level without width or depth still gives a picture one cell in size plus margins.
    width = 2 * kRenderMargin + std::max(level.width, 1) * kRenderCell;
    height = 2 * kRenderMargin + std::max(level.depth, 1) * kRenderCell;
    const Rgb field = ToRgb(scenes::FieldColorFor(level.colourCode));
    // Dark fields (the closing and extra worlds) on a light ground, pale ones on a dark one.
    const float luminance = (0.3f * field.r + 0.59f * field.g + 0.11f * field.b) / 255.0f;
    Canvas canvas(width, height, luminance < 0.45f ? kLightBackground : kBackground);
    // Points into level.cells, which stays unchanged until the labels are written.
    std::vector<std::pair<const scenes::Cell*, std::pair<float, float>>> labels;
    // The shape covers 88 % of its cell, leaving a gap between neighbours.
    const float half = kRenderCell * 0.44f;
    for (const scenes::Cell& c : level.cells) {
        int px = 0, py = 0;
        RenderCellCentre(level, c.x, c.z, px, py);
        const float cx = float(px), cy = float(py);
        switch (c.kind) {
            case scenes::CellKind::Void:
                break;
            case scenes::CellKind::Field:
                canvas.RoundRect(cx, cy, half, 6, field);
                break;
            case scenes::CellKind::Start:
                canvas.RoundRect(cx, cy, half, 6, kStart);
                // Covers all but a 5 px rim of the start colour.
                canvas.RoundRect(cx, cy, half - 5, 4, field);
                break;
            case scenes::CellKind::Final:
                canvas.RoundRect(cx, cy, half, 6, field);
                canvas.Disc(cx, cy, half * 0.7f, kFinal);
                break;
            case scenes::CellKind::Block:
                canvas.RoundRect(cx, cy, half, 6, field);
                canvas.RoundRect(cx, cy, half * 0.7f, 4, kBlock);
                break;
            case scenes::CellKind::Tile: {
                // Null for an unknown token, which is then drawn at the walkable size.
                const scenes::TileKind* k = scenes::FindTileKind(c.token);
                canvas.RoundRect(cx, cy, half, 6, field);
                // Tiles one cannot stand on sit on their field like a block.
                canvas.RoundRect(cx, cy, half * (k && !k->walkable ? 0.7f : 0.86f), 5,
                                 TileTint(c.token));
                labels.push_back({&c, {cx, cy}});  // written over the way, to stay legible
                break;
            }
        }
    }
    if (walk && !level.cells.empty()) {
        // Where the character stands after each step, replayed with the solver.
        std::vector<std::pair<int, int>> stops;
        scenes::SolverWorld w = scenes::StartWorld(level);
        stops.push_back({w.x, w.z});
        for (const auto& [dx, dz] : walk->moves) {
            auto next = scenes::SolverStep(w, dx, dz);
            // A move the solver refuses ends the route there; the part walked so far is still
            // drawn.
            if (!next) break;
            w = std::move(*next);
            stops.push_back({w.x, w.z});
        }
        for (size_t i = 1; i < stops.size(); ++i) {
            int x0, y0, x1, y1;
            RenderCellCentre(level, stops[i - 1].first, stops[i - 1].second, x0, y0);
            RenderCellCentre(level, stops[i].first, stops[i].second, x1, y1);
            // A step that ends further away than a neighbouring cell gets a thinner line.
            const bool carried = std::abs(stops[i].first - stops[i - 1].first) +
                                     std::abs(stops[i].second - stops[i - 1].second) >
                                 1;
            canvas.Line(float(x0), float(y0), float(x1), float(y1), carried ? 3.0f : 6.0f, kPath);
            // An arrow head just before the stop, pointing along the way.
            const float vx = float(x1 - x0), vy = float(y1 - y0), len = std::hypot(vx, vy);
            // Two stops on the same cell have no direction, and dividing by their distance would
            // break the arrow head.
            if (len < 1) continue;
            const float ux = vx / len, uy = vy / len;
            const float tx = x1 - ux * kRenderCell * 0.28f, ty = y1 - uy * kRenderCell * 0.28f;
            const float s = kRenderCell * 0.16f;
            // Each arm runs back by s and sideways by s, 45 degrees off the way. Heading right,
            // they end at (tx - s, ty + s) and (tx - s, ty - s).
            canvas.Line(tx, ty, tx - ux * s - uy * s, ty - uy * s + ux * s, 5, kPath);
            canvas.Line(tx, ty, tx - ux * s + uy * s, ty - uy * s - ux * s, 5, kPath);
        }
        // The start dot goes over the lines; `stops` holds at least the starting cell, so front()
        // is valid.
        int sx, sy;
        RenderCellCentre(level, stops.front().first, stops.front().second, sx, sy);
        canvas.Disc(float(sx), float(sy), 7, kPath);
    }
    for (const auto& [cell, at] : labels)
        canvas.Text(cell->token, at.first, at.second, cell->token.size() <= 2 ? 4 : 3, kInk);
    // pixels() returns a reference, so without the move the whole buffer would be copied.
    return std::move(canvas.pixels());
}

bool RenderLevel(const scenes::LevelData& level, const scenes::SolverWalk* walk,
                 const std::string& pngPath, std::string& error) {
    int w = 0, h = 0;
    // Has to run before WritePNG, as it fills in w and h.
    const std::vector<uint8_t> px = RenderLevelPixels(level, walk, w, h);
    return WritePNG(pngPath, w, h, px.data(), &error);
}

}  // namespace zem::levels
