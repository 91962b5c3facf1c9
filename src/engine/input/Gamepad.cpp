/*
 * Turns raw controller events into a per-frame button and axis state. The Feed functions only
 * append to a queue. BeginFrame drains it into one record per controller, merges those records
 * into shared held, down and up arrays, and derives the stick buttons from the axes. The getters
 * read the merged state, except GetAxis and connectedCount, which walk the controllers. Nothing
 * fed is visible before the next BeginFrame, and most getters read as idle once Input reports the
 * frame's input as taken.
 */
#include "engine/input/Gamepad.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>

#include "engine/input/Input.h"

namespace zem {
namespace {

constexpr size_t kButtons = static_cast<size_t>(GamepadButton::Count);
constexpr size_t kAxes = static_cast<size_t>(GamepadAxis::Count);
// Buttons from here up to Count are computed by BeginFrame, so the stick entries must stay last in
// the enum.
constexpr size_t kFirstStick = static_cast<size_t>(GamepadButton::StickUp);

// The Feed functions fill this by position, so the field order matters. `index` is a button or an
// axis depending on `kind`, and a button counts as down when `value` is not 0.
struct PadEvent {
    enum Kind { Connect, Disconnect, Button, Axis } kind;
    int pad = 0;
    int index = 0;
    float value = 0;
    std::string name;
};

struct Pad {
    std::string name;
    std::array<bool, kButtons> held{};
    std::array<float, kAxes> axes{};
    int stick = -1;  // index of the stick button held, -1 for none
};

// `held` is the OR over all pads, while `down` and `up` last for one frame. `pads` is keyed by the
// id the event source passes.
struct State {
    std::deque<PadEvent> queue;
    std::map<int, Pad> pads;
    std::array<bool, kButtons> held{}, down{}, up{};
    bool anyDown = false;
    std::string lastName;
};
State& S() {
    static State s;
    return s;
}

bool CombinedHeld(const State& s, size_t b) {
    for (const auto& [id, pad] : s.pads)
        if (pad.held[b]) return true;
    return false;
}

// Sets the shared state of one button from the pads; true if it changed.
bool Recombine(State& s, size_t b) {
    // With A held on two pads, releasing it on one leaves the combined value true, so no release
    // edge appears until the second pad lets go.
    const bool now = CombinedHeld(s, b);
    if (now == s.held[b]) return false;
    s.held[b] = now;
    (now ? s.down : s.up)[b] = true;
    if (now) s.anyDown = true;
    return true;
}

// Which stick button the left stick holds, with hysteresis: a push starts past the press
// threshold along the axis pushed furthest and lasts until it falls under the release one.
int StickDirection(const Pad& p) {
    const float x = p.axes[static_cast<size_t>(GamepadAxis::LeftX)];
    const float y = p.axes[static_cast<size_t>(GamepadAxis::LeftY)];
    const int up = static_cast<int>(GamepadButton::StickUp);
    const int downB = static_cast<int>(GamepadButton::StickDown);
    const int left = static_cast<int>(GamepadButton::StickLeft);
    const int right = static_cast<int>(GamepadButton::StickRight);
    // The held direction is tested before a new one is chosen. After a push up, y = 0.4 still
    // counts as up, even with x at 0.9; at y = 0.3 the push ends and x may start another at once.
    if (p.stick >= 0) {
        float along = 0;
        if (p.stick == up) along = y;
        if (p.stick == downB) along = -y;
        if (p.stick == left) along = -x;
        if (p.stick == right) along = x;
        if (along >= Gamepad::kReleaseThreshold) return p.stick;
    }
    if (std::max(std::fabs(x), std::fabs(y)) < Gamepad::kPressThreshold) return -1;
    // An exact diagonal goes to the vertical direction, because x has to be strictly larger to
    // win.
    if (std::fabs(x) > std::fabs(y)) return x > 0 ? right : left;
    return y > 0 ? up : downB;
}

}  // namespace

// Events are applied strictly in order. When one has to wait for the next frame, the loop breaks
// before the pop, so that event and everything behind it stay queued.
void Gamepad::BeginFrame() {
    State& s = S();
    s.down.fill(false);
    s.up.fill(false);
    s.anyDown = false;
    std::array<bool, kButtons> changed{};
    while (!s.queue.empty()) {
        const PadEvent& e = s.queue.front();
        if (e.kind == PadEvent::Button) {
            const size_t b = static_cast<size_t>(e.index);
            // Drops fed stick buttons and also out-of-range indices: a negative one becomes a huge
            // size_t. The array accesses below rely on this.
            if (b >= kFirstStick) {
                s.queue.pop_front();
                continue;
            }
            // A press and release fed together therefore show as a press in this frame and a
            // release in the next.
            if (changed[b]) break;  // one change per button per frame
            auto it = s.pads.find(e.pad);
            // Input from a pad that was not announced creates a record without a name. Its buttons
            // and axes count, but connectedCount skips it.
            if (it == s.pads.end()) it = s.pads.emplace(e.pad, Pad{}).first;
            it->second.held[b] = e.value != 0;
            // Only a change of the combined state uses up the button's turn; a second pad pressing
            // a button already held does not.
            changed[b] = Recombine(s, b);
        } else if (e.kind == PadEvent::Axis) {
            auto it = s.pads.find(e.pad);
            if (it == s.pads.end()) it = s.pads.emplace(e.pad, Pad{}).first;
            it->second.axes[static_cast<size_t>(e.index)] = std::clamp(e.value, -1.0f, 1.0f);
        } else if (e.kind == PadEvent::Connect) {
            // An id that already has a record keeps its buttons and axes; only the name is
            // replaced.
            Pad& p = s.pads[e.pad];
            p.name = e.name;
            s.lastName = e.name;
        } else {
            // A controller pulled out lets go of everything it held.
            auto it = s.pads.find(e.pad);
            if (it != s.pads.end()) {
                // If a button this pad holds already changed in this frame, removing the pad now
                // could put its press and release in the same frame, so the disconnect waits.
                bool blocked = false;
                for (size_t b = 0; b < kButtons; ++b)
                    blocked = blocked || (it->second.held[b] && changed[b]);
                if (blocked) break;
                s.pads.erase(it);
                // Recombine has to stand first in the `||`, or it would be skipped for buttons
                // that already changed.
                for (size_t b = 0; b < kButtons; ++b) changed[b] = Recombine(s, b) || changed[b];
                s.lastName.clear();
                // The map is sorted by id, so the remaining pad with the highest id supplies the
                // name.
                for (const auto& [id, pad] : s.pads) s.lastName = pad.name;
            }
        }
        s.queue.pop_front();
    }
    // The stick's pushes, from where the axes stand now.
    for (auto& [id, pad] : s.pads) {
        // This needs `pad.stick` from the previous frame for the hysteresis, so it is overwritten
        // only afterwards. Only the final axis values count: a flick out and back within one drain
        // gives no press.
        const int dir = StickDirection(pad);
        for (size_t b = kFirstStick; b < kButtons; ++b) pad.held[b] = static_cast<int>(b) == dir;
        pad.stick = dir;
    }
    for (size_t b = kFirstStick; b < kButtons; ++b) Recombine(s, b);
}

void Gamepad::Clear() {
    S() = State{};
}

bool Gamepad::GetButtonDown(GamepadButton b) {
    const size_t i = static_cast<size_t>(b);
    return !Input::frameInputTaken() && i < kButtons && S().down[i];
}
bool Gamepad::GetButton(GamepadButton b) {
    const size_t i = static_cast<size_t>(b);
    return !Input::frameInputTaken() && i < kButtons && S().held[i];
}
bool Gamepad::GetButtonUp(GamepadButton b) {
    const size_t i = static_cast<size_t>(b);
    return !Input::frameInputTaken() && i < kButtons && S().up[i];
}
bool Gamepad::anyButtonDown() {
    return !Input::frameInputTaken() && S().anyDown;
}

float Gamepad::GetAxis(GamepadAxis a) {
    const size_t i = static_cast<size_t>(a);
    if (i >= kAxes || Input::frameInputTaken()) return 0;
    float best = 0;
    // Compares magnitudes but returns the signed value: -0.8 on one pad beats 0.5 on another.
    for (const auto& [id, pad] : S().pads)
        if (std::fabs(pad.axes[i]) > std::fabs(best)) best = pad.axes[i];
    return best;
}

int Gamepad::connectedCount() {
    int n = 0;
    for (const auto& [id, pad] : S().pads) n += !pad.name.empty();
    return n;
}

std::string Gamepad::lastConnectedName() {
    return S().lastName;
}

void Gamepad::FeedConnected(int pad, const std::string& name) {
    // The fallback name matters because an empty name marks a pad that was never announced.
    S().queue.push_back({PadEvent::Connect, pad, 0, 0, name.empty() ? "Controller" : name});
}
void Gamepad::FeedDisconnected(int pad) {
    S().queue.push_back({PadEvent::Disconnect, pad});
}
void Gamepad::FeedButton(int pad, GamepadButton b, bool down) {
    S().queue.push_back({PadEvent::Button, pad, static_cast<int>(b), down ? 1.0f : 0.0f});
}
void Gamepad::FeedAxis(int pad, GamepadAxis a, float value) {
    // The range check lets BeginFrame index the axes directly. NaN has to be stopped here, since
    // clamp would not remove it.
    if (static_cast<size_t>(a) >= kAxes || !std::isfinite(value)) return;
    S().queue.push_back({PadEvent::Axis, pad, static_cast<int>(a), value});
}

const char* Gamepad::ButtonName(GamepadButton b) {
    // Must list the names in the order of GamepadButton, one for each value before Count.
    static const char* const names[] = {"A",          "B",          "X",           "Y",
                                        "Back",       "Guide",      "Start",       "L3",
                                        "R3",         "LB",         "RB",          "D-pad up",
                                        "D-pad down", "D-pad left", "D-pad right", "Stick up",
                                        "Stick down", "Stick left", "Stick right"};
    const size_t i = static_cast<size_t>(b);
    return i < kButtons ? names[i] : "";
}

}  // namespace zem
