#include "platform/BackgroundSound.h"

#include "engine/audio/AudioListener.h"
#include "engine/io/PlayerPrefs.h"

namespace zem {
namespace {

constexpr const char* kPref = "win_mute_bg";

struct State {
    bool focused = true;
    bool holding = false;
    bool pausedBefore = false;  // the listener's pause when our hold began
};
State& S() {
    static State s;
    return s;
}

// Holds or releases the sound as the focus and the setting say; only a hold of ours is
// released, never a pause someone else asked for.
void Apply() {
    State& s = S();
    const bool hold = !s.focused && BackgroundSound::pauseInBackground();
    if (hold == s.holding) return;
    s.holding = hold;
    if (hold) {
        s.pausedBefore = AudioListener::pause;
        AudioListener::pause = true;
    } else {
        AudioListener::pause = s.pausedBefore;
    }
}

}  // namespace

bool BackgroundSound::pauseInBackground() {
    return PlayerPrefs::GetInt(kPref, 1) != 0;
}

void BackgroundSound::SetPauseInBackground(bool on) {
    PlayerPrefs::SetInt(kPref, on ? 1 : 0);
    PlayerPrefs::Save();
    Apply();
}

void BackgroundSound::OnWindowFocus(bool focused) {
    S().focused = focused;
    Apply();
}

bool BackgroundSound::holding() {
    return S().holding;
}

void BackgroundSound::ResetForTests() {
    if (S().holding) AudioListener::pause = S().pausedBefore;
    S() = State{};
}

}  // namespace zem
