// One side of a terraformer block: while the character stands on that side, a line shows the
// block's way - one place across, then down to where it would land - with a marker on the
// landing spot when that is solid ground.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class LineRenderer;

class TerraformerIndicatorTrigger : public Component {
    ZEM_COMPONENT(TerraformerIndicatorTrigger)
  public:
    Handle<LineRenderer> lr;  // 3 points
    Handle<Transform> marker;
    CoroutineHandle drawLineRoutine;
    Handle<GameObject> _inactiveGO;  // shown while the character is away
    Handle<GameObject> _activeGO;    // shown while it is inside

    static constexpr float kAcrossSeconds = 0.1f;
    static constexpr float kDownSecondsPerUnit = 0.07f;

    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;

    Coroutine DrawLine(Vector3 fromPos, Vector3 toPosA, Vector3 toPosB, float distanceB,
                       bool showMarker);
};

}  // namespace zem
