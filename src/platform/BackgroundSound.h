// Sound while the game's window is behind others: by default every sound holds still until
// the window comes back to the front. The choice is a preference ("win_mute_bg": 1 pause,
// 0 play on).
#pragma once

namespace zem {

class BackgroundSound {
  public:
    static bool pauseInBackground();
    static void SetPauseInBackground(bool on);
    // The window took (true) or lost (false) the keyboard focus.
    static void OnWindowFocus(bool focused);
    // True while sound is held because the window is in the background.
    static bool holding();
    static void ResetForTests();
};

}  // namespace zem
