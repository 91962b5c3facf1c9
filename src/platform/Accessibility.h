// The players' accessibility options, kept in the platform's preferences (they belong to the
// device and its player, not to the progress a reset or the cloud replaces):
//   "acc_cues"   1: shape cues on every tile whose meaning is carried by its colour
//   "acc_motion" 1: reduced motion (no screen shake, short camera flights, no flash pulse)
//   "acc_text"   text size in percent: 100, 125 or 150
#pragma once

#include "engine/core/Event.h"

namespace zem {

class Accessibility {
  public:
    static bool colourCues();
    static bool reducedMotion();
    static int textSizePercent();

    // Each stores the option at once and tells the subscribers of `changed`.
    static void SetColourCues(bool on);
    static void SetReducedMotion(bool on);
    // Anything but 125 or 150 is 100.
    static void SetTextSizePercent(int percent);
    // The next size of the settings' button: 100 → 125 → 150 → 100.
    static int NextTextSize(int percent);

    // How much shorter camera flights are with reduced motion (a share of their time).
    static constexpr float kReducedFlightShare = 0.35f;

    // Something changed (an option was set, or the options were read again).
    static inline Event<> changed;

    // Reads the options from the preferences (on first use by itself) and applies the text
    // size to the interface.
    static void Load();
    static void ResetForTests();
};

}  // namespace zem
