// "SettingsScene": the settings screen of the start scene. Two columns slide in from the
// sides: the switches, the volume and the language on the left; rating, sharing and the
// developer's pages on the right; the progress reset below, the title over it all (tapping it
// ten times is the hidden cheat).
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/MenuPieces.h"
#include "frontend/SettingsMenu.h"
#include "frontend/SettingsPanels.h"
#include "frontend/ShareCubeControl.h"
#include "localization/LocalizeText.h"
#include "modes/Utility.h"
#include "platform/MenuFocus.h"
#include "scenes/BuildList.h"
#include "scenes/FrontEndScenes.h"
#include "scenes/LevelPrefabs.h"

namespace zem::scenes {

namespace {

using namespace zem::menu;

// A row's corner radius is half this height, so both ends come out fully round.
constexpr Vector2 kRow{470, 170};
// With rows 170 high, a step of 215 leaves a gap of 45 between neighbours.
constexpr float kRowStep = 215;
constexpr Color kOn{0.45f, 0.76f, 0.50f, 1.0f};
constexpr Color kOff{0.80f, 0.80f, 0.82f, 1.0f};

// Returns the text it was given, so that a call can be wrapped around Label and the result still
// styled or stored. The string the label was made with then serves as the key to translate.
Text* Localized(Text* t) {
    t->gameObject()->AddComponent<LocalizeText>();
    return t;
}

// A row of a column: a rounded button with an icon on the left and a label.
Button* Row(Transform* column, const std::string& name, int index, const std::string& glyph,
            const std::string& label, Text** labelOut = nullptr) {
    // Rows hang from the column's top edge: half a row down for the first, then one step each, so
    // indices 0 to 3 land at y -85, -300, -515 and -730.
    GameObject* go = Element(column, name, {0.5f, 1}, {0, -kRow.y * 0.5f - kRowStep * index}, kRow);
    auto* img = go->AddComponent<Image>();
    img->color = kPaper;
    img->cornerRadius = kRow.y * 0.5f;
    auto* b = go->AddComponent<Button>();
    Text* icon =
        Label(&go->transform(), name + "Icon", glyph, {0, 0.5f}, {85, 0}, {110, 110}, 62, kAccent);
    icon->fontStyle = FontStyle::Bold;
    Text* t = Label(&go->transform(), name + "Label", label, {0.5f, 0.5f}, {45, 0}, {320, 130}, 44);
    // The label is handed back unlocalized because callers differ: most localize it, the Facebook
    // row leaves its name as it is, and the volume and language rows use it for a changing value.
    // A caller that needs none of this passes nothing.
    if (labelOut) *labelOut = t;
    return b;
}

// The on and off looks of a switch: a track with its knob at one end.
Image* SwitchLook(Transform* row, const char* name, bool on) {
    GameObject* track = Element(row, name, {1, 0.5f}, {-80, 0}, {104, 56});
    auto* img = track->AddComponent<Image>();
    img->color = on ? kOn : kOff;
    img->cornerRadius = 28;
    // Neither the track nor the knob catches taps, so a tap on the switch still reaches the row
    // underneath.
    img->raycastTarget = false;
    // A knob 46 wide, moved 24 from the middle, ends at 47 of the track's half width of 52. The 5
    // units left match the margin above and below it, (56 - 46) / 2.
    GameObject* knob =
        Element(&track->transform(), "Knob", {0.5f, 0.5f}, {on ? 24.0f : -24.0f, 0}, {46, 46});
    auto* k = knob->AddComponent<Image>();
    k->color = Color::white();
    k->cornerRadius = 23;
    k->raycastTarget = false;
    return img;
}

// Builds a row and puts both looks of the switch at the same spot on its right end. Neither look
// is hidden here; the ToggleButton gets both, along with the setting it stands for.
ToggleButton* Switch(Transform* column, const std::string& name, int index,
                     const std::string& glyph, const std::string& label,
                     ToggleButton::SettingType type) {
    Text* t = nullptr;
    Button* b = Row(column, name, index, glyph, label, &t);
    Localized(t);
    // The usual label, 320 wide around x 45, would run to 205 and lie under the track, which
    // begins near 103 from the row's middle. Narrowed and moved left, it ends at 105.
    RectTransform& place = RectTransform::Of(t->gameObject());
    place.anchoredPosition = {-10, 0};
    place.sizeDelta = {230, 130};
    auto* toggle = b->gameObject()->AddComponent<ToggleButton>();
    toggle->type = type;
    toggle->ImageOn = SwitchLook(&b->transform(), "On", true);
    toggle->ImageOff = SwitchLook(&b->transform(), "Off", false);
    b->onClick.Add(toggle, [toggle] { toggle->Toggle(); });
    return toggle;
}

// A dialog card with a question and two answers.
CanvasGroup* Question(Transform* root, const std::string& name, const std::string& heading,
                      const std::string& line, const std::string& yes, const std::string& no,
                      Button** yesOut, Button** noOut) {
    Transform* card = nullptr;
    // An empty line selects the low card: 470 high instead of 620, with heading and answers closer
    // to the middle and no line label created at all.
    const bool tall = !line.empty();
    CanvasGroup* dialog = Dialog(root, name, {880, tall ? 620.0f : 470.0f}, &card);
    Localized(Label(card, name + "Heading", heading, {0.5f, 0.5f}, {0, tall ? 170.0f : 95.0f},
                    {800, 110}, 60))
        ->fontStyle = FontStyle::Bold;
    if (!line.empty())
        Localized(Label(card, name + "Line", line, {0.5f, 0.5f}, {0, 60}, {800, 90}, 42));
    // Captures by reference, which is fine only because it is called before Question returns. The
    // answers come back without click handlers; the caller has to add them through yesOut and
    // noOut.
    auto button = [&](const std::string& n, const std::string& text, float x, Color face) {
        GameObject* go = Element(card, n, {0.5f, 0.5f}, {x, tall ? -150.0f : -95.0f}, {360, 140});
        auto* img = go->AddComponent<Image>();
        img->color = face;
        img->cornerRadius = 70;
        Localized(Label(&go->transform(), n + "Label", text, {0.5f, 0.5f}, {0, 0}, {320, 120}, 46));
        return go->AddComponent<Button>();
    };
    *yesOut = button(name + "Yes", yes, -195, kAccent);
    *noOut = button(name + "No", no, 195, {0.92f, 0.92f, 0.93f, 1});
    return dialog;
}

}  // namespace

// The frame shared by the settings and the social screen: camera, canvas, menu, back button and
// title. The caller still has to add the contents and set HolderLeft and HolderRight. topBar may
// be null; callers that pass it reach the canvas through its parent.
SettingsMenu* MakeSettingsFrame(const std::string& canvasName, const std::string& titleKey,
                                Transform** topBar) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->AddComponent<Camera>()->backgroundColor = Utility::GetColorForStage("LevelSelect");

    GameObject* canvas = MakeCanvas(canvasName);
    // Laid out on the upright reference: on a wide screen all of it shows, smaller.
    canvas->GetComponent<CanvasScaler>()->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    auto* menu = canvas->AddComponent<SettingsMenu>();
    // Lives on the same canvas as the menu; the social screen takes it from here to share without
    // a dialog.
    menu->share = canvas->AddComponent<NativeShare>();

    GameObject* top = Element(&canvas->transform(), "TopBar", {0.5f, 1}, {0, -170}, {1080, 220});
    Button* back = IconButton(&top->transform(), "BackBtn", "‹", {0, 0.5f}, {130, 0}, 150);
    back->onClick.Add(menu, [menu] { menu->BackToStart(); });
    menu->BackButton = back;
    Text* title = Localized(
        Label(&top->transform(), "Title", titleKey, {0.5f, 0.5f}, {0, 0}, {640, 140}, 84));
    title->fontStyle = FontStyle::Bold;
    // Holds a Text in spite of its name; the social screen fetches that Text through it to resize
    // and move the title.
    menu->TitleImage = title;
    if (topBar) *topBar = &top->transform();
    // Keys and controllers alone: a ring over the focused button.
    MenuFocus::Build(&canvas->transform(), kAccent);
    return menu;
}

// The frame has to come first, since the buttons below are wired to the menu it returns. The
// dialogs come after the rows, and the two rows that open one are wired only then.
void BuildSettingsScene() {
    // Top: back, and the title that hides the cheat.
    Transform* top = nullptr;
    SettingsMenu* menu = MakeSettingsFrame("SettingsGUI", "SETTINGS", &top);
    Transform* root = top->parent();
    GameObject* cheat = Element(top, "CheatTarget", {0.5f, 0.5f}, {0, 0}, {640, 160});
    auto* cheatImg = cheat->AddComponent<Image>();
    // Fully transparent yet still a target for taps. With the transition switched off as well,
    // nothing on the screen gives the button away.
    cheatImg->color = {0, 0, 0, 0};
    auto* cheatBtn = cheat->AddComponent<Button>();
    cheatBtn->transition = Selectable::Transition::None;
    // No counting happens here: each tap calls the menu. Click handlers in this function capture
    // pointers by value, because its locals are gone by the time a click arrives.
    cheatBtn->onClick.Add(menu, [menu] { menu->ActivateCheatMode(); });

    // The two columns.
    GameObject* left = Element(root, "HolderLeft", {0.5f, 0.5f}, {-255, 130}, {470, 1000});
    GameObject* right = Element(root, "HolderRight", {0.5f, 0.5f}, {255, 130}, {470, 1000});
    menu->HolderLeft = &RectTransform::Of(left);
    menu->HolderRight = &RectTransform::Of(right);
    Transform* l = &left->transform();
    Transform* r = &right->transform();
    Switch(l, "MusicToggle", 0, "♪", "MUSIC", ToggleButton::SettingType::MUSIC);
    Switch(l, "SoundToggle", 1, "♫", "SOUND", ToggleButton::SettingType::SOUND);
    // Volume and language: a caption over the value.
    auto captioned = [&](const std::string& name, int index, const std::string& glyph,
                         const std::string& caption, Text** value) {
        // The row's own label becomes the value and starts empty. It is not localized, only the
        // caption is. value must not be null here, although Row itself would accept that.
        Button* b = Row(l, name, index, glyph, "", value);
        (*value)->fontSize = 50;
        // The value drops 20 below the middle to make room for the caption 40 above it.
        RectTransform::Of((*value)->gameObject()).anchoredPosition = {45, -20};
        Localized(Label(&b->transform(), name + "Caption", caption, {0.5f, 0.5f}, {45, 40},
                        {320, 50}, 30, Color{kInk.r, kInk.g, kInk.b, 0.6f}));
        return b;
    };
    Text* volume = nullptr;
    Button* volumeBtn = captioned("VolumeBtn", 2, "◢", "VOLUME", &volume);
    volumeBtn->onClick.Add(menu, [menu] { menu->ToggleVolume(); });
    menu->VolumeButton = volumeBtn;
    menu->volumeLabel = volume;
    Text* language = nullptr;
    Button* languageBtn = captioned("LanguageBtn", 3, "A", "LANGUAGE", &language);
    languageBtn->onClick.Add(menu, [menu] { menu->SwitchLanguage(); });
    menu->languageLabel = language;

    Text* t = nullptr;
    // Its click handler follows further down, once the rate dialog exists; the same goes for the
    // share row. t is reused from row to row, so each label must be localized before the next Row
    // call overwrites it.
    Button* rate = Row(r, "RateBtn", 0, "★", "RATE", &t);
    Localized(t);
    Button* shareBtn = Row(r, "ShareBtn", 1, "↗", "SHARE", &t);
    Localized(t);
    Button* twitter = Row(r, "TwitterBtn", 2, "@", "FOLLOW", &t);
    Localized(t);
    // ShowShare belongs to the follow row, here as on the social screen. The share dialog is
    // opened by the share row through ShowDialog.
    twitter->onClick.Add(menu, [menu] { menu->ShowShare(); });
    Button* facebook = Row(r, "FacebookBtn", 3, "f", "Facebook");
    facebook->onClick.Add(menu, [menu] { menu->ShowFacebook(); });
    // The store badge: one look per store, the one of this platform shown.
    auto badge = [&](const char* name, const char* store) {
        // Takes the place of a fifth row: y is -85 - 4 * 215 = -945, and at 110 high it ends at
        // -1000, exactly the column's bottom edge.
        GameObject* go =
            Element(r, name, {0.5f, 1}, {0, -kRow.y * 0.5f - kRowStep * 4}, {400, 110});
        auto* img = go->AddComponent<Image>();
        img->color = kInk;
        img->cornerRadius = 24;
        Label(&go->transform(), std::string(name) + "Label", store, {0.5f, 0.5f}, {0, 0},
              {380, 100}, 40, Color::white());
        go->AddComponent<Button>()->onClick.Add(menu, [menu] { menu->ShowRate(); });
        return img;
    };
    // Both badges lie on the same spot and do the same on a click. No platform is tested here; the
    // menu receives both.
    menu->notApple = badge("StoreBadge", "Google Play");
    menu->apple = badge("AppStoreBadge", "App Store");

    // Below: the reset.
    GameObject* resetGo = Element(root, "ResetBtn", {0.5f, 0}, {0, 260}, {700, 140});
    auto* resetImg = resetGo->AddComponent<Image>();
    resetImg->color = {0.95f, 0.55f, 0.50f, 1};
    resetImg->cornerRadius = 70;
    Localized(Label(&resetGo->transform(), "ResetBtnLabel", "DELETE PROGRESS", {0.5f, 0.5f}, {0, 0},
                    {660, 120}, 46, Color::white()));
    resetGo->AddComponent<Button>()->onClick.Add(menu, [menu] { menu->ShowReset(); });

    // The dialogs: rate, share, reset (with the unlock-all), the cheat's message.
    Button *yes = nullptr, *no = nullptr;
    CanvasGroup* rateDialog = Question(root, "RateHolder", "ENJOYING ZEM?", "RATE IT IN THE STORE",
                                       "RATE", "LATER", &yes, &no);
    // yes and no are reused for each dialog, so their handlers must be added before the next
    // Question call replaces the pointers.
    yes->onClick.Add(menu, [menu] { menu->RateOnAppStore(); });
    no->onClick.Add(menu, [menu] { menu->HideRate(); });
    menu->RateHolder = rateDialog;
    rate->onClick.Add(menu, [menu, rateDialog] { menu->ShowDialog(rateDialog); });
    CanvasGroup* shareDialog = Question(root, "ShareHolder", "SHARE", "SHARE ZEM WITH YOUR FRIENDS",
                                        "SHARE", "LATER", &yes, &no);
    yes->onClick.Add(menu, [menu] { menu->Share(); });
    no->onClick.Add(menu, [menu] { menu->HideShare(); });
    menu->ShareHolder = shareDialog;
    shareBtn->onClick.Add(menu, [menu, shareDialog] { menu->ShowDialog(shareDialog); });

    CanvasGroup* reset =
        Question(root, "ResetPanel", "DELETE ALL PROGRESS?", "", "YES", "NO", &yes, &no);
    // The rate and share dialogs are handed to the menu as groups, this one as a whole object. Its
    // group is therefore set visible and clickable here.
    reset->alpha = 1;
    reset->interactable = reset->blocksRaycasts = true;
    yes->onClick.Add(menu, [menu] { menu->Reset(); });
    no->onClick.Add(menu, [menu] { menu->HideReset(); });
    // The unlock-all sits on the card under the answers.
    Transform* resetCard = reset->transform().Find("Card");
    // Made without a line, the card is only 470 high. It grows to 640, the heading rises from 95
    // to 200 and the answers from -95 to 20, which frees the lower part for the unlock button at
    // -200.
    RectTransform::Of(resetCard->gameObject()).sizeDelta = {880, 640};
    // Found by name: Question builds it from the dialog's name plus "Heading", so renaming
    // "ResetPanel" means changing this lookup too.
    RectTransform::Of(resetCard->Find("ResetPanelHeading")->gameObject()).anchoredPosition = {0,
                                                                                              200};
    RectTransform::Of(yes->gameObject()).anchoredPosition = {-195, 20};
    RectTransform::Of(no->gameObject()).anchoredPosition = {195, 20};
    GameObject* unlock = Element(resetCard, "UnlockAllBtn", {0.5f, 0.5f}, {0, -200}, {620, 100});
    auto* unlockImg = unlock->AddComponent<Image>();
    unlockImg->color = {0.94f, 0.94f, 0.95f, 1};
    unlockImg->cornerRadius = 45;
    Localized(Label(&unlock->transform(), "UnlockAllLabel", "UNLOCK ALL LEVELS", {0.5f, 0.5f},
                    {0, 0}, {600, 80}, 34, Color{kInk.r, kInk.g, kInk.b, 0.7f}));
    unlock->AddComponent<Button>()->onClick.Add(menu, [menu] { menu->UnlockAll(); });
    menu->ResetPanel = reset->gameObject();

    GameObject* cheatDialog = Element(root, "CheatDialog", {0.5f, 0.5f}, {0, -420}, {900, 170});
    auto* cheatCard = cheatDialog->AddComponent<Image>();
    cheatCard->color = kPaper;
    cheatCard->cornerRadius = 60;
    cheatCard->raycastTarget = false;
    Localized(Label(&cheatDialog->transform(), "CheatText", "ALL LEVELS FINISHED WITH THREE STARS",
                    {0.5f, 0.5f}, {0, 0}, {860, 150}, 38));
    auto* cheatGroup = cheatDialog->AddComponent<CanvasGroup>();
    // Starts invisible and lets taps through to whatever lies beneath; the menu gets the group to
    // bring the message up.
    cheatGroup->alpha = 0;
    cheatGroup->blocksRaycasts = false;
    cheatGroup->interactable = false;
    menu->CheatDialog = cheatGroup;

    MakeSurvivors();
}

}  // namespace zem::scenes
