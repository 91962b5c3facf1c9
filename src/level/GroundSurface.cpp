/*
 * Picks water or sand for a level and makes the matching plane under the board. The cells decide
 * first and the colour code second, so a tile that needs water overrules a yellow level. An
 * existing plane is found by its tag and handed back, even when the call asks for the other kind.
 * The size comes from the fields already on the board, so they must be placed before the first
 * call.
 */
#include "level/GroundSurface.h"

#include <algorithm>
#include <limits>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "modes/Utility.h"

namespace zem::scenes {

GroundSurface GroundSurfaceFor(const LevelData& level) {
    // Some tiles sink their pieces (terraformer blocks): a level with them has water.
    for (const Cell& c : level.cells)
        if (const TileKind* kind = FindTileKind(c.token); kind && kind->needsWater)
            return GroundSurface::Water;
    return level.colourCode == "Yellow" ? GroundSurface::Sand : GroundSurface::Water;
}

GameObject* EnsureGroundSurface(BuiltBoard& board, GroundSurface kind) {
    if (GameObject* there = GameObject::FindWithTag("WaterSurface")) return there;
    if (GameObject* there = GameObject::FindWithTag("DesertSurface")) return there;
    // The bounds start inside out, so the first field sets all four.
    float minX = std::numeric_limits<float>::max(), maxX = -minX, minZ = minX, maxZ = -minX;
    for (const auto& [pos, go] : board.fields) {
        minX = std::min(minX, float(pos.first));
        maxX = std::max(maxX, float(pos.first));
        minZ = std::min(minZ, float(pos.second));
        maxZ = std::max(maxZ, float(pos.second));
    }
    if (board.fields.empty()) minX = maxX = minZ = maxZ = 0;
    const Vector3 centre{(minX + maxX) * 0.5f, kGroundSurfaceDepth, (minZ + maxZ) * 0.5f};
    // Fields at x 0 to 4 give 4 + 60 = 64, centred on x = 2.
    const Vector2 size{maxX - minX + 60.0f, maxZ - minZ + 60.0f};
    const bool water = kind == GroundSurface::Water;
    GameObject* plane = GameObject::Create(water ? "Water" : "Sand");
    plane->tag = water ? "WaterSurface" : "DesertSurface";
    plane->transform().SetParent(board.board, false);
    plane->transform().SetPosition(centre);
    auto* surface = plane->AddComponent<BoxCollider>();
    // Half the 0.1 thickness down, so the box's top lies at the object's own height.
    surface->SetCenter({0, -0.05f, 0});
    surface->SetSize({size.x, 0.1f, size.y});
    plane->AddComponent<MeshFilter>()->sharedMesh = Mesh::CreatePlane(size, 8);
    const Color bg = Utility::GetColorForStage(board.level ? board.level->colourCode : "Blank");
    const Color tone = water ? Color{0.52f, 0.74f, 0.88f, 1} : Color{0.93f, 0.80f, 0.58f, 1};
    // Unlit: a sunlit plane would wash out to white; the surface keeps its own calm tone.
    auto mat = std::make_shared<Material>(Color::Lerp(bg, tone, water ? 0.45f : 0.55f));
    mat->lit = false;
    plane->AddComponent<MeshRenderer>(mat);
    return plane;
}

}  // namespace zem::scenes
