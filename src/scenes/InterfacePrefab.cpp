// The in-level interface: level menu, buttons, step counter, level label, finished panel and
// the fade overlay. Laid out on the portrait reference canvas (1080x1920).
#include "audio/SoundNames.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/ButtonLook.h"
#include "flow/InterfaceIcons.h"
#include "flow/InterfaceLayout.h"
#include "flow/MenuControl.h"
#include "flow/MenuPieces.h"
#include "flow/StarConditionControl.h"
#include "flow/StepCounter.h"
#include "modes/GameModeManager.h"
#include "scenery/IPhoneX_Hack.h"
#include "scenes/LevelPrefabs.h"

namespace zem::scenes {

namespace {

constexpr Color kInk{0.22f, 0.24f, 0.30f, 1.0f};
constexpr Color kButtonFace{1.0f, 1.0f, 1.0f, 0.94f};
constexpr Color kShadow{0.05f, 0.06f, 0.12f, 0.22f};
constexpr Color kPlate{1.0f, 1.0f, 1.0f, 0.9f};  // nearly opaque: props behind stay behind
constexpr Color kStarColor{1.0f, 0.76f, 0.22f, 1.0f};
constexpr Color kStarSlot{0.22f, 0.24f, 0.30f, 0.35f};
// The layout's reach on the reference canvas: the top bar (buttons, level number, steps and
// stars; lower on a portrait screen, where the steps sit under the number) and the undo
// buttons in the bottom corners.
constexpr float kButton = 170;
constexpr float kTopBandPortrait = 400;
constexpr float kTopBandLandscape = 250;
constexpr float kBottomBand = 250;
constexpr float kCornerWidth = 230;
constexpr float kMinButtonMm = 9;

CanvasScaler* ConfigureScaler(CanvasScaler* scaler) {
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    return scaler;
}

using menu::Element;

// A child stretched over its parent, inset by `inset` (a share of the parent's size) and moved
// by `shift` units.
GameObject* Fill(Transform* parent, const std::string& name, float inset, Vector2 shift = {}) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetParent(parent, false);
    RectTransform& r = RectTransform::Of(go);
    r.anchorMin = {inset, inset};
    r.anchorMax = {1 - inset, 1 - inset};
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = shift;
    r.sizeDelta = {0, 0};
    return go;
}

Text* Label(Transform* parent, const std::string& name, const std::string& text, Vector2 anchor,
            Vector2 pos, Vector2 size, float fontSize, Color color = kInk) {
    GameObject* go = Element(parent, name, anchor, pos, size);
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->fontStyle = FontStyle::Bold;
    t->color = color;
    t->alignment = TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    return t;
}

Image* IconImage(Transform* parent, const std::string& name, InterfaceIcon icon, Color color,
                 float inset) {
    auto* img = Fill(parent, name, inset)->AddComponent<Image>();
    img->sprite = icons::Texture(icon);
    img->color = color;
    img->raycastTarget = false;
    return img;
}

// A rounded plate behind interface text, so it reads on any world's background.
Image* Plate(Transform* parent, const std::string& name, Vector2 anchor, Vector2 pos,
             Vector2 size) {
    auto* img = Element(parent, name, anchor, pos, size)->AddComponent<Image>();
    img->color = kPlate;
    img->cornerRadius = size.y * 0.5f;
    img->raycastTarget = false;
    return img;
}

// A round button with a drawn icon: a soft shadow, the face (what is pressed and tinted) and
// the icon, in one style for the whole interface.
Button* IconButton(Transform* parent, const std::string& name, InterfaceIcon icon, Vector2 anchor,
                   Vector2 pos, float size = kButton) {
    GameObject* go = Element(parent, name, anchor, pos, {size, size});
    auto* shadow =
        Fill(&go->transform(), name + "Shadow", -0.02f, {0, -size * 0.045f})->AddComponent<Image>();
    shadow->color = kShadow;
    shadow->cornerRadius = size;
    shadow->raycastTarget = false;
    auto* face = Fill(&go->transform(), name + "Face", 0)->AddComponent<Image>();
    face->color = kButtonFace;
    face->cornerRadius = size;
    Image* glyph = IconImage(&go->transform(), name + "Icon", icon, kInk, 0.2f);
    auto* b = go->AddComponent<Button>();
    b->targetGraphic = face;
    b->colors.pressedColor = {0.80f, 0.82f, 0.86f, 1.0f};
    b->colors.disabledColor = {0.85f, 0.85f, 0.85f, 0.55f};
    auto* look = go->AddComponent<ButtonLook>();
    look->button = b;
    look->icon = glyph;
    look->minSizeMm = kMinButtonMm;
    look->baseSize = {size, size};
    return b;
}

}  // namespace

Button* MakeInterfaceButton(Transform* parent, const std::string& name, InterfaceIcon icon,
                            Vector2 anchor, Vector2 pos) {
    return IconButton(parent, name, icon, anchor, pos);
}

CameraFraming::Insets LevelInterfaceInsets(int width, int height) {
    CanvasScaler scaler;
    ConfigureScaler(&scaler);
    // As the interface's own canvas scales on very tall screens (IPhoneX_Hack).
    if (IPhoneX_Hack::IsTall(width, height)) scaler.matchWidthOrHeight = 0.8f;
    const float s = scaler.ComputeScaleFactor(width, height);
    // Buttons grow to stay finger-sized on small, dense screens; the bands grow with them.
    const float grow = ButtonLook::TouchSize(kButton, kMinButtonMm, Screen::dpi(), s) / kButton;
    const float top =
        OrientationLayout::Landscape(width, height) ? kTopBandLandscape : kTopBandPortrait;
    return {std::max(top, kButton * grow + 60) * s, kBottomBand * grow * s,
            kCornerWidth * grow * s};
}

GameObject* MakeLevelInterface(const LevelData& level) {
    const bool challenge =
        GameModeManager::Get()->CurrentMode() == GameModeManager::GameMode::PERMADEATH;
    GameObject* gui = GameObject::Create("IngameGUI");
    gui->tag = "IngameGUI";
    gui->AddComponent<Canvas>();
    ConfigureScaler(gui->AddComponent<CanvasScaler>());
    gui->AddComponent<IPhoneX_Hack>();  // very tall screens: scale more with the height
    Transform* root = &gui->transform();

    auto* menu = gui->AddComponent<MenuControl>();
    auto* sfx = gui->AddComponent<AudioSource>();
    sfx->playOnAwake = false;
    menu->_as = sfx;
    menu->_buttonClick = AudioLibrary::Load(sounds::kButton);
    menu->_whoosh = AudioLibrary::Load(sounds::kWooshMenu);

    // Top bar: back to the map, the level number, restart.
    Button* back = IconButton(root, "LevelSelectBtn", InterfaceIcon::Back, {0, 1}, {125, -125});
    back->onClick.Add(menu, [menu] { menu->ShowLevelSelect(); });
    if (challenge) back->gameObject()->SetActive(false);
    Button* reload = IconButton(root, "ReloadBtn", InterfaceIcon::Restart, {1, 1}, {-125, -125});
    reload->gameObject()->tag = "RestartButton";
    reload->onClick.Add(menu, [menu] { menu->levelRestart(); });
    menu->ReloadBtn = reload;
    Image* levelPlate = Plate(root, "LevelPlate", {0.5f, 1}, {0, -125}, {200, 104});
    Text* levelLabel =
        Label(&levelPlate->transform(), "LevelLabel", "", {0.5f, 0.5f}, {0, 0}, {200, 104}, 64);
    levelLabel->gameObject()->AddComponent<InitLevelTextControl>();
    // A challenge level names itself with the run's label in the plate's place.
    if (challenge) levelPlate->gameObject()->SetActive(false);

    // Challenge buttons: back to the start scene before the first step, give up after it.
    Button* backBtn = IconButton(root, "BackBtn", InterfaceIcon::Back, {0, 1}, {125, -125});
    backBtn->onClick.Add(menu, [menu] { menu->BackToStart(); });
    backBtn->gameObject()->SetActive(false);
    menu->BackBtn = backBtn;
    Button* failBtn = IconButton(root, "FailBtn", InterfaceIcon::Close, {0, 1}, {125, -125});
    failBtn->onClick.Add(menu, [menu] { menu->FailedBackToStart(); });
    failBtn->gameObject()->SetActive(false);
    menu->FailBtn = failBtn;
    Text* hardcoreLabel =
        Label(root, "LevelNumberLabelHardcore", "", {0.5f, 1}, {0, -125}, {500, 90}, 54);
    hardcoreLabel->gameObject()->SetActive(false);
    menu->LevelNumberLabelHardcore = hardcoreLabel;

    // Undo in either bottom corner, shown once undo has been unlocked.
    Button* undoLeft = IconButton(root, "UndoLeft", InterfaceIcon::Undo, {0, 0}, {135, 140});
    Button* undoRight = IconButton(root, "UndoRight", InterfaceIcon::Undo, {1, 0}, {-135, 140});
    for (Button* u : {undoLeft, undoRight}) u->onClick.Add(menu, [menu] { menu->Undo(); });
    menu->_undoLeft = undoLeft->gameObject();
    menu->_undoRight = undoRight->gameObject();

    // Step counter with three stars on a plate under the level number (beside it on a
    // landscape screen); counter, stars and plate show only while the counter is on.
    GameObject* counterBox = Element(root, "StepCounterBox", {0.5f, 1}, {0, -265}, {420, 104});
    Image* counterPlate =
        Plate(&counterBox->transform(), "StepCounterPlate", {0.5f, 0.5f}, {0, 0}, {420, 104});
    Text* counter =
        Label(&counterBox->transform(), "StepCounter", "", {0.5f, 0.5f}, {-75, 0}, {230, 104}, 56);
    auto* steps = counter->gameObject()->AddComponent<StepCounter>();
    steps->text = counter;
    // Levels from 61 on stand in the white cube's bright world: there text and stars take a
    // deep gold that still reads on the plate.
    steps->LightColor = {0.62f, 0.42f, 0.08f, 1.0f};
    counterPlate->gameObject()->AddComponent<ShowWith>()->source = counter;
    Image* stars[3];
    for (int i = 0; i < 3; ++i) {
        const Vector2 at{65.0f + 58.0f * i, 0};
        Image* slot =
            IconImage(&Element(&counterBox->transform(), "CounterStarSlot" + std::to_string(i + 1),
                               {0.5f, 0.5f}, at, {58, 58})
                           ->transform(),
                      "Outline", InterfaceIcon::StarSlot, kStarSlot, 0);
        slot->gameObject()->AddComponent<ShowWith>()->source = counter;
        GameObject* s = Element(&counterBox->transform(), "CounterStar" + std::to_string(i + 1),
                                {0.5f, 0.5f}, at, {58, 58});
        stars[i] = s->AddComponent<Image>();
        stars[i]->sprite = icons::Texture(InterfaceIcon::Star);
        stars[i]->color = kStarColor;
        stars[i]->raycastTarget = false;
    }
    steps->Star1 = stars[0];
    steps->Star2 = stars[1];
    steps->Star3 = stars[2];
    auto* layout = gui->AddComponent<OrientationLayout>();
    layout->places = {
        // Beside the counter on a landscape screen; alone in the middle while it is off.
        {levelPlate->gameObject(), {0, -125}, {-230, -125}, counter, {0, -125}},
        {counterBox, {0, -265}, {100, -125}},
        {hardcoreLabel->gameObject(), {0, -250}, {0, -250}},
    };

    // The finished panel; child 9 holds the stars (0-2), the level label (3) and the step
    // label (7); the rest of its children are spacers.
    GameObject* panel = Element(root, "FinishedUI", {0.5f, 0.5f}, {0, 0}, {900, 1100});
    auto* panelImg = panel->AddComponent<Image>();
    panelImg->color = {1, 1, 1, 0.92f};
    panelImg->cornerRadius = 60;
    auto* group = panel->AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
    menu->FinishedUI = &RectTransform::Of(panel);
    for (int i = 0; i < 9; ++i)
        Element(&panel->transform(), "Spacer" + std::to_string(i), {0.5f, 0.5f}, {0, 0}, {0, 0});
    GameObject* content =
        Element(&panel->transform(), "Content", {0.5f, 0.5f}, {0, 0}, {900, 1100});
    const float starX[3] = {-220, 0, 220};
    for (int i = 0; i < 10; ++i) {
        if (i <= 2) {
            GameObject* s = Element(&content->transform(), "Star" + std::to_string(i + 1),
                                    {0.5f, 0.5f}, {starX[i], 300}, {170, 170});
            auto* img = s->AddComponent<Image>();
            img->sprite = icons::Texture(InterfaceIcon::Star);
            img->color = kStarColor;
            img->raycastTarget = false;
        } else if (i == 3) {
            Label(&content->transform(), "LevelLabel", "", {0.5f, 0.5f}, {0, 480}, {700, 120}, 80);
        } else if (i == 7) {
            Label(&content->transform(), "StepsLabel", "", {0.5f, 0.5f}, {0, 80}, {700, 110}, 70);
        } else if (i >= 4 && i <= 6) {
            // The places of the three stars, outlined, so a missing star reads as missing.
            GameObject* gap = Element(&content->transform(), "Gap" + std::to_string(i),
                                      {0.5f, 0.5f}, {starX[i - 4], 300}, {170, 170});
            IconImage(&gap->transform(), "StarSlot", InterfaceIcon::StarSlot, kStarSlot, 0);
        } else {
            Element(&content->transform(), "Gap" + std::to_string(i), {0.5f, 0.5f}, {0, 0}, {0, 0});
        }
    }
    Button* next = IconButton(&content->transform(), "PlayBtn", InterfaceIcon::Next, {0.5f, 0.5f},
                              {0, -250}, 220);
    next->onClick.Add(menu, [menu] { menu->LoadNextLevel(); });
    menu->PlayBtn = next;
    Button* replay = IconButton(&content->transform(), "LevelReloadFinishedUI",
                                InterfaceIcon::Restart, {0.5f, 0.5f}, {-260, -250});
    replay->onClick.Add(menu, [menu] { menu->ReloadLevelAfterFinished(); });
    menu->LevelReloadFinishedUI = replay;
    Button* list = IconButton(&content->transform(), "LevelSelectFinishedUI",
                              InterfaceIcon::LevelList, {0.5f, 0.5f}, {260, -250});
    list->onClick.Add(menu, [menu] { menu->LevelSelectAfterFinished(); });
    menu->LevelSelectFinishedUI = list;

    // The fade overlay over everything.
    GameObject* blende = Element(root, "Blende", {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform::Of(blende).Stretch();
    auto* blendeImg = blende->AddComponent<Image>();
    blendeImg->color = {0, 0, 0, 0};
    blendeImg->raycastTarget = false;
    auto* blendeAnim = blende->AddComponent<Animator>();
    blendeAnim->SetRuntimeController("Blende");
    menu->Blende = blendeAnim;
    menu->LevelSelectBlende = blendeAnim;

    // The level's star limits live on the "StarCondition" object.
    if (level.hasStars) {
        GameObject* sc = GameObject::Create("StarCondition");
        sc->tag = "StarCondition";
        auto* limits = sc->AddComponent<StarConditionControl>();
        limits->star3 = level.star3;
        limits->star2 = level.star2;
    }
    return gui;
}

}  // namespace zem::scenes
