// A slide tile launches the character in a hovering glide along its move, across empty space,
// to the next field in line up to 12 units away. A special tile there is activated on arrival;
// on a plain field the momentum carries the character one roll further. With nothing in line
// the character hovers off to its death and the step onto the slide tile is taken back.
#pragma once

#include <memory>

#include "board/Cube.h"

namespace zem {

class AudioClip;
class AudioSource;

class SlideCubeControl : public Cube {
    ZEM_COMPONENT(SlideCubeControl)
  public:
    static constexpr float kMaxGlide = 12.0f;
    static constexpr float kDeathHover = 1.25f;

    float slideDuration = 0.23f;  // seconds per unit before the long-distance speed-up
    float animDuration = 0;       // of the current glide
    int layerMask = 0;            // the line search and the ground test
    bool _hitSpecialCube = false;
    Handle<GameObject> _hitCube;
    Vector3 _comingFrom;
    Handle<AudioSource> _as;
    std::shared_ptr<AudioClip> _slide;

    bool activate(GameObject* player, Vector3 comingFrom) override;
    void deactivate() override {}

    // Finds the glide target along `dir`; the zero vector when there is none.
    Vector3 CalcMoveVector(Vector3 dir);
    Coroutine SlidePlayerSequence(Handle<Transform> playerContainer, Vector3 move, Vector2 dir);
    // Ground one step beyond `position` along `dir` (x is world x, y is world z).
    bool checkTargetFieldBefore(Vector3 position, Vector2 dir) const;

    // The glide time for a glide of `distance` units: long glides are faster per unit.
    static float GlideDuration(float distance, float slideDuration);
};

}  // namespace zem
