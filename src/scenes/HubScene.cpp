// The world map: four pages side by side along x, one island per world, each with its entries
// on a winding path. The camera holder moves between the pages; everything else stands still.
#include "scenes/HubScene.h"

#include <filesystem>

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/MenuPieces.h"
#include "level/LevelFile.h"
#include "progress/HubParts.h"
#include "progress/Zem2LevelSelectEntry.h"
#include "progress/Zem2LevelSelectInputController.h"
#include "progress/Zem2_LevelSelectUI.h"
#include "progress/Zem2_StageLineController.h"
#include "scenes/BuildList.h"
#include "scenes/LevelBuilder.h"
#include "scenes/LevelPrefabs.h"

namespace zem::scenes {

namespace {

// Rows of three entries, back and forth up the island.
constexpr float kRowZ0 = -5.6f, kRowStep = 2.9f;
constexpr float kColX[3] = {-3.0f, 0.0f, 3.0f};
// Children of an entry subtract this height to reach the ground, since the island's top lies at y
// = 0 (a box 0.6 thick centred at -0.3). Changing it alone would shift the field, stone and lock,
// whose offsets are plain numbers, against the pedestals.
constexpr float kEntryHeight = 1.62f;  // the path point lies 1.5 below: just over the ground

struct PageLook {
    Color field;     // unlocked entries
    Color pedestal;  // what every entry stands on
    Color locked;    // the stone of a locked entry
    Color path;
    Color sky;
};
// Indexed by page, 0 to 3. The sky colours are also copied in this order into the sky component,
// so a page's position in the table must match its place along x.
const PageLook kLooks[4] = {
    {{1.00f, 0.97f, 0.88f, 1},
     {0.96f, 0.60f, 0.42f, 1},
     {0.70f, 0.66f, 0.62f, 1},
     {0.76f, 0.52f, 0.36f, 1},
     {1.00f, 0.91f, 0.67f, 1}},
    {{0.92f, 0.97f, 1.00f, 1},
     {0.40f, 0.62f, 0.86f, 1},
     {0.42f, 0.46f, 0.52f, 1},
     {0.86f, 0.94f, 1.00f, 1},
     {0.56f, 0.70f, 0.75f, 1}},
    {{0.97f, 1.00f, 0.92f, 1},
     {0.52f, 0.76f, 0.44f, 1},
     {0.55f, 0.58f, 0.52f, 1},
     {0.44f, 0.58f, 0.34f, 1},
     {0.80f, 0.90f, 0.71f, 1}},
    {{1.00f, 0.93f, 0.90f, 1},
     {0.98f, 0.44f, 0.30f, 1},
     {0.30f, 0.26f, 0.28f, 1},
     {1.00f, 0.72f, 0.46f, 1},
     {0.90f, 0.79f, 0.79f, 1}},
};
constexpr Color kMarkerColor{0.98f, 0.62f, 0.30f, 1};

// Like the mesh helpers below, this builds its mesh on the first call and hands out the same one
// afterwards. The entries of all pages share it, so editing the returned mesh would change every
// entry at once.
std::shared_ptr<Mesh> FieldMesh() {
    static auto m = Mesh::CreateRoundedBox({1.0f, 0.8f, 1.0f}, 0.14f, 3);
    return m;
}
std::shared_ptr<Mesh> PedestalMesh() {
    static auto m = Mesh::CreateCylinder(0.62f, 0.36f, 20);
    return m;
}
std::shared_ptr<Mesh> StoneMesh() {
    static auto m = Mesh::CreateRoundedBox({0.62f, 0.42f, 0.62f}, 0.14f, 2);
    return m;
}
std::shared_ptr<Mesh> RingMesh() {
    static auto m = Mesh::CreateCylinder(0.85f, 0.05f, 28);
    return m;
}
std::shared_ptr<Mesh> MarkerMesh() {
    static auto m = Mesh::CreateRoundedBox({0.42f, 0.42f, 0.42f}, 0.1f, 3);
    return m;
}
std::shared_ptr<Mesh> BuddyMesh() {
    static auto m = Mesh::CreateSphere(0.16f, 8, 12);
    return m;
}

// The emission is half the base colour, so a piece keeps its tint where little light falls on it:
// a green of 0.90 emits 0.45. Each call makes a new material.
std::shared_ptr<Material> Glow(Color c) {
    auto m = std::make_shared<Material>(c);
    m->emission = {c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, 1};
    return m;
}

// Builds one entry with all its states at once: unlocked and locked looks, selection ring,
// last-played marker and both buddy balls. The pieces are then handed to the entry component,
// which holds pointers to them, so a piece added here must also be wired there to be switched.
GameObject* MakeEntry(Transform* line, Transform* labels, int level, const PageLook& look,
                      bool hasBuddy) {
    GameObject* e = GameObject::Create(HubEntryName(level));
    e->transform().SetParent(line, false);
    // World space, set after parenting: the position already contains the page's shift along x,
    // and the page root carries the same shift. Using it as a local position would count the shift
    // twice.
    e->transform().SetPosition(HubEntryPosition(level));
    auto* col = e->AddComponent<BoxCollider>();
    // The box reaches from y = -0.08 to 1.72 in the world (1.62 - 0.8, plus and minus 0.9), so it
    // covers the pedestal and the field. At 1.4 wide it stays clear of neighbours 3.0 away.
    col->SetCenter({0, -0.8f, 0});
    col->SetSize({1.4f, 1.8f, 1.4f});
    Transform* t = &e->transform();

    // Unlocked: a bright field on a coloured pedestal. Locked: a low grey stone with a lock.
    GameObject* gfx = GameObject::Create("GFX");
    gfx->transform().SetParent(t, false);
    MakePiece(&gfx->transform(), "Pedestal", PedestalMesh(), look.pedestal,
              {0, -kEntryHeight + 0.18f, 0});
    // The field's underside, at -0.88 - 0.4 = -1.28, sinks 0.02 into the pedestal's top at -1.26,
    // which leaves no gap between them. The closing scene gets a near-white field whatever its
    // page's look.
    MakePiece(&gfx->transform(), "Field", FieldMesh(),
              level == kClosingScene ? Color{0.97f, 0.97f, 0.98f, 1} : look.field, {0, -0.88f, 0});
    GameObject* locked = GameObject::Create("Locked");
    locked->transform().SetParent(t, false);
    MakePiece(&locked->transform(), "Pedestal", PedestalMesh(),
              Color::Lerp(look.locked, look.pedestal, 0.25f), {0, -kEntryHeight + 0.18f, 0});
    MakePiece(&locked->transform(), "Stone", StoneMesh(), look.locked, {0, -1.2f, 0});
    static auto shackle = Mesh::CreateTorus(0.16f, 0.045f, 16, 6);
    GameObject* lockRing = MakePiece(&locked->transform(), "Shackle", shackle,
                                     Color{0.2f, 0.2f, 0.24f, 1}, {0, -0.95f, 0});
    // Stands the ring upright. Its lower part is buried in the stone, whose top is at -0.99, so
    // what shows is an arch like that of a padlock.
    lockRing->transform().SetLocalEulerAngles({90, 0, 0});
    // Wider than the pedestal (0.85 against 0.62), so it shows as a rim around the foot, and
    // lifted by 0.03 to keep its underside just above the ground.
    GameObject* selected = MakePiece(t, "SelectedMarker", RingMesh(), Glow(menu::kAccent),
                                     {0, -kEntryHeight + 0.03f, 0});
    selected->SetActive(false);

    GameObject* marker = GameObject::Create("LastPlayedMarker");
    marker->transform().SetParent(t, false);
    // The height puts the 0.42 cube right on top of the field: -0.27 - 0.21 = -0.48, the same as
    // -0.88 + 0.4.
    marker->transform().SetLocalPosition({0.28f, -0.27f, 0.28f});
    MakePiece(&marker->transform(), "Body", MarkerMesh(), kMarkerColor, {0, 0, 0});
    auto* markerAnim = marker->AddComponent<Animator>();
    markerAnim->SetRuntimeController("HubMarker");
    marker->SetActive(false);

    GameObject* found = MakePiece(t, "BuddyFound", BuddyMesh(), Glow({0.55f, 0.90f, 0.62f, 1}),
                                  {0.78f, -0.35f, -0.2f});
    found->SetActive(false);
    GameObject* notFound = MakePiece(t, "BuddyNotFound", BuddyMesh(), Color{0.62f, 0.63f, 0.66f, 1},
                                     {0.78f, -0.35f, -0.2f});
    // Both balls share one spot. The grey one starts visible if the level has a buddy, the green
    // one starts hidden, so at most one shows after building.
    notFound->SetActive(hasBuddy);

    auto* entry = e->AddComponent<Zem2LevelSelectEntry>();
    entry->LevelNr = level;
    entry->_GFX = gfx;
    entry->lockedGFX = locked;
    entry->SelectedMarker = selected;
    entry->LastPlayedMarker = marker;
    entry->LastPlayedAnim = markerAnim;
    entry->AnimationTrigger = {"Hop", "Spin", "Look"};
    entry->BuddyFound = found;
    entry->BuddyNotFound = notFound;
    entry->labelOffset = {-0.08f, -0.45f, -0.12f};

    // The number and the stars, drawn on the interface over the entry.
    Text* label = menu::Label(labels, "Label_" + std::to_string(level), std::to_string(level),
                              {0, 0}, {0, 0}, {150, 70}, 52, menu::kInk);
    label->fontStyle = FontStyle::Bold;
    // With the pivot in the middle, placing the label sets its centre rather than an edge. The
    // stars are its child, 44 units lower, and move along with it.
    RectTransform::Of(label->gameObject()).pivot = {0.5f, 0.5f};
    entry->Level = label;
    Text* stars = menu::Label(&label->transform(), "Stars", "", {0.5f, 0.5f}, {0, -44}, {150, 40},
                              30, Color::white());
    entry->_stars = stars;
    return e;
}

// A corner of the path between two rows, so it bends round the island's edge.
void Waypoint(Transform* line, Vector3 at) {
    GameObject* w = GameObject::Create("PathBend");
    w->transform().SetParent(line, false);
    w->transform().SetPosition(at);
}

// Builds one page under a root shifted along x. Entries and path bends become children of the
// stage line in the order the path runs, so a bend must be created before the entry it leads to.
void MakePage(int page, Transform* labels, Zem2LevelSelectInputController* input) {
    const PageLook& look = kLooks[page];
    GameObject* root = GameObject::Create("World" + std::to_string(page + 1));
    root->transform().SetPosition({page * kHubPageWidth, 0, 0});
    DressHubPage(page, &root->transform());

    GameObject* lineGo = GameObject::Create("StageLine" + std::to_string(page + 1));
    lineGo->transform().SetParent(&root->transform(), false);
    auto* stage = lineGo->AddComponent<Zem2_StageLineController>();
    stage->fromLevel = HubPageFirstLevel(page);
    stage->toLevel = HubPageLastLevel(page);
    const std::set<int>& buddies = LevelsWithBuddy();
    Vector3 prev;
    for (int level = stage->fromLevel; level <= stage->toLevel; ++level) {
        const Vector3 p = HubEntryPosition(level);
        // Entries in one row share the same z and the next row lies 2.9 further, so the 0.5
        // threshold picks out row changes. The first entry of a page has no predecessor, and prev
        // is not read for it.
        if (level > stage->fromLevel && p.z > prev.z + 0.5f) {
            // Rounded corners where the path climbs to the next row.
            const float out = p.x < 0 ? -0.9f : (p.x > 0 ? 0.9f : 0.0f);
            // From level 3 to 4 both entries stand at x = 3, so the bends go to x = 3.54 at z =
            // -4.7 and -3.6. Before the closing scene, out is 0 and the bends stay at x = 3 and x
            // = 0.
            Waypoint(&lineGo->transform(), {prev.x + out * 0.6f, kEntryHeight, prev.z + 0.9f});
            Waypoint(&lineGo->transform(), {p.x + out * 0.6f, kEntryHeight, p.z - 0.9f});
        }
        MakeEntry(&lineGo->transform(), labels, level, look, buddies.count(level) > 0);
        prev = p;
    }

    // The path: a soft wide band and a bright thin line on it.
    auto pathLine = [&](const char* name, float width, Color c) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetParent(&root->transform(), false);
        auto* l = go->AddComponent<LineRenderer>();
        l->startWidth = l->endWidth = width;
        l->startColor = l->endColor = c;
        return l;
    };
    // A copy, so that the thin line still takes the page's path colour at full alpha.
    Color band = look.path;
    band.a = 0.35f;
    stage->line = pathLine("PathBand", 0.6f, band);
    stage->additionalLine = pathLine("PathLine", 0.16f, look.path);

    // Clouds over a world until its first level has been reached.
    if (page > 0) {
        GameObject* fog = GameObject::Create("WorldFog" + std::to_string(page + 1));
        fog->transform().SetParent(&root->transform(), false);
        auto puff = Mesh::CreateSphere(1.0f, 10, 14);
        auto mat = std::make_shared<Material>(Color{1, 1, 1, 0.9f});
        mat->renderMode = RenderMode::Transparent;
        // A bank of cloud along the border with the world before, where the way comes in.
        int i = 0;
        // Gives eight clouds, from z = -8.5 to 8.3. The remainders of i by 2 and by 3 vary offset,
        // height and size, so the pattern repeats only after six clouds. The page's border is at
        // local x = -14, just beyond them.
        for (float z = -8.5f; z <= 10.5f; z += 2.4f, ++i) {
            const Vector3 at{-13.2f + 0.6f * static_cast<float>(i % 2), 0.6f + 0.3f * (i % 3), z};
            GameObject* c = MakePiece(&fog->transform(), "Cloud", puff, mat, at);
            const float s = 1.5f + 0.3f * static_cast<float>(i % 3);
            c->transform().SetLocalScale({s, s * 0.7f, s * 1.1f});
        }
        // Pairs the fog with the first level of its own page: 16, 31 or 46.
        stage->_obsToRemove.push_back({fog, HubPageFirstLevel(page)});
    }
    (void)input;
}

}  // namespace

// Fifteen levels to a page, so the pages start at 1, 16, 31 and 46. MakePage, the fog and
// HubEntryPosition all rely on this split.
int HubPageFirstLevel(int page) {
    return page <= 0 ? 1 : page * 15 + 1;
}

int HubPageLastLevel(int page) {
    return page >= 3 ? kHubLastLevel : (page + 1) * 15;
}

// Even rows run left to right and odd rows back again, so the path never jumps across the island.
// Level 19 on page 1 has k = 3, row 1, column 0, which mirrors to x = 3: it stands at x = 31, z =
// -2.7.
Vector3 HubEntryPosition(int level) {
    const int page = Zem2LevelSelectInputController::PageForLevel(level);
    const int k = level - HubPageFirstLevel(page);  // 0..14, and 15 for the closing scene
    const int row = k / 3, col = k % 3;
    // Row 5 holds just the closing scene, which is centred here; the mirrored column would put it
    // at x = 3. It lands at z = 8.9, where DressHubPage lays the white glow, so the two must move
    // together.
    const float x = row == 5 ? 0.0f : kColX[row % 2 == 0 ? col : 2 - col];
    return {page * kHubPageWidth + x, kEntryHeight, kRowZ0 + kRowStep * static_cast<float>(row)};
}

std::string HubEntryName(int level) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "Entry_%02d", level);
    return buf;
}

// The scan runs on the first call and the result is kept for the rest of the program, so level
// files changed later are not noticed. The returned reference stays valid.
const std::set<int>& LevelsWithBuddy() {
    static const std::set<int> levels = [] {
        std::set<int> out;
        for (int i = kHubFirstLevel; i <= kHubLastLevel; ++i) {
            const std::string path = LevelFilePath(i);
            // A missing file, like one that fails to load below, is skipped and its level simply
            // counts as having no buddy.
            if (!std::filesystem::exists(path)) continue;
            LevelError err;
            auto level = LoadLevelFile(path, err);
            if (!level) continue;
            for (const Cell& c : level->cells)
                if (c.kind == CellKind::Tile && c.token == "Bd") out.insert(i);
        }
        return out;
    }();
    return levels;
}

void BuildHubScene() {
    RenderSettings::Reset();
    // The input controller is made first so it moves the camera before the entries place
    // their labels in the same frame.
    GameObject* inputGo = GameObject::Create("HubInput");
    auto* input = inputGo->AddComponent<Zem2LevelSelectInputController>();

    GameObject* holder = GameObject::Create("CamHolder");
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    // The camera keeps a fixed offset from the holder, so moving the holder along x shifts the
    // view without changing its angle.
    camGo->transform().SetParent(&holder->transform(), false);
    camGo->transform().SetLocalPosition({0, 19.5f, -17.0f});
    // The view meets the ground at z = 1.2, since 19.5 down goes with 18.2 forward from z = -17.
    // The length of this vector is about 26.7, the distance given to the camera fit below; change
    // them together.
    camGo->transform().SetLocalRotation(Quaternion::LookRotation(Vector3{0, -19.5f, 18.2f}));
    auto* cam = camGo->AddComponent<Camera>();
    cam->nearClipPlane = 1.0f;
    cam->farClipPlane = 200.0f;
    cam->backgroundColor = kLooks[0].sky;
    auto* fit = camGo->AddComponent<Zem2HubCameraFit>();
    fit->fitWidth = 10.8f;
    fit->fitHeight = 15.0f;
    fit->distance = 26.7f;
    auto* sky = camGo->AddComponent<Zem2HubSky>();
    sky->holder = &holder->transform();
    sky->pageWidth = kHubPageWidth;
    for (const PageLook& l : kLooks) sky->pageColors.push_back(l.sky);

    input->MainCamera = cam;
    input->camHolder = &holder->transform();
    // The same spacing as the page roots, x = 0, 28, 56 and 84, so each stop centres its page.
    for (int p = 0; p < 4; ++p) input->camPositions[p] = {p * kHubPageWidth, 0, 0};
    input->bordersClockwiseFromBottom[0] = -8.0f;
    input->bordersClockwiseFromBottom[1] = -4.0f;
    input->bordersClockwiseFromBottom[2] = 12.0f;
    // Four units past the last page's centre, 84 + 4 = 88, matching the -4 before the first page
    // at the other end.
    input->bordersClockwiseFromBottom[3] = 3 * kHubPageWidth + 4.0f;
    input->dragSensitivity = 16.0f;
    input->horizontalDuration = 0.45f;

    GameObject* sun = GameObject::Create("Sun");
    auto* light = sun->AddComponent<Light>();
    light->color = {1.0f, 0.97f, 0.92f};
    light->intensity = 0.85f;
    light->shadows = LightShadows::Soft;
    auto* sunAnim = sun->AddComponent<Animator>();
    sunAnim->SetRuntimeController("HubLight");
    input->LightAnim = sunAnim;
    RenderSettings::ambientLight = {0.46f, 0.47f, 0.52f};
    RenderSettings::fog = true;
    // Fog and camera background start with the same colour, so the far sea fades into the sky
    // without a visible edge.
    RenderSettings::fogColor = kLooks[0].sky;
    RenderSettings::fogDensity = 0.006f;

    // Entry numbers live on a canvas of their own, under the menu.
    GameObject* labels = menu::MakeCanvas("HubLabels", 0);
    for (int page = 0; page < 4; ++page) MakePage(page, &labels->transform(), input);

    MakeHubInterface(input);
    MakeSurvivors();
}

void RegisterHubScene() {
    // Stores the builder under the scene's name; nothing is built by this call itself.
    SetSceneBuilder("Zem2_LevelSelect", BuildHubScene);
}

}  // namespace zem::scenes
