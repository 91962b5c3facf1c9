// Colour overlays ("blende") that screens and levels fade: a timed fade between two colours,
// a trigger volume that recolours an overlay, and the closing sequence of the game, which
// fades its overlay shut and loads the closing scene.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class Animator;
class Image;
class Text;

class VBlende : public Component {
    ZEM_COMPONENT(VBlende)
  public:
    Handle<Image> Blende;
    Color FromColor{1, 1, 1, 1};
    Color ToColor{1, 1, 1, 0};
    float fadeTime = 3.0f;
    float delay = 0.5f;

    void Awake() override;
    void Start() override;

  private:
    Coroutine Fade();
};

class ChangeBlendeTrigger : public Component {
    ZEM_COMPONENT(ChangeBlendeTrigger)
  public:
    Handle<Image> _blende;
    Handle<Animator> _blendeAnim;
    Color _newColor{1, 1, 1, 1};

    void OnTriggerEnter(Collider* other) override;
};

class FinalSequence : public Component {
    ZEM_COMPONENT(FinalSequence)
  public:
    static constexpr int kClosingScene = 61;

    Handle<Image> blende;
    Handle<Text> text;

    // Called by the finish of the scene that holds the sequence.
    void StartSequence01();

    void Start() override;

  private:
    Coroutine Fade();
};

}  // namespace zem
