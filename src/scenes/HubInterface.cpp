// The hub's interface on the portrait reference canvas: title, the settings and list buttons,
// page arrows and dots, the settings panel with its audio, interface and cloud panels, the
// performance, reset and exit dialogs, and the fade overlay. Cards stay under 1000 units high
// so they fit a landscape screen too.
#include <algorithm>

#include "audio/SoundNames.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/MenuControl.h"
#include "flow/MenuPieces.h"
#include "frontend/DesktopSettings.h"
#include "frontend/SettingsPanels.h"
#include "progress/HubParts.h"
#include "progress/Zem2LevelSelectInputController.h"
#include "progress/Zem2_LevelSelectUI.h"
#include "scenes/HubScene.h"

namespace zem::scenes {

using namespace zem::menu;

namespace {

// Each Words lists the same eight languages in a fixed order: English, German, French, Norwegian,
// Spanish, Japanese, Simplified Chinese, Traditional Chinese. The position alone tells the
// language, so leaving out one entry would shift the later ones.
const Words kSettings{"SETTINGS", "EINSTELLUNGEN", "RÉGLAGES", "INNSTILLINGER",
                      "AJUSTES",  "設定",          "设置",     "設定"};
const Words kAudio{"SOUND & MUSIC",   "TON & MUSIK", "SON & MUSIQUE", "LYD & MUSIKK",
                   "SONIDO Y MÚSICA", "サウンド",    "声音与音乐",    "聲音與音樂"};
const Words kInterface{"INTERFACE", "BEDIENUNG",        "INTERFACE", "GRENSESNITT",
                       "INTERFAZ",  "インターフェース", "界面",      "介面"};
const Words kPerformance{"PERFORMANCE MODE", "LEISTUNGSMODUS", "MODE PERFORMANCE", "YTELSESMODUS",
                         "MODO RENDIMIENTO", "パフォーマンス", "性能模式",         "效能模式"};
const Words kCloud{"CLOUD SAVE",         "CLOUD-SPEICHER", "SAUVEGARDE CLOUD", "SKYLAGRING",
                   "GUARDAR EN LA NUBE", "クラウド",       "云存档",           "雲端存檔"};
const Words kAchievements{"ACHIEVEMENTS", "ERFOLGE", "SUCCÈS", "PRESTASJONER",
                          "LOGROS",       "実績",    "成就",   "成就"};
const Words kMoreGames{"MORE GAMES", "MEHR SPIELE", "PLUS DE JEUX", "FLERE SPILL",
                       "MÁS JUEGOS", "他のゲーム",  "更多游戏",     "更多遊戲"};
const Words kRate{"RATE ZEM",    "ZEM BEWERTEN", "NOTER ZEM", "VURDER ZEM",
                  "VALORAR ZEM", "評価する",     "评价",      "評分"};
const Words kReset{"RESET PROGRESS",
                   "FORTSCHRITT LÖSCHEN",
                   "EFFACER LA PROGRESSION",
                   "SLETT FREMGANG",
                   "BORRAR PROGRESO",
                   "進行状況を消去",
                   "删除进度",
                   "刪除進度"};
const Words kControls{"CONTROLS",  "STEUERUNG", "COMMANDES", "KONTROLLER",
                      "CONTROLES", "操作",      "操作",      "操作"};
const Words kAccessibility{"ACCESSIBILITY", "BARRIEREFREIHEIT", "ACCESSIBILITÉ", "TILGJENGELIGHET",
                           "ACCESIBILIDAD", "アクセシビリティ", "无障碍",        "無障礙"};
const Words kUnlockAll{"UNLOCK ALL LEVELS", "ALLE LEVEL FREISCHALTEN",
                       "TOUT DÉBLOQUER",    "LÅS OPP ALT",
                       "DESBLOQUEAR TODO",  "すべて解放",
                       "解锁全部",          "解鎖全部"};
const Words kMusic{"MUSIC", "MUSIK", "MUSIQUE", "MUSIKK", "MÚSICA", "音楽", "音乐", "音樂"};
const Words kSound{"SOUND", "TON", "SON", "LYD", "SONIDO", "効果音", "音效", "音效"};
const Words kOn{"ON", "AN", "OUI", "PÅ", "SÍ", "オン", "开", "開"};
const Words kOff{"OFF", "AUS", "NON", "AV", "NO", "オフ", "关", "關"};
const Words kCompactMenu{"COMPACT MENU",  "KOMPAKTES MENÜ", "MENU COMPACT", "KOMPAKT MENY",
                         "MENÚ COMPACTO", "コンパクト",     "紧凑菜单",     "緊湊選單"};
const Words kUndoSide{"UNDO BUTTON",    "RÜCKGÄNGIG-KNOPF", "BOUTON ANNULER", "ANGRE-KNAPP",
                      "BOTÓN DESHACER", "元に戻す",         "撤销按钮",       "復原按鈕"};
const Words kLeft{"LEFT", "LINKS", "GAUCHE", "VENSTRE", "IZQUIERDA", "左", "左", "左"};
const Words kRight{"RIGHT", "RECHTS", "DROITE", "HØYRE", "DERECHA", "右", "右", "右"};
const Words kSave{"SAVE", "SPEICHERN", "SAUVEGARDER", "LAGRE", "GUARDAR", "保存", "保存", "儲存"};
const Words kLoad{"LOAD", "LADEN", "CHARGER", "HENT", "CARGAR", "読み込む", "读取", "讀取"};
const Words kYes{"YES", "JA", "OUI", "JA", "SÍ", "はい", "是", "是"};
const Words kNo{"NO", "NEIN", "NON", "NEI", "NO", "いいえ", "否", "否"};
const Words kQuit{"QUIT ZEM?",      "ZEM BEENDEN?",   "QUITTER ZEM ?", "AVSLUTTE ZEM?",
                  "¿SALIR DE ZEM?", "終了しますか？", "退出 ZEM？",    "退出 ZEM？"};
const Words kPerformanceText{
    "Draws the world at a lower resolution for smoother play on slow machines.",
    "Zeichnet die Welt mit geringerer Auflösung, damit es auf langsamen Geräten flüssig läuft.",
    "Affiche le monde en plus basse résolution pour un jeu plus fluide sur les appareils lents.",
    "Tegner verden med lavere oppløsning for jevnere spill på trege maskiner.",
    "Dibuja el mundo a menor resolución para jugar con fluidez en equipos lentos.",
    "低い解像度で描画し、遅い端末でも滑らかに動かします。",
    "以较低分辨率绘制，使慢速设备运行更流畅。",
    "以較低解析度繪製，讓慢速裝置運作更流暢。"};
// Neighbouring string literals without a comma join into one entry, which is how the long texts
// are wrapped. A comma lost between two languages would therefore merge them without an error. The
// wording matches kResetAndroid except that it speaks of a computer rather than a device.
const Words kResetDesktop{
    "Delete all progress, stars and settings on this computer? This cannot be undone.",
    "Gesamten Fortschritt, alle Sterne und Einstellungen auf diesem Computer löschen? Das lässt "
    "sich nicht rückgängig machen.",
    "Effacer toute la progression, les étoiles et les réglages sur cet ordinateur ? C'est "
    "définitif.",
    "Slette all fremgang, stjerner og innstillinger på denne maskinen? Dette kan ikke angres.",
    "¿Borrar todo el progreso, las estrellas y los ajustes de este equipo? No se puede deshacer.",
    "このコンピューターの進行状況、星、設定をすべて消去しますか？元に戻せません。",
    "删除这台电脑上的全部进度、星星和设置？此操作无法撤销。",
    "刪除這台電腦上的全部進度、星星和設定？此操作無法復原。"};
const Words kResetAndroid{
    "Delete all progress, stars and settings on this device? This cannot be undone.",
    "Gesamten Fortschritt, alle Sterne und Einstellungen auf diesem Gerät löschen? Das lässt sich "
    "nicht rückgängig machen.",
    "Effacer toute la progression, les étoiles et les réglages sur cet appareil ? C'est "
    "définitif.",
    "Slette all fremgang, stjerner og innstillinger på denne enheten? Dette kan ikke angres.",
    "¿Borrar todo el progreso, las estrellas y los ajustes de este dispositivo? No se puede "
    "deshacer.",
    "この端末の進行状況、星、設定をすべて消去しますか？元に戻せません。",
    "删除此设备上的全部进度、星星和设置？此操作无法撤销。",
    "刪除此裝置上的全部進度、星星和設定？此操作無法復原。"};

// Marks what deletes or commits: the reset button and the "yes" of the dialogs built by yesNo.
constexpr Color kDanger{1.0f, 0.72f, 0.66f, 1};
constexpr Color kSoft{0.93f, 0.94f, 0.96f, 1};
// The outline of the page dots.
constexpr Color kDotRing{0.20f, 0.22f, 0.27f, 0.55f};
constexpr float kDotRingWidth = 4;

// Hands the button back, so a call can wrap the making of a button and still yield it for further
// use, as with the performance button.
template <class Fn>
Button* Wire(Button* b, Component* owner, Fn fn) {
    b->onClick.Add(owner, fn);
    return b;
}

// A stretched panel whose "Show"/"Hide" animation fades its group; its card in `card`.
GameObject* AnimatedPanel(Transform* parent, const std::string& name, Vector2 size,
                          Transform** card, Animator** anim) {
    // The size of zero does not matter, since Stretch ties the root to its parent's edges. The
    // card keeps its given size in the middle.
    GameObject* root = Element(parent, name, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform::Of(root).Stretch();
    auto* fader = root->AddComponent<UIPanelFader>();
    auto* group = root->AddComponent<CanvasGroup>();
    // Starts invisible and deaf to input, so a panel that has just been activated neither flashes
    // up nor takes clicks before its animation raises the group.
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
    fader->group = group;
    *anim = root->AddComponent<Animator>();
    (*anim)->SetRuntimeController("HubPanel");
    // Made before the card so that the card lies on top of it.
    Dim(&root->transform());
    GameObject* c = Element(&root->transform(), "Card", {0.5f, 0.5f}, {0, 0}, size);
    auto* img = c->AddComponent<Image>();
    img->color = {kPaper.r, kPaper.g, kPaper.b, 1};  // opaque: the map does not show through
    img->cornerRadius = 60;
    *card = &c->transform();
    return root;
}

// The name "Title" matters: CloseButton looks the title up by it. The y counts from the card's top
// edge, so it is negative to go down.
Text* CardTitle(Transform* card, const Words& w, float y) {
    Text* t = Label(card, "Title", w, {0.5f, 1}, {0, y}, {860, 110}, 64);
    t->fontStyle = FontStyle::Bold;
    return t;
}

// A switch row: its name on the left, and on the button "on" or "off" state labels.
Button* SwitchRow(Transform* card, const std::string& name, const Words& what, float y,
                  const Words& a, const Words& b, GameObject** showA, GameObject** showB) {
    // The name sits left of the centre and the button right of it. The button's own caption is
    // empty, because the two state labels are laid over each other on it, and they share its name
    // with "A" or "B" added.
    Label(card, name + "Name", what, {0.5f, 0.5f}, {-170, y}, {420, 110}, 46);
    Button* btn = TextButton(card, name, {""}, {0.5f, 0.5f}, {220, y}, {300, 120}, kSoft);
    *showA =
        Label(&btn->transform(), name + "A", a, {0.5f, 0.5f}, {0, 0}, {280, 110}, 46)->gameObject();
    *showB =
        Label(&btn->transform(), name + "B", b, {0.5f, 0.5f}, {0, 0}, {280, 110}, 46)->gameObject();
    (*showB)->SetActive(false);
    return btn;
}

// Call it after CardTitle, otherwise there is no title to narrow yet. Without a title it just adds
// the button.
Button* CloseButton(Transform* card, const std::string& name) {
    // The card's title keeps clear of the button, so a larger text size cannot reach it.
    if (Transform* title = card->Find("Title")) {
        RectTransform& r = RectTransform::Of(title->gameObject());
        // The title is centred, so taking 260 off the card's width leaves 130 free on each side;
        // the button, 100 wide and 70 in from the corner, reaches 120. A 980 wide card gives
        // min(860, 720) = 720, a 900 wide one 640.
        r.sizeDelta.x =
            std::min(r.sizeDelta.x, RectTransform::Of(card->gameObject()).sizeDelta.x - 260);
    }
    return IconButton(card, name, "✕", {1, 1}, {-70, -70}, 100, kSoft);
}

}  // namespace

// Expects a controller that is not null, as its title animator is set directly. Children made
// later lie over earlier ones, so the order of the sections is also the stacking: the map's
// controls, the settings, the panels opened from them, the dialogs, key bindings and
// accessibility, the focus ring, and last the fade.
Zem2_LevelSelectUI* MakeHubInterface(Zem2LevelSelectInputController* input) {
    GameObject* canvas = MakeCanvas("HubGUI", 10);
    Transform* root = &canvas->transform();
    auto* ui = canvas->AddComponent<Zem2_LevelSelectUI>();
    canvas->AddComponent<Zem2StatusbarManager>();

    // The shared click and whoosh, and the fade that a started level plays.
    auto* menuControl = canvas->AddComponent<MenuControl>();
    // One source serves the click and the whoosh. It must not start by itself, since it is there
    // to be played on request.
    auto* sfx = canvas->AddComponent<AudioSource>();
    sfx->playOnAwake = false;
    menuControl->_as = sfx;
    menuControl->_buttonClick = AudioLibrary::Load(sounds::kButton);
    menuControl->_whoosh = AudioLibrary::Load(sounds::kWooshMenu);

    // ---- the map's own controls
    Text* title = Label(root, "Title", "ZEM", {0.5f, 1}, {0, -190}, {700, 220}, 170);
    title->fontStyle = FontStyle::Bold;
    auto* titleAnim = title->gameObject()->AddComponent<Animator>();
    titleAnim->SetRuntimeController("HubTitle");
    // The title belongs to this canvas, but its animator is handed to the input controller, not to
    // the returned interface.
    input->_TitleAnim = titleAnim;

    Wire(IconButton(root, "SettingsBtn", "⚙", {1, 1}, {-110, -110}, 150), ui,
         [ui] { ui->ShowSettings(); });
    Wire(IconButton(root, "LevelListBtn", "☰", {0, 1}, {110, -110}, 150), ui, [menuControl] {
        menuControl->PlayButtonClick();
        Engine::Get().LoadScene("LevelSelectNew");
    });
    // The controller comes from outside this canvas and may go away separately, so the arrows keep
    // a handle and test it at each click. The other callbacks hold plain pointers to components
    // built on this same canvas.
    Handle<Zem2LevelSelectInputController> in = input;
    // Steps from the target page rather than from what is on screen, so clicks during a slide add
    // up. The arrows do not limit the number: from page 0 this one asks for -1, which is left to
    // GoToPage.
    Wire(IconButton(root, "PagePrev", "‹", {0, 0.5f}, {80, 0}, 120, {1, 1, 1, 0.6f}), ui, [in] {
        if (in) in->GoToPage(in->targetPage() - 1);
    });
    Wire(IconButton(root, "PageNext", "›", {1, 0.5f}, {-80, 0}, 120, {1, 1, 1, 0.6f}), ui, [in] {
        if (in) in->GoToPage(in->targetPage() + 1);
    });
    GameObject* dots = Element(root, "PageDots", {0.5f, 0}, {0, 110}, {300, 60});
    auto* pageDots = dots->AddComponent<Zem2HubPageDots>();
    pageDots->input = input;
    // Four dots, 60 apart and centred: x = -90, -30, 30 and 90. They are pushed in page order, so
    // dots[p] belongs to page p, and the count has to follow the number of pages.
    for (int p = 0; p < 4; ++p) {
        // A dark ring under each dot keeps it readable on the light worlds (the dust world's
        // sand, the ice); on the dark ones it is hardly seen.
        GameObject* ring =
            Element(&dots->transform(), "DotRing" + std::to_string(p + 1), {0.5f, 0.5f},
                    {-90.0f + 60.0f * p, 0}, {34 + 2 * kDotRingWidth, 34 + 2 * kDotRingWidth});
        auto* ringImg = ring->AddComponent<Image>();
        ringImg->color = kDotRing;
        // Half of the ring's width of 34 + 2 * 4 = 42, which makes the square a circle; the dot's
        // radius of 17 does the same for its 34. Ring and dot share one position, so 4 units show
        // all round.
        ringImg->cornerRadius = 17 + kDotRingWidth;
        ringImg->raycastTarget = false;
        GameObject* d = Element(&dots->transform(), "Dot" + std::to_string(p + 1), {0.5f, 0.5f},
                                {-90.0f + 60.0f * p, 0}, {34, 34});
        auto* img = d->AddComponent<Image>();
        img->cornerRadius = 17;
        // The dots only display the page; without this they would catch presses meant for the map
        // beneath them.
        img->raycastTarget = false;
        pageDots->dots.push_back(img);
    }

    // ---- settings panel
    Transform* card = nullptr;
    // Both pointers are overwritten by each AnimatedPanel call, and the card by each Dialog call
    // too. Whatever a panel needs from them has to be stored or built before the next one is made.
    Animator* anim = nullptr;
    GameObject* settingsPanel = AnimatedPanel(root, "SettingsPanel", {980, 1000}, &card, &anim);
    ui->_settingsAnim = anim;
    CardTitle(card, kSettings, -80);
    const Vector2 kWide{430, 110};
    // Two columns of 430 wide buttons around x = -230 and 230 leave a gap of 30 between them. Rows
    // go down by 132 from 300, so row 3 is at -96 and row 4 at -228.
    auto left = [](int row) { return Vector2{-230, 300.0f - 132.0f * row}; };
    auto right = [](int row) { return Vector2{230, 300.0f - 132.0f * row}; };
    Wire(TextButton(card, "AudioBtn", kAudio, {0.5f, 0.5f}, left(0), kWide, kSoft, 40), ui,
         [ui] { ui->ShowAudioSettings(); });
    Wire(TextButton(card, "InterfaceBtn", kInterface, {0.5f, 0.5f}, left(1), kWide, kSoft, 40), ui,
         [ui] { ui->ShowUISettings(); });
    Button* perf = Wire(
        TextButton(card, "PerformanceBtn", kPerformance, {0.5f, 0.5f}, left(2), kWide, kSoft, 36),
        ui, [ui] { ui->PerformanceMode(); });
    // A small green dot at the button's right edge, hidden at first and handed to the interface as
    // the sign that the mode is on. It ignores the pointer so that a press on it still reaches the
    // button.
    GameObject* perfOn =
        Element(&perf->transform(), "PerformanceOn", {1, 0.5f}, {-40, 0}, {34, 34});
    auto* perfOnImg = perfOn->AddComponent<Image>();
    perfOnImg->color = {0.45f, 0.80f, 0.52f, 1};
    perfOnImg->cornerRadius = 17;
    perfOnImg->raycastTarget = false;
    perfOn->SetActive(false);
    ui->_performanceModeOnImage = perfOn;
    Wire(TextButton(card, "CloudBtn", kCloud, {0.5f, 0.5f}, left(3), kWide, kSoft, 40), ui,
         [ui] { ui->ShowCloudSettings(); });
    Wire(TextButton(card, "AchievementsBtn", kAchievements, {0.5f, 0.5f}, right(0), kWide, kSoft,
                    40),
         ui, [ui] { ui->ShowAchievements(); });
    Wire(TextButton(card, "MoreGamesBtn", kMoreGames, {0.5f, 0.5f}, right(1), kWide, kSoft, 40), ui,
         [ui] { ui->ShowMoreGames(); });
    Wire(TextButton(card, "RateBtn", kRate, {0.5f, 0.5f}, right(2), kWide, kSoft, 40), ui,
         [ui] { ui->OpenRateDialog(); });
    Wire(TextButton(card, "ResetBtn", kReset, {0.5f, 0.5f}, right(3), kWide, kDanger, 36), ui,
         [ui] { ui->ResetProgressDialog(); });
    // The desktop's key bindings and accessibility options (their panels come further up).
    Button* controlsBtn =
        TextButton(card, "ControlsBtn", kControls, {0.5f, 0.5f}, left(4), kWide, kSoft, 40);
    Button* accessibilityBtn = TextButton(card, "AccessibilityBtn", kAccessibility, {0.5f, 0.5f},
                                          right(4), kWide, kSoft, 36);
    // Takes row 5, at 300 - 660 = -360, across both columns: from -445 to 445 is 890.
    Wire(TextButton(card, "UnlockAllBtn", kUnlockAll, {0.5f, 0.5f}, {0, 300.0f - 132.0f * 5},
                    {890, 100}, kSoft, 36),
         ui, [ui] { ui->UnlockAll(); });
    Wire(CloseButton(card, "SettingsClose"), ui, [ui] { ui->HideSettings(); });
    settingsPanel->SetActive(false);  // until it is shown

    // ---- audio panel
    GameObject* audioPanel = AnimatedPanel(root, "AudioPanel", {900, 640}, &card, &anim);
    // The component sits on the panel and owns its buttons' callbacks, so the switches and the
    // close button go to it and not to the hub's interface.
    auto* audio = audioPanel->AddComponent<AudioSettings>();
    audio->_anim = anim;
    CardTitle(card, kAudio, -80);
    // Shared by the switch rows of this panel and the next. Each SwitchRow overwrites them, so the
    // labels are stored in the component right after the call.
    GameObject *a = nullptr, *b = nullptr;
    Wire(SwitchRow(card, "MusicToggle", kMusic, 40, kOn, kOff, &a, &b), audio,
         [audio] { audio->ToggleMusic(); });
    audio->_musicOn = a;
    audio->_musicOff = b;
    Wire(SwitchRow(card, "SoundToggle", kSound, -120, kOn, kOff, &a, &b), audio,
         [audio] { audio->ToggleSound(); });
    audio->_soundOn = a;
    audio->_soundOff = b;
    Wire(CloseButton(card, "AudioClose"), audio, [audio] { audio->Hide(); });
    audioPanel->SetActive(false);
    ui->_audioSettings = audio;

    // ---- interface panel
    GameObject* uiPanel = AnimatedPanel(root, "InterfacePanel", {900, 640}, &card, &anim);
    auto* uiSettings = uiPanel->AddComponent<UISettings>();
    uiSettings->_anim = anim;
    CardTitle(card, kInterface, -80);
    Wire(SwitchRow(card, "CompactMenuToggle", kCompactMenu, 40, kOn, kOff, &a, &b), uiSettings,
         [uiSettings] { uiSettings->ToggleIngameMenu(); });
    uiSettings->_ingameMenuOn = a;
    uiSettings->_ingameMenuOff = b;
    Wire(SwitchRow(card, "UndoSideToggle", kUndoSide, -120, kLeft, kRight, &a, &b), uiSettings,
         [uiSettings] { uiSettings->ToggleUndoPos(); });
    // Here the two labels mean left and right rather than on and off, and the row starts out
    // showing "left".
    uiSettings->_undoLeft = a;
    uiSettings->_undoRight = b;
    Wire(CloseButton(card, "InterfaceClose"), uiSettings, [uiSettings] { uiSettings->Hide(); });
    uiPanel->SetActive(false);
    ui->_uiSettings = uiSettings;

    // ---- cloud panel
    GameObject* cloudPanel = AnimatedPanel(root, "CloudPanel", {900, 640}, &card, &anim);
    // Unlike the audio and interface panels, this one has no component of its own: the interface
    // keeps its animator and handles its buttons.
    ui->_cloudSettingsAnim = anim;
    CardTitle(card, kCloud, -80);
    Button* save =
        Wire(TextButton(card, "CloudSaveBtn", kSave, {0.5f, 0.5f}, {-200, -20}, {340, 130}, kSoft),
             ui, [ui] { ui->SaveGameToGoogleCloud(); });
    Button* load =
        Wire(TextButton(card, "CloudLoadBtn", kLoad, {0.5f, 0.5f}, {200, -20}, {340, 130}, kSoft),
             ui, [ui] { ui->LoadGameFromGoogleCloud(); });
    // Captures the card variable by reference, so it puts the icon on whatever card is current at
    // the call. Use it before the dialogs below change that variable. The icons start hidden.
    auto iconAt = [&](Vector2 at, const char* name, const char* glyph, Color c) {
        Text* t = Label(card, name, glyph, {0.5f, 0.5f}, at, {120, 90}, 64, c);
        t->gameObject()->SetActive(false);
        return t->gameObject();
    };
    const Color kBusy{0.55f, 0.58f, 0.64f, 1}, kDone{0.36f, 0.70f, 0.44f, 1};
    // The busy and the done icon share one spot below their button, so showing one calls for
    // hiding the other.
    ui->_saveProgressIcon = iconAt({-200, -150}, "SaveProgress", "…", kBusy);
    ui->_saveSuccessfulIcon = iconAt({-200, -150}, "SaveDone", "✓", kDone);
    ui->_loadProgressIcon = iconAt({200, -150}, "LoadProgress", "…", kBusy);
    ui->_loadSuccessfulIcon = iconAt({200, -150}, "LoadDone", "✓", kDone);
    (void)save;
    (void)load;
    Wire(CloseButton(card, "CloudClose"), ui, [ui] { ui->HideCloudSettings(); });
    cloudPanel->SetActive(false);

    // ---- dialogs
    auto yesNo = [&](Transform* c, const std::string& prefix, auto yes, auto no) {
        // Puts the confirming button on the left in the warning colour and the declining one on
        // the right. The prefix keeps the names apart between dialogs, as in "ResetYes" and
        // "ExitYes". Both callbacks are owned by the interface.
        Wire(TextButton(c, prefix + "Yes", kYes, {0.5f, 0}, {-190, 120}, {300, 130}, kDanger), ui,
             yes);
        Wire(TextButton(c, prefix + "No", kNo, {0.5f, 0}, {190, 120}, {300, 130}, kSoft), ui, no);
    };
    CanvasGroup* perfDialog = Dialog(root, "PerformanceDialog", {880, 620}, &card);
    CardTitle(card, kPerformance, -80);
    Text* perfText = Label(card, "Text", kPerformanceText, {0.5f, 0.5f}, {0, 40}, {760, 240}, 44);
    (void)perfText;
    yesNo(
        card, "Performance", [ui] { ui->ActivatePerformanceMode(); },
        [ui] { ui->HidePerformanceModeDialog(); });
    // Deactivated once it is fully built; the interface gets the canvas group, through which the
    // dialog can be faded and shut off from input.
    perfDialog->gameObject()->SetActive(false);
    ui->_performanceModeDialog = perfDialog;

    CanvasGroup* resetDialog = Dialog(root, "ResetDialog", {880, 680}, &card);
    CardTitle(card, kReset, -80);
    auto* deleteAll = resetDialog->gameObject()->AddComponent<Zem2_DeleteAllDialog>();
    // Both descriptions fill the same rectangle and neither is hidden here, so choosing between
    // them is left to Zem2_DeleteAllDialog.
    deleteAll->_androidDescription =
        Label(card, "AndroidText", kResetAndroid, {0.5f, 0.5f}, {0, 50}, {760, 260}, 44)
            ->gameObject();
    // Despite the field's name this holds the text for computers.
    deleteAll->_iOSDescription =
        Label(card, "DesktopText", kResetDesktop, {0.5f, 0.5f}, {0, 50}, {760, 260}, 44)
            ->gameObject();
    yesNo(
        card, "Reset", [ui] { ui->ResetSavegame(); }, [ui] { ui->HideResetProgressDialog(); });
    resetDialog->gameObject()->SetActive(false);
    ui->_resetProgressDialog = resetDialog;

    CanvasGroup* exitDialog = Dialog(root, "ExitDialog", {800, 480}, &card);
    CardTitle(card, kQuit, -110);
    yesNo(
        card, "Exit", [ui] { ui->ExitGame(); }, [ui] { ui->HideExitDialog(); });
    ui->_exitDialog = exitDialog;

    // The key bindings and accessibility panels over the settings.
    KeyBindingsPanel* keysPanel = BuildKeyBindingsPanel(root);
    AccessibilityPanel* accessPanel = BuildAccessibilityPanel(root);
    Wire(controlsBtn, ui, [keysPanel] { keysPanel->Show(); });
    Wire(accessibilityBtn, ui, [accessPanel] { accessPanel->Show(); });

    // The keyboard's focus: an outline over what has it (placed on entries by the mask).
    GameObject* ring = Element(root, "FocusRing", {0.5f, 0.5f}, {0, 0}, {190, 190});
    // The anchor pairs of the four edges, in the order top, bottom, left, right, as fractions of
    // the ring's rectangle.
    const Vector2 sides[4][2] = {
        {{0, 1}, {1, 1}}, {{0, 0}, {1, 0}}, {{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}};
    for (const auto& side : sides) {
        GameObject* bar = Element(&ring->transform(), "Edge", {0, 0}, {0, 0}, {0, 0});
        RectTransform& r = RectTransform::Of(bar);
        r.anchorMin = side[0];
        r.anchorMax = side[1];
        // Where both anchors agree on an axis, the bar gets its thickness of 10 there; where they
        // differ, 0 keeps it exactly as long as the ring. The top edge has x from 0 to 1 and y
        // fixed at 1, so its size is {0, 10}. The outline thus follows when the ring is resized.
        r.sizeDelta = {side[0].x == side[1].x ? 10.0f : 0.0f,
                       side[0].y == side[1].y ? 10.0f : 0.0f};
        r.anchoredPosition = {0, 0};
        auto* img = bar->AddComponent<Image>();
        img->color = kAccent;
        img->cornerRadius = 5;
        img->raycastTarget = false;
    }
    ring->AddComponent<Zem2MaskController>();
    ring->SetActive(false);
    // Sits on the canvas and not on the ring, because the ring starts inactive and is to be
    // switched on from outside.
    auto* focus = canvas->AddComponent<Zem2HubFocus>();
    focus->ring = &RectTransform::Of(ring);
    focus->menuRoot = root;

    // ---- the fade over everything when a level starts
    GameObject* blende = Element(root, "Blende", {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform::Of(blende).Stretch();
    auto* blendeImg = blende->AddComponent<Image>();
    blendeImg->color = {0, 0, 0, 0};
    // The image spans the whole canvas even while fully transparent, so it would otherwise swallow
    // every click in the hub.
    blendeImg->raycastTarget = false;
    auto* blendeAnim = blende->AddComponent<Animator>();
    blendeAnim->SetRuntimeController("Blende");
    // One animator serves both fields, so either way of starting the fade plays on the same image.
    menuControl->LevelSelectBlende = blendeAnim;
    menuControl->Blende = blendeAnim;
    return ui;
}

}  // namespace zem::scenes
