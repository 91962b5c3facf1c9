// Small components of the hub and of level scenes: the status bar, the mask that sits on a
// world point, the reset dialog's text, the start selection of levels with keys, the level
// trigger, and the fader that lets panel animations drive a UI group.
#pragma once

#include <vector>

#include "engine/core/Animatable.h"
#include "engine/core/Core.h"

namespace zem {

class Button;
class Camera;
class CanvasGroup;
class Image;
class RectTransform;
class Zem2LevelSelectEntry;
class Zem2LevelSelectInputController;

// Shows the status bar 1.5 s after it is created and hides it again when it goes.
class Zem2StatusbarManager : public Component {
    ZEM_COMPONENT(Zem2StatusbarManager)
  public:
    static void HideStatusBar();
    void Awake() override;
    void OnDestroy() override;
};

// Places its interface element where a world point shows on screen.
class Zem2MaskController : public Component {
    ZEM_COMPONENT(Zem2MaskController)
  public:
    static Zem2MaskController* Get() { return instance_; }
    Handle<Camera> _cam;
    void SetPosition(Vector3 worldPos);
    void Awake() override;
    void OnDestroy() override;

  private:
    static inline Zem2MaskController* instance_ = nullptr;
};

// The reset dialog says what a reset means on this platform.
class Zem2_DeleteAllDialog : public Component {
    ZEM_COMPONENT(Zem2_DeleteAllDialog)
  public:
    Handle<GameObject> _androidDescription, _iOSDescription;
    void Awake() override;
};

// Start positions opened by keys: the buttons whose key was found become choosable.
class Zem2_StartSelectUI : public Component {
    ZEM_COMPONENT(Zem2_StartSelectUI)
  public:
    Handle<Transform> player;
    std::vector<Handle<Transform>> startPositions;
    std::vector<Handle<Button>> Buttons;
    std::vector<int> Conditions;
    void StartPlayer(int startIndex);
    void HideUI();
    void Awake() override;
};

// Wakes `Level` when the character comes into its volume, and goes itself.
class LevelTrigger : public Component {
    ZEM_COMPONENT(LevelTrigger)
  public:
    Handle<GameObject> Level;
    void OnTriggerEnter(Collider* other) override;
};

// Lets a panel's animation clips fade a UI group (its alpha is the colour's alpha): the panel
// catches the pointer only while it is fully shown. Put it on the panel before any graphic so
// the clips find it first.
class UIPanelFader : public Component, public ColorAnimatable {
    ZEM_COMPONENT(UIPanelFader)
  public:
    Handle<CanvasGroup> group;
    // False for hints drawn over the game: they never catch the pointer.
    bool takesTaps = true;
    Color GetAnimatedColor() const override;
    void SetAnimatedColor(Color c) override;
    bool receivesUpdates() const override { return false; }
};

// Fits the hub camera's view to the map whatever the screen's shape: at least `fitWidth` world
// units across and `fitHeight` up the view, measured at `distance` from the camera.
class Zem2HubCameraFit : public Component {
    ZEM_COMPONENT(Zem2HubCameraFit)
  public:
    float fitWidth = 11.0f, fitHeight = 12.0f, distance = 27.0f;
    // The vertical field of view (degrees) for a screen of aspect width / height.
    static float FieldOfViewFor(float aspect, float fitWidth, float fitHeight, float distance);
    void Start() override { Apply(); }
    void LateUpdate() override;

  private:
    void Apply();
    float aspect_ = 0.0f;
};

// The sky and the fog follow the camera from world to world: their colour is blended between
// the pages' colours by where the camera holder stands.
class Zem2HubSky : public Component {
    ZEM_COMPONENT(Zem2HubSky)
  public:
    Handle<Transform> holder;
    float pageWidth = 28.0f;
    std::vector<Color> pageColors;
    Color ColorAt(float holderX) const;
    void LateUpdate() override;
};

// The keyboard's way round the hub: Tab / Shift+Tab and Up / Down move a visible focus over
// the open entries of the page shown and the buttons (only those of the open panel or dialog
// while one is up); Enter or Space presses what has the focus. Focusing an entry of another
// page turns the map there.
class Zem2HubFocus : public Component {
    ZEM_COMPONENT(Zem2HubFocus)
  public:
    Handle<RectTransform> ring;  // the focus ring, an interface element
    Handle<Transform> menuRoot;  // the hub's interface canvas

    struct Target {
        Handle<Button> button;
        Handle<Zem2LevelSelectEntry> entry;
    };
    // What the keyboard can reach now, in order.
    std::vector<Target> Targets() const;
    const Target* focused() const { return has_ ? &current_ : nullptr; }
    void Move(int step);
    void Activate();
    void LateUpdate() override;

  private:
    void PlaceRing();
    bool Same(const Target& a, const Target& b) const;
    Target current_;
    bool has_ = false;
};

// Four dots under the map; the one of the page shown (or turned to) is lit.
class Zem2HubPageDots : public Component {
    ZEM_COMPONENT(Zem2HubPageDots)
  public:
    Handle<Zem2LevelSelectInputController> input;
    std::vector<Handle<Image>> dots;
    Color on{1, 1, 1, 1}, off{1, 1, 1, 0.45f};
    // Height above the screen's foot: on a wide screen the map reaches down to the foot, and
    // the dots keep below its last row.
    float uprightY = 110, wideY = 36;
    void LateUpdate() override;
};

}  // namespace zem
