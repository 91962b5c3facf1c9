/*
 * Converts a Game record to JSON text and back, and wraps both directions in two commands that
 * return 0 on success and 1 on failure. Dumping reads a save file and prints its record; writing
 * parses JSON from a stream and stores the result as a save file. The JSON has the members float,
 * int, bool and string, where a null map and an empty one stay distinct. JsonReader moves a single
 * position through the text, and its first failure is reported with that position.
 */
#include "progress/SaveTool.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <iterator>
#include <ostream>

#include "engine/core/Utf8.h"
#include "progress/Game.h"
#include "progress/PersistanceControl.h"

namespace zem {
namespace {

// Quotes and escapes text so that JsonReader::String reads the same bytes back. Bytes from 0x80 up
// are copied unchanged, which leaves UTF-8 sequences whole. The loop variable is unsigned because
// a signed char would make those bytes negative and send them to the escape branch.
void JsonString(std::string& out, std::string_view s) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

// Writes one map as a member of the record. The callback appends the value to the same string
// itself, so it must capture the `out` passed here.
template <class Map, class Fn>
void JsonMap(std::string& out, const char* name, const std::optional<Map>& m, Fn&& value) {
    out += "  \"";
    out += name;
    out += "\": ";
    // An unset map is written as null and an empty one as {}, which JsonReader::Map turns back
    // into the same two states.
    if (!m) {
        out += "null";
        return;
    }
    if (m->empty()) {
        out += "{}";
        return;
    }
    out += "{\n";
    bool first = true;
    for (const auto& [k, v] : *m) {  // std::map: sorted by key bytes
        // The comma goes before each entry but the first, so none trails the last one, which the
        // reader would refuse.
        if (!first) out += ",\n";
        first = false;
        out += "    ";
        JsonString(out, k);
        out += ": ";
        value(v);
    }
    out += "\n  }";
}

// A strict reader for this one record layout: each method consumes its part at pos_ or fails. It
// holds a view of the text, which must outlive it.
class JsonReader {
  public:
    explicit JsonReader(std::string_view s) : s_(s) {}

    // Members may come in any order and may be left out, in which case the field keeps what a new
    // Game has. Unknown and repeated names are refused.
    std::unique_ptr<Game> Record() {
        auto g = std::make_unique<Game>();
        bool seen[4] = {};
        if (!Expect('{')) return nullptr;
        // Lets {} through as a record with no members. Peek leaves the brace for the Expect after
        // the loop.
        if (!Peek('}')) {
            do {
                std::string name;
                if (!String(name) || !Expect(':')) return nullptr;
                static const char* names[] = {"float", "int", "bool", "string"};
                int which = -1;
                for (int i = 0; i < 4; ++i)
                    if (name == names[i]) which = i;
                if (which < 0) return Fail("unknown member \"" + name + "\"");
                if (seen[which]) return Fail("member \"" + name + "\" given twice");
                seen[which] = true;
                bool ok = which == 0   ? Float(g->startPlaytimeCurrentLevel)
                          : which == 1 ? Map(g->UserDataInt, [&](int32_t& v) { return Int(v); })
                          : which == 2
                              ? Map(g->UserDataBool, [&](bool& v) { return Bool(v); })
                              : Map(g->UserDataString, [&](std::string& v) { return String(v); });
                if (!ok) return nullptr;
            } while (Take(','));
        }
        if (!Expect('}')) return nullptr;
        // Trailing white space is allowed, such as the newline RecordToJson ends with; anything
        // else after the brace is an error.
        Space();
        if (pos_ != s_.size()) return Fail("text after the record");
        return g;
    }

    std::string error;

  private:
    std::nullptr_t Fail(const std::string& why) {
        // Keeps the first reason, with the position where reading stood at that moment, counted in
        // bytes from 0.
        if (error.empty()) error = "at character " + std::to_string(pos_) + ": " + why;
        return nullptr;
    }
    bool FailB(const std::string& why) {
        Fail(why);
        return false;
    }
    void Space() {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }
    // Skips white space for good but leaves the character itself unread, so a failed Peek or Take
    // can be followed by a test for another one.
    bool Peek(char c) {
        Space();
        return pos_ < s_.size() && s_[pos_] == c;
    }
    bool Take(char c) {
        if (!Peek(c)) return false;
        ++pos_;
        return true;
    }
    bool Expect(char c) {
        if (Take(c)) return true;
        return FailB(std::string("expected '") + c + "'");
    }
    // Consumes nothing but white space on a mismatch, so alternatives can be tried in turn. What
    // follows the word is left to the next read: "truex" fails there on the x.
    bool Literal(std::string_view word) {
        Space();
        if (s_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    bool Hex4(uint32_t& v) {
        if (pos_ + 4 > s_.size()) return false;
        auto [p, ec] = std::from_chars(s_.data() + pos_, s_.data() + pos_ + 4, v, 16);
        // The end pointer is compared because from_chars stops quietly at the first non-hex
        // character: "12g4" would otherwise pass as 0x12.
        if (ec != std::errc() || p != s_.data() + pos_ + 4) return false;
        pos_ += 4;
        return true;
    }
    // One UTF-8 sequence copied as it stands; the save holds UTF-8 text only.
    bool Utf8Char(std::string& out) {
        auto c = static_cast<unsigned char>(s_[pos_]);
        // The lead byte gives the length: 0xC3 means 2, 0xE2 means 3, 0xF0 means 4. A continuation
        // byte such as 0x80 cannot start a sequence and gives 0.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || pos_ + len > s_.size()) return false;
        // The mask keeps the lead byte's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for 4.
        uint32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (size_t k = 1; k < len; ++k) {
            auto b = static_cast<unsigned char>(s_[pos_ + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        static const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, surrogates and values past the Unicode range. The bytes C0 80,
        // for example, decode to 0, below the minimum of 0x80 for two bytes.
        if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        out.append(s_.substr(pos_, len));
        pos_ += len;
        return true;
    }
    // Only the white space before the opening quote is skipped; after it each byte counts. `out`
    // is cleared first and holds a partial text on failure.
    bool String(std::string& out) {
        out.clear();
        if (!Expect('"')) return false;
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20) return FailB("control character in a string");
            if (c != '\\') {
                if (!Utf8Char(out)) return FailB("text is not valid UTF-8");
                continue;
            }
            // A backslash as the last character leaves the loop and is reported as an unterminated
            // string, before the escape letter is read.
            if (++pos_ == s_.size()) break;
            char e = s_[pos_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    uint32_t cp;
                    if (!Hex4(cp)) return FailB("bad \\u escape");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        uint32_t lo;
                        if (s_.substr(pos_, 2) != "\\u") return FailB("lone surrogate");
                        pos_ += 2;
                        if (!Hex4(lo) || lo < 0xDC00 || lo > 0xDFFF) return FailB("lone surrogate");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return FailB("lone surrogate");
                    }
                    AppendUtf8(out, cp);
                    break;
                }
                default:
                    return FailB("bad escape");
            }
        }
        return FailB("unterminated string");
    }
    // A JSON number's text, checked against the grammar.
    bool Number(std::string_view& text, bool& integral) {
        Space();
        size_t start = pos_;
        auto digit = [&] { return pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9'; };
        integral = true;
        if (pos_ < s_.size() && s_[pos_] == '-') ++pos_;
        if (!digit()) return FailB("expected a number");
        // A leading zero stands alone, as JSON requires: for "012" the number ends after the 0,
        // and the next read fails on the 1.
        if (s_[pos_] == '0') {
            ++pos_;
        } else {
            while (digit()) ++pos_;
        }
        if (pos_ < s_.size() && s_[pos_] == '.') {
            integral = false;
            ++pos_;
            if (!digit()) return FailB("bad number");
            while (digit()) ++pos_;
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            integral = false;
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
            if (!digit()) return FailB("bad number");
            while (digit()) ++pos_;
        }
        text = s_.substr(start, pos_ - start);
        return true;
    }
    // Whole numbers must be written without a fraction or exponent, so 1.0 and 1e3 are refused
    // although their values are whole.
    bool Int(int32_t& v) {
        std::string_view t;
        bool integral;
        if (!Number(t, integral)) return false;
        if (!integral) return FailB("not a whole number");
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        // Reached by numbers that do not fit an int32_t, such as 2147483648.
        if (ec != std::errc() || p != t.data() + t.size()) return FailB("number out of range");
        return true;
    }
    bool Float(float& v) {
        // JSON has no literals for these values, so they are quoted words, spelled as RecordToJson
        // writes them.
        if (Peek('"')) {
            std::string word;
            if (!String(word)) return false;
            if (word == "NaN")
                v = std::nanf("");
            else if (word == "Infinity")
                v = INFINITY;
            else if (word == "-Infinity")
                v = -INFINITY;
            else
                return FailB("bad float");
            return true;
        }
        std::string_view t;
        bool integral;
        if (!Number(t, integral)) return false;
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        // Text that passed the grammar can still exceed a float: 1e39 is refused instead of
        // becoming infinity.
        if (ec != std::errc() || p != t.data() + t.size()) return FailB("float out of range");
        return true;
    }
    bool Bool(bool& v) {
        if (Literal("true"))
            v = true;
        else if (Literal("false"))
            v = false;
        else
            return FailB("expected true or false");
        return true;
    }
    // Null unsets the map; otherwise it starts empty and the callback parses each value. A failure
    // can leave it partly filled, which does no harm because Record then discards the whole Game.
    template <class M, class Fn>
    bool Map(std::optional<M>& m, Fn&& value) {
        if (Literal("null")) {
            m.reset();
            return true;
        }
        m.emplace();
        if (!Expect('{')) return false;
        if (Take('}')) return true;
        do {
            std::string key;
            if (!String(key) || !Expect(':')) return false;
            typename M::mapped_type v{};
            if (!value(v)) return false;
            // The key is copied and not moved, since the message for a duplicate still needs it.
            if (!m->emplace(key, std::move(v)).second)
                return FailB("key \"" + key + "\" given twice");
        } while (Take(','));
        return Expect('}');
    }

    std::string_view s_;
    // Stays at or below s_.size(), which the substr calls rely on: they throw for a start beyond
    // the end.
    size_t pos_ = 0;
};

}  // namespace

// The members come in a fixed order and the maps sorted, so equal records give equal text.
std::string RecordToJson(const Game& g) {
    std::string out = "{\n  \"float\": ";
    float f = g.startPlaytimeCurrentLevel;
    // NaN and the infinities are handled first, because to_chars would write bare words that are
    // not JSON.
    if (std::isnan(f)) {
        out += "\"NaN\"";
    } else if (std::isinf(f)) {
        out += f > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    } else {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, f);  // shortest text that reads back exactly
        out.append(buf, r.ptr);
    }
    out += ",\n";
    JsonMap(out, "int", g.UserDataInt, [&](int32_t v) { out += std::to_string(v); });
    out += ",\n";
    JsonMap(out, "bool", g.UserDataBool, [&](bool v) { out += v ? "true" : "false"; });
    out += ",\n";
    JsonMap(out, "string", g.UserDataString, [&](const std::string& v) { JsonString(out, v); });
    out += "\n}\n";
    return out;
}

// `error` is set only when null is returned. The text needs to live just for the call, as the Game
// holds its own copies.
std::unique_ptr<Game> RecordFromJson(std::string_view json, std::string& error) {
    JsonReader r(json);
    auto g = r.Record();
    if (!g) error = r.error;
    return g;
}

int DumpSaveCommand(const std::string& file, std::ostream& out, std::ostream& err) {
    std::string error;
    auto game = PersistanceControl::ReadFile(file, error);
    if (!game) {
        err << "cannot read save " << file << ": " << error << "\n";
        return 1;
    }
    out << RecordToJson(*game);
    // A failed write to the output, not only a failed read, makes the command return 1.
    return out.good() ? 0 : 1;
}

int WriteSaveCommand(const std::string& file, std::istream& in, std::ostream& err) {
    // Stream buffer iterators take the input byte for byte, white space included, so strings in
    // the record arrive unchanged.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        err << "cannot read the record from input\n";
        return 1;
    }
    std::string error;
    auto game = RecordFromJson(text, error);
    // The whole record is parsed before WriteFile is called, so malformed input never reaches the
    // save file.
    if (!game) {
        err << "not a save record: " << error << "\n";
        return 1;
    }
    if (!PersistanceControl::WriteFile(file, *game, error)) {
        err << "cannot write save " << file << ": " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace zem
