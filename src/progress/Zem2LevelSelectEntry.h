// One level on the world map: its look follows the record (locked, unlocked, last played, buddy
// found), a tap on its collider starts the level. Its number label is an interface text that
// follows the entry on screen.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/PointerHandlers.h"

namespace zem {

class Animator;
class Camera;
class Canvas;
class Image;
class RectTransform;
class Text;

class Zem2LevelSelectEntry : public Component, public PointerClickHandler {
    ZEM_COMPONENT(Zem2LevelSelectEntry)
  public:
    // ---- scene settings
    int LevelNr = 1;
    std::vector<int> levelConditions;
    Handle<Text> Level;
    Handle<GameObject> SelectedMarker, LastPlayedMarker, BuddyFound, BuddyNotFound, _GFX;
    Handle<Animator> LastPlayedAnim;
    std::vector<std::string> AnimationTrigger;
    // Entries farther than this (world units, across) from the camera show no label.
    static constexpr float kLabelReach = 16.0f;
    // Where the label sits, relative to the entry (world units).
    Vector3 labelOffset{0, 0.9f, 0};
    // Shown exactly while the entry is locked (a plain stone where the field would be).
    Handle<GameObject> lockedGFX;
    // The level's best stars under the label: one text of three dots, the earned ones gold.
    Handle<Text> _stars;
    // That text for `stars` of three.
    static std::string StarsMarkup(int stars);

    // ---- state
    float timer = 1.0f;
    bool _disabled = true;

    // Reads the record again and shows what it says (also after a cloud change).
    void Refresh();
    // The tap on the entry, as a pointer release over its collider delivers it. False when the
    // tap is ignored.
    bool Tap();
    // A tap started a level; the hub takes no further taps until the scene changes.
    static inline bool levelStarting = false;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnPointerClick(const PointerEventData& e) override;

  private:
    void PlaceLabel();
    Handle<Camera> cam_;
    Handle<RectTransform> labelRect_;
    Handle<Canvas> labelCanvas_;
};

}  // namespace zem
