// "Invaders": the board as a shooting gallery. The character walks a row of plain fields with a
// row of gun tiles in front of it; stepping forward onto a gun fires a beam down the lane.
// Enemies come out of the mothership far down the four lanes (x = -1, 1, 3, 5).
#include <memory>
#include <vector>

#include "board/CameraControl.h"
#include "board/TouchControl.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "flow/MenuPieces.h"
#include "modes/GameModeManager.h"
#include "modes/Utility.h"
#include "platform/GameActions.h"
#include "scenes/BuildList.h"
#include "scenes/LevelPrefabs.h"
#include "scenes/SideModeScenes.h"
#include "sidemodes/EnemySpawner.h"
#include "sidemodes/InvadersEnemy.h"
#include "sidemodes/InvadersLaserCube.h"

namespace zem::scenes {

namespace {

// Builds the whole gallery from code when BuildInvadersScene runs: it lays a row of plain fields
// and a row of guns, then adds the spawner, mothership, interface, player and camera. Enemies,
// bursts and beams are made once as templates and handed by pointer to the spawner and the guns.
// The spawner is the hub of the scene: the mothership's hull parts and the kill counter are stored
// in it, so it has to exist before they are made. Two small components act later on their own, one
// watching the spawner's stage to send the mothership away, the other returning to the start
// scene.
constexpr const char* kColour = "Black";
// Both ends are included, so the board is 7 columns wide with its middle at x = 2, where the
// mothership and the camera rig also stand.
constexpr int kFirstColumn = -1, kLastColumn = 5;
constexpr int kPlayerRow = 0, kGunRow = 1;
constexpr Color kField{0.36f, 0.38f, 0.46f, 1};
constexpr Color kGun{0.30f, 0.32f, 0.40f, 1};
constexpr Color kBeam{1.0f, 0.36f, 0.30f, 1};
constexpr Color kHull{0.55f, 0.58f, 0.70f, 1};
constexpr Color kNewHull{0.70f, 0.52f, 0.86f, 1};
constexpr Color kEnemy{0.52f, 0.90f, 0.50f, 1};
constexpr Color kEye{0.98f, 0.98f, 0.90f, 1};

// The emission is the base colour scaled by glow, so a piece shines in its own hue: kEnemy with
// 0.15 emits about (0.08, 0.14, 0.08). Each call makes a new material, so changing one piece's
// glow leaves the others alone.
std::shared_ptr<Material> Glowing(Color c, float glow) {
    auto m = std::make_shared<Material>(c);
    m->emission = {c.r * glow, c.g * glow, c.b * glow, 1};
    return m;
}

// A drawn part of a template (templates are copied, never shown themselves).
GameObject* TemplatePiece(GameObject* parent, const char* name, std::shared_ptr<Mesh> mesh,
                          std::shared_ptr<Material> mat, Vector3 at) {
    // Returns the piece so that the caller can chain a scale or rotation onto it; the offset is
    // set after parenting because it is local to the parent.
    GameObject* p = GameObject::CreateTemplate(name);
    p->SetLayer(kLayerEffect);
    p->transform().SetParent(&parent->transform(), false);
    p->transform().SetLocalPosition(at);
    p->AddComponent<MeshFilter>()->sharedMesh = mesh;
    p->AddComponent<MeshRenderer>(mat);
    return p;
}

// The collider, animator and InvadersEnemy sit on the root, while the drawn pieces hang under the
// "Body" child, so the body can be moved or tilted without moving the collider.
GameObject* EnemyTemplate() {
    GameObject* t = GameObject::CreateTemplate("Invader");
    // They fly along their forward axis: towards the player's row.
    t->transform().SetRotation(Quaternion::Euler(0, 180, 0));
    auto* box = t->AddComponent<BoxCollider>();
    box->SetSize({1.3f, 0.8f, 0.9f});
    GameObject* body = GameObject::CreateTemplate("Body");
    body->transform().SetParent(&t->transform(), false);
    // The meshes are static: they are built on the first call and shared by later builds of the
    // scene, and both wings and both eyes use the same one.
    static auto hull = Mesh::CreateSphere(0.36f, 10, 16);
    static auto wing = Mesh::CreateRoundedBox({0.5f, 0.08f, 0.34f}, 0.04f, 2);
    static auto eye = Mesh::CreateSphere(0.08f, 6, 10);
    static auto antenna = Mesh::CreateCylinder(0.03f, 0.28f, 6);
    TemplatePiece(body, "Hull", hull, Glowing(kEnemy, 0.15f), {0, 0, 0})
        ->transform()
        .SetLocalScale({1.0f, 0.75f, 1.0f});
    // The two wings mirror each other in offset and in angle, which leaves their outer ends
    // hanging a little lower than the inner ones.
    TemplatePiece(body, "WingL", wing, std::make_shared<Material>(kEnemy), {-0.48f, -0.04f, 0})
        ->transform()
        .SetLocalRotation(Quaternion::Euler(0, 0, 14));
    TemplatePiece(body, "WingR", wing, std::make_shared<Material>(kEnemy), {0.48f, -0.04f, 0})
        ->transform()
        .SetLocalRotation(Quaternion::Euler(0, 0, -14));
    // The eyes lie on the local +z side. The root's half turn maps z = 0.30 to -0.30, so they look
    // at the player's row, and it also swaps the sides: EyeL ends up at x = +0.13.
    TemplatePiece(body, "EyeL", eye, Glowing(kEye, 0.4f), {-0.13f, 0.07f, 0.30f});
    TemplatePiece(body, "EyeR", eye, Glowing(kEye, 0.4f), {0.13f, 0.07f, 0.30f});
    TemplatePiece(body, "Antenna", antenna, std::make_shared<Material>(kEnemy), {0, 0.32f, 0});
    t->AddComponent<Animator>()->SetRuntimeController("invaders/Enemy");
    auto* enemy = t->AddComponent<InvadersEnemy>();
    enemy->speed = 1.5f;
    return t;
}

// With a rate of 0, the particles come from the single burst of 36 at time 0. None lives longer
// than 0.9, so all are gone within the duration of 1.0. A copy stays quiet until it is told to
// play.
GameObject* BurstTemplate() {
    GameObject* t = GameObject::CreateTemplate("InvaderBurst");
    t->SetLayer(kLayerEffect);
    auto* ps = t->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->playOnAwake = false;
    ps->duration = 1.0f;
    ps->rateOverTime = 0;
    ps->bursts = {ParticleBurst{0, 36}};
    ps->shape = ParticleShape::Sphere;
    ps->shapeRadius = 0.3f;
    ps->startSpeed = MinMaxFloat{1.5f, 4.0f};
    ps->startLifetime = MinMaxFloat{0.4f, 0.9f};
    ps->startSize = MinMaxFloat{0.10f, 0.24f};
    ps->startColor = kEnemy;
    ps->startColor2 = {1.0f, 0.85f, 0.45f, 1};
    ps->simulationSpace = ParticleSimulationSpace::World;
    return t;
}

GameObject* BeamTemplate() {
    GameObject* t = GameObject::CreateTemplate("InvadersBeam");
    t->SetLayer(kLayerEffect);
    // The mesh is a unit cube, so this scale is the beam's size: 0.14 along each axis, with no
    // length down the lane set here.
    t->transform().SetLocalScale({0.14f, 0.14f, 0.14f});
    t->AddComponent<MeshFilter>()->sharedMesh = Mesh::CreateBox({1, 1, 1});
    auto mat = std::make_shared<Material>(kBeam);
    // Unlit, so the beam keeps its full colour whatever the scene's lights do.
    mat->lit = false;
    t->AddComponent<MeshRenderer>(mat)->castShadows = false;
    t->AddComponent<Animator>()->SetRuntimeController("invaders/Beam");
    return t;
}

// A gun tile at (x, 0, z): the field object, and under it the body the character lands on, with
// the gun, its lens, the impact sparks, the glow line and the muzzle flash.
void MakeGun(Transform* board, int x, int z, GameObject* beam) {
    // Ring, lens, animator and gun belong to the body, but sparks, glow line and muzzle flash hang
    // on the field, so they stay in place when the body moves. The gun reaches those three, and
    // the shared beam template, through the pointers set here.
    GameObject* field = GameObject::Create("InvadersLaserField");
    field->transform().SetParent(board, false);
    field->transform().SetPosition({float(x), 0, float(z)});
    GameObject* body = FieldBody(&field->transform(), "InvadersLaserCube", x, z, kGun);
    static auto ring = Mesh::CreateTorus(0.30f, 0.05f, 24, 6);
    static auto lens = Mesh::CreateCylinder(0.2f, 0.06f, 20);
    MakePiece(&body->transform(), "Ring", ring, SharedMaterial({0.78f, 0.80f, 0.86f, 1}),
              {0, 0.52f, 0});
    MakePiece(&body->transform(), "Lens", lens, Glowing(kBeam, 0.6f), {0, 0.53f, 0});
    body->AddComponent<Animator>()->SetRuntimeController("invaders/LaserTile");
    auto* gun = body->AddComponent<InvadersLaserCube>();
    gun->laser = beam;

    GameObject* sparks = GameObject::Create("LaserImpact");
    sparks->SetLayer(kLayerEffect);
    sparks->transform().SetParent(&field->transform(), false);
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    // While the sparks play, 60 a second living 0.2 to 0.4 seconds keep roughly 12 to 24 of them
    // alive at once.
    ps->rateOverTime = 60;
    ps->shape = ParticleShape::Cone;
    ps->startSpeed = MinMaxFloat{1.0f, 3.0f};
    ps->startLifetime = MinMaxFloat{0.2f, 0.4f};
    ps->startSize = MinMaxFloat{0.06f, 0.14f};
    ps->startColor = kBeam;
    ps->startColor2 = {1, 0.9f, 0.6f, 1};
    ps->simulationSpace = ParticleSimulationSpace::World;
    gun->LaserImpactEmitter = ps;

    GameObject* glow = GameObject::Create("LaserLight");
    glow->SetLayer(kLayerEffect);
    glow->transform().SetParent(&field->transform(), false);
    auto* line = glow->AddComponent<LineRenderer>();
    line->startWidth = line->endWidth = 0.34f;
    line->startColor = {1.0f, 0.55f, 0.45f, 0.55f};
    line->endColor = {1.0f, 0.55f, 0.45f, 0.25f};
    // Both points start at the origin and the line is disabled, so nothing is drawn until it is
    // enabled and given a length.
    line->SetPositions({{0, 0, 0}, {0, 0, 0}});
    line->SetEnabled(false);
    gun->LaserLightEffect = line;

    static auto flash = Mesh::CreateSphere(0.2f, 8, 12);
    GameObject* muzzle = MakePiece(&field->transform(), "LaserOutput", flash,
                                   Glowing({1, 0.7f, 0.5f, 1}, 0.8f), {0, 1, 0});
    // Just the renderer is switched off; the object stays active, and enabling the renderer is
    // enough to show the flash.
    muzzle->GetComponent<MeshRenderer>()->SetEnabled(false);
    gun->LaserOutput = muzzle;
}

// Once the last stage is over the mothership leaves: it lifts and flies off down the lanes,
// the sign that the gallery has ended.
class MothershipRetreat : public Component {
    ZEM_COMPONENT(MothershipRetreat)
  public:
    static constexpr float kDelay = 1.5f, kSeconds = 4.0f;
    // Set before the coroutine starts and never cleared, so Update, which runs every frame, starts
    // the departure once.
    bool leaving = false;

    void Update() override {
        EnemySpawner* spawner = EnemySpawner::Get();
        // The stage has to pass kLastStage, not just reach it; with no spawner the check is simply
        // tried again next frame.
        if (leaving || !spawner || spawner->stage <= EnemySpawner::kLastStage) return;
        leaving = true;
        StartCoroutine(Leave());
    }

  private:
    Coroutine Leave() {
        co_await Wait::Seconds(kDelay);
        // Read after the delay, so the flight starts from wherever the ship is by then. From its
        // built place it goes from (2, 0, 33) to (2, 14, 73).
        const Vector3 from = transform().position();
        const Vector3 to = from + Vector3{0, 14, 40};
        // t runs from 0 to 1 in kSeconds whatever the frame rate: at 60 frames a second each step
        // is 1/240. Smoothstep eases both ends, so t = 0.25 gives about 0.16 of the way. The exact
        // end point is not set, which goes unseen because the ship is deactivated right after the
        // loop.
        for (float t = 0; t < 1.0f; t += Time::deltaTime / kSeconds) {
            transform().SetPosition(Vector3::Lerp(from, to, Ease::Smoothstep(t)));
            co_await Wait::Frame();
        }
        gameObject()->SetActive(false);
    }
};

// The mothership far down the lanes. Its front hull sinks away when stage 2 starts, and a new
// one rises in its place.
void MakeMothership(EnemySpawner* spawner) {
    // The pieces are children of the ship, so the retreat carries them along by moving this one
    // transform.
    GameObject* ship = GameObject::Create("Mothership");
    ship->transform().SetPosition({2, 0, 33});
    ship->AddComponent<MothershipRetreat>();
    static auto deck = Mesh::CreateRoundedBox({9, 1.2f, 3}, 0.5f, 3);
    static auto dome = Mesh::CreateSphere(1.2f, 10, 18);
    static auto front = Mesh::CreateRoundedBox({7, 1.4f, 1.4f}, 0.5f, 3);
    MakePiece(&ship->transform(), "Deck", deck, Glowing(kHull, 0.1f), {0, 0.6f, 1.5f});
    MakePiece(&ship->transform(), "Dome", dome, Glowing({0.6f, 0.85f, 1.0f, 1}, 0.3f),
              {0, 1.4f, 1.8f});
    GameObject* oldFront =
        MakePiece(&ship->transform(), "OldFront", front, Glowing(kHull, 0.1f), {0, 1.0f, -0.4f});
    GameObject* newFront = MakePiece(&ship->transform(), "NewFront", front,
                                     Glowing(kNewHull, 0.25f), {0, -2.0f, -1.4f});
    // Waits inactive, 3 units below the old front (y = -2 against 1) and 1 unit nearer the player.
    // The spawner receives both transforms by pointer.
    newFront->SetActive(false);
    spawner->oldShipParts.push_back(&oldFront->transform());
    spawner->newShipParts.push_back(&newFront->transform());
}

// Back to the start scene: the back button, or the back key.
class InvadersMenu : public Component {
    ZEM_COMPONENT(InvadersMenu)
  public:
    // Loading is asynchronous, so this scene keeps running for a while; the flag stops a second
    // press, by button or key, from requesting another load.
    bool leaving = false;
    void Leave() {
        if (leaving) return;
        leaving = true;
        Engine::Get().LoadSceneAsync("StartScene");
    }
    void Update() override {
        if (GameActions::Down(GameAction::Back)) Leave();
    }
};

// Returns the counter's label for the spawner to keep. Its first text comes from the spawner's own
// KillText.
Text* MakeInterface() {
    GameObject* canvas = menu::MakeCanvas("InvadersInterface", 10);
    canvas->tag = "IngameGUI";
    auto* exit = canvas->AddComponent<InvadersMenu>();
    Button* back = MakeInterfaceButton(&canvas->transform(), "LevelSelectBtn", InterfaceIcon::Back,
                                       {0, 1}, {115, -115});
    back->onClick.Add(exit, [exit] { exit->Leave(); });
    Text* kills = menu::Label(&canvas->transform(), "KillCounter", EnemySpawner::KillText(0),
                              {0.5f, 1}, {0, -115}, {600, 110}, 76, {0.95f, 0.96f, 1.0f, 1});
    kills->fontStyle = FontStyle::Bold;
    return kills;
}

// Stars far behind the field, spread over the camera's view: one mesh of small quads facing
// the camera, under its rig. Their places follow a fixed sequence of their own so that the
// game's random draws (the lanes) stay as they are.
void MakeStarfield(Transform* rig) {
    constexpr int kStars = 330;  // enough for a wide window too
    uint32_t state = 0x9e3779b9u;
    auto next = [&state] {
        // Unsigned arithmetic wraps at 32 bits, which the sequence relies on. The top 24 bits are
        // kept because a float holds them exactly, so the result is at least 0 and always below 1.
        // The state is local, so each build gives the same sky, but adding or removing a draw
        // shifts every star after it.
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    std::vector<Vector3> v;
    std::vector<Color> c;
    std::vector<uint32_t> tris;
    for (int i = 0; i < kStars; ++i) {
        const float d = 70.0f + next() * 40.0f;
        // Sideways spread grows with depth, so the stars fill a cone like the view's. For a
        // vertical view of 62 degrees the half height is tan 31° = 0.60 of the depth, and 0.66
        // reaches just past it; 1.45 covers windows up to about 2.4 times as wide as high.
        const Vector3 at{(next() * 2 - 1) * 1.45f * d, (next() * 2 - 1) * 0.66f * d, d};
        // Half the quad's side. Multiplying by d / 70 cancels perspective, so distance does not
        // shrink a star: at d = 105 it is built 1.5 times larger. The product of two draws favours
        // small values, which makes big stars rare.
        const float r = (0.10f + next() * next() * 0.22f) * d / 70.0f;
        const float glow = 0.45f + next() * 0.55f;
        const Color tint{glow * (0.85f + next() * 0.15f), glow * 0.92f, glow, 1};
        // Index of this star's first corner, taken before its four are added. The third star has
        // base 8 and the triangles 8, 9, 10 and 8, 10, 11.
        const uint32_t base = static_cast<uint32_t>(v.size());
        for (Vector3 corner :
             {Vector3{-r, -r, 0}, Vector3{-r, r, 0}, Vector3{r, r, 0}, Vector3{r, -r, 0}}) {
            v.push_back(at + corner);
            c.push_back(tint);
        }
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) tris.push_back(base + k);
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Stars";
    mesh->SetVertices(std::move(v));
    mesh->SetColors(std::move(c));
    mesh->SetTriangles(std::move(tris));
    // Needs the vertices and triangles already in the mesh. The three vectors have been moved from
    // and must not be read after this.
    mesh->RecalculateNormals();
    auto mat = std::make_shared<Material>(Color::white());
    mat->lit = false;
    // At 70 units and more, fog would wash the stars out.
    mat->fog = false;
    mat->doubleSided = true;
    GameObject* stars = MakePiece(rig, "Stars", mesh, mat, Vector3::zero());
    stars->GetComponent<MeshRenderer>()->castShadows = false;
}

// A fixed view from behind the player's row down the lanes; the camera sits at its rig's
// origin, where its own moves start from.
void MakeCamera() {
    GameObject* rig = GameObject::Create("CameraRig");
    const Vector3 at{2, 9.5f, -8.5f};
    rig->transform().SetPosition(at);
    // The target shares the rig's x, so the view runs straight down the lanes, tilted about 26
    // degrees downwards (9.5 down over 19.5 forward).
    rig->transform().SetRotation(Quaternion::LookRotation(Vector3{2, 0, 11} - at));
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetParent(&rig->transform(), false);
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 62;
    camera->nearClipPlane = 0.5f;
    // Has to stay beyond the deepest stars, at a depth of up to 110, and the mothership's flight
    // out to z = 73.
    camera->farClipPlane = 200;
    camera->backgroundColor = Utility::GetColorForStage(kColour);
    auto* control = cam->AddComponent<CameraControl>();
    control->ColorCode = kColour;
    MakeStarfield(&rig->transform());
}

}  // namespace

// Expects the GameModeManager to exist already, as its pointer is used unchecked.
void BuildInvadersScene() {
    // The gallery is its own game: no challenge run counts its steps.
    GameModeManager::Get()->SetCurrentMode(GameModeManager::GameMode::DEFAULT);
    GameObject* root = GameObject::Create("Level");
    GameObject* board = GameObject::Create("Board");
    board->transform().SetParent(&root->transform(), false);
    // Holds no cells, just the colour code that MakeLevelManagers is given at the end; the board
    // is laid by the loop below instead.
    LevelData level;
    level.colourCode = kColour;
    // One template serves all seven guns, so it is made before the loop.
    GameObject* beam = BeamTemplate();
    for (int x = kFirstColumn; x <= kLastColumn; ++x) {
        MakeField(&board->transform(), x, kPlayerRow, kField);
        MakeGun(&board->transform(), x, kGunRow, beam);
    }

    GameObject* spawnerGo = GameObject::Create("EnemySpawner");
    auto* spawner = spawnerGo->AddComponent<EnemySpawner>();
    spawner->enemyTemplate = EnemyTemplate();
    spawner->effectTemplate = BurstTemplate();
    spawner->enemyInterval = 2.2f;
    spawner->enemyCountPerInterval = 1;
    spawner->maxEnemyCount = 10;
    spawner->maxEffectCount = 6;
    MakeMothership(spawner);
    spawner->KillCounter = MakeInterface();

    // Starts at x = 1, which is one of the enemy lanes, on the plain row right behind a gun.
    GameObject* player = MakePlayer(&root->transform(), {1, 1, kPlayerRow}, true);
    if (auto* touch = player->GetComponent<TouchControl>()) touch->InvadersMode = true;
    MakeCamera();
    MakeLevelManagers(level);
}

}  // namespace zem::scenes
