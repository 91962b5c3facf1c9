/*
 * Turns the command line into an Options value, or into an error text when an argument is wrong.
 * ParseOptions goes through the arguments once from left to right; two local helpers fetch an
 * option's value and move the index past it. The first bad argument ends the parse with nullopt
 * and a message in `error`, and what was set before it is dropped. When an option is repeated, the
 * last value stays. The help text is written by hand apart from the parser, so a new option needs
 * an entry in both.
 */
#include "app/Options.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/core/Utf8.h"

namespace zem::app {
namespace {
// True only if the whole string is a number: "12x", " 5", "+5" and an empty string fail. "-5"
// passes, so callers check the range themselves. With "12x" `out` already holds 12 when this
// returns false, so it counts only on success.
bool ParseInt(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
// A finite number written out in full; "nan", "inf" and what overflows a float are not.
bool ParseFloat(const std::string& s, float& out) {
    // Parsed into a local, so that `out` keeps its old value on failure. from_chars itself accepts
    // "inf" and "nan", hence the isfinite test; a number too large for a float comes back as an
    // error code.
    float v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}
// The value as quoted back in a message.
std::string Quoted(const std::string& v) {
    return "'" + Excerpt(v) + "'";
}
}  // namespace

std::string HelpText() {
    // A raw literal: its line breaks and indents are returned exactly as they stand here, with no
    // escapes.
    return R"(Usage: zem [options]

  --help                 show this text and exit
  --paths                print where the save, preferences, log, screenshots and assets
                         are (with --data-dir: that folder's) and exit
  --headless             run without window, renderer or sound device (fixed frame time)
  --frames N             stop after N frames
  --frame-time SECONDS   frame time (headless default 1/60; in the window it fixes each
                         frame's step instead of real time: repeatable screenshots)
  --scene S              start in scene S: a scene name, a build index or a level file path
                         ("empty": nothing but the window, for the driver's share of memory)
  --script FILE          drive the input from a script (see docs/scripting.md)
  --seed N               seed the random source
  --data-dir DIR         where the save file, preferences and log live
  --cloud-dir DIR        the cloud folder (default: <data-dir>/cloud)
  --offline              the game service is out of reach: sign-in, achievements and the
                         cloud saved game fail
  --dump FILE.json       write the game state as JSON when the run ends
  --screenshot FILE.png  write a screenshot when the run ends (not headless)
  --screenshot-scale N   1 or 2: screenshot at the screen size or twice it
  --window WxH           window size in pixels (default 540x960)
  --fullscreen           start in fullscreen (F11 toggles)
  --no-vsync             do not wait for the display's refresh
  --lang CODE            use this language instead of the system's (e.g. de, fr, ja, zh-Hans)
  --quiet                no log output on stderr (the log file is still written)
  --stats                on exit print one line: STATS frames=N median_ms=... p95_ms=...
                         max_ms=... drawCalls=... triangles=... (frame start to swap)
  --stats-after N        leave the first N frames out of that line (a level's fly-in)
  --peer-workload        run the engine comparison workload (docs/performance.md): N timed
                         frames (--frames, default 20000) of 1/60 s, then its BENCH lines;
                         window 1280x720 unless --window is given
  --dump-save FILE       print the record of a save file as JSON and exit
  --write-save FILE      write a save file from the JSON record on stdin and exit
)";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        // Bound to the element and not to the index, so messages still name the option after the
        // helpers have moved `i` on.
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            // Takes the next argument whatever it looks like: in `--scene --quiet` the scene
            // becomes "--quiet" and the quiet option is not set. Moving the loop's own index keeps
            // the value from being read as an option.
            out = args[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        // A whole number from 0 to INT_MAX for option `a`.
        auto count = [&](int& out) {
            if (!value(v)) return false;
            // The number is read as a long long, so 3000000000 is refused by the range test
            // instead of being cut down by the cast below.
            if (!ParseInt(v, n) || n < 0 || n > INT_MAX) {
                error = a + " needs a whole number from 0 to " + std::to_string(INT_MAX) +
                        ", not " + Quoted(v);
                return false;
            }
            out = static_cast<int>(n);
            return true;
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--paths") {
            o.paths = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--no-vsync") {
            o.vsync = false;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--peer-workload") {
            o.peerWorkload = true;
        } else if (a == "--stats-after") {
            if (!count(o.statsAfter)) return std::nullopt;
            // Asking to leave frames out implies the line itself, so --stats need not be given as
            // well.
            o.stats = true;
        } else if (a == "--frames") {
            // 0 is accepted, and RunHeadless then steps no frame. Negative counts are refused;
            // RunHeadless takes a negative value to mean no limit.
            if (!count(o.frames)) return std::nullopt;
        } else if (a == "--frame-time") {
            if (!value(v)) return std::nullopt;
            // 0 is refused and 1 is accepted. The parse has to come first, as the range tests look
            // at the value it stores.
            if (!ParseFloat(v, o.frameTime) || o.frameTime <= 0 || o.frameTime > 1) {
                error = "--frame-time needs seconds in (0, 1], not " + Quoted(v);
                return std::nullopt;
            }
            // Records that a step was asked for, which the value alone could not tell if it equals
            // the default.
            o.fixedFrameTime = true;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            // The seed is stored unsigned but read as signed, so the largest one accepted is
            // 9223372036854775807.
            if (!ParseInt(v, n) || n < 0) {
                error = "--seed needs a whole number >= 0, not " + Quoted(v);
                return std::nullopt;
            }
            o.seed = static_cast<unsigned long long>(n);
        } else if (a == "--screenshot-scale") {
            if (!value(v)) return std::nullopt;
            if (!ParseInt(v, n) || (n != 1 && n != 2)) {
                error = "--screenshot-scale is 1 or 2, not " + Quoted(v);
                return std::nullopt;
            }
            o.screenshotScale = static_cast<int>(n);
        } else if (a == "--window") {
            if (!value(v)) return std::nullopt;
            // Splits at the first 'x': "640x480" gives x = 3 and the parts "640" and "480".
            // "640x480x2" fails because "480x2" is not a whole number, and so does a missing side.
            // The search result is tested before the parts are cut, since npos + 1 wraps to 0 and
            // would give the whole text as the height.
            size_t x = v.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) ||
                !ParseInt(v.substr(x + 1), h) || w < 64 || h < 64 || w > 16384 || h > 16384) {
                error = "--window needs WIDTHxHEIGHT (64..16384), not " + Quoted(v);
                return std::nullopt;
            }
            o.windowWidth = static_cast<int>(w);
            o.windowHeight = static_cast<int>(h);
            // Tells a size that was asked for from the default, even when the two are equal.
            o.windowSet = true;
        } else if (a == "--scene") {
            // The text options from here on are stored as given; whether the scene, file, folder
            // or language exists is not checked at this point.
            if (!value(o.scene)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--cloud-dir") {
            if (!value(o.cloudDir)) return std::nullopt;
        } else if (a == "--dump") {
            if (!value(o.dumpFile)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshotFile)) return std::nullopt;
        } else if (a == "--lang") {
            if (!value(o.lang)) return std::nullopt;
        } else if (a == "--dump-save") {
            if (!value(o.dumpSave)) return std::nullopt;
        } else if (a == "--write-save") {
            if (!value(o.writeSave)) return std::nullopt;
        } else {
            // A bare word without dashes ends up here too, as there are no positional arguments.
            error = "unknown option " + Quoted(a) + " (see --help)";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace zem::app
