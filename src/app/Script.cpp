/*
 * Turns the lines of a script into a sequence of input actions on an InputScript. LoadScript reads
 * the file and passes its text to ParseScript, which takes one command per line and appends what
 * it means to `out`. A step is first turned into a screen direction and then handled as a swipe.
 * Pad buttons, the wheel and the hooks go in as callbacks for when the script is played, not while
 * it is parsed. The first bad line ends the parse.
 */
#include "app/Script.h"

#include <cmath>
#include <sstream>

#include "engine/core/Utf8.h"
#include "engine/input/Gamepad.h"
#include "engine/io/Files.h"

namespace zem::app {
namespace {
// 1/√2, which gives the diagonals length 1 like the straight directions (0.5 + 0.5 = 1), so a
// swipe is equally long whichever way it goes.
constexpr float kDiag = 0.70710678f;

// Scripts are small; a larger file is not one.
constexpr size_t kMaxScriptBytes = 1u << 20;

// The whole word must be a number: "1.5" passes, while "1.5s" leaves the s unread and is refused,
// though `out` may then already hold 1.5.
bool ToFloat(const std::string& s, float& out) {
    std::istringstream in(s);
    // A new stream takes the program's global locale, which might expect a decimal comma; the
    // classic one keeps "0.5" readable everywhere.
    in.imbue(std::locale::classic());
    in >> out;
    return in && in.peek() == std::char_traits<char>::eof() && std::isfinite(out);
}
}  // namespace

bool SwipeVector(const std::string& d, Vector2& out) {
    struct Entry {
        const char* name;
        Vector2 v;
    };
    static const Entry kDirs[] = {
        {"right", {1, 0}},
        {"left", {-1, 0}},
        {"up", {0, 1}},
        {"down", {0, -1}},
        {"up-right", {kDiag, kDiag}},
        {"up-left", {-kDiag, kDiag}},
        {"down-right", {kDiag, -kDiag}},
        {"down-left", {-kDiag, -kDiag}},
    };
    for (const Entry& e : kDirs)
        if (d == e.name) {
            out = e.v;
            return true;
        }
    return false;
}

bool StepSwipeDirection(const std::string& step, std::string& direction) {
    // The player's swipe is turned by 45°: up-right is +z, down-left -z, down-right +x and
    // up-left -x (the middle of each sector).
    if (step == "+z")
        direction = "up-right";
    else if (step == "-z")
        direction = "down-left";
    else if (step == "+x")
        direction = "down-right";
    else if (step == "-x")
        direction = "up-left";
    else
        return false;
    return true;
}

// Commands are appended as their lines are read, so after an error `out` still holds those from
// the lines before it, and the caller must not play it.
bool ParseScript(const std::string& text, const std::string& file, const ScriptHooks& hooks,
                 InputScript& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    auto fail = [&](const std::string& why) {
        error = file + ":" + std::to_string(n) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++n;
        // A # starts a comment anywhere, even inside a word, so a file or button name cannot
        // contain one.
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        // Words split at white space and there is no quoting: `tap Play Button` is three words and
        // fails the args(1) test.
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        const std::string& cmd = w[0];
        // True for exactly k arguments, as w also holds the command: `press 10 20` has three
        // words, so args(2). Test it before reading w[1] or w[2]; the || chains below rely on
        // stopping there.
        auto args = [&](size_t k) { return w.size() == k + 1; };
        float a = 0, b = 0;
        if (cmd == "wait" || cmd == "hold") {
            // hold keeps the pointer as it is (pressed) for that long.
            if (!args(1) || !ToFloat(w[1], a) || a < 0) return fail(cmd + " takes SECONDS");
            out.Wait(a);
        } else if (cmd == "swipe" || cmd == "step") {
            // For a step this is replaced by the screen direction: +x becomes down-right, then
            // (0.707, -0.707). With no argument it stays empty and the checks below refuse the
            // line.
            std::string dir = w.size() > 1 ? w[1] : "";
            if (cmd == "step" && (!args(1) || !StepSwipeDirection(w[1], dir)))
                return fail("step takes +x, -x, +z or -z");
            Vector2 v;
            if (!args(1) || !SwipeVector(dir, v))
                return fail(
                    "swipe takes right, left, up, down, up-right, up-left, down-right or "
                    "down-left");
            // From the screen centre, a third of the screen width (well past the quarter-inch
            // threshold); positions come from the screen size when the script is read.
            Vector2 c(Screen::width() * 0.5f, Screen::height() * 0.5f);
            // Width scales both axes, so a swipe is as long upwards as sideways. On a 540 x 960
            // screen `swipe up` goes from (270, 480) to (270, 642).
            out.Swipe(c, c + v * (Screen::width() * 0.3f), 0.1f);
        } else if (cmd == "press" || cmd == "move") {
            if (!args(2) || !ToFloat(w[1], a) || !ToFloat(w[2], b)) return fail(cmd + " takes X Y");
            if (cmd == "press")
                out.Press({a, b});
            else
                out.Move({a, b});
            out.WaitFrames(1);
        } else if (cmd == "release") {
            if (!args(0)) return fail("release takes nothing");
            out.Release().WaitFrames(1);
        } else if (cmd == "key") {
            struct Named {
                const char* name;
                KeyCode key;
            };
            static const Named kKeys[] = {
                {"back", KeyCode::Escape},
                {"undo", KeyCode::Backspace},
                {"restart", KeyCode::R},
                {"left", KeyCode::Left},
                {"right", KeyCode::Right},
                {"up", KeyCode::Up},
                {"down", KeyCode::Down},
                {"pageup", KeyCode::PageUp},
                {"pagedown", KeyCode::PageDown},
                {"home", KeyCode::Home},
                {"end", KeyCode::End},
                {"tab", KeyCode::Tab},
                {"enter", KeyCode::Return},
                {"space", KeyCode::Space},
                {"hint", KeyCode::H},
            };
            const char* kUsage =
                "key takes back, undo, restart, left, right, up, down, pageup, pagedown, home, "
                "end, tab, shift-tab, enter, space or hint";
            if (!args(1)) return fail(kUsage);
            if (w[1] == "shift-tab") {
                // Shift goes down a frame before Tab and comes up a frame after it, so the frame
                // that sees Tab sees Shift held.
                out.KeyDown(KeyCode::LeftShift).WaitFrames(1);
                out.Key(KeyCode::Tab).WaitFrames(1);
                out.KeyUp(KeyCode::LeftShift).WaitFrames(1);
                continue;
            }
            KeyCode k = KeyCode::None;
            for (const Named& n : kKeys)
                if (w[1] == n.name) k = n.key;
            if (k == KeyCode::None) return fail(kUsage);
            out.Key(k).WaitFrames(1);
        } else if (cmd == "pad") {
            // A controller's button: pressed, released in the next frame. The stick's pushes
            // ("stick-up" …) hold the stick over for 0.1 s.
            struct NamedButton {
                const char* name;
                GamepadButton button;
            };
            static const NamedButton kPad[] = {
                {"a", GamepadButton::A},
                {"b", GamepadButton::B},
                {"x", GamepadButton::X},
                {"y", GamepadButton::Y},
                {"start", GamepadButton::Start},
                {"select", GamepadButton::Back},
                {"lb", GamepadButton::LeftShoulder},
                {"rb", GamepadButton::RightShoulder},
                {"up", GamepadButton::DPadUp},
                {"down", GamepadButton::DPadDown},
                {"left", GamepadButton::DPadLeft},
                {"right", GamepadButton::DPadRight},
            };
            const char* kUsage =
                "pad takes a, b, x, y, start, select, lb, rb, up, down, left, right, stick-up, "
                "stick-down, stick-left or stick-right";
            if (!args(1)) return fail(kUsage);
            constexpr int kScriptPad = 0;
            const std::string& name = w[1];
            if (name.starts_with("stick-")) {
                // Drops the six characters of "stick-": "stick-up" leaves "up" and gives (0, 1).
                // Anything but the four directions leaves both axes 0, which the check below
                // refuses.
                const std::string d = name.substr(6);
                float x = d == "left" ? -1.0f : d == "right" ? 1.0f : 0.0f;
                float y = d == "down" ? -1.0f : d == "up" ? 1.0f : 0.0f;
                if (x == 0 && y == 0) return fail(kUsage);
                out.Call([x, y] {
                    Gamepad::FeedAxis(kScriptPad, GamepadAxis::LeftX, x);
                    Gamepad::FeedAxis(kScriptPad, GamepadAxis::LeftY, y);
                });
                out.Wait(0.1f);
                // Centres the stick again; otherwise the push would outlast its 0.1 s. The frame
                // after it lets the centred stick be seen before the next command.
                out.Call([] {
                    Gamepad::FeedAxis(kScriptPad, GamepadAxis::LeftX, 0);
                    Gamepad::FeedAxis(kScriptPad, GamepadAxis::LeftY, 0);
                });
                out.WaitFrames(1);
                continue;
            }
            const NamedButton* found = nullptr;
            for (const NamedButton& b : kPad)
                if (name == b.name) found = &b;
            if (!found) return fail(kUsage);
            const GamepadButton button = found->button;
            out.Call([button] { Gamepad::FeedButton(kScriptPad, button, true); });
            out.WaitFrames(1);
            out.Call([button] { Gamepad::FeedButton(kScriptPad, button, false); });
            out.WaitFrames(1);
        } else if (cmd == "scroll") {
            // Mouse wheel notches: positive away from the user (up), negative towards.
            if (!args(1) || !ToFloat(w[1], a)) return fail("scroll takes NOTCHES");
            const float notches = a;
            out.Call([notches] { Input::FeedScroll({0, notches}); });
            out.WaitFrames(1);
        } else if (cmd == "tap") {
            if (!args(1)) return fail("tap takes a button's object name");
            std::string name = w[1];
            // Captures `hooks` by copy: the caller's object may be gone when the script plays, as
            // the one in main is. An unset hook does nothing, but the frame still passes.
            out.Call([hooks, name] {
                if (hooks.tap) hooks.tap(name);
            });
            out.WaitFrames(1);
        } else if (cmd == "service") {
            // Checked here because ServiceRequest passes over an unknown name silently. A new
            // request has to be added in both places.
            if (!args(1) ||
                (w[1] != "cloud-save" && w[1] != "cloud-load" && w[1] != "achievements"))
                return fail("service takes cloud-save, cloud-load or achievements");
            std::string request = w[1];
            out.Call([hooks, request] {
                if (hooks.service) hooks.service(request);
            });
            out.WaitFrames(1);
        } else if (cmd == "dump" || cmd == "screenshot") {
            if (!args(1)) return fail(cmd + " takes FILE");
            std::string f = w[1];
            auto hook = cmd == "dump" ? hooks.dump : hooks.screenshot;
            // No WaitFrames follows, so a dump or screenshot adds no frame to the run, unlike tap
            // or service.
            out.Call([hook, f] {
                if (hook) hook(f);
            });
        } else {
            return fail("unknown command '" + Excerpt(cmd) + "'");
        }
    }
    return true;
}

// A file that cannot be read has no line to name, so its error starts with --script: instead;
// parse errors start with the path.
bool LoadScript(const std::string& path, const ScriptHooks& hooks, InputScript& out,
                std::string& error) {
    std::string why;
    auto text = Files::ReadAllText(path, &why, kMaxScriptBytes);
    if (!text) {
        error = "--script: " + why;
        return false;
    }
    return ParseScript(*text, path, hooks, out, error);
}

}  // namespace zem::app
