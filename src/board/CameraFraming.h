// Where the level camera rests so that the board is in view: the whole board with a margin
// when it fits at a readable scale, otherwise the player with the fields around it. Chosen
// from the board and the screen, again whenever the screen changes size. The rule is written
// down in docs/board.md.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Core.h"

namespace zem {

class ZemSmoothFollow;

namespace framing {

// The part of the screen the board may take, in viewport units (0..1, origin bottom left).
struct ViewportArea {
    float left = 0, bottom = 0, right = 1, top = 1;
};

// The nearest camera position, for a camera of rotation `rotation`, vertical field of view
// `fovDeg` and `aspect`, from which every point projects into `area`. Exact for a perspective
// camera (the fit is a small linear programme per screen axis).
Vector3 FitPoints(const std::vector<Vector3>& points, Quaternion rotation, float fovDeg,
                  float aspect, ViewportArea area);

// The camera position that shows `focus` at the centre of `area` from `distance` along the
// view.
Vector3 CentreOn(Vector3 focus, Quaternion rotation, float fovDeg, float aspect, ViewportArea area,
                 float distance);

// World units seen across the screen's short side at `distance` in front of the camera.
float UnitsAcrossShortSide(float fovDeg, float aspect, float distance);

}  // namespace framing

// On the camera rig, next to its ZemSmoothFollow: sets the follow's rest position, mode and
// second target from the board, and reframes when the screen changes size.
class CameraFraming : public Component {
    ZEM_COMPONENT(CameraFraming)
  public:
    enum class Mode { WholeBoard, AroundPlayer };

    // What the board is: the centre of every field, where the character starts, the final field.
    std::vector<Vector3> fields;
    Vector3 startPos;
    Handle<Transform> finalField;
    // The view: rotation of the rig and the camera's vertical field of view.
    Quaternion viewRotation;
    float fieldOfView = 28.0f;
    // The share of the character's way the camera leans along while the whole board is shown.
    float lean = 0.1f;
    // The whole board is shown when at most this many units span the screen's short side;
    // larger boards are shown around the character at that scale.
    float maxUnitsAcross = 21.0f;
    // Empty margin around the fields, as a share of the screen's short side.
    float margin = 0.06f;
    // What the interface covers, in screen pixels: a band across the top, and a button in each
    // bottom corner (`bottom` high, `corner` wide). The board keeps out of the top band, and out
    // of the bottom band too when it would reach into a corner button. Columns down the left and
    // right side (`left`, `right` wide) are kept clear too.
    struct Insets {
        float top = 0, bottom = 0, corner = 0;
        float left = 0, right = 0;
    };
    std::function<Insets(int width, int height)> interfaceInsets;

    Handle<ZemSmoothFollow> follow;

    Mode mode() const { return mode_; }
    // The rig position the board is framed from while the character is at the start.
    Vector3 restPosition() const { return rest_; }
    // Recomputes the framing for the screen as it is now.
    void Reframe();

    void Awake() override;
    void Update() override;

  private:
    bool HitsCornerButtons(const std::vector<Vector3>& points, Vector3 cam, float aspect) const;
    framing::ViewportArea Area(int width, int height, bool bottomBand) const;
    Mode mode_ = Mode::WholeBoard;
    Vector3 rest_;
    int width_ = 0, height_ = 0;
    bool placed_ = false;
};

}  // namespace zem
