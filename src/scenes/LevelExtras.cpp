// What a level's interface adds around the board: the secret indicator, the tutorials the level
// file asks for, the restart button's call for attention, and the choice of start fields that
// keys have opened.
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/InterfaceLayout.h"
#include "flow/MenuPieces.h"
#include "flow/Tutorial.h"
#include "flow/TutorialPrefabs.h"
#include "flow/TutorialTexts.h"
#include "progress/Collectibles.h"
#include "progress/Game.h"
#include "progress/HubParts.h"
#include "scenes/LevelLessons.h"
#include "scenes/LevelPrefabs.h"

namespace zem::scenes {

namespace {

const menu::Words kKeyNeeded{"KEY NEEDED",     "SCHLÜSSEL FEHLT", "IL FAUT UNE CLÉ",
                             "TRENGER NØKKEL", "FALTA LA LLAVE",  "鍵が必要",
                             "需要钥匙",       "需要鑰匙"};
const menu::Words kStart{"START", "START", "DÉPART", "START", "INICIO", "スタート", "起点", "起點"};

void SecretIndicator(const LevelData& level) {
    GameObject* gui = GameObject::FindWithTag("IngameGUI");
    if (!gui) return;
    GameObject* icon =
        menu::Element(&gui->transform(), "SecretIndicator", {0.5f, 1}, {0, -200}, {54, 54});
    auto* img = icon->AddComponent<Image>();
    img->color = {0.52f, 0.88f, 0.66f, 0.9f};
    img->cornerRadius = 27;
    img->raycastTarget = false;
    for (float x : {-10.0f, 10.0f}) {
        GameObject* eye = menu::Element(&icon->transform(), "Eye", {0.5f, 0.5f}, {x, 4}, {9, 12});
        auto* e = eye->AddComponent<Image>();
        e->color = {0.15f, 0.15f, 0.2f, 1};
        e->cornerRadius = 4.5f;
        e->raycastTarget = false;
        // The eyes belong to the face: a level without a secret to find shows neither.
        eye->AddComponent<ShowWith>()->source = img;
    }
    auto* secrets = icon->AddComponent<UISecretController>();
    secrets->_secretImage = img;
    // Levels that place a buddy say so on their board.
    const int index = Engine::Get().activeScene().buildIndex;
    if (level.Has("Bd") && index > 0) secrets->_levelWithSecrets = {index};
}

void Tutorials(const LevelData& level) {
    for (const std::string& id : level.tutorials) {
        if (id == "swipe") {
            MakeSwipeHint({1, 1}, tutorials::kSwipe);
        } else if (id == "turn") {
            MakeSwipeHint({1, -1}, tutorials::kTurn);
        } else if (id == "restart") {
            // Shown once the character has clearly lost its way: past the two-star limit.
            GameObject* cue = GameObject::Create("RestartHintCue");
            GameObject* pulse = GameObject::Create("RestartHintPulse");
            pulse->transform().SetParent(&cue->transform(), false);
            pulse->AddComponent<TutorialRestartLevel>();
            auto* watch = cue->AddComponent<TutorialStepWatch>();
            watch->steps = level.hasStars ? level.star2 : 12;
            watch->pulse = pulse;
            MakeButtonHint({1, 1}, {-120, -120}, tutorials::kRestart, cue);
        } else if (id == "undo") {
            // The lesson that follows the bonfire; without undo there is nothing to teach.
            if (Game::Get()->GetIntegerForKey(Game::KINDLED, 0) == 1)
                MakeTutorialDialog("undo", tutorials::kUndoTitle, tutorials::kUndoText, true);
        } else if (const LevelLesson* lesson = FindLesson(id)) {
            MakeLessonDialog(*lesson);
        }
    }
}

// The restart button calls for attention with a ring that pulses round it (the button's own
// scale belongs to its press).
void RestartButtonAnimator() {
    GameObject* restart = GameObject::FindWithTag("RestartButton");
    if (!restart || restart->GetComponent<Animator>()) return;
    const Vector2 size = RectTransform::Of(restart).sizeDelta;
    GameObject* ring =
        menu::Element(&restart->transform(), "RestartHintRing", {0.5f, 0.5f}, {0, 0}, size * 1.25f);
    ring->transform().SetSiblingIndex(0);  // behind the button's face
    auto* img = ring->AddComponent<Image>();
    img->color = {1.0f, 0.74f, 0.32f, 0};
    img->cornerRadius = size.y * 0.625f;
    img->raycastTarget = false;
    restart->AddComponent<Animator>()->SetRuntimeController("RestartButton");
}

// Start fields opened by keys: with one open, the level begins with a choice of where to start.
void StartSelection(const LevelData& level, GameObject* player) {
    std::vector<const Cell*> starts;
    for (int i : level.CellsWith("KS")) starts.push_back(&level.cells[static_cast<size_t>(i)]);
    if (starts.empty() || !player) return;
    Game* g = Game::Get();
    bool anyOpen = false;
    std::vector<int> keys;
    for (const Cell* c : starts) {
        int key = 0;
        ParseWhole(c->ParamOr("key"), key);
        keys.push_back(key);
        anyOpen = anyOpen || g->GetBoolForKey(Game::Key(Game::KEY_FOUND, key));
    }
    if (!anyOpen) return;

    Transform* container = player->transform().parent();
    if (!container) return;
    GameObject* panel =
        menu::Element(TutorialCanvas(), "StartSelect", {0.5f, 0}, {0, 330}, {1000, 200});
    auto* select = panel->AddComponent<Zem2_StartSelectUI>();
    select->player = container;
    auto startAt = [&](const Cell& c, const std::string& name) {
        GameObject* p = GameObject::Create(name);
        p->transform().SetPosition({static_cast<float>(c.x), 1.0f, static_cast<float>(c.z)});
        return &p->transform();
    };
    const int count = static_cast<int>(starts.size()) + 1;
    // Child 0 names the open start, child 1 the closed one (the selection swaps them).
    auto buttonAt = [&](int i, bool open) {
        const float x = (static_cast<float>(i) - (count - 1) * 0.5f) * 300.0f;
        GameObject* go = menu::Element(&panel->transform(), "StartBtn" + std::to_string(i + 1),
                                       {0.5f, 0.5f}, {x, 0}, {270, 130});
        auto* img = go->AddComponent<Image>();
        img->color = menu::kPaper;
        img->cornerRadius = 65;
        auto* b = go->AddComponent<Button>();
        b->interactable = open;
        menu::Label(&go->transform(), "Open", kStart.en + std::string(" ") + std::to_string(i + 1),
                    {0.5f, 0.5f}, {0, 0}, {250, 120}, 44)
            ->gameObject()
            ->SetActive(open);
        menu::Label(&go->transform(), "Closed", kKeyNeeded, {0.5f, 0.5f}, {0, 0}, {250, 120}, 36,
                    {0.55f, 0.56f, 0.6f, 1})
            ->gameObject()
            ->SetActive(!open);
        return b;
    };
    select->startPositions.push_back(startAt(level.start(), "StartPosition1"));
    select->Buttons.push_back(buttonAt(0, true));
    select->Conditions.push_back(0);
    for (size_t i = 0; i < starts.size(); ++i) {
        select->startPositions.push_back(
            startAt(*starts[i], "StartPosition" + std::to_string(i + 2)));
        select->Buttons.push_back(buttonAt(static_cast<int>(i) + 1, false));
        select->Conditions.push_back(keys[i]);
    }
    // The default start is always open; the others wait for their key (checked when the
    // selection wakes).
    for (size_t i = 0; i < select->Buttons.size(); ++i) {
        Button* b = select->Buttons[i];
        const int index = static_cast<int>(i);
        b->onClick.Add(select, [select, index] { select->StartPlayer(index); });
    }
    container->gameObject()->SetActive(false);
}

}  // namespace

void MakeLevelExtras(const LevelData& level, GameObject* player) {
    SecretIndicator(level);
    RestartButtonAnimator();
    Tutorials(level);
    StartSelection(level, player);
}

}  // namespace zem::scenes
