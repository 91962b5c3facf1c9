/*
 * Builds and runs the key bindings and accessibility panels, which share one base for showing,
 * fading and closing. Show and Hide only set the target and switch the input; Update moves the
 * alpha and puts the panel to sleep once it is invisible. On the bindings panel a click on a slot
 * starts a capture, a later Update collects the key and binds or clears it, and Refresh rewrites
 * the labels. The accessibility buttons change the setting first and then read it back for
 * display.
 */
#include "frontend/DesktopSettings.h"

#include <algorithm>

#include "audio/MusicManagerControl.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/KeyNames.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/MenuPieces.h"
#include "localization/Zem2LocalizedText.h"
#include "platform/Accessibility.h"
#include "platform/BackgroundSound.h"

namespace zem {

using menu::Element;
using menu::Label;
using menu::TextButton;

namespace {

constexpr Color kSoft{0.93f, 0.94f, 0.96f, 1};
constexpr Color kWarning{0.78f, 0.25f, 0.20f, 1};
constexpr float kMessageSeconds = 4.0f;

void Click() {
    if (MusicManagerControl::instance) MusicManagerControl::instance->PlayButton();
}

template <class Fn>
Button* Wire(Button* b, Component* owner, Fn fn) {
    // The button must exist; it is returned so that making and wiring it fit in one expression.
    b->onClick.Add(owner, fn);
    return b;
}

// The screen-covering panel with its dim and card; hidden until shown.
template <class Panel>
Panel* MakePanel(Transform* parent, const std::string& name, Vector2 cardSize, Transform** card) {
    // The root covers the parent and carries the group that fades, while the card inside it holds
    // the content. The caller gets the panel as the result and the card through the pointer, to
    // fill it.
    GameObject* root = Element(parent, name, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform::Of(root).Stretch();
    auto* group = root->AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
    menu::Dim(&root->transform());
    GameObject* c = Element(&root->transform(), "Card", {0.5f, 0.5f}, {0, 0}, cardSize);
    auto* img = c->AddComponent<Image>();
    img->color = {1, 1, 1, 1};
    img->cornerRadius = 60;
    *card = &c->transform();
    auto* panel = root->AddComponent<Panel>();
    panel->group = group;
    panel->card = &RectTransform::Of(c);
    root->SetActive(false);
    return panel;
}

Text* Title(Transform* card, const std::string& text, float cardWidth) {
    // Clear of the close button in the corner.
    Text* t = Label(card, "Title", text, {0.5f, 1}, {0, -80}, {cardWidth - 280, 110}, 56);
    t->fontStyle = FontStyle::Bold;
    return t;
}

Button* Close(Transform* card, const std::string& name) {
    Button* b = menu::IconButton(card, name, "✕", {1, 1}, {-70, -70}, 100, kSoft);
    return b;
}

// The label a text button was made with, for the panel to write (its translator goes: what it
// shows is a key's or a state's name).
Text* ButtonText(Button* b) {
    // Looks only at direct children and takes the first that has a text. Without one the result is
    // null, which both Refresh methods skip.
    for (Transform* c : b->transform().children())
        if (auto* t = c->gameObject()->GetComponent<Text>()) {
            if (auto* loc = c->gameObject()->GetComponent<Zem2LocalizedText>())
                DestroyImmediate(loc);
            return t;
        }
    return nullptr;
}

const char* OnOff(bool on) {
    return on ? "ON" : "OFF";
}

}  // namespace

// ---------------------------------------------------------------- DesktopSettingsPanel

void DesktopSettingsPanel::Awake() {
    // The order of this list is the order in which BackKey, going from the end, offers the panels
    // a key press.
    panels_.push_back(this);
}

void DesktopSettingsPanel::OnDestroy() {
    // A destroyed panel left in the list would be a dangling pointer for BackKey.
    std::erase(panels_, this);
}

void DesktopSettingsPanel::Show() {
    // Must be active for Update to run the fade. The alpha is left as it is, so a panel reopened
    // halfway through fading out brightens from there.
    gameObject()->SetActive(true);
    open_ = true;
    if (group) {
        group->interactable = true;
        group->blocksRaycasts = true;
    }
}

void DesktopSettingsPanel::Hide() {
    // The object stays active so that Update can fade it out, but its buttons stop answering at
    // once.
    open_ = false;
    if (group) {
        group->interactable = false;
        group->blocksRaycasts = false;
    }
}

void DesktopSettingsPanel::Update() {
    if (!group) return;
    // Fades in real time: the panels work while the game's time stands still.
    const float step = fadeSeconds > 0 ? Time::unscaledDeltaTime / fadeSeconds : 1.0f;
    // With fadeSeconds at 0.25 and a frame of 0.05 s the alpha moves by 0.2, so the fade takes
    // five frames. A fadeSeconds of zero or less gives a step of 1, a change within one frame.
    group->alpha = std::clamp(group->alpha + (open_ ? step : -step), 0.0f, 1.0f);
    // Gone from sight, it leaves the interface until it is shown again.
    if (!open_ && group->alpha <= 0.0f) gameObject()->SetActive(false);
}

// Closes at most one panel per press and returns true if it did, so the caller knows the press was
// used. Panels that are still fading out no longer count as open.
bool DesktopSettingsPanel::BackKey() {
    for (auto it = panels_.rbegin(); it != panels_.rend(); ++it) {
        DesktopSettingsPanel* p = *it;
        if (!p->open_) continue;
        Click();
        p->Hide();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- KeyBindingsPanel

void KeyBindingsPanel::ChooseKey(GameAction a, int slot) {
    Click();
    // The waiting row and slot are kept until Update receives the key; -1 in choosing_ means that
    // nothing is waiting.
    choosing_ = static_cast<int>(a);
    choosingSlot_ = slot;
    GameActions::BeginCapture();
    Refresh();
    Say(std::string("Press a key for ") + GameActions::Info(a).label +
            " (Escape keeps the old one, Delete empties the slot)",
        false);
    // Has to come after Say, which sets its own end four seconds ahead.
    messageUntil_ = 1e30f;  // until the key comes
}

void KeyBindingsPanel::ResetKeys() {
    Click();
    GameActions::CancelCapture();
    // Cleared before Refresh, or the waiting slot would go on showing "…" instead of its restored
    // key.
    choosing_ = -1;
    GameActions::ResetToDefaults();
    Refresh();
    Say("Every key is back as it was", false);
}

void KeyBindingsPanel::Hide() {
    // A capture left running would take the next key pressed after the panel has closed.
    if (choosing_ >= 0) GameActions::CancelCapture();
    choosing_ = -1;
    Refresh();
    DesktopSettingsPanel::Hide();
}

void KeyBindingsPanel::Refresh() {
    // The row's index is the number of its action, so rows must be added in the order of
    // GameAction, as the builder does.
    for (size_t a = 0; a < rows.size(); ++a) {
        for (int slot = 0; slot < kKeysPerAction; ++slot) {
            Text* label = rows[a].keyLabels[slot].get();
            if (!label) continue;
            const bool waiting = choosing_ == static_cast<int>(a) && choosingSlot_ == slot;
            const KeyCode k = GameActions::Key(static_cast<GameAction>(a), slot);
            label->text = waiting ? "…" : k == KeyCode::None ? "—" : KeyDisplayName(k);
        }
    }
}

const std::string& KeyBindingsPanel::shownMessage() const {
    // The result is a reference, so the case without a label needs a string that outlives the
    // call.
    static const std::string none;
    return message ? message->text : none;
}

void KeyBindingsPanel::Say(const std::string& text, bool warning) {
    if (!message) return;
    message->text = text;
    message->color = warning ? kWarning : menu::kInk;
    // Uses unscaled time, so the message also goes away while the game is paused.
    messageUntil_ = Time::unscaledTime + kMessageSeconds;
}

void KeyBindingsPanel::Update() {
    DesktopSettingsPanel::Update();
    const bool wide = Screen::width() > Screen::height();
    // Lays the card out again only when the screen changes between upright and wide. A square
    // screen counts as upright.
    if (placedWide_ != static_cast<int>(wide)) Place(wide);
    if (choosing_ >= 0) {
        KeyCode key = KeyCode::None;
        bool cancelled = false;
        // False until the capture has ended, so the panel asks again each frame.
        if (GameActions::TakeCaptured(key, cancelled)) {
            const GameAction a = static_cast<GameAction>(choosing_);
            const int slot = choosingSlot_;
            // The action and slot were copied first, because from here on nothing is waiting and
            // the Refresh below must show the slot's real key.
            choosing_ = -1;
            if (cancelled) {
                Say("Nothing changed", false);
            } else if (key == KeyCode::Delete) {
                // Delete empties the slot, so it cannot itself be bound from this panel.
                const GameActions::BindResult r = GameActions::Clear(a, slot);
                Say(r.ok ? std::string(GameActions::Info(a).label) + ": " + GameActions::KeysText(a)
                         : r.message,
                    !r.ok);
            } else {
                const GameActions::BindResult r = GameActions::Bind(a, slot, key);
                Say(r.ok ? std::string(GameActions::Info(a).label) + ": " + GameActions::KeysText(a)
                         : r.message + "; nothing changed",
                    !r.ok);
            }
            Refresh();
        }
    }
    // The prompt of a running capture is not cleared here, as its end lies far out of reach.
    if (message && !message->text.empty() && Time::unscaledTime >= messageUntil_)
        message->text.clear();
}

// One column of rows on an upright screen, two side by side on a wide one; the card grows to
// hold them and the message, the controller's line and the reset button below.
void KeyBindingsPanel::Place(bool wide) {
    placedWide_ = static_cast<int>(wide);
    constexpr float kRow = 84, kColumn = 860, kTop = 190, kBottom = 330;
    const int n = static_cast<int>(rows.size());
    // Rounded up so that the left column takes the odd row. Nine rows on a wide screen make
    // columns of five and four, on a card 2 * 860 + 100 = 1820 wide and 190 + 5 * 84 + 330 = 940
    // high.
    const int perColumn = wide ? (n + 1) / 2 : n;
    const float width = wide ? 2 * kColumn + 100 : kColumn + 80;
    const float height = kTop + kRow * static_cast<float>(perColumn) + kBottom;
    if (card) card->sizeDelta = {width, height};
    if (title) RectTransform::Of(title->gameObject()).sizeDelta.x = width - 260;
    for (int i = 0; i < n; ++i) {
        // Fills the left column first: with five per column, row 5 becomes column 1, row 0. With
        // no rows the loop never runs, so perColumn is not used as a zero divisor.
        const int col = wide ? i / perColumn : 0;
        const int row = wide ? i % perColumn : i;
        const float cx = wide ? (col == 0 ? -kColumn / 2 - 20 : kColumn / 2 + 20) : 0;
        // Positions count from the card's centre. On a card 940 high the first row sits at 470 -
        // 190 - 42 = 238.
        const float y = height / 2 - kTop - kRow * (static_cast<float>(row) + 0.5f);
        Row& r = rows[static_cast<size_t>(i)];
        if (r.name) RectTransform::Of(r.name->gameObject()).anchoredPosition = {cx - 265, y};
        // Slots are 260 apart and the buttons 250 wide, which leaves a gap of 10.
        for (int slot = 0; slot < kKeysPerAction; ++slot)
            if (r.keys[slot])
                RectTransform::Of(r.keys[slot]->gameObject()).anchoredPosition = {
                    cx + 30 + 260 * static_cast<float>(slot), y};
    }
    // The card's lower edge. The message, the controller's line and the reset button sit 275, 180
    // and 70 above it, inside the 330 kept free by kBottom.
    const float below = -height / 2;
    // The message and the controller's line take the card's width (one line where it is wide).
    for (Text* t : {message.get(), controllerHint.get()})
        if (t) RectTransform::Of(t->gameObject()).sizeDelta.x = width - 140;
    if (message)
        RectTransform::Of(message->gameObject()).anchoredPosition = {0, below + kBottom - 55};
    if (controllerHint)
        RectTransform::Of(controllerHint->gameObject()).anchoredPosition = {0, below + 180};
    if (resetButton)
        RectTransform::Of(resetButton->gameObject()).anchoredPosition = {0, below + 70};
}

KeyBindingsPanel* BuildKeyBindingsPanel(Transform* parent) {
    Transform* card = nullptr;
    auto* panel = MakePanel<KeyBindingsPanel>(parent, "KeyBindingsPanel", {900, 1400}, &card);
    panel->title = Title(card, "CONTROLS", 900);
    panel->closeButton = Wire(Close(card, "KeyBindingsClose"), panel, [panel] {
        Click();
        panel->Hide();
    });
    // Names, buttons and the lines below them are all made at the centre; Place gives them their
    // positions, since these depend on the screen's shape.
    for (int a = 0; a < kGameActionCount; ++a) {
        const GameAction action = static_cast<GameAction>(a);
        const GameActionInfo& info = GameActions::Info(action);
        KeyBindingsPanel::Row row;
        Text* name = Label(card, std::string("Key_") + info.id + "_Name", info.label, {0.5f, 0.5f},
                           {0, 0}, {310, 76}, 38);
        name->alignment = TextAnchor::MiddleLeft;
        row.name = name;
        for (int slot = 0; slot < kKeysPerAction; ++slot) {
            const std::string id = std::string("Key_") + info.id + "_" + std::to_string(slot);
            Button* b = TextButton(card, id, {""}, {0.5f, 0.5f}, {0, 0}, {250, 72}, kSoft, 30);
            Text* label = ButtonText(b);
            // Captures the action and slot by value, as both loop variables are gone by the time
            // of a click.
            Wire(b, panel, [panel, action, slot] { panel->ChooseKey(action, slot); });
            row.keys[slot] = b;
            row.keyLabels[slot] = label;
        }
        panel->rows.push_back(row);
    }
    Text* msg = Label(card, "KeyBindingsMessage", "", {0.5f, 0.5f}, {0, 0}, {800, 90}, 32);
    panel->message = msg;
    panel->controllerHint =
        Label(card, "ControllerHint",
              "Controller: stick or d-pad steps · A confirms · B back · X undo · Y restart · "
              "Select hint · LB / RB pages",
              {0.5f, 0.5f}, {0, 0}, {800, 90}, 28, {0.45f, 0.47f, 0.52f, 1});
    panel->resetButton = Wire(TextButton(card, "KeyBindingsReset", {"RESET KEYS"}, {0.5f, 0.5f},
                                         {0, 0}, {420, 100}, kSoft, 38),
                              panel, [panel] { panel->ResetKeys(); });
    // The key buttons were made with empty text, and this writes their first labels.
    panel->Refresh();
    return panel;
}

// ---------------------------------------------------------------- AccessibilityPanel

void AccessibilityPanel::Show() {
    // The settings may have changed while the panel was hidden, so the labels are read again
    // before it appears.
    Refresh();
    DesktopSettingsPanel::Show();
}

void AccessibilityPanel::ToggleCues() {
    Click();
    // Flips the stored setting, not the label, and Refresh then shows what was actually stored.
    Accessibility::SetColourCues(!Accessibility::colourCues());
    Refresh();
}

void AccessibilityPanel::ToggleMotion() {
    Click();
    Accessibility::SetReducedMotion(!Accessibility::reducedMotion());
    Refresh();
}

void AccessibilityPanel::NextTextSize() {
    Click();
    Accessibility::SetTextSizePercent(
        Accessibility::NextTextSize(Accessibility::textSizePercent()));
    Refresh();
}

void AccessibilityPanel::ToggleBackgroundSound() {
    Click();
    BackgroundSound::SetPauseInBackground(!BackgroundSound::pauseInBackground());
    Refresh();
}

void AccessibilityPanel::Refresh() {
    if (cuesState) cuesState->text = OnOff(Accessibility::colourCues());
    if (motionState) motionState->text = OnOff(Accessibility::reducedMotion());
    if (textState) textState->text = std::to_string(Accessibility::textSizePercent()) + " %";
    if (backgroundState) backgroundState->text = OnOff(BackgroundSound::pauseInBackground());
}

AccessibilityPanel* BuildAccessibilityPanel(Transform* parent) {
    Transform* card = nullptr;
    constexpr float kWidth = 940, kHeight = 840;
    auto* panel =
        MakePanel<AccessibilityPanel>(parent, "AccessibilityPanel", {kWidth, kHeight}, &card);
    Title(card, "ACCESSIBILITY", kWidth);
    Wire(Close(card, "AccessibilityClose"), panel, [panel] {
        Click();
        panel->Hide();
    });
    // One row of the panel. The pointers to members say which label field receives the button's
    // text and which method a click runs, so a new option needs both in the class and a line in
    // Refresh.
    struct Option {
        const char* name;
        const char* label;
        const char* note;
        Handle<Text> AccessibilityPanel::*state;
        void (AccessibilityPanel::*toggle)();
    };
    const Option options[] = {
        {"ColourCuesToggle", "COLOUR CUES", "shapes on tiles told apart by colour",
         &AccessibilityPanel::cuesState, &AccessibilityPanel::ToggleCues},
        {"ReducedMotionToggle", "REDUCED MOTION", "no shake, short flights, no flash",
         &AccessibilityPanel::motionState, &AccessibilityPanel::ToggleMotion},
        {"TextSizeButton", "TEXT SIZE", "100 %, 125 % or 150 %", &AccessibilityPanel::textState,
         &AccessibilityPanel::NextTextSize},
        {"BackgroundSoundToggle", "PAUSE SOUND", "when the window is behind others",
         &AccessibilityPanel::backgroundState, &AccessibilityPanel::ToggleBackgroundSound},
    };
    // Starts at 420 - 215 = 205 and goes down by 155, giving 205, 50, -105 and -260. A fifth row
    // would land at -415, on the card's lower edge at -420, so it would need a higher card.
    float y = kHeight / 2 - 215;  // below the title
    for (const Option& o : options) {
        Text* name = Label(card, std::string(o.name) + "Name", o.label, {0.5f, 0.5f},
                           {-160, y + 22}, {540, 70}, 42);
        name->alignment = TextAnchor::MiddleLeft;
        Text* note = Label(card, std::string(o.name) + "Note", o.note, {0.5f, 0.5f}, {-160, y - 36},
                           {540, 64}, 28, {0.45f, 0.47f, 0.52f, 1});
        note->alignment = TextAnchor::MiddleLeft;
        Button* b = TextButton(card, o.name, {""}, {0.5f, 0.5f}, {290, y}, {260, 110}, kSoft, 42);
        Text* state = ButtonText(b);
        panel->*(o.state) = state;
        // Copied out because the click comes long after the local table and the loop's reference
        // to it are gone.
        auto toggle = o.toggle;
        Wire(b, panel, [panel, toggle] { (panel->*toggle)(); });
        y -= 155;
    }
    panel->Refresh();
    return panel;
}

}  // namespace zem
