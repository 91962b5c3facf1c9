// The desktop's settings panels, for any settings screen to host: the key bindings (every game
// action with its two keys, rebinding with conflicts refused, reset to defaults) and the
// accessibility options (colour cues, reduced motion, text size, sound in the background).
// Each is a screen-covering panel with a card, faded in and out by its group; while open it
// takes the back key.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "platform/GameActions.h"

namespace zem {

class Button;
class CanvasGroup;
class RectTransform;
class Text;

class DesktopSettingsPanel : public Component {
    ZEM_COMPONENT(DesktopSettingsPanel)
  public:
    Handle<CanvasGroup> group;
    Handle<RectTransform> card;
    float fadeSeconds = 0.2f;

    virtual void Show();
    virtual void Hide();
    bool IsOpen() const { return open_; }
    // The back key: closes the open panel (a key being chosen is cancelled first); false if
    // none is open.
    static bool BackKey();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

  protected:
    bool open_ = false;
    static inline std::vector<DesktopSettingsPanel*> panels_;
};

class KeyBindingsPanel : public DesktopSettingsPanel {
    ZEM_COMPONENT(KeyBindingsPanel)
  public:
    struct Row {
        Handle<Text> name;
        Handle<Button> keys[kKeysPerAction];
        Handle<Text> keyLabels[kKeysPerAction];
    };
    std::vector<Row> rows;  // one per GameAction, in order
    Handle<Text> message;
    Handle<Text> controllerHint;
    Handle<Button> resetButton;
    Handle<Button> closeButton;
    Handle<Text> title;

    // Waits for the key for that slot (pressed on the slot's button).
    void ChooseKey(GameAction a, int slot);
    void ResetKeys();
    void Refresh();
    const std::string& shownMessage() const;
    bool choosing() const { return choosing_ >= 0; }

    void Hide() override;
    void Update() override;

  private:
    void Place(bool wide);
    void Say(const std::string& text, bool warning);
    int choosing_ = -1, choosingSlot_ = 0;
    float messageUntil_ = 0;
    int placedWide_ = -1;
};

class AccessibilityPanel : public DesktopSettingsPanel {
    ZEM_COMPONENT(AccessibilityPanel)
  public:
    Handle<Text> cuesState, motionState, textState, backgroundState;

    void ToggleCues();
    void ToggleMotion();
    void NextTextSize();
    void ToggleBackgroundSound();
    void Refresh();
    void Show() override;
};

// Builds the panels under `parent` (a canvas on the portrait reference of 1080x1920), hidden.
KeyBindingsPanel* BuildKeyBindingsPanel(Transform* parent);
AccessibilityPanel* BuildAccessibilityPanel(Transform* parent);

}  // namespace zem
