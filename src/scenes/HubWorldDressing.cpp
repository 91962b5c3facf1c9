// The worlds' look on the hub: an island per page in the sea of its world, and a few simple
// props along its edges, clear of the path. Nothing here is touched by the map's logic.
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "scenes/HubScene.h"
#include "scenes/LevelPrefabs.h"

namespace zem::scenes {

namespace {

struct WorldLook {
    Color ground, cliff, sea, propA, propB;
    bool glowingSea;
};
const WorldLook kWorlds[4] = {
    // The beach island: warm sand, turquoise water, palms.
    {{0.94f, 0.82f, 0.56f, 1},
     {0.84f, 0.68f, 0.46f, 1},
     {0.42f, 0.74f, 0.80f, 1},
     {0.66f, 0.50f, 0.38f, 1},
     {0.46f, 0.74f, 0.50f, 1},
     false},
    // The cave: grey stone, deep blue water, pale crystals.
    {{0.64f, 0.70f, 0.75f, 1},
     {0.48f, 0.54f, 0.60f, 1},
     {0.28f, 0.42f, 0.52f, 1},
     {0.52f, 0.58f, 0.64f, 1},
     {0.70f, 0.90f, 0.98f, 1},
     false},
    // The misty meadow: moss, still green water, boulders and shrubs.
    {{0.78f, 0.88f, 0.64f, 1},
     {0.62f, 0.70f, 0.50f, 1},
     {0.58f, 0.74f, 0.66f, 1},
     {0.70f, 0.70f, 0.66f, 1},
     {0.52f, 0.72f, 0.46f, 1},
     false},
    // The crater: dark rock in a sea of lava.
    {{0.56f, 0.46f, 0.46f, 1},
     {0.40f, 0.32f, 0.34f, 1},
     {0.98f, 0.48f, 0.24f, 1},
     {0.36f, 0.30f, 0.32f, 1},
     {1.00f, 0.56f, 0.30f, 1},
     true},
};

std::shared_ptr<Material> Emissive(Color c, float strength) {
    auto m = std::make_shared<Material>(c);
    m->emission = {c.r * strength, c.g * strength, c.b * strength, 1};
    return m;
}

void Palm(Transform* root, Vector3 at, const WorldLook& w, float scale) {
    static auto trunk = Mesh::CreateCylinder(0.12f, 1.6f, 7);
    static auto crown = Mesh::CreateCone(0.9f, 0.6f, 7);
    GameObject* p = GameObject::Create("Palm");
    p->transform().SetParent(root, false);
    p->transform().SetLocalPosition(at);
    p->transform().SetLocalScale({scale, scale, scale});
    MakePiece(&p->transform(), "Trunk", trunk, w.propA, {0, 0.8f, 0});
    MakePiece(&p->transform(), "Crown", crown, w.propB, {0, 1.7f, 0});
}

void Crystal(Transform* root, Vector3 at, const WorldLook& w, float scale) {
    static auto cone = Mesh::CreateCone(0.35f, 1.4f, 5);
    GameObject* c = MakePiece(root, "Crystal", cone, Emissive(w.propB, 0.35f), at);
    c->transform().SetLocalScale({scale, scale, scale});
    c->transform().SetLocalEulerAngles({8.0f * scale, 30.0f * at.z, -6.0f});
}

void Rock(Transform* root, Vector3 at, Color c, Vector3 size) {
    static auto rock = Mesh::CreateRoundedBox({1, 1, 1}, 0.3f, 2);
    GameObject* r = MakePiece(root, "Rock", rock, c, at);
    r->transform().SetLocalScale(size);
    r->transform().SetLocalEulerAngles({0, 20.0f * at.x + 11.0f * at.z, 0});
}

void Shrub(Transform* root, Vector3 at, const WorldLook& w, float scale) {
    static auto ball = Mesh::CreateSphere(0.5f, 6, 8);
    GameObject* s = MakePiece(root, "Shrub", ball, w.propB, at);
    s->transform().SetLocalScale({scale, scale * 0.8f, scale});
}

}  // namespace

void DressHubPage(int page, Transform* root) {
    const WorldLook& w = kWorlds[page < 0 || page > 3 ? 0 : page];
    const bool last = page == 3;
    const float depth = last ? 22.0f : 19.0f;
    const float zMid = last ? 1.8f : 0.4f;

    // The sea runs on under the neighbouring pages, so the worlds meet at their borders.
    auto seaMat = w.glowingSea ? Emissive(w.sea, 0.55f) : std::make_shared<Material>(w.sea);
    GameObject* sea =
        MakePiece(root, "Sea", Mesh::CreatePlane({kHubPageWidth, 80}, 1), seaMat, {0, -0.9f, 6});
    (void)sea;
    // The island: a flat top the path runs on and a darker cliff under it.
    MakePiece(root, "Island", Mesh::CreateRoundedBox({12.4f, 0.6f, depth}, 0.28f, 3), w.ground,
              {0, -0.3f, zMid});
    MakePiece(root, "Cliff", Mesh::CreateRoundedBox({11.6f, 1.2f, depth - 0.8f}, 0.4f, 2), w.cliff,
              {0, -1.0f, zMid});

    // Props on both edges, clear of the entries (which stand within x = -3.6 … 3.6).
    const float edge[] = {-5.3f, 5.3f};
    const float zs[] = {-7.4f, -3.8f, -0.4f, 3.0f, 6.4f, 9.2f};
    int i = 0;
    for (float z : zs) {
        if (z > zMid + depth * 0.5f - 0.8f) continue;
        for (float x : edge) {
            const float s = 0.8f + 0.15f * static_cast<float>((i * 7) % 4);
            const Vector3 at{x + (i % 2 ? 0.3f : -0.3f), 0, z + 0.4f * static_cast<float>(i % 3)};
            switch (page) {
                case 0:
                    if (i % 3 == 2)
                        Rock(root, at + Vector3{0, 0.15f, 0}, w.cliff,
                             {0.9f * s, 0.5f * s, 0.8f * s});
                    else
                        Palm(root, at, w, s);
                    break;
                case 1:
                    if (i % 2)
                        Crystal(root, at + Vector3{0, 0.5f * s, 0}, w, s);
                    else
                        Rock(root, at + Vector3{0, 0.35f * s, 0}, w.propA,
                             {0.8f * s, 1.2f * s, 0.8f * s});
                    break;
                case 2:
                    if (i % 3 == 0)
                        Rock(root, at + Vector3{0, 0.3f, 0}, w.propA,
                             {1.1f * s, 0.7f * s, 1.0f * s});
                    else
                        Shrub(root, at + Vector3{0, 0.3f, 0}, w, s);
                    break;
                default:
                    if (i % 2)
                        Rock(root, at + Vector3{0, 0.3f * s, 0},
                             Color::Lerp(w.propA, w.propB, 0.15f), {0.9f * s, 0.9f * s, 0.9f * s});
                    else
                        Crystal(root, at + Vector3{0, 0.4f * s, 0}, w, 0.7f * s);
                    break;
            }
            ++i;
        }
    }
    if (last) {
        // The way out of the crater: a white glow round the closing scene's entry.
        static auto disc = Mesh::CreateCylinder(1.6f, 0.04f, 32);
        MakePiece(root, "WhiteGlow", disc, Emissive({1, 1, 1, 1}, 0.6f), {0, 0.03f, 8.9f});
    }
}

}  // namespace zem::scenes
