// The in-level interface: level menu, buttons, step counter, level label, finished panel and
// the fade overlay. Laid out on the portrait reference canvas (1080x1920).
#include "audio/SoundNames.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/MenuControl.h"
#include "flow/StarConditionControl.h"
#include "flow/StepCounter.h"
#include "modes/GameModeManager.h"
#include "scenes/LevelPrefabs.h"

namespace zem::scenes {

namespace {

constexpr Color kInk{0.27f, 0.29f, 0.34f, 1.0f};
// The layout's reach on the reference canvas: the top bar (buttons, level number, steps and
// stars) and the undo buttons in the bottom corners.
constexpr float kTopBand = 400;
constexpr float kBottomBand = 240;
constexpr float kCornerWidth = 220;

CanvasScaler* ConfigureScaler(CanvasScaler* scaler) {
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    return scaler;
}
constexpr Color kButtonFace{1.0f, 1.0f, 1.0f, 0.85f};
constexpr Color kStarColor{1.0f, 0.80f, 0.30f, 1.0f};

GameObject* Element(Transform* parent, const std::string& name, Vector2 anchor, Vector2 pos,
                    Vector2 size) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetParent(parent, false);
    RectTransform& r = RectTransform::Of(go);
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return go;
}

Text* Label(Transform* parent, const std::string& name, const std::string& text, Vector2 anchor,
            Vector2 pos, Vector2 size, float fontSize, Color color = kInk) {
    GameObject* go = Element(parent, name, anchor, pos, size);
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    return t;
}

Button* RoundButton(Transform* parent, const std::string& name, const std::string& label,
                    Vector2 anchor, Vector2 pos, Vector2 size = {150, 150}) {
    GameObject* go = Element(parent, name, anchor, pos, size);
    auto* img = go->AddComponent<Image>();
    img->color = kButtonFace;
    img->cornerRadius = size.y * 0.5f;
    auto* b = go->AddComponent<Button>();
    Label(&go->transform(), name + "Label", label, {0.5f, 0.5f}, {0, 0}, size, size.y * 0.32f);
    return b;
}

}  // namespace

CameraFraming::Insets LevelInterfaceInsets(int width, int height) {
    CanvasScaler scaler;
    const float s = ConfigureScaler(&scaler)->ComputeScaleFactor(width, height);
    return {kTopBand * s, kBottomBand * s, kCornerWidth * s};
}

GameObject* MakeLevelInterface(const LevelData& level) {
    const bool challenge =
        GameModeManager::Get()->CurrentMode() == GameModeManager::GameMode::PERMADEATH;
    GameObject* gui = GameObject::Create("IngameGUI");
    gui->tag = "IngameGUI";
    gui->AddComponent<Canvas>();
    ConfigureScaler(gui->AddComponent<CanvasScaler>());
    Transform* root = &gui->transform();

    auto* menu = gui->AddComponent<MenuControl>();
    auto* sfx = gui->AddComponent<AudioSource>();
    sfx->playOnAwake = false;
    menu->_as = sfx;
    menu->_buttonClick = AudioLibrary::Load(sounds::kButton);
    menu->_whoosh = AudioLibrary::Load(sounds::kWooshMenu);

    // Top bar: back to the map, the level number, restart.
    Button* back = RoundButton(root, "LevelSelectBtn", "<", {0, 1}, {120, -120});
    back->onClick.Add(menu, [menu] { menu->ShowLevelSelect(); });
    if (challenge) back->gameObject()->SetActive(false);
    Button* reload = RoundButton(root, "ReloadBtn", "R", {1, 1}, {-120, -120});
    reload->gameObject()->tag = "RestartButton";
    reload->onClick.Add(menu, [menu] { menu->levelRestart(); });
    menu->ReloadBtn = reload;
    Text* levelLabel = Label(root, "LevelLabel", "", {0.5f, 1}, {0, -120}, {300, 120}, 72);
    levelLabel->gameObject()->AddComponent<InitLevelTextControl>();

    // Challenge buttons: back to the start scene before the first step, give up after it.
    Button* backBtn = RoundButton(root, "BackBtn", "<", {0, 1}, {120, -120});
    backBtn->onClick.Add(menu, [menu] { menu->BackToStart(); });
    backBtn->gameObject()->SetActive(false);
    menu->BackBtn = backBtn;
    Button* failBtn = RoundButton(root, "FailBtn", "x", {0, 1}, {120, -120});
    failBtn->onClick.Add(menu, [menu] { menu->FailedBackToStart(); });
    failBtn->gameObject()->SetActive(false);
    menu->FailBtn = failBtn;
    Text* hardcoreLabel =
        Label(root, "LevelNumberLabelHardcore", "", {0.5f, 1}, {0, -230}, {500, 90}, 54);
    hardcoreLabel->gameObject()->SetActive(false);
    menu->LevelNumberLabelHardcore = hardcoreLabel;

    // Undo on either side, shown once undo has been unlocked.
    Button* undoLeft = RoundButton(root, "UndoLeft", "<<", {0, 0}, {130, 150}, {170, 170});
    Button* undoRight = RoundButton(root, "UndoRight", ">>", {1, 0}, {-130, 150}, {170, 170});
    for (Button* u : {undoLeft, undoRight}) u->onClick.Add(menu, [menu] { menu->Undo(); });
    menu->_undoLeft = undoLeft->gameObject();
    menu->_undoRight = undoRight->gameObject();

    // Step counter with three stars, below the top bar.
    Text* counter = Label(root, "StepCounter", "", {0.5f, 1}, {0, -260}, {360, 90}, 56);
    auto* steps = counter->gameObject()->AddComponent<StepCounter>();
    steps->text = counter;
    steps->LightColor = {0.95f, 0.95f, 0.95f, 1};
    Image* stars[3];
    for (int i = 0; i < 3; ++i) {
        GameObject* s = Element(root, "CounterStar" + std::to_string(i + 1), {0.5f, 1},
                                {-80.0f + 80.0f * i, -340}, {60, 60});
        stars[i] = s->AddComponent<Image>();
        stars[i]->color = kStarColor;
        stars[i]->cornerRadius = 30;
        stars[i]->raycastTarget = false;
    }
    steps->Star1 = stars[0];
    steps->Star2 = stars[1];
    steps->Star3 = stars[2];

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
    for (int i = 0; i < 10; ++i) {
        if (i <= 2) {
            GameObject* s = Element(&content->transform(), "Star" + std::to_string(i + 1),
                                    {0.5f, 0.5f}, {-220.0f + 220.0f * i, 300}, {150, 150});
            auto* img = s->AddComponent<Image>();
            img->color = kStarColor;
            img->cornerRadius = 75;
            img->raycastTarget = false;
        } else if (i == 3) {
            Label(&content->transform(), "LevelLabel", "", {0.5f, 0.5f}, {0, 480}, {700, 120}, 80);
        } else if (i == 7) {
            Label(&content->transform(), "StepsLabel", "", {0.5f, 0.5f}, {0, 80}, {700, 110}, 70);
        } else {
            Element(&content->transform(), "Gap" + std::to_string(i), {0.5f, 0.5f}, {0, 0}, {0, 0});
        }
    }
    Button* next =
        RoundButton(&content->transform(), "PlayBtn", ">", {0.5f, 0.5f}, {0, -250}, {220, 220});
    next->onClick.Add(menu, [menu] { menu->LoadNextLevel(); });
    menu->PlayBtn = next;
    Button* replay = RoundButton(&content->transform(), "LevelReloadFinishedUI", "R", {0.5f, 0.5f},
                                 {-260, -250});
    replay->onClick.Add(menu, [menu] { menu->ReloadLevelAfterFinished(); });
    menu->LevelReloadFinishedUI = replay;
    Button* list =
        RoundButton(&content->transform(), "LevelSelectFinishedUI", "=", {0.5f, 0.5f}, {260, -250});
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
