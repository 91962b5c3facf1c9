// "SocialMediaScene": where the player shares the game and finds its pages. A card with the
// hashtag and its share button comes in from the left; the developer's pages, the store page
// and the developer's other games come in from the right, one row each. The back button (or
// the back key) returns to the start scene. It is driven by the settings screen's own
// `SettingsMenu`, whose share and link operations these are.
#include "audio/MusicManagerControl.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/MenuPieces.h"
#include "frontend/SettingsMenu.h"
#include "frontend/ShareCubeControl.h"
#include "localization/LocalizeText.h"
#include "platform/Links.h"
#include "scenes/FrontEndScenes.h"
#include "scenes/LevelPrefabs.h"

namespace zem::scenes {

namespace {

using namespace zem::menu;

constexpr Vector2 kRow{760, 160};
constexpr float kRowStep = 210;

Text* Localized(Text* t) {
    t->gameObject()->AddComponent<LocalizeText>();
    return t;
}

// One row: a rounded button with its icon on the left and its label.
Button* Row(Transform* column, const std::string& name, int index, const std::string& glyph,
            const std::string& label, bool localized) {
    GameObject* go = Element(column, name, {0.5f, 1}, {0, -kRow.y * 0.5f - kRowStep * index}, kRow);
    auto* img = go->AddComponent<Image>();
    img->color = kPaper;
    img->cornerRadius = kRow.y * 0.5f;
    Text* icon =
        Label(&go->transform(), name + "Icon", glyph, {0, 0.5f}, {95, 0}, {110, 110}, 62, kAccent);
    icon->fontStyle = FontStyle::Bold;
    Text* t = Label(&go->transform(), name + "Label", label, {0.5f, 0.5f}, {40, 0}, {520, 130}, 46);
    if (localized) Localized(t);
    return go->AddComponent<Button>();
}

}  // namespace

void BuildSocialMediaScene() {
    Transform* top = nullptr;
    SettingsMenu* menu = MakeSettingsFrame("SocialGUI", "FOLLOW ZEM", &top);
    Transform* root = top->parent();
    // A longer title than the settings screen's: clear of the back button.
    Text* title = menu->TitleImage->gameObject()->GetComponent<Text>();
    title->fontSize = 80;
    RectTransform::Of(title->gameObject()).anchoredPosition = {20, 0};
    RectTransform::Of(title->gameObject()).sizeDelta = {600, 140};

    // The share card: the hashtag, a line, the button that shares it.
    GameObject* card = Element(root, "ShareCard", {0.5f, 0.5f}, {0, 440}, {900, 460});
    auto* cardImg = card->AddComponent<Image>();
    cardImg->color = kPaper;
    cardImg->cornerRadius = 70;
    cardImg->raycastTarget = false;
    menu->HolderLeft = &RectTransform::Of(card);
    Transform* c = &card->transform();
    Text* tag = Label(c, "Hashtag", NativeShare::kShareText, {0.5f, 0.5f}, {0, 130}, {840, 130}, 80,
                      kAccent);
    tag->fontStyle = FontStyle::Bold;
    Localized(
        Label(c, "ShareLine", "SHARE ZEM WITH YOUR FRIENDS", {0.5f, 0.5f}, {0, 20}, {840, 90}, 42));
    GameObject* shareGo = Element(c, "ShareBtn", {0.5f, 0.5f}, {0, -120}, {460, 150});
    auto* shareImg = shareGo->AddComponent<Image>();
    shareImg->color = kAccent;
    shareImg->cornerRadius = 75;
    Localized(Label(&shareGo->transform(), "ShareBtnLabel", "SHARE", {0.5f, 0.5f}, {0, 0},
                    {420, 130}, 52));
    // Sharing straight away: the card itself asked the question.
    NativeShare* share = menu->share.get();
    shareGo->AddComponent<Button>()->onClick.Add(menu, [share] {
        if (MusicManagerControl* m = MusicManagerControl::instance) m->PlayButton();
        share->ShareLink();
    });

    // The pages.
    GameObject* pages = Element(root, "HolderRight", {0.5f, 0.5f}, {0, -270}, {kRow.x, 800});
    menu->HolderRight = &RectTransform::Of(pages);
    Transform* p = &pages->transform();
    Row(p, "TwitterBtn", 0, "@", "FOLLOW", true)->onClick.Add(menu, [menu] { menu->ShowShare(); });
    Row(p, "FacebookBtn", 1, "f", "Facebook", false)->onClick.Add(menu, [menu] {
        menu->ShowFacebook();
    });
    Row(p, "RateBtn", 2, "★", "RATE", true)->onClick.Add(menu, [menu] {
        if (MusicManagerControl* m = MusicManagerControl::instance) m->PlayButton();
        menu->ShowRate();
    });
    Row(p, "MoreGamesBtn", 3, "▶", "MORE GAMES", true)->onClick.Add(menu, [] {
        if (MusicManagerControl* m = MusicManagerControl::instance) m->PlayButton();
        Links::Open(Links::Page::DeveloperPage);
    });

    MakeSurvivors();
}

}  // namespace zem::scenes
