// A hint for stuck players. After the third restart of a level in a row (or at once with the H
// key) a hint button shows; pressing it (or H) draws an arrow on the board for the next step of
// a shortest way from where the character stands, fading out after 2 s. It touches neither the
// record nor the stars.
//
// Where the character stands, as the solver sees it, comes from playing the player's own steps
// since the level began through the solver (the game's own rules); while a tile's sequence
// still runs, or the solver cannot follow what happened, the hint waits for the next rest.
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Core.h"
#include "level/LevelFile.h"
#include "level/TileKinds.h"

namespace zem {

class Button;
class MeshRenderer;
class TouchControl;

namespace scenes {

class LevelHint : public Component {
    ZEM_COMPONENT(LevelHint)
  public:
    static constexpr int kRestartsBeforeHint = 3;
    static constexpr float kArrowSeconds = 2.0f;  // shown fully, then faded out in kFadeSeconds
    static constexpr float kFadeSeconds = 0.5f;

    // ---- set by the level builder
    std::shared_ptr<const LevelData> level;
    Handle<Button> button;     // the hint button, hidden until it is offered
    Handle<GameObject> arrow;  // the arrow on the board, inactive while no hint shows

    // ---- run-time state
    bool waiting = false;  // a hint was asked for and shows at the next rest
    // The step the arrow shows (dx, dz), since `shownAt` (game time); none from a dead end.
    std::optional<std::pair<int, int>> shownStep;
    float shownAt = -1;

    // Asks for a hint: shows it now if the character is at rest, otherwise at the next rest.
    void Request();
    // Offers the button (after the third restart, or on H).
    void Offer();
    bool offered() const;
    // The world the solver has the character in now, or nullopt while it cannot follow.
    std::optional<SolverWorld> CurrentWorld() const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    struct Swipe {
        int dx, dz;
        size_t depthBefore;  // undo entries before the step: it holds while there are more
    };
    bool AtRest() const;
    void Forget();  // drops the swipes whose step did not happen or was taken back
    void Show();
    void Hide();

    Handle<TouchControl> touch_;
    Handle<GameObject> container_;
    int startX_ = 0, startZ_ = 0;  // where the character arrived (a key may start it elsewhere)
    bool started_ = false;
    std::vector<Swipe> swipes_;
};

// Makes the hint for the level being built: its button on the level interface `gui` and the
// arrow; returns the hint.
LevelHint* MakeLevelHint(const LevelData& level, GameObject* gui);

}  // namespace scenes
}  // namespace zem
