// Reads controller assets: a header "controller 1", parameters, states, the default state and
// transitions with their conditions. Names are resolved once the whole file is read, so the
// order of the sections is free.
#include "engine/anim/AnimationParser.h"
#include "engine/anim/AssetText.h"

namespace zem {

using namespace animtext;

namespace {

using PType = AnimatorControllerParameterType;

// One "if" line, kept as text until the whole file is read, because its parameter may be declared
// further down. ReadCondition fills it and ResolveCondition turns it into an AnimatorCondition.
struct PendingCondition {
    std::string parameter;
    std::string op;  // "", "not", ">", "<", "==", "!="
    std::string value;
    // Kept because the condition is resolved after the read loop, when its Line is no longer at
    // hand for the error message.
    int line = 0;
};

// A transition line with the "if" lines below it. Both state names stay text here;
// ParseAnimatorController looks them up after the read loop, once all states are known.
struct PendingTransition {
    // A leading quote character marks a name that was quoted in the file, so a state called "any"
    // is stored with that mark and stays distinct from the any-state keyword.
    std::string from;  // "any" for any-state
    std::string to;
    // Carries the line number and the timing attributes; destination and conditions are filled in
    // only after the read loop.
    AnimatorStateTransition t;
    // True when the attribute was written at all, whatever its value, because a transition from a
    // named state must refuse it even if it is false.
    bool selfGiven = false;
    std::vector<PendingCondition> conditions;
};

// Checks one parameter line completely before appending, so a parameter enters the controller only
// when its name is new and its default fits its type. Parameters are only ever appended, and their
// position in the list is the index that conditions and speed multipliers store.
void ReadParameter(AnimatorController& c, const Line& ln) {
    const auto& t = ln.tokens;
    // The keyword counts as a token: "parameter jump trigger" has three, "parameter speed float
    // 1.5" has four.
    if (t.size() < 3 || t.size() > 4)
        throw ParseError(ln.number,
                         "parameter needs: parameter <name> <bool|trigger|float|int> [default]");
    for (size_t i = 1; i < t.size(); ++i)
        if (t[i].isAttribute()) throw ParseError(ln.number, "unexpected " + Quote(t[i].text));
    AnimatorControllerParameter p;
    p.name = t[1].text;
    if (p.name.empty()) throw ParseError(ln.number, "parameter name is empty");
    if (c.FindParameter(p.name) >= 0)
        throw ParseError(ln.number, "parameter " + Quote(p.name) + " declared twice");
    const std::string& type = t[2].text;
    // Null means no default was written; the value the AnimatorControllerParameter was constructed
    // with then stays.
    const std::string* def = t.size() == 4 ? &t[3].text : nullptr;
    if (type == "bool") {
        p.type = PType::Bool;
        if (def) {
            auto b = ParseBool(*def);
            if (!b)
                throw ParseError(ln.number,
                                 "bool default must be true or false, not " + Quote(*def));
            p.defaultBool = *b;
        }
    } else if (type == "trigger") {
        p.type = PType::Trigger;
        if (def) throw ParseError(ln.number, "a trigger has no default value");
    } else if (type == "float") {
        p.type = PType::Float;
        if (def) {
            auto f = ParseFloat(*def);
            if (!f)
                throw ParseError(ln.number, "float default must be a number, not " + Quote(*def));
            p.defaultFloat = *f;
        }
    } else if (type == "int") {
        p.type = PType::Int;
        if (def) {
            auto i = ParseInt(*def);
            if (!i)
                throw ParseError(ln.number,
                                 "int default must be a whole number, not " + Quote(*def));
            p.defaultInt = *i;
        }
    } else {
        throw ParseError(ln.number, "unknown parameter type " + Quote(type) +
                                        " (expected bool, trigger, float or int)");
    }
    c.parameters.push_back(std::move(p));
}

// Tells the three forms apart by token count, keyword included: "if grounded" has two, "if not
// grounded" three, "if speed > 0.5" four. Only the shape and the operator are checked here;
// whether the parameter exists and suits the operator is left to ResolveCondition.
PendingCondition ReadCondition(const Line& ln) {
    const auto& t = ln.tokens;
    // "==" and "!=" read as attributes to the tokenizer; they are only valid as the operator.
    for (size_t i = 1; i < t.size(); ++i)
        if (t[i].isAttribute() && !(i == 2 && t.size() == 4))
            throw ParseError(ln.number, "unexpected " + Quote(t[i].text));
    PendingCondition c;
    c.line = ln.number;
    // With two tokens the second is always the parameter, so "if not" tests a parameter that is
    // itself named "not".
    if (t.size() == 2) {
        c.parameter = t[1].text;
    } else if (t.size() == 3 && t[1].text == "not" && !t[1].quoted) {
        c.op = "not";
        c.parameter = t[2].text;
    } else if (t.size() == 4) {
        c.parameter = t[1].text;
        c.op = t[2].text;
        c.value = t[3].text;
        if (c.op != ">" && c.op != "<" && c.op != "==" && c.op != "!=")
            throw ParseError(ln.number,
                             "unknown comparison " + Quote(c.op) + " (use >, <, == or !=)");
    } else {
        throw ParseError(
            ln.number, "condition must be: if <param> | if not <param> | if <param> <op> <value>");
    }
    return c;
}

// Turns a condition's names into an index and a mode, and checks that the operator suits the
// parameter's type. Bools take the bare form or "not", triggers only the bare form, floats only >
// and <, and ints all four comparisons. Must run after every parameter line has been read.
AnimatorCondition ResolveCondition(const AnimatorController& c, const PendingCondition& pc) {
    AnimatorCondition out;
    out.parameter = c.FindParameter(pc.parameter);
    if (out.parameter < 0) throw ParseError(pc.line, "unknown parameter " + Quote(pc.parameter));
    const AnimatorControllerParameter& p = c.parameters[static_cast<size_t>(out.parameter)];
    const std::string kind = ParameterTypeName(p.type);
    if (pc.op.empty()) {
        if (p.type != PType::Bool && p.type != PType::Trigger)
            throw ParseError(pc.line, kind + " parameter " + Quote(p.name) +
                                          " needs a comparison (e.g. if " + p.name + " > 0)");
        out.mode = AnimatorConditionMode::If;
        return out;
    }
    if (pc.op == "not") {
        if (p.type != PType::Bool)
            throw ParseError(pc.line,
                             "'if not' needs a bool parameter; " + Quote(p.name) + " is a " + kind);
        out.mode = AnimatorConditionMode::IfNot;
        return out;
    }
    // The bare form and "not" have returned by now, so op is a comparison. A bool or trigger
    // cannot have one: "if grounded == true" is refused with a hint at the right spelling.
    if (p.type == PType::Bool || p.type == PType::Trigger)
        throw ParseError(pc.line, kind + " parameter " + Quote(p.name) + " is tested as 'if " +
                                      p.name + "'" +
                                      (p.type == PType::Bool ? " or 'if not " + p.name + "'" : ""));
    if (p.type == PType::Float) {
        if (pc.op != ">" && pc.op != "<")
            throw ParseError(
                pc.line, "float parameter " + Quote(p.name) + " can only be compared with > or <");
        auto f = ParseFloat(pc.value);
        if (!f) throw ParseError(pc.line, "bad number " + Quote(pc.value));
        out.threshold = *f;
    } else {
        auto i = ParseInt(pc.value);
        if (!i)
            throw ParseError(pc.line, "int parameter " + Quote(p.name) +
                                          " is compared with a whole number, not " +
                                          Quote(pc.value));
        // Int and float comparisons share the one float threshold field, hence the conversion.
        // Parsing as an int first is what refuses "if lives > 1.5".
        out.threshold = static_cast<float>(*i);
    }
    // ReadCondition admits only these four operators, so the last branch can only be "!=". Floats
    // were limited to > and < above, which leaves Equals and NotEqual to int parameters.
    out.mode = pc.op == ">"    ? AnimatorConditionMode::Greater
               : pc.op == "<"  ? AnimatorConditionMode::Less
               : pc.op == "==" ? AnimatorConditionMode::Equals
                               : AnimatorConditionMode::NotEqual;
    return out;
}

// Reads the line's own content without looking up either state. Tokens 0 to 3 are the keyword, the
// source, the arrow and the destination, so attributes start at index 4. The arrow must be
// unquoted.
PendingTransition ReadTransition(const Line& ln) {
    const auto& t = ln.tokens;
    if (t.size() < 4 || t[1].isAttribute() || t[2].text != "->" || t[2].quoted ||
        t[3].isAttribute())
        throw ParseError(ln.number, "transition needs: transition <from|any> -> <to> [attributes]");
    PendingTransition p;
    // For example, a bare any is stored as is and matches the any-state test later, while a quoted
    // one gets the mark, fails that test and has the mark stripped before the state lookup.
    p.from = t[1].quoted ? "\"" + t[1].text : t[1].text;  // a quoted "any" is a state name
    p.to = t[3].text;
    p.t.line = ln.number;
    Attributes attrs(ln, 4);
    if (auto e = attrs.TakeFloat("exit")) {
        if (*e < 0) throw ParseError(ln.number, "exit time must be 0 or more");
        // A separate flag is needed because 0 is a valid exit time and must differ from none
        // given.
        p.t.hasExitTime = true;
        p.t.exitTime = *e;
    }
    if (auto d = attrs.TakeFloat("duration")) {
        if (*d < 0) throw ParseError(ln.number, "duration must be 0 or more seconds");
        p.t.duration = *d;
    }
    if (auto o = attrs.TakeFloat("offset")) {
        if (*o < 0 || *o > 1) throw ParseError(ln.number, "offset must lie in 0..1");
        p.t.offset = *o;
    }
    if (auto s = attrs.TakeBool("self")) {
        p.selfGiven = true;
        p.t.canTransitionToSelf = *s;
    }
    // Has to come after all the Take calls, so that what remains is only what none of them asked
    // for.
    attrs.RejectRest();
    return p;
}

}  // namespace

// Works in two passes: the loop reads each line and keeps references as text, then the part below
// it resolves multipliers, transitions and conditions to indices. The first ParseError ends the
// parse, so a malformed line near the end is reported before an unknown name near the top. On
// failure the result holds no controller, only "file:line: message"; exceptions of other types
// pass through to the caller.
ControllerResult ParseAnimatorController(std::string_view text, std::string_view fileName,
                                         std::string controllerName,
                                         const ClipResolver& resolveClip) {
    try {
        std::vector<Line> lines = SplitLines(text);
        ReadHeader(lines, "controller", "clip");
        auto c = std::make_shared<AnimatorController>();
        c->name = std::move(controllerName);
        std::vector<PendingTransition> transitions;
        // Runs parallel to c->states: entry i belongs to state i, so each state line must add
        // exactly one entry, even without a multiplier.
        std::vector<std::pair<std::string, int>> multipliers;  // per state: parameter, line
        std::string defaultName;
        int defaultLine = 0;
        // True only while the lines directly after a transition are being read, which guarantees
        // that transitions.back() exists when an "if" arrives.
        bool inTransition = false;

        for (size_t li = 1; li < lines.size(); ++li) {
            const Line& ln = lines[li];
            const Token& kw = ln.tokens[0];
            if (kw.quoted || kw.isAttribute())
                throw ParseError(ln.number, "expected a keyword, not " + Quote(kw.text));
            if (kw.text == "if") {
                if (!inTransition) throw ParseError(ln.number, "condition outside a transition");
                transitions.back().conditions.push_back(ReadCondition(ln));
                continue;
            }
            // Any keyword other than "if" closes the open transition. An "if" after a state line
            // is therefore an error rather than a condition silently added to an earlier
            // transition.
            inTransition = false;
            if (kw.text == "parameter") {
                ReadParameter(*c, ln);
            } else if (kw.text == "state") {
                if (ln.tokens.size() < 2 || ln.tokens[1].isAttribute())
                    throw ParseError(ln.number, "state needs a name");
                AnimatorState s;
                s.name = ln.tokens[1].text;
                s.line = ln.number;
                if (s.name.empty()) throw ParseError(ln.number, "state name is empty");
                // Only the bare word is reserved; a quoted "any" may name a state, and transitions
                // from it must quote it too.
                if (s.name == "any" && !ln.tokens[1].quoted)
                    throw ParseError(ln.number, "'any' is reserved for any-state transitions");
                if (c->FindState(s.name) >= 0)
                    throw ParseError(ln.number, "state " + Quote(s.name) + " declared twice");
                Attributes attrs(ln, 2);
                if (auto clipName = attrs.Take("clip")) {
                    // A null resolver is not called; a default ClipResult takes its place. A state
                    // without a clip attribute skips this block and is accepted with no clip set.
                    ClipResult r = resolveClip ? resolveClip(*clipName) : ClipResult{};
                    if (!r)
                        throw ParseError(ln.number, "clip " + Quote(*clipName) +
                                                        " cannot be used: " +
                                                        (r.error.empty() ? "not found" : r.error));
                    s.clip = r.asset;
                }
                if (auto sp = attrs.TakeFloat("speed")) {
                    if (*sp < 0) throw ParseError(ln.number, "speed must be 0 or more");
                    s.speed = *sp;
                }
                // Added even when the attribute is absent, as an empty string, to keep this list
                // in step with c->states. The parameter may be declared later, so only its name is
                // noted.
                multipliers.emplace_back(attrs.Take("multiplier").value_or(""), ln.number);
                attrs.RejectRest();
                c->states.push_back(std::move(s));
            } else if (kw.text == "default") {
                if (!defaultName.empty()) throw ParseError(ln.number, "default state given twice");
                if (ln.tokens.size() != 2 || ln.tokens[1].isAttribute())
                    throw ParseError(ln.number, "default needs one state name");
                defaultName = ln.tokens[1].text;
                defaultLine = ln.number;
            } else if (kw.text == "transition") {
                transitions.push_back(ReadTransition(ln));
                inTransition = true;
            } else if (kw.text == "clip" || kw.text == "controller") {
                throw ParseError(ln.number, "header repeated");
            } else {
                throw ParseError(ln.number, "unknown keyword " + Quote(kw.text));
            }
        }

        if (c->states.empty()) throw ParseError(lines.front().number, "controller has no states");
        // Without a default line, defaultState keeps the value the controller was constructed
        // with.
        if (!defaultName.empty()) {
            c->defaultState = c->FindState(defaultName);
            if (c->defaultState < 0)
                throw ParseError(defaultLine, "unknown state " + Quote(defaultName));
        }
        for (size_t i = 0; i < multipliers.size(); ++i) {
            const auto& [param, line] = multipliers[i];
            if (param.empty()) continue;
            int p = c->FindParameter(param);
            if (p < 0) throw ParseError(line, "unknown parameter " + Quote(param));
            // The type can be checked only now, since parameter lines may follow the states that
            // use them.
            if (c->parameters[static_cast<size_t>(p)].type != PType::Float)
                throw ParseError(line, "multiplier " + Quote(param) + " must be a float parameter");
            c->states[i].speedParameter = p;
        }
        // Resolves transitions in file order, which is also the order they end up in within each
        // state's list and the any-state list.
        for (PendingTransition& pt : transitions) {
            AnimatorStateTransition t = pt.t;
            const bool any = pt.from == "any";
            t.destination = c->FindState(pt.to);
            if (t.destination < 0) throw ParseError(t.line, "unknown state " + Quote(pt.to));
            for (const PendingCondition& pc : pt.conditions)
                t.conditions.push_back(ResolveCondition(*c, pc));
            // Any-state transitions have no single source state, so they go into a list on the
            // controller itself and follow their own rules: no exit time and at least one
            // condition.
            if (any) {
                if (t.hasExitTime)
                    throw ParseError(t.line, "any-state transitions take no exit time");
                if (t.conditions.empty())
                    throw ParseError(t.line, "an any-state transition needs a condition");
                c->anyStateTransitions.push_back(std::move(t));
                continue;
            }
            if (pt.selfGiven)
                throw ParseError(t.line, "'self' applies to any-state transitions only");
            // Removes the mark ReadTransition put before a quoted name, so that the lookup and the
            // error message use the plain name.
            const std::string from = pt.from.front() == '"' ? pt.from.substr(1) : pt.from;
            int src = c->FindState(from);
            if (src < 0) throw ParseError(t.line, "unknown state " + Quote(from));
            // Either one is enough: an exit time alone is accepted, and so are conditions alone.
            if (!t.hasExitTime && t.conditions.empty())
                throw ParseError(t.line, "transition needs a condition or an exit time");
            c->states[static_cast<size_t>(src)].transitions.push_back(std::move(t));
        }
        // Comes last, when states, clips, parameters and transitions are all in place.
        c->BuildBindings();
        return {c, {}};
    } catch (const ParseError& e) {
        // The partly built controller is dropped, so a caller gets either a complete one or none.
        return {nullptr, std::string(fileName) + ":" + std::to_string(e.line) + ": " + e.what()};
    }
}

}  // namespace zem
