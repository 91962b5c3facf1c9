// The start scene, "StartScene": a small board the character walks on, with the normal start
// area in front and the challenge area behind it (one field per stage), and the main menu over
// it: the title, the pulsing START, the level START continues with, the buttons to the other
// screens, and the statistics panel of the challenge stage the character stands on.
#include "scenes/StartScene.h"

#include "board/CameraFraming.h"
#include "board/TouchControl.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/MenuPieces.h"
#include "frontend/DefaultTrigger.h"
#include "frontend/HardcoreTrigger.h"
#include "frontend/HardcoreUI.h"
#include "frontend/MainMenu.h"
#include "localization/LocalizeText.h"
#include "modes/HardcoreModeStartScene.h"
#include "modes/HardcoreStage2Condition.h"
#include "modes/PermadeathData.h"
#include "modes/Utility.h"
#include "platform/MenuFocus.h"
#include "progress/Game.h"
#include "scenery/WorldDressing.h"
#include "scenes/BuildList.h"
#include "scenes/LevelPrefabs.h"
#include "scenes/SideModeScenes.h"

namespace zem::scenes {

namespace {

using namespace zem::menu;

// The board stands 0.1 lower than a level's, so the character's holder stands at y = 0.9.
constexpr float kBoardHeight = -0.1f;
constexpr Color kInkOnDark{0.93f, 0.94f, 0.98f, 1.0f};
constexpr Color kStatsAccent{0.42f, 0.55f, 0.78f, 1.0f};
constexpr Color kPlainField{0.86f, 0.72f, 0.50f, 1.0f};
constexpr Color kChallengeField{0.50f, 0.57f, 0.68f, 1.0f};
constexpr Color kEntryField{0.99f, 0.99f, 0.99f, 1.0f};
constexpr Color kStageColors[4] = {{0.96f, 0.62f, 0.18f, 1.0f},
                                   {0.27f, 0.52f, 0.85f, 1.0f},
                                   {0.36f, 0.70f, 0.32f, 1.0f},
                                   {0.86f, 0.32f, 0.30f, 1.0f}};

// The layout's reach on the reference canvas. Upright screens: the title (or the statistics)
// across the top, the START label, the level label and the buttons across the bottom. Wide
// screens: the title and the statistics in a column on the left, START and the buttons in one
// on the right.
constexpr float kTopBand = 560;
constexpr float kBottomBand = 560;
constexpr float kSideColumn = 660;

bool Wide(int width, int height) {
    return width > height;
}

float CanvasScale(int width, int height) {
    CanvasScaler scaler;
    scaler.referenceResolution = {1080, 1920};
    scaler.matchWidthOrHeight = 0.5f;
    return scaler.ComputeScaleFactor(width, height);
}

CameraFraming::Insets StartInsets(int width, int height) {
    const float s = CanvasScale(width, height);
    CameraFraming::Insets in;
    if (Wide(width, height)) {
        in.left = in.right = kSideColumn * s;
    } else {
        // The bottom controls span the whole width: the board keeps out of their band
        // everywhere.
        in.top = kTopBand * s;
        in.bottom = kBottomBand * s;
        in.corner = static_cast<float>(width);
    }
    return in;
}

// Places the menu's elements for an upright or a wide screen, again whenever the screen turns.
class StartMenuLayout : public Component {
    ZEM_COMPONENT(StartMenuLayout)
  public:
    struct Place {
        Vector2 anchor, pos;
        float scale = 1;
    };
    struct Item {
        Handle<RectTransform> rect;
        Place upright, wide;
    };
    std::vector<Item> items;

    void Add(GameObject* go, Place upright, Place wide) {
        items.push_back({&RectTransform::Of(go), upright, wide});
    }
    void Awake() override { Apply(); }
    void Update() override {
        if (Wide(Screen::width(), Screen::height()) != wide_) Apply();
    }

  private:
    void Apply() {
        wide_ = Wide(Screen::width(), Screen::height());
        for (const Item& item : items) {
            if (!item.rect) continue;
            const Place& p = wide_ ? item.wide : item.upright;
            item.rect->anchorMin = item.rect->anchorMax = p.anchor;
            item.rect->anchoredPosition = p.pos;
            item.rect->transform().SetLocalScale({p.scale, p.scale, 1});
        }
    }
    bool wide_ = false;
};

GameObject* Field(Transform* parent, int x, int z, Color color, std::vector<Cell>* cells) {
    GameObject* f = MakeField(parent, x, z, color);
    f->transform().SetLocalPosition({static_cast<float>(x), 0, static_cast<float>(z)});
    if (cells) {
        Cell c;
        c.kind = CellKind::Field;
        c.x = x;
        c.z = z;
        cells->push_back(c);
    }
    return f;
}

// A trigger volume over the field(s) below it, where the character's cube stands.
BoxCollider* Volume(GameObject* go, Vector3 localCentre, Vector3 size) {
    go->SetLayer(kLayerTrigger);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetCenter(localCentre);
    box->SetSize(size);
    return box;
}

// The stage's field: its colour, and one pip on top per stage number.
GameObject* StageField(Transform* parent, int stage, int x, int z, std::vector<Cell>* cells) {
    GameObject* f = Field(parent, x, z, kStageColors[stage - 1], cells);
    f->name = "StageField" + std::to_string(stage);
    static auto pip = Mesh::CreateCylinder(0.09f, 0.06f, 16);
    for (int i = 0; i < stage; ++i) {
        const float offset = (static_cast<float>(i) - (stage - 1) * 0.5f) * 0.24f;
        MakePiece(&f->transform(), "Pip", pip, Color{0.98f, 0.98f, 0.96f, 1}, {offset, 0.5f, 0});
    }
    return f;
}

struct Menu {
    MainMenu* menu = nullptr;
    Canvas* statsCanvas = nullptr;
    HardcoreUI* stats = nullptr;
    Text* title = nullptr;
    Text* subTitle = nullptr;
    Text* lastLevel = nullptr;
    Button* levelSelect = nullptr;
    GameObject* starsLeftPanel = nullptr;
    Text* starsLeft = nullptr;
};

HardcoreUI* MakeStatsPanel(Transform* parent, Canvas** canvasOut) {
    GameObject* panel = Element(parent, "HardcoreUI", {0.5f, 0.5f}, {0, 0}, {900, 520});
    auto* canvas = panel->AddComponent<Canvas>();
    *canvasOut = canvas;
    auto* stats = panel->AddComponent<HardcoreUI>();
    Transform* p = &panel->transform();
    auto* card = Element(p, "Card", {0.5f, 0.5f}, {0, 0}, {900, 520})->AddComponent<Image>();
    card->color = kPaper;
    card->cornerRadius = 70;
    card->raycastTarget = false;

    // "STAGE " and the number, read as one line.
    Text* from = Label(p, "StageLabel", "STAGE ", {0.5f, 0.5f}, {-190, 185}, {400, 100}, 66);
    from->alignment = TextAnchor::MiddleRight;
    from->fontStyle = FontStyle::Bold;
    from->gameObject()->AddComponent<Animator>()->SetRuntimeController("start/StageLabel");
    Text* number = Label(p, "StageNumber", "1", {0.5f, 0.5f}, {135, 185}, {200, 100}, 66);
    number->alignment = TextAnchor::MiddleLeft;
    number->fontStyle = FontStyle::Bold;
    stats->fromToText = from;
    stats->stageText = number;

    // The ring: a track, the fill and a core with the levels cleared in this run.
    GameObject* effect = Element(p, "FinishedStageEffect", {0.5f, 0.5f}, {-210, -45}, {300, 300});
    auto* flash = effect->AddComponent<Image>();
    flash->color = kStar;
    flash->cornerRadius = 150;
    flash->raycastTarget = false;
    effect->AddComponent<Animator>()->SetRuntimeController("start/StageFinished");
    effect->SetActive(false);
    stats->FinishedStageEffect = effect;
    GameObject* holder = Element(p, "Ring", {0.5f, 0.5f}, {-210, -45}, {280, 280});
    auto circle = [&](const char* name, float size, Color c) {
        auto* img = Element(&holder->transform(), name, {0.5f, 0.5f}, {0, 0}, {size, size})
                        ->AddComponent<Image>();
        img->color = c;
        img->cornerRadius = size * 0.5f;
        img->raycastTarget = false;
        return img;
    };
    circle("RingTrack", 280, {0.88f, 0.89f, 0.92f, 1});
    Image* fill = circle("ProgressRing", 280, kStatsAccent);
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Radial360;
    fill->fillOrigin = Image::Origin360Top;
    fill->fillClockwise = true;
    fill->fillAmount = 0;
    stats->progressRing = fill;
    circle("RingCore", 200, {1, 1, 1, 1});
    stats->CurrentRunText =
        Label(&holder->transform(), "CurrentRun", "0", {0.5f, 0.5f}, {0, 0}, {200, 130}, 96);
    stats->CurrentRunText->fontStyle = FontStyle::Bold;

    // The best run, with its stars.
    Text* best = Label(p, "BestLabel", "BEST:", {0.5f, 0.5f}, {170, 50}, {380, 80}, 46);
    best->gameObject()->AddComponent<LocalizeText>();
    stats->BestRunText = Label(p, "BestRun", "00/12", {0.5f, 0.5f}, {170, -25}, {380, 100}, 84);
    stats->BestRunText->fontStyle = FontStyle::Bold;
    Image* stars[3];
    for (int i = 0; i < 3; ++i) {
        auto* s = Element(p, "Star" + std::to_string(i + 1), {0.5f, 0.5f},
                          {80.0f + 90.0f * i, -130}, {72, 72})
                      ->AddComponent<Image>();
        s->color = kStar;
        s->cornerRadius = 36;
        s->raycastTarget = false;
        stars[i] = s;
    }
    stats->star1 = stars[0];
    stats->star2 = stars[1];
    stats->star3 = stars[2];
    return stats;
}

Menu MakeMenu() {
    Menu m;
    GameObject* canvas = MakeCanvas("StartMenu");
    m.menu = canvas->AddComponent<MainMenu>();
    auto* layout = canvas->AddComponent<StartMenuLayout>();
    GameObject* holder = Element(&canvas->transform(), "Holder", {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform::Of(holder).Stretch();
    m.menu->Holder = holder->AddComponent<CanvasGroup>();
    Transform* h = &holder->transform();
    // Each group of the menu sits in a slot that the layout places; what the menu animates is
    // inside it. On wide screens the left column holds the title and the statistics, the right
    // one START, the level label and the buttons.
    constexpr float L = kSideColumn / 2, R = -kSideColumn / 2;
    auto slot = [&](const char* name, StartMenuLayout::Place upright, StartMenuLayout::Place wide) {
        GameObject* go = Element(h, name, upright.anchor, upright.pos, {0, 0});
        layout->Add(go, upright, wide);
        return &go->transform();
    };

    Transform* titleSlot = slot("TitleSlot", {{0.5f, 1}, {0, -250}}, {{0, 0.5f}, {L, 250}, 0.8f});
    GameObject* title = Element(titleSlot, "Title", {0.5f, 0.5f}, {0, 0}, {1000, 340});
    m.menu->titleTransform = &RectTransform::Of(title);
    m.title =
        Label(&title->transform(), "TitleText", "ZEM", {0.5f, 0.5f}, {0, 60}, {1000, 280}, 200);
    m.title->fontStyle = FontStyle::Bold;
    m.subTitle = Label(&title->transform(), "SubTitle",
                       Words{"one swipe, one step", "ein Wisch, ein Schritt", "un geste, un pas",
                             "ett sveip, ett steg", "un gesto, un paso"},
                       {0.5f, 0.5f}, {0, -125}, {1000, 80}, 46);

    // The stars of the normal game against what opens the challenge area.
    Transform* starsSlot =
        slot("ChallengeStarsSlot", {{0.5f, 1}, {0, -520}}, {{0, 0.5f}, {L, -20}, 0.9f});
    m.starsLeftPanel = Element(starsSlot, "ChallengeStars", {0.5f, 0.5f}, {0, 0}, {440, 96});
    auto* pill = m.starsLeftPanel->AddComponent<Image>();
    pill->color = kPaper;
    pill->cornerRadius = 48;
    pill->raycastTarget = false;
    Label(&m.starsLeftPanel->transform(), "StarGlyph", "★", {0.5f, 0.5f}, {-150, 2}, {80, 80}, 54,
          kStar);
    m.starsLeft = Label(&m.starsLeftPanel->transform(), "StarsLeft", "000 / 190", {0.5f, 0.5f},
                        {30, 0}, {320, 90}, 50);

    Transform* statsSlot =
        slot("StatisticsSlot", {{0.5f, 1}, {0, -320}}, {{0, 0.5f}, {L, 80}, 0.68f});
    m.stats = MakeStatsPanel(statsSlot, &m.statsCanvas);

    Transform* startSlot = slot("StartSlot", {{0.5f, 0}, {0, 470}}, {{1, 0.5f}, {R, 170}, 0.9f});
    GameObject* start = Element(startSlot, "StartButton", {0.5f, 0.5f}, {0, 0}, {560, 150});
    auto* startFace = start->AddComponent<Image>();
    startFace->color = {1, 1, 1, 0.55f};
    startFace->cornerRadius = 75;
    auto* startButton = start->AddComponent<Button>();
    Text* startLabel = Label(&start->transform(), "StartButtonText", "START", {0.5f, 0.5f}, {0, 0},
                             {560, 150}, 104);
    startLabel->fontStyle = FontStyle::Bold;
    startLabel->gameObject()->AddComponent<LocalizeText>();
    m.menu->StartButtonText = startLabel;
    MainMenu* menu = m.menu;
    startButton->onClick.Add(menu, [menu] { menu->StartGame(); });

    Transform* levelSlot = slot("LastLevelSlot", {{0.5f, 0}, {0, 335}}, {{1, 0.5f}, {R, 45}});
    m.lastLevel =
        Label(levelSlot, "LastLevelText", "LEVEL 01", {0.5f, 0.5f}, {0, 0}, {700, 90}, 58);
    m.menu->LastLevelText = m.lastLevel;

    struct Entry {
        const char* name;
        const char* glyph;
        const char* scene;
    };
    const Entry entries[] = {{"LevelSelectButton", "☰", "LevelSelectNew"},
                             {"AboutButton", "i", "AboutScene"},
                             {"ShopButton", "♛", "ShopScene"},
                             {"SettingsButton", "⚙", "SettingsScene"}};
    Transform* row = slot("ButtonsSlot", {{0.5f, 0}, {0, 150}}, {{1, 0.5f}, {R, -160}, 0.7f});
    for (int i = 0; i < 4; ++i) {
        Button* b = IconButton(row, entries[i].name, entries[i].glyph, {0.5f, 0.5f},
                               {-345.0f + 230.0f * i, 0}, 150);
        const std::string scene = entries[i].scene;
        b->onClick.Add(menu, [menu, scene] { menu->LoadScene(scene); });
        if (i == 0) m.levelSelect = m.menu->LevelSelectButton = b;
        if (i == 1) m.menu->AboutButton = b;
        if (i == 3) m.menu->SettingsButton = b;
    }
    m.menu->HardcoreUI = m.stats->gameObject();
    // Keys and controllers: the steps walk the character, so the page keys (LB / RB) and Tab
    // walk the menu's buttons; Confirm presses the one in the ring, START while none is.
    MenuFocus* focus = MenuFocus::Build(&canvas->transform(), kStatsAccent);
    focus->pagesOnly = true;
    m.menu->focus = focus;
    return m;
}

}  // namespace

void BuildStartScene() {
    GameObject* root = GameObject::Create("Start");
    GameObject* board = GameObject::Create("StartBoard");
    board->transform().SetParent(&root->transform(), false);
    board->transform().SetPosition({0, kBoardHeight, 0});
    Transform* b = &board->transform();
    std::vector<Cell> cells;
    const Color plain = kPlainField;
    const Color challenge = kChallengeField;

    Menu m = MakeMenu();

    // The normal start area.
    for (int z = 0; z <= 3; ++z)
        for (int x = 1; x <= 5; ++x) Field(b, x, z, plain, &cells);
    MakeSideModeEntries(b, cells);
    GameObject* defaultArea = GameObject::Create("DefaultArea");
    defaultArea->transform().SetParent(b, false);
    Volume(defaultArea, {3, 1.0f, 1.5f}, {4.9f, 1.0f, 3.9f});
    auto* defaultTrigger = defaultArea->AddComponent<DefaultTrigger>();

    // The challenge area: shown from 160 stars, its way in from 190.
    const int stars = HardcoreModeStartScene::StarSum(80);
    const bool areaShown = stars >= PermadeathData::StarConditionVisible;
    GameObject* area = GameObject::Create("ChallengeArea");
    area->transform().SetParent(b, false);
    Transform* a = &area->transform();
    GameObject* entry = GameObject::Create("ChallengeEntry");
    entry->transform().SetParent(a, false);
    auto* entryAnim = entry->AddComponent<Animator>();
    entryAnim->SetRuntimeController("start/ChallengeEntry");
    Field(&entry->transform(), 3, 4, kEntryField, areaShown ? &cells : nullptr)->name = "WhiteCube";
    for (int x = 0; x <= 6; ++x) Field(a, x, 5, challenge, areaShown ? &cells : nullptr);
    std::vector<HardcoreTrigger*> triggers;
    for (int s = 1; s <= 4; ++s) {
        Transform* parent = a;
        GameObject* gate = nullptr;
        const int x = StageFieldX(s);
        if (s > 1) {
            // Later stages show once the stage before has a third of its run, and open at two
            // thirds.
            GameObject* stageRoot = GameObject::Create("Stage" + std::to_string(s));
            stageRoot->transform().SetParent(a, false);
            parent = &stageRoot->transform();
            gate = Field(parent, x, 6, challenge, areaShown ? &cells : nullptr);
            gate->name = "StageGate" + std::to_string(s);
            auto* condition = stageRoot->AddComponent<HardcoreStage2Condition>();
            condition->gate = gate;
            condition->checkAgainstStage = s - 1;
        } else {
            Field(parent, x, 6, challenge, areaShown ? &cells : nullptr);
        }
        GameObject* field = StageField(parent, s, x, 7, areaShown ? &cells : nullptr);
        GameObject* volume = GameObject::Create("StageTrigger" + std::to_string(s));
        volume->transform().SetParent(&field->transform(), false);
        Volume(volume, {0, 1.0f, 0}, {0.9f, 1.0f, 0.9f});
        auto* t = volume->AddComponent<HardcoreTrigger>();
        t->stage = s;
        triggers.push_back(t);
    }

    // The character, the camera over the board, the light and the survivors.
    LevelData level;
    level.colourCode = "Start";
    level.cells = cells;
    const Vector3 startPos = HardcoreModeStartScene::kStartPos;
    GameObject* player = MakePlayer(&root->transform(), startPos, true);
    GameObject* rig = MakeCameraRig(level, startPos, nullptr);
    if (auto* framing = rig->GetComponent<CameraFraming>()) framing->interfaceInsets = StartInsets;
    MakeLevelManagers(level, false);
    // Around the board, the world of the level last played (its light and fog with it).
    DressingSettings dress;
    dress.centre = {3, 0, 4};
    dress.radius = 5;
    dress.viewYaw = level.camera.yaw;
    dress.lowAllRound = true;  // the title and the menu stand over the world
    const World world =
        WorldForLevel(Game::Get()->GetIntegerForKey(Game::LAST_PLAYED_LEVEL, 1), "Start");
    DressWorld(world, &root->transform(), dress);
    // The menu's words are dark ink; in a dark world they go light to stay readable.
    if (WorldIsDark(world))
        for (Text* t : {m.title, m.subTitle, m.lastLevel}) t->color = kInkOnDark;

    auto* challengeArea = area->AddComponent<HardcoreModeStartScene>();
    challengeArea->player = player;
    challengeArea->canvas = m.starsLeftPanel;
    challengeArea->starsLeft = m.starsLeft;
    challengeArea->whiteCube = entry;
    challengeArea->EntryAnimator = entryAnim;
    challengeArea->groundMask = kGroundMask;

    m.menu->player = player;
    const Color defaultColor = Utility::GetColorForStage("Start");
    const Color challengeColor = Utility::GetColorForStage("PermaDeath");
    defaultTrigger->ui = m.statsCanvas;
    defaultTrigger->defaultLevel = m.lastLevel->gameObject();
    defaultTrigger->title = m.title;
    defaultTrigger->subTitle = m.subTitle;
    defaultTrigger->LevelSelect = m.levelSelect;
    defaultTrigger->defaultBackground = defaultColor;
    for (HardcoreTrigger* t : triggers) {
        t->ui = m.statsCanvas;
        t->defaultLevel = m.lastLevel->gameObject();
        t->title = m.title;
        t->subTitle = m.subTitle;
        t->LevelSelect = m.levelSelect;
        t->hardcoreUI = m.stats;
        t->hardcoreBackground = challengeColor;
        t->defaultBackground = defaultColor;
    }
}

int StageFieldX(int stage) {
    return 2 * (stage - 1);
}

void RegisterStartScene() {
    SetSceneBuilder("StartScene", BuildStartScene);
}

}  // namespace zem::scenes
