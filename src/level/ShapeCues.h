// Shape cues for players who cannot tell the tiles' colours apart: a flat dark mark on a white
// backing lying on a tile, shown only while the colour cues are switched on. Tiles whose
// meaning is their colour (portal pairs, switchers, lasers, gates and their plates, keys and
// the starts they open) carry one; partners carry the same shape.
#pragma once

#include "engine/core/Core.h"

namespace zem::scenes {

enum class CueShape {
    Circle,
    Triangle,
    Square,
    Diamond,
    Star,
    Cross,
    Hexagon,
    Bar,
    Ring,
    Swap,  // two arrow heads chasing each other: the switcher
    Bolt,  // a lightning bolt: what burns
    Count
};

// The shape of the n-th pair (0-based) of portals, gates or keys; the nine first differ.
// Each family starts its pairs at another shape, so that a level's first portal pair, first
// gate and first key do not look alike.
enum class CueFamily { Portal = 0, Gate = 2, Key = 4 };
CueShape PairCue(int n, CueFamily family = CueFamily::Portal);

// Adds a mark of `shape`, `size` units across, lying flat at `localPos` under `parent`.
GameObject* AddShapeCue(Transform* parent, CueShape shape, Vector3 localPos, float size = 0.46f);

// On a mark's holder: shows the mark while the colour cues are on, and follows the switch.
class ShapeCue : public Component {
    ZEM_COMPONENT(ShapeCue)
  public:
    CueShape shape = CueShape::Circle;
    Handle<GameObject> mark;

    bool receivesUpdates() const override { return false; }
    void Awake() override;
    void OnDestroy() override;
    void Apply();
};

}  // namespace zem::scenes
