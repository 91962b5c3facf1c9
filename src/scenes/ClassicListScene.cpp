// "LevelSelectNew": the classic list of all levels, ten numbered buttons to a page, eight pages
// side by side on a strip that is swiped sideways.
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/MenuControl.h"
#include "flow/MenuPieces.h"
#include "platform/MenuFocus.h"
#include "progress/ClassicLevelSelect.h"
#include "scenes/BuildList.h"
#include "scenes/HubScene.h"
#include "scenes/LevelPrefabs.h"

namespace zem::scenes {

using namespace zem::menu;

namespace {

// One text per language, in the same order in both lists: English, German, French, Danish,
// Spanish, Japanese, Simplified and Traditional Chinese. A new text must keep that order.
const Words kLevels{"LEVELS", "LEVEL", "NIVEAUX", "NIVÅER", "NIVELES", "レベル", "关卡", "關卡"};
const Words kLocked{"COLLECT MORE STARS",     "SAMMLE MEHR STERNE",
                    "RÉCOLTE PLUS D'ÉTOILES", "SAMLE FLERE STJERNER",
                    "CONSIGUE MÁS ESTRELLAS", "星をもっと集めよう",
                    "收集更多星星",           "收集更多星星"};

// 8 pages of 10 make the 80 levels up to kLastLevel; change them together.
constexpr int kPages = 8, kPerPage = 10;

// Builds one button in a grid of two columns and five rows and hands its parts to LevelButton.
// index is the place on the page, 0 to 9, not the level: 7 gives column 1, row 3, so x is 210 and
// y is 480 - 705 = -225.
LevelButton* MakeLevelButton(Transform* page, int index) {
    const int col = index % 2, row = index / 2;
    GameObject* go = Element(page, "LevelButton", {0.5f, 0.5f},
                             {-210.0f + 420.0f * col, 480.0f - 235.0f * row}, {380, 200});
    auto* img = go->AddComponent<Image>();
    img->color = kPaper;
    img->cornerRadius = 50;
    auto* button = go->AddComponent<Button>();
    auto* lb = go->AddComponent<LevelButton>();
    // Room above the stars for the number at a larger text size.
    Text* number = Label(&go->transform(), "Number", "", {0.5f, 0.5f}, {0, 32}, {340, 132}, 80);
    number->fontStyle = FontStyle::Bold;
    lb->text = number;
    Image* stars[3];
    for (int i = 0; i < 3; ++i) {
        GameObject* s = Element(&go->transform(), "Star" + std::to_string(i + 1), {0.5f, 0.5f},
                                {-56.0f + 56.0f * i, -54}, {40, 40});
        stars[i] = s->AddComponent<Image>();
        stars[i]->cornerRadius = 20;
        // Stars are decoration; without this they could take taps meant for the button they sit
        // on.
        stars[i]->raycastTarget = false;
    }
    lb->star01 = stars[0];
    lb->star02 = stars[1];
    lb->star03 = stars[2];
    // Same size and corner radius as the button, so the tint covers it exactly. It takes no
    // raycasts either, so a tap still reaches the button and StartLevel.
    GameObject* blocked = Element(&go->transform(), "Blocked", {0.5f, 0.5f}, {0, 0}, {380, 200});
    auto* bimg = blocked->AddComponent<Image>();
    bimg->color = {0.2f, 0.2f, 0.25f, 0.4f};
    bimg->cornerRadius = 50;
    bimg->raycastTarget = false;
    lb->blocked = bimg;
    // lb sits on the same object as the button, so the captured pointer stays good while the
    // button can be pressed.
    button->onClick.Add(lb, [lb] { lb->StartLevel(); });
    return lb;
}

}  // namespace

// Creates the objects and wires them by raw pointer to the menu and the input controller. The
// controller comes late because it needs the strip, the blocker, the indicator and the star total
// to exist.
void BuildClassicListScene() {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = LevelSelectInputController::GetColorForStage(1);

    GameObject* canvas = MakeCanvas("LevelSelectGUI", 0);
    Transform* root = &canvas->transform();
    // The shared click and whoosh.
    auto* menuControl = canvas->AddComponent<MenuControl>();
    (void)menuControl;
    auto* menu = canvas->AddComponent<LevelSelectMenu>();
    // Decided once, while this scene is built: StartScene when something fills it, otherwise
    // Zem2_LevelSelect, so the back button does not open an empty StartScene.
    menu->backScene = HasSceneBuilder("StartScene") ? "StartScene" : "Zem2_LevelSelect";

    // The strip of pages, each 1438 units apart.
    GameObject* strip =
        Element(root, "AllLevelButtonsHolder", {0.5f, 0.5f}, {0, -40}, {1080, 1300});
    auto* all = canvas->AddComponent<AllLevelButtons>();
    all->StageCount = kPages;
    all->LevelCountPerStage = kPerPage;
    all->Holder = &strip->transform();
    menu->allLevelButtons = all;
    // Page p sits p steps to the right, so with 1438 units a step the third page is at 2876. A
    // page is 1080 wide, which leaves a gap of 358 to its neighbour.
    for (int p = 0; p < kPages; ++p) {
        GameObject* page =
            Element(&strip->transform(), "Page" + std::to_string(p + 1), {0.5f, 0.5f},
                    {LevelSelectInputController::kPageWidth * p, 0}, {1080, 1300});
        page->AddComponent<CanvasGroup>();
        for (int j = 0; j < kPerPage; ++j) MakeLevelButton(&page->transform(), j);
        // The lock over a page still closed: the stars it still needs.
        GameObject* lockGo =
            Element(&page->transform(), "LockedImage", {0.5f, 0.5f}, {0, 0}, {900, 420});
        auto* lockImg = lockGo->AddComponent<Image>();
        lockImg->color = {1, 1, 1, 0.95f};
        lockImg->cornerRadius = 60;
        auto* locked = lockGo->AddComponent<LockedImage>();
        locked->stage = p + 1;
        Label(&lockGo->transform(), "Title", kLocked, {0.5f, 0.5f}, {0, 90}, {840, 100}, 52);
        locked->conditionText =
            Label(&lockGo->transform(), "Condition", "", {0.5f, 0.5f}, {0, -50}, {840, 140}, 96);
        menu->lockedImages.push_back(locked);
    }

    // Catches taps while the strip moves, so a swipe never presses a button.
    GameObject* blocker = Element(root, "ButtonPressBlocker", {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform::Of(blocker).Stretch();
    auto* blockImg = blocker->AddComponent<Image>();
    blockImg->color = {0, 0, 0, 0};
    // Off at the start, so taps pass through to the buttons until the blocker is switched on. The
    // image is fully transparent and only matters for raycasts.
    blockImg->raycastTarget = false;

    // Top: back, title, the star total.
    GameObject* top = Element(root, "TopBar", {0.5f, 1}, {0, -130}, {1080, 200});
    Button* back = IconButton(&top->transform(), "BackBtn", "‹", {0, 0.5f}, {120, 0}, 150);
    back->onClick.Add(menu, [menu] { menu->BackToStart(); });
    menu->LevelSelectButton = &RectTransform::Of(back->gameObject());
    // Clear of the star total on its right, whatever the text size.
    Text* title = Label(&top->transform(), "Title", kLevels, {0.5f, 0.5f}, {0, 0}, {360, 120}, 72);
    title->fontStyle = FontStyle::Bold;
    // 300 in from the right edge of a 1080 bar puts the icon's centre at 240 and its left side at
    // 212, clear of the title, which ends at 180.
    GameObject* starIcon = Element(&top->transform(), "StarImage", {1, 0.5f}, {-300, 0}, {56, 56});
    auto* starImg = starIcon->AddComponent<Image>();
    starImg->color = kStar;
    starImg->cornerRadius = 28;
    starImg->raycastTarget = false;
    Text* total =
        Label(&top->transform(), "CollectedStars", "", {1, 0.5f}, {-150, 0}, {240, 90}, 48);
    menu->CollectedStarsText = total;
    menu->ObjectsToFade.push_back(starImg);
    menu->ObjectsToMove.push_back(&RectTransform::Of(top));
    // One offset for both entries of ObjectsToMove: the top bar and the page dots added below.
    menu->distance = {0, 300};

    // Bottom: the page dots and the indicator over them.
    GameObject* dots = Element(root, "PageIndicator", {0.5f, 0}, {0, 120}, {400, 60});
    // The dots are spaced by the controller's own step constant, so dots and indicator cannot
    // drift apart when it changes.
    for (int p = 0; p < kPages; ++p) {
        GameObject* d =
            Element(&dots->transform(), "Dot", {0.5f, 0.5f},
                    {-140.0f + LevelSelectInputController::kIndicatorStep * p, 0}, {22, 22});
        auto* img = d->AddComponent<Image>();
        img->color = {1, 1, 1, 0.5f};
        img->cornerRadius = 11;
        img->raycastTarget = false;
    }
    // Starts on the first dot; -140 must match the start of the dots above.
    GameObject* indexer = Element(&dots->transform(), "Indexer", {0.5f, 0.5f}, {-140, 0}, {34, 34});
    auto* indexerImg = indexer->AddComponent<Image>();
    indexerImg->color = Color::white();
    indexerImg->cornerRadius = 17;
    indexerImg->raycastTarget = false;
    Text* pageNo =
        Label(&dots->transform(), "PageNumber", "", {0.5f, 0.5f}, {0, 60}, {200, 60}, 40);
    menu->ObjectsToMove.push_back(&RectTransform::Of(dots));

    auto* layout = canvas->AddComponent<ClassicPageLayout>();
    layout->Holder = &strip->transform();
    auto* input = canvas->AddComponent<LevelSelectInputController>();
    input->AllLevelButtonsHolder = strip;
    input->ButtonPressBlocker = blocker;
    input->indexer = indexerImg;
    input->indexerText = pageNo;
    input->collectedStarsText = total;
    input->starImage = starImg;
    input->cam = cam;
    input->stageCount = kPages;
    menu->inputController = input;

    // Keys and controllers: a ring over the focused button, up and down walk the page's
    // buttons (left and right turn the page).
    MenuFocus::Build(root, menu::kAccent)->upDownOnly = true;

    MakeSurvivors();
}

// The name must match an entry in the build list, since builders are looked up by name.
// Registering again replaces the earlier function.
void RegisterClassicListScene() {
    SetSceneBuilder("LevelSelectNew", BuildClassicListScene);
}

}  // namespace zem::scenes
