/*
 * Builds the ten hats from simple coloured meshes and draws a flat picture of each for the shop's
 * cards. One table ties a hat's name and main colour to two functions: the first hangs mesh parts
 * under a transform, the second returns 2D shapes. The name list, the pictures and the manager
 * template are made from that table, so a hat's position in it is its index in each of them. The
 * name list and the manager template are built on first request and kept, while a picture is put
 * together anew at each call.
 */
#include "scenes/HatPrefab.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "frontend/HatIcon.h"
#include "frontend/PlayerHat.h"
#include "level/FieldPrefabs.h"
#include "level/Layers.h"
#include "scenes/Showcase.h"

namespace zem::scenes {

namespace {

// Where the top of the character's cube is, seen from the hat manager (which sits 0.62 above
// the cube's centre): every hat stands on this height.
constexpr float kBase = -0.22f;

// The models and the cards' pictures both draw on these, so a change here recolours a hat and its
// picture together.
constexpr Color kCharcoal{0.25f, 0.25f, 0.30f}, kCoral{0.94f, 0.45f, 0.42f},
    kPink{0.95f, 0.42f, 0.64f}, kTeal{0.36f, 0.72f, 0.76f}, kGold{0.96f, 0.76f, 0.20f},
    kCream{0.98f, 0.95f, 0.86f}, kBrown{0.72f, 0.50f, 0.32f}, kDarkBrown{0.46f, 0.31f, 0.22f},
    kRed{0.92f, 0.36f, 0.34f}, kSky{0.42f, 0.62f, 0.94f}, kWhite{0.98f, 0.98f, 0.97f},
    kPurple{0.55f, 0.40f, 0.76f}, kLemon{0.99f, 0.86f, 0.36f}, kSilver{0.56f, 0.61f, 0.70f},
    kMint{0.55f, 0.85f, 0.65f},
    // The horns in a bone tone dark enough to stay horn under the levels' bright light (an
    // ivory washed out to white there), the tips darker still.
    kHorn{0.76f, 0.62f, 0.42f}, kHornTip{0.50f, 0.40f, 0.28f};

// A null parent makes a root, as for the manager itself. The layer is set on each object made
// here, so holder, models and parts carry it as well as the manager.
GameObject* Node(Transform* parent, const std::string& name) {
    GameObject* go = GameObject::CreateTemplate(name);
    go->SetLayer(kLayerEffect);
    if (parent) go->transform().SetParent(parent, false);
    return go;
}

// A part of a model: a template so the whole hat manager can be copied into each scene.
Transform* Part(Transform* hat, const char* name, const std::shared_ptr<Mesh>& mesh, Color c,
                Vector3 pos, Vector3 euler = {}, Vector3 scale = {1, 1, 1}) {
    // The placement is in the hat's own space, so a part follows when the holder turns. The scale
    // acts along the part's own axes before the rotation does; the viking helmet's ridge depends
    // on that order.
    GameObject* go = Node(hat, name);
    go->transform().SetLocalPosition(pos);
    go->transform().SetLocalRotation(Quaternion::Euler(euler.x, euler.y, euler.z));
    go->transform().SetLocalScale(scale);
    go->AddComponent<MeshFilter>()->sharedMesh = mesh;
    go->AddComponent<MeshRenderer>(SharedMaterial(c));
    return &go->transform();
}

// Takes the full height. The builders place a part by its middle, so a brim 0.04 high goes at
// kBase + 0.02 to stand on the cube.
std::shared_ptr<Mesh> Cyl(float r, float h) {
    return Mesh::CreateCylinder(r, h, 40);
}
std::shared_ptr<Mesh> Cone(float r, float h) {
    return Mesh::CreateCone(r, h, 40);
}
// By its diameter.
std::shared_ptr<Mesh> Ball(float d) {
    return Mesh::CreateSphere(d * 0.5f, 16, 24);
}
std::shared_ptr<Mesh> Ring(float r, float tube) {
    return Mesh::CreateTorus(r, tube, 40, 12);
}
// Takes the full size, unlike IBox, which takes half: the cowboy hat's crown is 0.34 wide here and
// 0.21 (0.17 * 1.25) to each side on its card. In the calls below the radius is at most half of
// the thinnest side.
std::shared_ptr<Mesh> Soft(Vector3 size, float radius) {
    return Mesh::CreateRoundedBox(size, radius, 3);
}

void TopHat(Transform* h) {
    Part(h, "Brim", Cyl(0.36f, 0.04f), kCharcoal, {0, kBase + 0.02f, 0});
    // Spans 0.04 to 0.44 above the cube, starting where the brim ends. The band's radius is 0.005
    // larger than the crown's, so that the two surfaces do not coincide and flicker.
    Part(h, "Crown", Cyl(0.23f, 0.40f), kCharcoal, {0, kBase + 0.24f, 0});
    Part(h, "Band", Cyl(0.235f, 0.08f), kCoral, {0, kBase + 0.09f, 0});
}

void PartyHat(Transform* h) {
    Part(h, "Cone", Cone(0.25f, 0.52f), kPink, {0, kBase + 0.26f, 0});
    // Stripes round the cone, each as wide as the cone where it sits.
    Part(h, "Stripe1", Ring(0.19f, 0.028f), kTeal, {0, kBase + 0.13f, 0});
    // At 0.30 up a cone 0.52 high the radius is 0.25 * (1 - 0.30 / 0.52) = 0.106, hence 0.11.
    // Changing the cone means working out both stripes again.
    Part(h, "Stripe2", Ring(0.11f, 0.024f), kLemon, {0, kBase + 0.30f, 0});
    Part(h, "Pompom", Ball(0.16f), kLemon, {0, kBase + 0.54f, 0});
}

void Crown(Transform* h) {
    // The velvet's colour is written out again in CrownIcon, so change both. The same goes for the
    // beanie's rim and the cap's visor.
    Part(h, "Velvet", Ball(0.46f), {0.62f, 0.18f, 0.30f}, {0, kBase + 0.06f, 0}, {}, {1, 0.8f, 1});
    Part(h, "Band", Cyl(0.27f, 0.15f), kGold, {0, kBase + 0.075f, 0});
    for (int i = 0; i < 5; ++i) {
        // Five points 72 degrees apart; i = 0 has sine 0 and cosine 1 and so sits at the front, on
        // +z.
        const float a = Mathf::Deg2Rad * (72.0f * i);
        const Vector3 at{0.22f * std::sin(a), kBase + 0.20f, 0.22f * std::cos(a)};
        Part(h, "Point", Cone(0.075f, 0.15f), kGold, at);
        Part(h, "Pearl", Ball(0.06f), kCream, at + Vector3{0, 0.09f, 0});
        // The gems' centres lie at 0.272, just outside the band's radius of 0.27, so about half of
        // each one stands out of the gold.
        Part(h, "Gem", Ball(0.06f), i % 2 ? kSky : kRed,
             {0.272f * std::sin(a), kBase + 0.075f, 0.272f * std::cos(a)}, {}, {1, 1, 0.5f});
    }
}

void Beanie(Transform* h) {
    // The centre is level with the cube's top, so the lower half is hidden in the cube. The
    // visible half is 0.30 * 1.05 = 0.315 high, and the pompom, reaching down to 0.26, sinks into
    // it.
    Part(h, "Dome", Ball(0.60f), kTeal, {0, kBase, 0}, {}, {1, 1.05f, 1});
    Part(h, "Rim", Ring(0.29f, 0.06f), {0.26f, 0.56f, 0.62f}, {0, kBase + 0.05f, 0});
    Part(h, "Pompom", Ball(0.20f), kCream, {0, kBase + 0.36f, 0});
}

void CowboyHat(Transform* h) {
    // A ball squashed into a disc: 0.90 * 0.06 = 0.054 thick, so around 0.03 it just clears the
    // cube's top.
    Part(h, "Brim", Ball(0.90f), kBrown, {0, kBase + 0.03f, 0}, {}, {1, 0.06f, 0.82f});
    Part(h, "Crown", Soft({0.34f, 0.26f, 0.30f}, 0.10f), kBrown, {0, kBase + 0.16f, 0});
    Part(h, "Dent", Soft({0.08f, 0.04f, 0.22f}, 0.02f), kDarkBrown, {0, kBase + 0.29f, 0});
    Part(h, "Band", Soft({0.35f, 0.06f, 0.31f}, 0.03f), kDarkBrown, {0, kBase + 0.07f, 0});
}

void PropellerCap(Transform* h) {
    Part(h, "Dome", Ball(0.56f), kRed, {0, kBase, 0}, {}, {1, 0.55f, 1});
    Part(h, "Stripe", Ring(0.27f, 0.03f), kLemon, {0, kBase + 0.04f, 0});
    // Runs from 0.13 to 0.25: the foot is inside the dome, which is 0.28 * 0.55 = 0.154 high, and
    // the top ends in the middle of the hub.
    Part(h, "Pin", Cyl(0.025f, 0.12f), kCharcoal, {0, kBase + 0.19f, 0});
    Part(h, "Hub", Ball(0.06f), kLemon, {0, kBase + 0.25f, 0});
    // Each blade spans the full width through the hub; headings of 30 and 120 degrees cross them
    // at right angles.
    Part(h, "BladeA", Soft({0.42f, 0.02f, 0.08f}, 0.01f), kSky, {0, kBase + 0.25f, 0}, {0, 30, 8});
    Part(h, "BladeB", Soft({0.42f, 0.02f, 0.08f}, 0.01f), kMint, {0, kBase + 0.25f, 0},
         {0, 120, -8});
}

void ChefsHat(Transform* h) {
    Part(h, "Band", Cyl(0.23f, 0.20f), kWhite, {0, kBase + 0.10f, 0});
    Part(h, "Puff", Ball(0.42f), kWhite, {0, kBase + 0.32f, 0}, {}, {1, 0.7f, 1});
    for (int i = 0; i < 4; ++i) {
        const float a = Mathf::Deg2Rad * (45.0f + 90.0f * i);
        Part(h, "Puff", Ball(0.24f), kWhite,
             {0.14f * std::sin(a), kBase + 0.30f, 0.14f * std::cos(a)});
    }
}

void WitchHat(Transform* h) {
    Part(h, "Brim", Cyl(0.40f, 0.03f), kPurple, {0, kBase + 0.015f, 0});
    Part(h, "Cone", Cone(0.22f, 0.46f), kPurple, {0, kBase + 0.26f, 0});
    // Tilting by -35 degrees about z leans the tip towards +x. With the offset of 0.05 the middle
    // of its base stays close to the cone's axis at a height of 0.44, inside the cone's top, so no
    // gap shows at the bend.
    Part(h, "Tip", Cone(0.075f, 0.20f), kPurple, {0.05f, kBase + 0.52f, 0}, {0, 0, -35});
    Part(h, "Band", Cyl(0.205f, 0.06f), kLemon, {0, kBase + 0.07f, 0});
    Part(h, "Buckle", Soft({0.08f, 0.07f, 0.03f}, 0.01f), kGold, {0, kBase + 0.07f, 0.205f});
}

void Cap(Transform* h) {
    Part(h, "Dome", Ball(0.58f), kSky, {0, kBase, 0}, {}, {1, 0.52f, 1});
    Part(h, "Visor", Soft({0.36f, 0.03f, 0.26f}, 0.012f), {0.30f, 0.46f, 0.80f},
         {0, kBase + 0.02f, 0.34f}, {-6, 0, 0});
    Part(h, "Button", Ball(0.07f), kWhite, {0, kBase + 0.15f, 0});
}

void VikingHelmet(Transform* h) {
    // The dome rises 0.30 * 0.68 = 0.204. The ridge is scaled by 0.68 along its own x, which the
    // turn of 90 degrees then stands upright, giving 0.305 * 0.68 = 0.207, just clear of the dome.
    // Flatten both alike.
    Part(h, "Dome", Ball(0.60f), kSilver, {0, kBase, 0}, {}, {1, 0.68f, 1});
    Part(h, "Band", Ring(0.295f, 0.04f), kGold, {0, kBase + 0.04f, 0});
    // The ridge follows the dome from front to back (a ring stood on end and flattened like the
    // dome; its lower half is inside the cube).
    Part(h, "Ridge", Ring(0.305f, 0.035f), kGold, {0, kBase, 0}, {0, 0, 90}, {0.68f, 1, 1});
    // The negated angle leans each horn outwards on its own side. A horn's point ends near (0.41,
    // 0.37), inside the steeper tip piece, so the two read as one curved horn.
    for (float side : {-1.0f, 1.0f}) {
        Part(h, "Horn", Cone(0.10f, 0.32f), kHorn, {side * 0.31f, kBase + 0.24f, 0},
             {0, 0, -side * 38.0f});
        Part(h, "HornTip", Cone(0.045f, 0.13f), kHornTip, {side * 0.41f, kBase + 0.41f, 0},
             {0, 0, -side * 20.0f});
    }
}

using Builder = void (*)(Transform*);
// The cards' pictures: each hat seen from the front on the top of the cube, in the model's
// colours and proportions, close up: the model's units times 1.25 times kZoom, the cube's top
// at y = kTop.
constexpr float kTop = -0.30f, kZoom = 1.25f;
using Icon = std::vector<HatIcon::Shape>;
HatIcon::Shape IBox(float x, float y, float hx, float hy, Color c, float r = 0.03f) {
    return HatIcon::Box({x * kZoom, kTop + y * kZoom}, {hx * kZoom, hy * kZoom}, c, r * kZoom);
}
HatIcon::Shape IBall(float x, float y, float rx, float ry, Color c) {
    return HatIcon::Ellipse({x * kZoom, kTop + y * kZoom}, {rx * kZoom, ry * kZoom}, c);
}
HatIcon::Shape ITri(Vector2 a, Vector2 b, Vector2 c, Color col) {
    auto at = [](Vector2 p) { return Vector2{p.x * kZoom, kTop + p.y * kZoom}; };
    return HatIcon::Triangle(at(a), at(b), at(c), col);
}

// Shapes later in the list cover earlier ones, so the brim comes last and hides the crown's lower
// edge.
Icon TopHatIcon() {
    return {IBox(0, 0.34f, 0.29f, 0.26f, kCharcoal, 0.04f),
            IBox(0, 0.12f, 0.295f, 0.05f, kCoral, 0), IBox(0, 0.03f, 0.45f, 0.035f, kCharcoal)};
}
Icon PartyHatIcon() {
    return {ITri({-0.31f, 0}, {0.31f, 0}, {0, 0.66f}, kPink), IBox(0, 0.16f, 0.24f, 0.035f, kTeal),
            IBox(0, 0.375f, 0.135f, 0.03f, kLemon), IBall(0, 0.68f, 0.1f, 0.1f, kLemon)};
}
Icon CrownIcon() {
    Icon icon = {IBall(0, 0.09f, 0.29f, 0.25f, {0.62f, 0.18f, 0.30f})};
    // Three of the five points are drawn. The outer ones stand at 0.22 * sin(72°) * 1.25 = 0.26.
    // They go in before the band, which reaches up to 0.19 and covers their bases at 0.17.
    for (float x : {-0.26f, 0.0f, 0.26f}) {
        icon.push_back(ITri({x - 0.095f, 0.17f}, {x + 0.095f, 0.17f}, {x, 0.38f}, kGold));
        icon.push_back(IBall(x, 0.41f, 0.045f, 0.045f, kCream));
    }
    icon.push_back(IBox(0, 0.095f, 0.34f, 0.095f, kGold));
    icon.push_back(IBall(-0.17f, 0.095f, 0.04f, 0.04f, kSky));
    icon.push_back(IBall(0, 0.095f, 0.045f, 0.045f, kRed));
    icon.push_back(IBall(0.17f, 0.095f, 0.04f, 0.04f, kSky));
    return icon;
}
Icon BeanieIcon() {
    // Half of this ellipse lies below the cube's top; HatIconShapes adds the cube afterwards and
    // so hides it. The other domes centred on y = 0 rely on that too.
    return {IBall(0, 0, 0.375f, 0.39f, kTeal),
            IBox(0, 0.06f, 0.4f, 0.075f, {0.26f, 0.56f, 0.62f}, 0.07f),
            IBall(0, 0.45f, 0.125f, 0.125f, kCream)};
}
Icon CowboyHatIcon() {
    return {IBox(0, 0.2f, 0.21f, 0.17f, kBrown, 0.12f),
            IBox(0, 0.36f, 0.05f, 0.025f, kDarkBrown, 0.02f),
            IBox(0, 0.09f, 0.22f, 0.04f, kDarkBrown, 0.02f),
            IBall(0, 0.04f, 0.56f, 0.06f, kBrown),
            IBall(-0.5f, 0.09f, 0.08f, 0.06f, kBrown),
            IBall(0.5f, 0.09f, 0.08f, 0.06f, kBrown)};
}
Icon PropellerCapIcon() {
    // The two blades meet at x = 0, so the hub has to come last to cover the joint.
    return {IBall(0, 0, 0.35f, 0.2f, kRed),
            IBox(0, 0.05f, 0.335f, 0.025f, kLemon, 0.02f),
            IBox(0, 0.24f, 0.03f, 0.075f, kCharcoal, 0.01f),
            IBox(-0.19f, 0.31f, 0.19f, 0.035f, kSky, 0.03f),
            IBox(0.19f, 0.31f, 0.19f, 0.035f, kMint, 0.03f),
            IBall(0, 0.31f, 0.07f, 0.07f, kLemon)};
}
Icon ChefsHatIcon() {
    return {IBox(0, 0.13f, 0.29f, 0.13f, kWhite, 0.03f), IBall(-0.2f, 0.36f, 0.15f, 0.14f, kWhite),
            IBall(0.2f, 0.36f, 0.15f, 0.14f, kWhite), IBall(0, 0.42f, 0.24f, 0.18f, kWhite),
            IBox(0, 0.03f, 0.29f, 0.03f, {0.88f, 0.88f, 0.90f}, 0.01f)};
}
Icon WitchHatIcon() {
    return {ITri({-0.275f, 0.03f}, {0.275f, 0.03f}, {0, 0.6f}, kPurple),
            ITri({-0.07f, 0.52f}, {0.08f, 0.56f}, {0.26f, 0.78f}, kPurple),
            IBox(0, 0.09f, 0.25f, 0.04f, kLemon, 0), IBox(0, 0.09f, 0.055f, 0.05f, kGold, 0.01f),
            IBox(0, 0.02f, 0.5f, 0.025f, kPurple, 0.02f)};
}
Icon CapIcon() {
    // The model's visor points along +z; here it is drawn to the right instead, from x = 0.16 to
    // 0.60.
    return {IBall(0, 0, 0.36f, 0.19f, kSky),
            IBox(0.38f, 0.025f, 0.22f, 0.025f, {0.30f, 0.46f, 0.80f}, 0.02f),
            IBall(0, 0.19f, 0.045f, 0.04f, kWhite)};
}
Icon VikingHelmetIcon() {
    Icon icon;
    for (float s : {-1.0f, 1.0f}) {
        // The horns go in first so that the dome covers their roots.
        icon.push_back(ITri({s * 0.257f, 0.172f}, {s * 0.393f, 0.088f}, {s * 0.58f, 0.55f}, kHorn));
        // Shares the horn's point, and its other corners lie three quarters of the way up the
        // horn's edges: 0.257 + 0.75 * (0.58 - 0.257) = 0.499. Moving the horn means working these
        // out again.
        icon.push_back(
            ITri({s * 0.499f, 0.456f}, {s * 0.533f, 0.435f}, {s * 0.58f, 0.55f}, kHornTip));
    }
    icon.push_back(IBall(0, 0, 0.375f, 0.26f, kSilver));
    icon.push_back(IBox(0, 0.14f, 0.035f, 0.12f, kGold, 0.02f));
    icon.push_back(IBox(0, 0.05f, 0.38f, 0.05f, kGold, 0.03f));
    return icon;
}

struct HatModel {
    HatInfo info;
    Builder build;
    Icon (*icon)();
};

// The order here is the hat index, so inserting or moving a row renumbers the hats after it.
const std::vector<HatModel>& Models() {
    static const std::vector<HatModel> models = {
        {{"TOP HAT", kCharcoal}, TopHat, TopHatIcon},
        {{"PARTY HAT", kPink}, PartyHat, PartyHatIcon},
        {{"CROWN", kGold}, Crown, CrownIcon},
        {{"BEANIE", kTeal}, Beanie, BeanieIcon},
        {{"COWBOY HAT", kBrown}, CowboyHat, CowboyHatIcon},
        {{"PROPELLER CAP", kRed}, PropellerCap, PropellerCapIcon},
        {{"CHEF'S HAT", kWhite}, ChefsHat, ChefsHatIcon},
        {{"WITCH HAT", kPurple}, WitchHat, WitchHatIcon},
        {{"CAP", kSky}, Cap, CapIcon},
        {{"VIKING HELMET", kSilver}, VikingHelmet, VikingHelmetIcon},
    };
    return models;
}

}  // namespace

const std::vector<HatInfo>& Hats() {
    static const std::vector<HatInfo> infos = [] {
        std::vector<HatInfo> v;
        for (const HatModel& m : Models()) v.push_back(m.info);
        return v;
    }();
    return infos;
}

// The index is checked before the conversion to size_t, where a negative number would turn into a
// huge one.
std::vector<HatIcon::Shape> HatIconShapes(int index) {
    const std::vector<HatModel>& models = Models();
    if (index < 0 || index >= static_cast<int>(models.size())) return {};
    Icon icon = models[static_cast<size_t>(index)].icon();
    // The top of the character's cube, in front of what a hat holds inside it.
    icon.push_back(HatIcon::Box({0, kTop - 0.25f}, {0.5f * kZoom, 0.25f}, showcase::kCharacterColor,
                                0.14f * kZoom));
    return icon;
}

GameObject* HatManagerTemplate() {
    static Handle<GameObject> cached;
    // The cached handle is tested rather than assumed, so the template is built again if the
    // handle no longer holds an object.
    if (cached) return cached.get();
    GameObject* manager = Node(nullptr, PlayerHat::kTag);
    manager->tag = PlayerHat::kTag;
    auto* hat = manager->AddComponent<PlayerHat>();
    GameObject* holder = Node(&manager->transform(), "Hats");
    // The hats are modelled facing +z; the heading the manager turns to is 20 degrees past
    // the direction of travel, so the holder turns them back.
    holder->transform().SetLocalRotation(Quaternion::Euler(0, -20, 0));
    hat->hatsHolder = &holder->transform();
    // The children are added in table order, so child i of the holder is hat i.
    for (const HatModel& m : Models()) {
        GameObject* model = Node(&holder->transform(), m.info.name);
        m.build(&model->transform());
        model->SetActive(false);
    }
    cached = manager;
    return manager;
}

GameObject* MakeHatCreator() {
    // Made with Create, unlike the template it points to: this one is an object of the scene
    // itself.
    GameObject* go = GameObject::Create("HatCreateManager");
    go->AddComponent<HatCreateManager>()->hatManager = HatManagerTemplate();
    return go;
}

}  // namespace zem::scenes
