/*
 * Splits an asset's text into numbered lines of tokens and turns single tokens into typed values.
 * SplitLines comes first; its lines feed ReadHeader and then the parser, which wraps a line's
 * key=value tokens in Attributes. The number and bool parsers answer with nullopt, so the caller
 * can word the message, while errors in a line's structure throw ParseError with the line number.
 */
#include "engine/anim/AssetText.h"

#include <charconv>
#include <cmath>

namespace zem::animtext {

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> out;
    int number = 0;
    size_t pos = 0;
    // A UTF-8 byte order mark from some editors is not part of the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
    // The loop ends at the break below, once the piece reaching the end of the text is done. Empty
    // text makes one pass and yields no lines.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        // Counted before blank lines are dropped, so messages carry the line number seen in an
        // editor.
        ++number;
        Line line{number, {}};
        size_t i = 0;
        while (i < raw.size()) {
            char ch = raw[i];
            if (ch == ' ' || ch == '\t') {
                ++i;
                continue;
            }
            if (ch == '#') break;
            Token tok;
            // Quotes may open in the middle of a token: path="a b" is one token with the text
            // path=a b and eq 4. Inside quotes, blanks, '#' and '=' are plain text.
            while (i < raw.size() && raw[i] != ' ' && raw[i] != '\t' && raw[i] != '#') {
                if (raw[i] == '"') {
                    tok.quoted = true;
                    ++i;
                    bool closed = false;
                    while (i < raw.size()) {
                        char q = raw[i++];
                        if (q == '"') {
                            closed = true;
                            break;
                        }
                        if (q == '\\') {
                            if (i >= raw.size() || (raw[i] != '"' && raw[i] != '\\'))
                                throw ParseError(number,
                                                 "bad escape in quoted text (use \\\" or \\\\)");
                            q = raw[i++];
                        }
                        tok.text += q;
                    }
                    if (!closed) throw ParseError(number, "unterminated quote");
                    // The token goes on after a closing quote. A bare "" still makes a token, with
                    // empty text and quoted set.
                    continue;
                }
                // Only the first unquoted '=' counts, so a=b=c has the key a and the value b=c.
                if (raw[i] == '=' && tok.eq == std::string::npos) tok.eq = tok.text.size();
                tok.text += raw[i++];
            }
            line.tokens.push_back(std::move(tok));
        }
        if (!line.tokens.empty()) out.push_back(std::move(line));
        if (end == text.size()) break;
        pos = end + 1;
    }
    return out;
}

// from_chars refuses a leading '+', so it is removed first. The whole text must be used up, which
// refuses "1.5s", and the final check refuses the inf and nan that from_chars accepts.
std::optional<float> ParseFloat(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    float v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Refuses "2.0" as well as values too large for an int, so a caller can try this first and then
// fall back to ParseFloat.
std::optional<int> ParseInt(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<bool> ParseBool(std::string_view s) {
    if (s == "true" || s == "yes") return true;
    if (s == "false" || s == "no") return false;
    return std::nullopt;
}

// Compares ASCII ranges directly, so the result does not depend on the locale. A digit may not
// come first.
bool IsIdentifier(std::string_view s) {
    if (s.empty()) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        bool digit = c >= '0' && c <= '9';
        if (!alpha && !(digit && i > 0)) return false;
    }
    return true;
}

// Checks every token from first on before anything is taken, so a stray word or a repeated key
// fails whichever attributes the caller asks for.
Attributes::Attributes(const Line& line, size_t first) : line_(line.number) {
    for (size_t i = first; i < line.tokens.size(); ++i) {
        const Token& t = line.tokens[i];
        if (!t.isAttribute())
            throw ParseError(line_, "unexpected " + Quote(t.text) + " (expected key=value)");
        std::string key = t.key();
        if (key.empty()) throw ParseError(line_, "attribute without a name: " + Quote(t.text));
        for (const Entry& e : entries_)
            if (e.key == key) throw ParseError(line_, "attribute " + Quote(key) + " given twice");
        entries_.push_back({key, t.value(), t.quoted, false});
    }
}

std::optional<std::string> Attributes::Take(std::string_view key) {
    for (Entry& e : entries_)
        if (e.key == key) {
            e.used = true;
            // An unquoted empty value (path=) is refused, while path="" is accepted as a
            // deliberate empty text.
            if (e.value.empty() && !e.quoted)
                throw ParseError(line_, "attribute " + Quote(e.key) + " needs a value");
            return e.value;
        }
    return std::nullopt;
}

// Empty means the attribute is absent; a malformed value throws instead, so callers can put a
// default in place of nullopt.
std::optional<float> Attributes::TakeFloat(std::string_view key) {
    auto v = Take(key);
    if (!v) return std::nullopt;
    auto f = ParseFloat(*v);
    if (!f) throw ParseError(line_, Quote(key) + " must be a number, not " + Quote(*v));
    return f;
}

std::optional<bool> Attributes::TakeBool(std::string_view key) {
    auto v = Take(key);
    if (!v) return std::nullopt;
    auto b = ParseBool(*v);
    if (!b) throw ParseError(line_, Quote(key) + " must be yes or no, not " + Quote(*v));
    return b;
}

// Must follow the last Take: an attribute counts as unknown simply because nobody asked for it.
void Attributes::RejectRest() const {
    for (const Entry& e : entries_)
        if (!e.used) throw ParseError(line_, "unknown attribute " + Quote(e.key));
}

std::string Quote(std::string_view s) {
    return "'" + std::string(s) + "'";
}

void ReadHeader(const std::vector<Line>& lines, std::string_view kind, std::string_view other) {
    const std::string expected = std::string(kind) + " 1";
    if (lines.empty()) throw ParseError(1, "empty file (expected the header '" + expected + "')");
    const Line& h = lines.front();
    // SplitLines drops lines without tokens, so the first token exists.
    const Token& first = h.tokens[0];
    // Tested before the general mismatch, so swapping the two asset kinds gets the clearer
    // message.
    if (!first.quoted && first.text == other)
        throw ParseError(h.number,
                         "this is a " + std::string(other) + " file, not a " + std::string(kind));
    if (first.quoted || first.text != kind)
        throw ParseError(h.number, "expected the header '" + expected + "'");
    // The version is compared as text, and a further token after it is refused too.
    if (h.tokens.size() != 2 || h.tokens[1].text != "1")
        throw ParseError(h.number, "unsupported format version (expected '" + expected + "')");
}

}  // namespace zem::animtext
