// Reads clip assets: a header "clip 1", then length/loop, curves with their keys, and events.
#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationParser.h"
#include "engine/anim/AssetText.h"

namespace zem {

using namespace animtext;

namespace {

// What the property word alone says about a curve, before any key is read. ParseAnimationClip
// copies it into the curve, and ReadKey later settles a values count of 0.
struct CurveSpec {
    AnimatedProperty property;
    bool euler = false;
    uint8_t mask = 0;
    int values = 0;  // 0: decided by the first key (whole colour: 3 or 4)
};

// Splits the word at its first dot into property and channel. "position" gives mask 0x7 and 3
// values per key; "position.y" gives mask 0x2 and 1 value.
CurveSpec ParsePropertySpec(const std::string& spec, int line) {
    std::string base = spec, channel;
    if (size_t dot = spec.find('.'); dot != std::string::npos) {
        base = spec.substr(0, dot);
        channel = spec.substr(dot + 1);
    }
    // Called for position, scale and color alone, so whatever is neither of the first two is a
    // colour.
    auto channelOf = [&](std::string_view letters) -> CurveSpec {
        AnimatedProperty p = base == "position" ? AnimatedProperty::Position
                             : base == "scale"  ? AnimatedProperty::Scale
                                                : AnimatedProperty::Color;
        // The mask gets one bit per letter: three letters give 0x7, four give 0xF. For a whole
        // colour 0xF is provisional, as a first key with three values narrows it to 0x7.
        if (channel.empty())
            return {p, false, static_cast<uint8_t>((1u << letters.size()) - 1u),
                    p == AnimatedProperty::Color ? 0 : 3};
        // The letter's place in the list is its bit: "color.b" is at index 2 and gives mask 0x4. A
        // channel longer than one letter ends in the same error as an unknown one.
        size_t i = channel.size() == 1 ? letters.find(channel[0]) : std::string::npos;
        if (i == std::string::npos)
            throw ParseError(line, "unknown channel " + Quote(channel) + " of " + base +
                                       " (use one of " + std::string(letters) + ")");
        return {p, false, static_cast<uint8_t>(1u << i), 1};
    };
    if (base == "position" || base == "scale") return channelOf("xyz");
    if (base == "color") return channelOf("rgba");
    // Caught before the general error, so that "rotation.x" is explained as a whole-keyed property
    // and not called unknown.
    if ((base == "rotation" || base == "quaternion" || base == "active") && !channel.empty())
        throw ParseError(line, base +
                                   " is keyed whole; per-channel curves exist only for "
                                   "position, scale and color");
    // Three angles per key but a mask of four bits, because playback stores the result as a
    // quaternion. The property and mask match those of "quaternion", so using both on one object
    // is found as an overlap.
    if (base == "rotation") return {AnimatedProperty::Rotation, true, 0xF, 3};
    if (base == "quaternion") return {AnimatedProperty::Rotation, false, 0xF, 4};
    if (base == "active") return {AnimatedProperty::Active, false, 0x1, 1};
    throw ParseError(line,
                     "unknown property " + Quote(spec) +
                         " (expected position, rotation, quaternion, scale, active or color)");
}

// An empty path means the animated object itself. "arm/hand" passes, while "/arm", "arm/" and
// "arm//hand" are refused because a part between slashes is empty.
void CheckPath(const std::string& path, int line) {
    if (path.empty()) return;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        std::string_view part = std::string_view(path).substr(
            start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty()) throw ParseError(line, "path " + Quote(path) + " has an empty name");
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
}

// A curve together with what is needed only while parsing: the line of its last key, for the
// length error, and whether interp was written out, for the check on active curves.
struct CurveBuild {
    AnimationCurve curve;
    int lastKeyLine = 0;
    bool interpGiven = false;
};

// Checks the newest curve, once the next one starts or the input ends. Later steps read
// times.back() of every curve, which needs at least one key.
void FinishCurve(std::vector<CurveBuild>& curves) {
    if (curves.empty()) return;
    CurveBuild& b = curves.back();
    if (b.curve.times.empty()) throw ParseError(b.curve.line, "curve has no keys");
}

// Adds one key to the curve. Everything is checked before the first push, so times and values stay
// in step: one time for each group of valuesPerKey floats.
void ReadKey(CurveBuild& b, const Line& ln) {
    AnimationCurve& c = b.curve;
    const auto& t = ln.tokens;
    if (t.size() < 2) throw ParseError(ln.number, "key needs a time and values");
    for (size_t i = 1; i < t.size(); ++i)
        if (t[i].quoted || t[i].isAttribute())
            throw ParseError(ln.number, "unexpected " + Quote(t[i].text) + " in a key");
    auto time = ParseFloat(t[1].text);
    if (!time) throw ParseError(ln.number, "key time must be a number, not " + Quote(t[1].text));
    if (*time < 0) throw ParseError(ln.number, "key time is negative");
    // Equal times are refused as well, so two neighbouring keys have a gap above 0 between them.
    if (!c.times.empty() && *time <= c.times.back())
        throw ParseError(ln.number, "key times must increase (previous key at " +
                                        std::to_string(c.times.back()) + " s)");
    // Leaves out the keyword and the time: "key 0.5 1 2 3" has five tokens and gives 3.
    const int given = static_cast<int>(t.size()) - 2;
    if (c.valuesPerKey == 0) {  // whole colour: rgb or rgba, fixed by the first key
        if (given != 3 && given != 4)
            throw ParseError(ln.number, "color key needs 3 or 4 values (r g b [a]), got " +
                                            std::to_string(given));
        // Fixes the count for the rest of the curve, so rgb and rgba keys can't be mixed. Three
        // values also drop alpha from the mask, which leaves it free for a color.a curve or for
        // code.
        c.valuesPerKey = given;
        c.channelMask = given == 3 ? 0x7 : 0xF;
    }
    if (given != c.valuesPerKey)
        throw ParseError(ln.number, std::string(PropertyName(c.property)) + " key needs " +
                                        std::to_string(c.valuesPerKey) + " value(s), got " +
                                        std::to_string(given));
    float v[4] = {0, 0, 0, 0};
    for (int i = 0; i < given; ++i) {
        const std::string& s = t[static_cast<size_t>(i) + 2].text;
        std::optional<float> f;
        // Active is kept as 1 or 0 so that it fits the same float arrays as the other properties;
        // a number such as 0.5 is refused.
        if (c.property == AnimatedProperty::Active) {
            if (auto b2 = ParseBool(s))
                f = *b2 ? 1.0f : 0.0f;
            else if (s == "0" || s == "1")
                f = s == "1" ? 1.0f : 0.0f;
            else
                throw ParseError(ln.number, "active key must be yes/no (or 1/0), not " + Quote(s));
        } else {
            f = ParseFloat(s);
            if (!f) throw ParseError(ln.number, "bad number " + Quote(s));
        }
        v[i] = *f;
    }
    // Applies to quaternion keys; Euler keys are stored as written and turned into quaternions
    // when sampled.
    if (c.property == AnimatedProperty::Rotation && !c.eulerKeys) {
        float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
        // A length this close to 0 gives no direction, and the division below would blow it up.
        if (len < 1e-6f) throw ParseError(ln.number, "quaternion key has zero length");
        for (float& x : v) x /= len;
        // Neighbouring keys on the same side of the sphere, so blending takes the short way.
        if (!c.values.empty()) {
            // The last four stored floats are the previous key. If it is (0, 0, 0, 1) and this one
            // (0, 0, 0, -1), the dot product is -1 and the new key is flipped to (0, 0, 0, 1), the
            // same rotation.
            const float* p = &c.values[c.values.size() - 4];
            if (p[0] * v[0] + p[1] * v[1] + p[2] * v[2] + p[3] * v[3] < 0)
                for (float& x : v) x = -x;
        }
    }
    c.times.push_back(*time);
    // Appends just the values given, so key k starts at k * valuesPerKey.
    c.values.insert(c.values.end(), v, v + given);
    b.lastKeyLine = ln.number;
}

// Reads "event time function [argument]". The kind of argument follows from how it is written, not
// from the function it goes to.
AnimationEvent ReadEvent(const Line& ln) {
    const auto& t = ln.tokens;
    if (t.size() < 3 || t.size() > 4)
        throw ParseError(ln.number, "event needs: event <time> <Function> [argument]");
    for (size_t i = 1; i < t.size(); ++i)
        if (t[i].isAttribute())
            throw ParseError(ln.number, "unexpected " + Quote(t[i].text) + " in an event");
    AnimationEvent ev;
    ev.line = ln.number;
    // A quoted time is treated as no number at all, so "0.5" in quotes gets the same error as a
    // word.
    auto time = t[1].quoted ? std::nullopt : ParseFloat(t[1].text);
    if (!time) throw ParseError(ln.number, "event time must be a number, not " + Quote(t[1].text));
    if (*time < 0) throw ParseError(ln.number, "event time is negative");
    ev.time = *time;
    if (t[2].quoted || !IsIdentifier(t[2].text))
        throw ParseError(ln.number, "event function " + Quote(t[2].text) + " is not a name");
    ev.functionName = t[2].text;
    if (t.size() == 4) {
        const Token& a = t[3];
        // The text is kept for numbers too, so stringParameter holds the argument as written,
        // whatever its kind.
        ev.stringParameter = a.text;
        // Quotes decide first, then int, then float: "5" in quotes is text, a bare 5 sets both the
        // int and the float parameter, and 5.0 is a Float because ParseInt refuses it.
        if (a.quoted) {
            ev.argument = EventArgument::String;
        } else if (auto i = ParseInt(a.text)) {
            ev.argument = EventArgument::Int;
            ev.intParameter = *i;
            ev.floatParameter = static_cast<float>(*i);
        } else if (auto f = ParseFloat(a.text)) {
            ev.argument = EventArgument::Float;
            ev.floatParameter = *f;
        } else {
            throw ParseError(ln.number, "event argument " + Quote(a.text) +
                                            " must be a number or \"quoted text\"");
        }
    }
    return ev;
}

}  // namespace

// Returns either a clip with an empty error or a null clip with "file:line: reason". The first
// error ends the parse, and a half-read clip is not handed out.
ClipResult ParseAnimationClip(std::string_view text, std::string_view fileName,
                              std::string clipName) {
    try {
        std::vector<Line> lines = SplitLines(text);
        ReadHeader(lines, "clip", "controller");
        auto clip = std::make_shared<AnimationClip>();
        clip->name = std::move(clipName);
        // The length line may stand anywhere after the header, even below the curves, so keys and
        // events are compared with it after the loop.
        std::optional<float> length;
        int lengthLine = 0;
        bool loopGiven = false;
        std::vector<CurveBuild> curves;

        for (size_t li = 1; li < lines.size(); ++li) {
            const Line& ln = lines[li];
            const Token& kw = ln.tokens[0];
            const size_t argc = ln.tokens.size() - 1;
            if (kw.quoted || kw.isAttribute())
                throw ParseError(ln.number, "expected a keyword, not " + Quote(kw.text));
            if (kw.text == "length") {
                if (length) throw ParseError(ln.number, "length given twice");
                if (argc != 1) throw ParseError(ln.number, "length needs one value (seconds)");
                length = ParseFloat(ln.tokens[1].text);
                // Zero is refused along with negative values, because playback divides by the
                // length of a looping clip.
                if (!length || *length <= 0)
                    throw ParseError(ln.number, "length must be a number of seconds above 0");
                lengthLine = ln.number;
            } else if (kw.text == "loop") {
                if (loopGiven) throw ParseError(ln.number, "loop given twice");
                // A wrong number of values ends in the same nullopt, and so the same message, as a
                // word that is not yes or no.
                auto v = argc == 1 ? ParseBool(ln.tokens[1].text) : std::nullopt;
                if (!v) throw ParseError(ln.number, "loop must be yes or no");
                clip->loop = *v;
                loopGiven = true;
            } else if (kw.text == "curve") {
                // The previous curve gets no more keys from here on, so this is the point to check
                // that it has one.
                FinishCurve(curves);
                if (argc < 1 || ln.tokens[1].isAttribute() || ln.tokens[1].quoted)
                    throw ParseError(ln.number, "curve needs a property (e.g. curve position)");
                CurveSpec spec = ParsePropertySpec(ln.tokens[1].text, ln.number);
                // Tokens 0 and 1 are the keyword and the property; the rest must be attributes.
                Attributes attrs(ln, 2);
                CurveBuild b;
                AnimationCurve& c = b.curve;
                c.line = ln.number;
                c.property = spec.property;
                c.eulerKeys = spec.euler;
                c.channelMask = spec.mask;
                c.valuesPerKey = spec.values;
                c.path = attrs.Take("path").value_or("");
                CheckPath(c.path, ln.number);
                // Without the attribute the curve keeps the interpolation it was created with.
                if (auto interp = attrs.Take("interp")) {
                    b.interpGiven = true;
                    if (*interp == "linear")
                        c.interpolation = CurveInterpolation::Linear;
                    else if (*interp == "constant")
                        c.interpolation = CurveInterpolation::Constant;
                    else if (*interp == "smooth")
                        c.interpolation = CurveInterpolation::Smooth;
                    else
                        throw ParseError(
                            ln.number,
                            "interp must be linear, constant or smooth, not " + Quote(*interp));
                }
                // An active curve becomes constant without being told. Writing interp=constant is
                // allowed, while linear or smooth is refused rather than silently changed.
                if (c.property == AnimatedProperty::Active) {
                    if (b.interpGiven && c.interpolation != CurveInterpolation::Constant)
                        throw ParseError(ln.number, "active curves can only be constant");
                    c.interpolation = CurveInterpolation::Constant;
                }
                // Comes after both Take calls, since whatever has not been taken by now is
                // reported as unknown.
                attrs.RejectRest();
                curves.push_back(std::move(b));
            } else if (kw.text == "key") {
                // A key belongs to the latest curve line. Event, length and loop lines in between
                // do not end that curve.
                if (curves.empty()) throw ParseError(ln.number, "key before any curve");
                ReadKey(curves.back(), ln);
            } else if (kw.text == "event") {
                clip->events.push_back(ReadEvent(ln));
            } else if (kw.text == "clip" || kw.text == "controller") {
                throw ParseError(ln.number, "header repeated");
            } else {
                throw ParseError(ln.number, "unknown keyword " + Quote(kw.text));
            }
        }
        // The last curve has no following curve line to check it.
        FinishCurve(curves);

        // Two curves must not fight over the same channel of the same object.
        for (size_t j = 0; j < curves.size(); ++j)
            for (size_t i = 0; i < j; ++i) {
                // position.x (0x1) and position.y (0x2) share no bit and may coexist; position
                // (0x7) and position.x do and are refused. This waits until all keys are read,
                // because an rgb curve narrows its mask at the first key and may then stand beside
                // color.a. The error is put on the later curve and names the earlier one.
                const AnimationCurve& a = curves[i].curve;
                const AnimationCurve& b = curves[j].curve;
                if (a.path == b.path && a.property == b.property && (a.channelMask & b.channelMask))
                    throw ParseError(b.line,
                                     std::string(PropertyName(b.property)) + " of " +
                                         (b.path.empty() ? "the animated object" : Quote(b.path)) +
                                         " is already animated by the curve at line " +
                                         std::to_string(a.line));
            }

        // Keys increase in time, so the last key of each curve is its latest; events are not
        // sorted yet and are all looked at.
        float last = 0;
        for (const CurveBuild& b : curves) last = std::max(last, b.curve.times.back());
        for (const AnimationEvent& e : clip->events) last = std::max(last, e.time);
        if (length) {
            // A key or event exactly at the length is allowed. Anything later is an error and is
            // not cut off, as it could not be reached as written.
            for (const CurveBuild& b : curves)
                if (b.curve.times.back() > *length)
                    throw ParseError(b.lastKeyLine, "key lies after the clip's length (" +
                                                        std::to_string(*length) + " s, line " +
                                                        std::to_string(lengthLine) + ")");
            for (const AnimationEvent& e : clip->events)
                if (e.time > *length)
                    throw ParseError(e.line, "event lies after the clip's length (" +
                                                 std::to_string(*length) + " s, line " +
                                                 std::to_string(lengthLine) + ")");
            clip->length = *length;
        } else {
            // Keys at 0 and 2.5 give a length of 2.5; a clip whose single key is at 0 would get 0,
            // which playback can't divide by, so it becomes 1.
            clip->length = last > 0 ? last : 1.0f;  // a single pose lasts one second
        }

        // Runs last because the curves are moved out of the list here, after the overlap and
        // length checks have read them, and because Prepare should see the final keys.
        for (CurveBuild& b : curves) {
            b.curve.Prepare();
            clip->curves.push_back(std::move(b.curve));
        }
        // Playback walks the list in order within a pass, so events must be in order of time;
        // those at the same time keep their order in the file.
        std::stable_sort(
            clip->events.begin(), clip->events.end(),
            [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        return {clip, {}};
    } catch (const ParseError& e) {
        // Just ParseError is turned into a result; any other exception, such as a failed
        // allocation, goes on to the caller.
        return {nullptr, std::string(fileName) + ":" + std::to_string(e.line) + ": " + e.what()};
    }
}

}  // namespace zem
