// "AboutScene": the credits on one long panel that rolls up the screen, in the order the text
// table declares its credit lines, ending with the player's statistics and the store link.
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/MenuPieces.h"
#include "frontend/AboutSceneControl.h"
#include "localization/LocalizationStrings.h"
#include "localization/LocalizeText.h"
#include "modes/Utility.h"
#include "scenes/BuildList.h"
#include "scenes/FrontEndScenes.h"
#include "scenes/LevelPrefabs.h"

namespace zem::scenes {

namespace {

using namespace zem::menu;

constexpr float kPanelWidth = 1000;
constexpr Color kHeading{0.93f, 0.56f, 0.30f, 1.0f};
constexpr const char* kTeam = "The Zem team";

// Lays the credits out from the top of the panel down.
class Column {
  public:
    // The column keeps y_ as a positive distance from the panel's top, and Line negates it because
    // the labels are anchored to the top edge. For example, the 230 high title is centred at -115
    // and leaves y_ at 230; a heading then skips to 300, is centred at -339 and leaves y_ at 390.
    explicit Column(Transform* panel) : panel_(panel) {}

    Text* Line(const std::string& text, float size, Color color, bool bold, bool localize,
               float height = 0) {
        // A height of zero or less means one and a half times the font size, so size 46 takes 69
        // units.
        const float h = height > 0 ? height : size * 1.5f;
        // The position is the label's centre, hence the half height; the width leaves a margin of
        // 40 on either side of the panel.
        Text* t = Label(panel_, "Line" + std::to_string(count_++), text, {0.5f, 1},
                        {0, -(y_ + h * 0.5f)}, {kPanelWidth - 80, h}, size, color);
        if (bold) t->fontStyle = FontStyle::Bold;
        if (localize) t->gameObject()->AddComponent<LocalizeText>();
        y_ += h;
        return t;
    }
    void Heading(const std::string& key, float height = 0) {
        Gap(70);
        Line(key, 52, kHeading, true, true, height);
        Gap(12);
    }
    void Names(const std::vector<std::string>& names) {
        for (const std::string& n : names) Line(n, 46, kInk, false, false);
    }
    void Gap(float h) { y_ += h; }
    float y() const { return y_; }
    Transform* panel() const { return panel_; }

  private:
    Transform* panel_;
    float y_ = 0;
    int count_ = 0;
};

// The name spans x from -400 to 120 and the value from 100 to 400. The boxes overlap by 20 units,
// but their opposite alignments push the texts apart. The value starts out empty and is returned
// so that the caller can hand it to the statistics component.
Text* StatRow(Transform* card, const std::string& key, float y) {
    Text* name = Label(card, key, key, {0.5f, 1}, {-140, y}, {520, 80}, 40);
    name->alignment = TextAnchor::MiddleLeft;
    name->gameObject()->AddComponent<LocalizeText>();
    Text* value = Label(card, key + " value", "", {0.5f, 1}, {250, y}, {300, 80}, 46);
    value->alignment = TextAnchor::MiddleRight;
    value->fontStyle = FontStyle::Bold;
    return value;
}

}  // namespace

void BuildAboutScene() {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->AddComponent<Camera>()->backgroundColor = Utility::GetColorForStage("Blank");

    GameObject* canvas = MakeCanvas("AboutGUI");
    Transform* root = &canvas->transform();
    auto* about = canvas->AddComponent<AboutSceneControl>();
    canvas->AddComponent<CreditsController>();

    // The height of 100 is provisional, since the real one is known only after the last line has
    // been laid out.
    GameObject* panel = Element(root, "Holder", {0.5f, 1}, {0, -260}, {kPanelWidth, 100});
    RectTransform& rect = RectTransform::Of(panel);
    // With the pivot on the top edge, setting the final height later extends the panel downwards
    // and leaves its top, and the lines anchored there, in place.
    rect.pivot = {0.5f, 1};
    about->Holder = panel->AddComponent<CanvasGroup>();
    Column c(&panel->transform());

    Text* title = c.Line("ZEM", 180, kInk, true, false, 230);
    (void)title;
    c.Heading("DEDICATED TO");
    c.Line("MY LOVELY FAMILY", 46, kInk, false, true);
    c.Heading(std::string(LocalizationStrings::kCreditsRoles), 150);
    c.Names({kTeam});
    c.Heading("SOUND");
    c.Names({kTeam});
    c.Heading("MUSIC");
    c.Names({kTeam});
    c.Heading("TESTERS & SUPPORTERS");
    c.Names({"Everyone who played the early builds"});
    c.Heading("SPECIAL THANKS TO");
    // These sentences get 130 units each instead of the default 60 for size 40, a little more than
    // two lines' worth.
    for (const char* key : {"my lovely family for their unconditional support",
                            "every tutorial author who shares what they know",
                            "Johan Aakerlund for the Comfortaa font",
                            "SDL, Bullet and OpenAL Soft for the engine underneath"})
        c.Line(key, 40, kInk, false, true, 130);
    c.Line("and...", 40, kInk, false, true);
    c.Gap(160);
    c.Line(std::string(LocalizationStrings::kThankYouForPlaying), 64, kInk, false, true, 120);
    c.Gap(120);

    // The player's own numbers.
    GameObject* card = Element(c.panel(), "Statistics", {0.5f, 1}, {0, -(c.y() + 300)}, {900, 600});
    // The card is placed by its centre, so its 600 units of height begin exactly at the column's
    // current y. The column does not know about it until the gap after the rows.
    auto* cardImg = card->AddComponent<Image>();
    cardImg->color = kPaper;
    cardImg->cornerRadius = 60;
    cardImg->raycastTarget = false;
    auto* stats = card->AddComponent<StatsManagerControl>();
    Transform* ct = &card->transform();
    Text* statsTitle =
        Label(ct, "StatisticsTitle", "STATISTICS", {0.5f, 1}, {0, -80}, {800, 90}, 54, kHeading);
    statsTitle->fontStyle = FontStyle::Bold;
    statsTitle->gameObject()->AddComponent<LocalizeText>();
    // The rows are 100 apart and 80 high, so the last one ends at -540, inside the card's 600.
    stats->levelsText = StatRow(ct, "LEVELS FINISHED", -200);
    stats->starsText = StatRow(ct, "STARS", -300);
    stats->buddiesText = StatRow(ct, "BUDDIES FOUND", -400);
    stats->timeText = StatRow(ct, "TIME PLAYED", -500);
    // Moves the column past the card, which was not added through Line, plus 60 units of space;
    // without it the store button would land on top of the statistics.
    c.Gap(600 + 60);

    // The store page; a tap on it ends the credits too, as any tap does.
    GameObject* store = Element(c.panel(), "StoreBtn", {0.5f, 1}, {0, -(c.y() + 70)}, {600, 140});
    auto* storeImg = store->AddComponent<Image>();
    storeImg->color = kAccent;
    storeImg->cornerRadius = 70;
    Label(&store->transform(), "StoreBtnLabel", "VISIT THE STORE", {0.5f, 0.5f}, {0, 0}, {560, 120},
          44)
        ->gameObject()
        ->AddComponent<LocalizeText>();
    // Picks up the controller that was added to the canvas at the start, so that step has to stay
    // ahead of this one.
    auto* credits = canvas->GetComponent<CreditsController>();
    store->AddComponent<Button>()->onClick.Add(credits, [credits] { credits->OpenAppStoreLink(); });
    // The button's own 140 units plus 80 of space, again added by hand.
    c.Gap(140 + 80);
    c.Line("© The Zem team", 36, kInk, false, false);
    c.Line("ALL RIGHTS RESERVED", 36, kInk, false, true);
    c.Gap(40);

    // The roll ends with the end of the panel a little above the middle of the screen.
    const float height = c.y();
    // Everything that takes up room in the column has to come before this point, because the size,
    // the target and the duration all derive from this height. With the present content it is
    // 3615.
    rect.sizeDelta = {kPanelWidth, height};
    // The panel hangs from its top edge, so at this target its bottom edge lies 1450 units below
    // the top of the canvas, whatever the height. A height of 3615 gives a target y of 2165.
    about->_toPos = {0, height - 1450};
    // Scaling the duration with the height keeps the pace similar when credits are added or
    // removed; 3615 gives about 32.9.
    about->moveDuration = height / 110.0f;

    // The credits roll out under a band at the bottom that carries the hint.
    GameObject* band = Element(root, "HintBand", {0.5f, 0}, {0, 90}, {2400, 180});
    // The band is created after the panel and before the hint, under the same parent, so it draws
    // over the credits and beneath the hint.
    auto* bandImg = band->AddComponent<Image>();
    // The same colour as the camera's background, so the band itself does not show and the lines
    // seem to emerge at its upper edge.
    bandImg->color = Utility::GetColorForStage("Blank");
    bandImg->raycastTarget = false;
    Text* hint = Label(root, "TapToReturn", "TAP TO RETURN", {0.5f, 0}, {0, 90}, {900, 70}, 36,
                       Color{kInk.r, kInk.g, kInk.b, 0.5f});
    hint->gameObject()->AddComponent<LocalizeText>();

    MakeSurvivors();
}

}  // namespace zem::scenes
