// A scripted pointer and keyboard: headless runs and tests queue actions that are fed to
// Input frame by frame, with waits in unscaled game time.
#pragma once

#include <deque>
#include <functional>
#include <memory>

#include "engine/input/Input.h"

namespace zem {

class InputScript {
  public:
    InputScript& Wait(float seconds);
    InputScript& WaitFrames(int frames);
    InputScript& Press(Vector2 pos);
    InputScript& Move(Vector2 pos);
    InputScript& Release();
    // A drag from `from` to `to` in a few frames, held for `hold` seconds, then released.
    InputScript& Swipe(Vector2 from, Vector2 to, float hold = 0.1f);
    InputScript& KeyDown(KeyCode k);
    InputScript& KeyUp(KeyCode k);
    InputScript& Key(KeyCode k);  // press, and release in the next frame
    InputScript& Call(std::function<void()> fn);

    bool done() const { return actions_.empty(); }
    // Feeds due actions; call once per frame before Input::BeginFrame (Attach does that).
    void Pump();
    // Runs this script from the engine's begin-frame phase until it is done or detached.
    void Attach();
    void Detach();
    ~InputScript();

  private:
    struct Action {
        enum Kind { Wait, WaitFrames, Press, Move, Release, KeyDown, KeyUp, Call } kind;
        float seconds = 0;
        int frames = 0;
        Vector2 pos;
        KeyCode key = KeyCode::None;
        std::function<void()> fn;
    };
    std::deque<Action> actions_;
    Vector2 pointer_;
    double clock_ = -1;  // script time: where the last wait ended
    double waitUntil_ = -1;
    int waitFrame_ = -1;
    int systemId_ = 0;
};

}  // namespace zem
