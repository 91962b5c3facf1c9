/*
 * Turns level text into a LevelData, or into one error that names the file, line and column where
 * reading stopped. A file is read under a size limit and its text goes to the parser, which first
 * collects the board rows and the lines that refer to the board, then builds the cells, indexes
 * them, applies settings and checks the result. Cell settings stay text and are converted when
 * asked for, with a fallback. Cell tokens are also interned in one table shared by all levels, so
 * that a token can be handled as an address or a small number. Lookups by position or token use
 * the index, which must be rebuilt whenever the cells or the board size change.
 */
#include "level/LevelFile.h"

#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <deque>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "engine/core/Utf8.h"
#include "engine/io/Files.h"
#include "level/TileKinds.h"
#include "modes/Utility.h"

namespace zem::scenes {
namespace {

// Limits both the rows and the cells in a row; a camera trigger's width and depth are held to it
// as well.
constexpr int kMaxBoard = 64;
constexpr int kLevelCount = 80;  // build indices 1..80 are the levels
constexpr size_t kMaxFileBytes = 1 << 20;

struct TokenInfo {
    const char* token;
    CellKind kind;
};
// The built-in cell tokens; tile families register theirs (level/TileKinds.h).
constexpr TokenInfo kTokens[] = {
    {".", CellKind::Void},  {"#", CellKind::Field}, {"S", CellKind::Start},
    {"F", CellKind::Final}, {"B", CellKind::Block},
};

// The column counts bytes, so a tab is one column.
struct Word {
    std::string text;
    int column;  // 1-based
};

// Splits at spaces and tabs. "S  #" gives "S" at column 1 and "#" at column 4. A ';' ends the line
// only where a word would begin; inside a word, as in "a;b", it is kept.
std::vector<Word> SplitWords(const std::string& line) {
    std::vector<Word> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size() || line[i] == ';') break;  // ';' starts a comment after content
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        words.push_back({line.substr(start, i - start), static_cast<int>(start) + 1});
    }
    return words;
}

bool ToInt(const std::string& s, int& out) {
    return ParseWhole(s, out);
}
bool ToFloat(const std::string& s, float& out) {
    return ParseNumber(s, out);
}

// Reads one level text. Every step returns false at its first error and the callers pass that
// straight up, so the error that was found first is the one reported. The LevelError is held by
// reference and must outlive the parser.
class Parser {
  public:
    Parser(const std::string& file, LevelError& err) : file_(file), err_(err) {}

    // Returns false so that a caller can record the error and leave in one statement.
    bool Fail(int line, int column, std::string reason) {
        err_ = {file_, line, column, std::move(reason)};
        return false;
    }

    // Reads the lines in one pass and puts off whatever needs the finished board. On failure `out`
    // may be partly filled and must not be used.
    bool Run(const std::string& text, LevelData& out) {
        out.path = file_;
        std::istringstream in(text);
        std::string line;
        int lineNo = 0;
        bool inBoard = false, boardDone = false;
        std::vector<std::vector<Word>> rows;
        std::vector<int> rowLines;
        std::vector<std::pair<int, std::vector<Word>>> atLines;
        std::vector<std::pair<int, std::vector<Word>>> triggerLines;
        std::map<std::string, int> seen;

        while (std::getline(in, line)) {
            ++lineNo;
            // getline leaves the '\r' of a Windows line ending, which would otherwise stick to the
            // last word.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            size_t first = line.find_first_not_of(" \t");
            if (first == std::string::npos) continue;
            // Inside the board '#' is the field token, so there a line that begins with it has to
            // be read as a row.
            if (!inBoard && line[first] == '#') continue;  // comment line
            std::vector<Word> w = SplitWords(line);
            if (w.empty()) continue;

            if (inBoard) {
                // Only "end" alone closes the board; with more words after it the line is taken as
                // a row.
                if (w[0].text == "end" && w.size() == 1) {
                    inBoard = false;
                    boardDone = true;
                    continue;
                }
                rows.push_back(w);
                rowLines.push_back(lineNo);
                // Checked as rows arrive, so the 65th row stops the reading at once.
                if (rows.size() > kMaxBoard)
                    return Fail(lineNo, 1, "the board has more than 64 rows");
                continue;
            }

            const std::string& d = w[0].text;
            // The counter is 0 at the first use of a word and is raised in the same step, so the
            // second use fails.
            auto once = [&]() {
                if (seen[d]++)
                    return Fail(lineNo, w[0].column, "'" + Excerpt(d) + "' is given twice");
                return true;
            };
            // The word itself is in `w` too, hence n + 1: "stars 5 8" has three words for two
            // values.
            auto want = [&](size_t n) {
                if (w.size() != n + 1)
                    return Fail(lineNo, w[0].column,
                                "'" + Excerpt(d) + "' takes " + std::to_string(n) + " value" +
                                    (n == 1 ? "" : "s"));
                return true;
            };
            if (d == "level") {
                if (!once() || !want(1)) return false;
                int n = 0;
                if (!ToInt(w[1].text, n) || n < 1 || n > kLevelCount)
                    return Fail(lineNo, w[1].column, "the level number is a build index 1..80");
                out.buildIndex = n;
            } else if (d == "title") {
                if (!once()) return false;
                // Cut from the line itself, not joined from the words, so spacing inside the title
                // survives. In "title Deep  Blue" the second word is at column 7, and the text
                // from offset 6 is "Deep  Blue".
                out.title = w.size() > 1 ? line.substr(static_cast<size_t>(w[1].column - 1)) : "";
            } else if (d == "colour") {
                if (!once() || !want(1)) return false;
                const Color c = Utility::GetColorForStage(w[1].text);
                // The clear colour is how an unknown code shows itself here.
                if (c == Color::clear())
                    return Fail(lineNo, w[1].column,
                                "unknown colour code '" + Excerpt(w[1].text) + "'");
                out.colourCode = w[1].text;
            } else if (d == "stars") {
                if (!once() || !want(2)) return false;
                if (!ToInt(w[1].text, out.star3) || out.star3 < 1)
                    return Fail(lineNo, w[1].column, "the three-star limit is a whole number >= 1");
                // Compared with the three-star limit read just before, so the order matters: "5 8"
                // passes, "8 5" is refused at the 5. Equal limits are allowed.
                if (!ToInt(w[2].text, out.star2) || out.star2 < out.star3)
                    return Fail(lineNo, w[2].column,
                                "the two-star limit is a whole number >= the three-star limit");
                out.hasStars = true;
            } else if (d == "next") {
                if (!once() || !want(1)) return false;
                if (!ToInt(w[1].text, out.nextLevel) || out.nextLevel < 1 ||
                    out.nextLevel > kLevelCount)
                    return Fail(lineNo, w[1].column, "the next level is a build index 1..80");
            } else if (d == "next_name") {
                if (!once() || !want(1)) return false;
                out.nextLevelName = w[1].text;
            } else if (d == "tutorial") {
                // No once() here: a level may list several tutorials, each on its own line. They
                // keep the order of the file, and a repeated id is refused below.
                if (!want(1)) return false;
                const std::string& id = w[1].text;
                bool known = false;
                for (const char* k : kTutorials) known = known || id == k;
                if (!known)
                    return Fail(lineNo, w[1].column,
                                "'tutorial' is swipe, turn, restart, undo or a tile's lesson "
                                "(docs/level-format.md), not '" +
                                    id + "'");
                for (const std::string& t : out.tutorials)
                    if (t == id)
                        return Fail(lineNo, w[1].column, "tutorial '" + id + "' is given twice");
                out.tutorials.push_back(id);
            } else if (d == "return_to_select") {
                if (!once() || !want(0)) return false;
                out.returnToLevelSelect = true;
            } else if (d == "arrive") {
                if (!once() || !want(1)) return false;
                if (w[1].text != "instant" && w[1].text != "delayed")
                    return Fail(lineNo, w[1].column, "'arrive' is 'instant' or 'delayed'");
                out.instantSpawn = w[1].text == "instant";
            } else if (d == "camera") {
                if (!once()) return false;
                for (size_t i = 1; i < w.size(); ++i) {
                    size_t eq = w[i].text.find('=');
                    // Without a '=' this takes the whole word, and the test below refuses it
                    // before the key is used.
                    std::string key = w[i].text.substr(0, eq);
                    float v = 0;
                    if (eq == std::string::npos || !ToFloat(w[i].text.substr(eq + 1), v))
                        return Fail(lineNo, w[i].column, "camera settings are key=number");
                    // A known key with a value out of range matches no branch and ends in the same
                    // error as an unknown key. Pitch must lie strictly between 0 and 90, while yaw
                    // takes any finite number.
                    if (key == "yaw")
                        out.camera.yaw = v;
                    else if (key == "pitch" && v > 0 && v < 90)
                        out.camera.pitch = v;
                    else if (key == "distance" && v > 0)
                        out.camera.distance = v;
                    else if (key == "size" && v > 0)
                        out.camera.size = v;
                    else
                        return Fail(
                            lineNo, w[i].column,
                            "unknown or out-of-range camera setting '" + Excerpt(w[i].text) + "'");
                }
            } else if (d == "board") {
                if (!once() || !want(0)) return false;
                inBoard = true;
            } else if (d == "at") {
                // Kept with their line numbers and applied once the cells exist, so that errors
                // can still point at the right line.
                if (!boardDone) return Fail(lineNo, w[0].column, "'at' lines come after the board");
                atLines.push_back({lineNo, w});
            } else if (d == "camtrigger") {
                if (!boardDone)
                    return Fail(lineNo, w[0].column, "'camtrigger' lines come after the board");
                triggerLines.push_back({lineNo, w});
            } else {
                return Fail(lineNo, w[0].column, "unknown line '" + Excerpt(d) + "'");
            }
        }
        // Reached at the end of the text, so the last line read is the nearest place to point at.
        if (inBoard) return Fail(lineNo, 1, "the board has no 'end'");
        if (!boardDone) return Fail(lineNo, 1, "the file has no board");
        if (rows.empty()) return Fail(lineNo, 1, "the board is empty");
        // The order matters from here on. The cells and the board size must exist before indexing,
        // the camera triggers need the size, and the final check comes last because tile checks
        // may look at settings. Applying settings changes no position or token, so the index stays
        // valid.
        if (!BuildBoard(rows, rowLines, out)) return false;
        out.Reindex();
        return ApplyParams(atLines, out) && ReadCamTriggers(triggerLines, out) &&
               Check(out, lineNo);
    }

  private:
    // Makes a cell for each token that is not void. Rows may differ in length: the longest sets
    // the width, and the places missing from a shorter row simply have no cell.
    bool BuildBoard(const std::vector<std::vector<Word>>& rows, const std::vector<int>& rowLines,
                    LevelData& out) {
        out.depth = static_cast<int>(rows.size());
        out.width = 0;
        for (size_t r = 0; r < rows.size(); ++r) {
            // Index 64 is the 65th word, the first one too many; it exists because the row is
            // longer than 64.
            if (rows[r].size() > kMaxBoard)
                return Fail(rowLines[r], rows[r][kMaxBoard].column,
                            "the board is wider than 64 cells");
            out.width = std::max(out.width, static_cast<int>(rows[r].size()));
            // The first row is the far edge (highest z), as seen from above.
            const int z = out.depth - 1 - static_cast<int>(r);
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const Word& word = rows[r][c];
                std::optional<CellKind> kind;
                // Built-in tokens are tried first, so a registered tile cannot take the place of
                // one of them.
                for (const TokenInfo& t : kTokens)
                    if (word.text == t.token) kind = t.kind;
                if (!kind && FindTileKind(word.text)) kind = CellKind::Tile;
                if (!kind)
                    return Fail(rowLines[r], word.column,
                                "unknown cell '" + Excerpt(word.text) + "'");
                // A void leaves no cell behind, so a lookup there gives null and an 'at' line that
                // names it is an error.
                if (*kind == CellKind::Void) continue;
                Cell cell;
                cell.kind = *kind;
                cell.x = static_cast<int>(c);
                cell.z = z;
                cell.token = word.text;
                // Kept so that checks made after parsing can still point into the file.
                cell.line = rowLines[r];
                cell.column = word.column;
                out.cells.push_back(std::move(cell));
            }
        }
        return true;
    }

    // Writes the settings of the 'at' lines into their cells. X and Z are grid coordinates, so on
    // a board of 3 rows the first row in the file has Z = 2. Several lines may name the same cell,
    // since its settings add up.
    bool ApplyParams(const std::vector<std::pair<int, std::vector<Word>>>& atLines,
                     LevelData& out) {
        for (const auto& [lineNo, w] : atLines) {
            int x = 0, z = 0;
            if (w.size() < 3 || !ToInt(w[1].text, x) || !ToInt(w[2].text, z))
                return Fail(lineNo, w[0].column, "'at' takes X Z and then key=value settings");
            Cell* cell = nullptr;
            // At most one cell matches, because each word of the board has its own x and z.
            for (Cell& c : out.cells)
                if (c.x == x && c.z == z) cell = &c;
            if (!cell)
                return Fail(lineNo, w[1].column,
                            "no field at " + std::to_string(x) + " " + std::to_string(z));
            for (size_t i = 3; i < w.size(); ++i) {
                size_t eq = w[i].text.find('=');
                // Both sides must be present: "=3" and "speed=" are refused. Only the first '='
                // splits, so "a=b=c" sets a to "b=c".
                if (eq == std::string::npos || eq == 0 || eq + 1 == w[i].text.size())
                    return Fail(lineNo, w[i].column, "settings are key=value");
                std::string key = w[i].text.substr(0, eq);
                // Only tiles have a list of allowed keys. The token was looked up successfully
                // when the board was built, so its kind is used here without a test.
                if (cell->kind == CellKind::Tile) {
                    const TileKind* kind = FindTileKind(cell->token);
                    bool known = false;
                    for (const std::string& k : kind->keys) known = known || k == key;
                    if (!known)
                        return Fail(lineNo, w[i].column,
                                    "'" + cell->token + "' has no setting '" + Excerpt(key) + "'");
                }
                // The settings are kept on the cell, so a repeat is caught even when it comes from
                // another 'at' line.
                if (cell->params.count(key))
                    return Fail(lineNo, w[i].column,
                                "'" + Excerpt(key) + "' is set twice for this field");
                cell->params[key] = w[i].text.substr(eq + 1);
                // Remembered so that a later complaint about this setting can point at it and not
                // at the cell.
                cell->paramAt[key] = {lineNo, w[i].column};
            }
        }
        return true;
    }

    // "camtrigger X Z mode=trigger target=TX,TZ [size=W,D]" or "camtrigger X Z mode=player
    // [size=W,D]": the volume and the target lie on the board.
    bool ReadCamTriggers(const std::vector<std::pair<int, std::vector<Word>>>& lines,
                         LevelData& out) {
        // Splits at the first comma. "3,4" gives 3 and 4; "3,4,5" fails because "4,5" is not a
        // whole number.
        auto pair = [](const std::string& v, int& a, int& b) {
            size_t comma = v.find(',');
            return comma != std::string::npos && ToInt(v.substr(0, comma), a) &&
                   ToInt(v.substr(comma + 1), b);
        };
        // Tests the rectangle of the board, not whether there is a field, so a void is allowed. A
        // trigger at x = 3 with width 2 ends at 3 + 2 - 1 = 4, which just fits a board of width 5.
        auto onBoard = [&](int x, int z) {
            return x >= 0 && z >= 0 && x < out.width && z < out.depth;
        };
        for (const auto& [lineNo, w] : lines) {
            LevelCamTrigger t;
            t.line = lineNo;
            if (w.size() < 3 || !ToInt(w[1].text, t.x) || !ToInt(w[2].text, t.z))
                return Fail(lineNo, w[0].column,
                            "'camtrigger' takes X Z and then mode=, target= and size=");
            if (!onBoard(t.x, t.z))
                return Fail(lineNo, w[1].column, "the trigger is off the board");
            bool haveMode = false, haveTarget = false;
            std::map<std::string, int> keys;
            for (size_t i = 3; i < w.size(); ++i) {
                const std::string& text = w[i].text;
                size_t eq = text.find('=');
                const std::string key = text.substr(0, eq);
                const std::string value = eq == std::string::npos ? "" : text.substr(eq + 1);
                // Counted before the value is looked at, so a second use of a key is always
                // reported as a repeat.
                if (keys[key]++)
                    return Fail(lineNo, w[i].column, "'" + Excerpt(key) + "' is set twice");
                // The value is part of each condition, so a known key with a bad value falls
                // through to the general message at the end.
                if (key == "mode" && (value == "trigger" || value == "player")) {
                    t.followTrigger = value == "trigger";
                    haveMode = true;
                } else if (key == "target" && pair(value, t.targetX, t.targetZ)) {
                    if (!onBoard(t.targetX, t.targetZ))
                        return Fail(lineNo, w[i].column, "the target is off the board");
                    haveTarget = true;
                } else if (key == "size" && pair(value, t.width, t.depth)) {
                    // Bounded first: x + width must not overflow.
                    if (t.width < 1 || t.depth < 1 || t.width > kMaxBoard || t.depth > kMaxBoard ||
                        !onBoard(t.x + t.width - 1, t.z + t.depth - 1))
                        return Fail(lineNo, w[i].column, "the trigger reaches off the board");
                } else {
                    return Fail(lineNo, w[i].column,
                                "camtrigger settings are mode=trigger|player, target=X,Z and "
                                "size=W,D");
                }
            }
            if (!haveMode) return Fail(lineNo, w[0].column, "the trigger needs mode=");
            // One comparison covers both mistakes: following a trigger without a target, and
            // following the player with one. The mode was required just above, so the flag is
            // known to come from the file.
            if (t.followTrigger != haveTarget)
                return Fail(lineNo, w[0].column,
                            t.followTrigger ? "mode=trigger needs target=X,Z"
                                            : "mode=player takes no target");
            out.camTriggers.push_back(t);
        }
        return true;
    }

    // Checks what needs the whole level: exactly one start, exactly one final field, and each
    // tile's own rules. Second starts and finals are reported first, then tile errors, and missing
    // fields last.
    bool Check(const LevelData& out, int lastLine) {
        const Cell* start = nullptr;
        const Cell* final = nullptr;
        for (const Cell& c : out.cells) {
            if (c.kind == CellKind::Start) {
                if (start) return Fail(c.line, c.column, "a second start field");
                start = &c;
            }
            if (c.kind == CellKind::Final) {
                if (final) return Fail(c.line, c.column, "a second final field");
                final = &c;
            }
        }
        for (const Cell& c : out.cells) {
            if (c.kind != CellKind::Tile) continue;
            const TileKind* kind = FindTileKind(c.token);
            // A check that complains about one setting begins its reason with the key and a space,
            // as CheckWhole and CheckNumber do. That prefix is matched against the settings to
            // find the column to report.
            std::string reason;
            if (kind->check && !kind->check(out, c, reason)) {
                // A reason about one setting points at that setting.
                for (const auto& [key, at] : c.paramAt)
                    if (reason.starts_with(key + " ")) return Fail(at.first, at.second, reason);
                return Fail(c.line, c.column, reason);
            }
        }
        // A missing field has no place of its own, so the last line stands in for it.
        if (!start) return Fail(lastLine, 1, "the board has no start field 'S'");
        if (!final) return Fail(lastLine, 1, "the board has no final field 'F'");
        return true;
    }

    std::string file_;
    LevelError& err_;
};

}  // namespace

// The whole text must be the number: "12" passes, while "", "+12", " 12", "12a" and values too
// large for an int fail. `out` may be changed even on failure: "12a" leaves 12 in it.
bool ParseWhole(const std::string& text, int& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && p == text.data() + text.size();
}

bool ParseNumber(const std::string& text, float& out) {
    std::istringstream in(text);
    // The classic locale keeps '.' as the decimal point whatever the program's locale is.
    in.imbue(std::locale::classic());
    float v = 0;
    in >> v;
    // Anything left after the number, as in "1.5x", is refused, and so are infinities and NaN.
    // `out` is written only on success.
    if (!in || in.peek() != std::char_traits<char>::eof() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Leaves `out` alone for any other word, which YesNoOr relies on to keep its fallback.
bool ParseYesNo(const std::string& text, bool& out) {
    if (text == "yes" || text == "true") return out = true, true;
    if (text == "no" || text == "false") return out = false, true;
    return false;
}

// The pointer leads into the cell's own settings, so it must not outlive the cell. Null means that
// the key was not set.
const std::string* Cell::Param(const std::string& key) const {
    auto it = params.find(key);
    return it == params.end() ? nullptr : &it->second;
}

std::string Cell::ParamOr(const std::string& key, const std::string& fallback) const {
    const std::string* v = Param(key);
    return v ? *v : fallback;
}

int Cell::WholeOr(const std::string& key, int fallback) const {
    int v = fallback;
    // A failed parse may already have changed `v`, so the fallback is returned by itself below.
    if (const std::string* t = Param(key); t && ParseWhole(*t, v)) return v;
    return fallback;
}

float Cell::NumberOr(const std::string& key, float fallback) const {
    float v = fallback;
    if (const std::string* t = Param(key); t && ParseNumber(*t, v)) return v;
    return fallback;
}

// A setting that is absent passes, since readers then use their fallback. Both limits are
// included: with 1 to 5, "5" passes and "6" gives "count must be a whole number from 1 to 5, not
// '6'" for the key "count".
bool CheckWhole(const Cell& cell, const std::string& key, int min, int max, std::string& reason) {
    const std::string* t = cell.Param(key);
    int v = 0;
    if (!t || (ParseWhole(*t, v) && v >= min && v <= max)) return true;
    reason = key + " must be a whole number from " + std::to_string(min) + " to " +
             std::to_string(max) + ", not '" + Excerpt(*t) + "'";
    return false;
}

bool CheckNumber(const Cell& cell, const std::string& key, float min, float max,
                 std::string& reason) {
    const std::string* t = cell.Param(key);
    float v = 0;
    if (!t || (ParseNumber(*t, v) && v >= min && v <= max)) return true;
    // A stream writes 0.5 as "0.5", where std::to_string would give "0.500000".
    std::ostringstream range;
    range.imbue(std::locale::classic());
    range << min << " to " << max;
    reason = key + " must be a number from " + range.str() + ", not '" + Excerpt(*t) + "'";
    return false;
}

namespace {
// A fixed table, so that a token's address is its number and reading needs no lock; only
// adding a new token does.
struct TokenTable {
    std::mutex mutex;
    std::array<std::string, kMaxTokens> tokens;
    // Entries below this number are complete and never change again, which is what lets readers go
    // without the lock.
    std::atomic<size_t> count{0};
    // Finds a token's number by its text; used only while the mutex is held.
    std::unordered_map<std::string, uint16_t> ids;
};
TokenTable& Tokens() {
    static TokenTable* t = new TokenTable();  // never destroyed: cells point into it
    return *t;
}
}  // namespace

// Gives equal texts the same address, so tokens can be compared by pointer. Returns null once the
// table is full; tokens already in it are still found.
const std::string* InternToken(std::string_view token) {
    TokenTable& t = Tokens();
    std::lock_guard lock(t.mutex);
    if (auto it = t.ids.find(std::string(token)); it != t.ids.end()) return &t.tokens[it->second];
    const size_t n = t.count.load();
    if (n >= kMaxTokens) return nullptr;
    t.tokens[n] = std::string(token);
    t.ids.emplace(t.tokens[n], static_cast<uint16_t>(n));
    // Raised last, so a reader that sees the new count also sees the finished string.
    t.count.store(n + 1);
    return &t.tokens[n];
}

uint16_t TokenId(const std::string* token) {
    if (!token) return kNoToken;
    TokenTable& t = Tokens();
    const std::ptrdiff_t i = token - t.tokens.data();
    if (i >= 0 && static_cast<size_t>(i) < t.count.load()) return static_cast<uint16_t>(i);
    // Text held outside the table is interned first. The second call then gets an address inside
    // the table, or null when it is full, so it goes no deeper.
    return TokenId(InternToken(*token));
}

// The reverse of TokenId; a number not handed out yet gives null.
const std::string* TokenOf(uint16_t id) {
    TokenTable& t = Tokens();
    return id < t.count.load() ? &t.tokens[id] : nullptr;
}

// Rebuilds every lookup from `cells`, `width` and `depth`. Call it after changing any of them: the
// lookups only compare the grid's size, so a change that keeps the size goes unnoticed.
void LevelData::Reindex() {
    static std::atomic<uint64_t> next{1};
    // Each call draws a new number, so a rebuilt index can be told from the one before.
    indexId = next++;
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(depth);
    cellIndex.assign(n, -1);
    tokenIndex.assign(n, nullptr);
    tokenCells.clear();
    present.reset();
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& c = cells[i];
        if (c.x >= 0 && c.x < width && c.z >= 0 && c.z < depth) {
            // Row by row from z = 0: on a board of width 5, x = 2 and z = 1 give 2 + 1 * 5 = 7.
            const auto at = static_cast<size_t>(c.x + c.z * width);
            cellIndex[at] = static_cast<int>(i);
            tokenIndex[at] = InternToken(c.token);
        }
        // Cells outside the grid are listed here too. The numbers rise in the order of `cells`,
        // which for a parsed level runs from the far row to the near one.
        tokenCells[c.token].push_back(static_cast<int>(i));
        if (const uint16_t id = TokenId(InternToken(c.token)); id != kNoToken) present.set(id);
    }
}

// Gives the interned token, or null where there is no cell. Without a fitting index it searches
// the cells and interns the token on the spot.
const std::string* LevelData::TokenAt(int x, int z) const {
    if (tokenIndex.size() != static_cast<size_t>(width) * static_cast<size_t>(depth)) {
        const Cell* c = CellAt(x, z);
        return c ? InternToken(c->token) : nullptr;
    }
    if (x < 0 || x >= width || z < 0 || z >= depth) return nullptr;
    return tokenIndex[static_cast<size_t>(x + z * width)];
}

bool Cell::YesNoOr(const std::string& key, bool fallback) const {
    bool value = fallback;
    if (const std::string* v = Param(key)) ParseYesNo(*v, value);
    return value;
}

// The pointer leads into `cells`, so adding or removing cells can invalidate it.
const Cell* LevelData::CellAt(int x, int z) const {
    if (cellIndex.size() != static_cast<size_t>(width) * static_cast<size_t>(depth)) {
        for (const Cell& c : cells)  // not indexed (built by hand)
            if (c.x == x && c.z == z) return &c;
        return nullptr;
    }
    // Needed before the sum: on a board of width 5, x = 5 and z = 0 would otherwise land on x = 0
    // of the next row.
    if (x < 0 || x >= width || z < 0 || z >= depth) return nullptr;
    const int i = cellIndex[static_cast<size_t>(x + z * width)];
    return i < 0 ? nullptr : &cells[static_cast<size_t>(i)];
}

const std::vector<int>& LevelData::CellsWith(std::string_view token) const {
    // One shared empty list, so that a reference can be returned for a token the level lacks.
    static const std::vector<int> none;
    auto it = tokenCells.find(token);
    return it == tokenCells.end() ? none : it->second;
}

// Parsed levels have exactly one start. In a level built by hand without one the first cell is
// used, so `cells` must not be empty.
const Cell& LevelData::start() const {
    for (const Cell& c : cells)
        if (c.kind == CellKind::Start) return c;
    return cells.front();
}

const Cell& LevelData::final() const {
    for (const Cell& c : cells)
        if (c.kind == CellKind::Final) return c;
    return cells.front();
}

// Gives "file:line:column: reason", for example "a.txt:3:7: reason".
std::string LevelError::ToString() const {
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + reason;
}

std::optional<LevelData> ParseLevel(const std::string& text, const std::string& file,
                                    LevelError& error) {
    // Tested here as well as on loading, because text can be passed in without coming from a file.
    // Line and column 0 mean that the error concerns the whole file.
    if (text.size() > kMaxFileBytes) {
        error = {file, 0, 0, "the file is larger than 1 MiB"};
        return std::nullopt;
    }
    LevelData data;
    Parser p(file, error);
    if (!p.Run(text, data)) return std::nullopt;
    return data;
}

std::optional<LevelData> LoadLevelFile(const std::string& path, LevelError& error) {
    // Only a regular file, and never more of it than a level may hold: a device or a FIFO
    // given as a level is refused at once, a huge file by its size before it is read.
    std::string why;
    // Tells the kinds of failure apart, so that size and file type get their own messages and the
    // rest share one.
    Files::ReadFailure failure = Files::ReadFailure::None;
    auto text = Files::ReadAllText(path, &why, kMaxFileBytes, &failure);
    if (!text) {
        error = {path, 0, 0,
                 failure == Files::ReadFailure::TooLarge         ? "the file is larger than 1 MiB"
                 : failure == Files::ReadFailure::NotRegularFile ? "not a regular file"
                                                                 : "cannot open the file"};
        return std::nullopt;
    }
    return ParseLevel(*text, path, error);
}

}  // namespace zem::scenes
