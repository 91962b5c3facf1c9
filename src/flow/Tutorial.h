// Tutorial overlays. `Tutorial` fades in after the level starts (or blinks three times once an
// object it watches has gone inactive) and fades out at the first touch. `Zem2TutorialController`
// is a titled text box shown once per identifier (the record remembers it), in the device
// language, 7 s after the level starts unless seen before. `TutorialRestartLevel` makes the
// restart button call attention to itself when its own object goes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/Input.h"

namespace zem {

class Animator;
class AudioClip;
class AudioSource;
class CanvasGroup;
class Graphic;
class Text;

class Tutorial : public Component {
    ZEM_COMPONENT(Tutorial)
  public:
    Handle<CanvasGroup> Holder;
    bool hasTrigger = false;
    Handle<GameObject> trigger;
    bool wasActivated = false;

    void Start() override;
    void Update() override;

  private:
    Coroutine Fade(float from, float to, float duration, float delay);
    Coroutine Blink();
};

class Zem2TutorialController : public Component {
    ZEM_COMPONENT(Zem2TutorialController)
  public:
    static constexpr float kAutostartDelay = 7.0f;

    std::string _tutorialID;
    Handle<Animator> _anim;
    bool _autostart = true;
    std::shared_ptr<AudioClip> _soundAppears, _soundHides;
    Handle<AudioSource> _as;
    std::vector<std::string> _localizedTitle, _localizedText;
    Handle<Text> _title, _titleJP, _titleKR, _titleSC, _titleTC;
    Handle<Text> _text, _textJP, _textKR, _textSC, _textTC;
    SystemLanguage _currentLanguage = SystemLanguage::English;

    // The record key: "ui_tu_" + identifier.
    std::string RecordKey() const;
    bool Seen() const;

    void Show();
    void Hide();
    void ShowDelayed(float delay);
    std::string GetLocalizedTitle() const;
    std::string GetLocalizedText() const;
    // The slot of a language in the translation lists (Chinese without a script: English).
    static int SlotFor(SystemLanguage l);

    void Start() override;

  private:
    Coroutine ShowAfter(float delay);
};

// Overlay art: moves its element from `from` to `to` (anchored positions) again and again, the
// hand of a swipe hint; its graphics fade in at the start of each pass and out at the end.
class TutorialHandMotion : public Component {
    ZEM_COMPONENT(TutorialHandMotion)
  public:
    Vector2 from, to;
    float duration = 1.2f, pause = 0.5f;
    void Update() override;

  private:
    float t_ = 0;
    std::vector<Handle<Graphic>> graphics_;  // found on the first frame: the art does not change
    bool found_ = false;
};

// Fires "Hide" on its animator at the first press after its group has been fully shown.
class TutorialHideOnTouch : public Component {
    ZEM_COMPONENT(TutorialHideOnTouch)
  public:
    Handle<Animator> anim;
    Handle<CanvasGroup> group;
    void Update() override;
};

// The restart hint's cue: once the character has made more than `steps` steps (it has lost its
// way), this object goes inactive (the overlay watching it blinks) and `pulse` is removed (its
// TutorialRestartLevel makes the restart button call attention to itself).
class TutorialStepWatch : public Component {
    ZEM_COMPONENT(TutorialStepWatch)
  public:
    int steps = 0;
    Handle<GameObject> pulse;
    void Update() override;
};

class TutorialRestartLevel : public Component {
    ZEM_COMPONENT(TutorialRestartLevel)
  public:
    Handle<GameObject> restartButton;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace zem
