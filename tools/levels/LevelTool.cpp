/*
 * Turns a command line into one of four jobs on level files: checking, solving, tabulating or
 * drawing them. RunLevelTool sorts the arguments into options and names. For check, solve and
 * stats, Collect then expands folders into a file list; render takes its single file directly.
 * Each job reads files through Load, which prints the loader's message and hands back an empty
 * optional on failure. The jobs over several files skip such a file, go on with the rest and
 * return 1 at the end. Check and Stats take their figures from AnalyzeLevel, while Solve and
 * Render ask the solver for one shortest walk.
 */
#include "LevelTool.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "LevelRender.h"
#include "LevelStats.h"
#include "level/LevelFile.h"
#include "level/LevelSolver.h"

namespace zem::levels {

namespace fs = std::filesystem;
using scenes::LevelData;

namespace {

// Looks at x first and at z only when x is 0, so the name fits steps along one axis: (0, -1) gives
// "-z".
std::string StepName(const std::pair<int, int>& m) {
    if (m.first > 0) return "+x";
    if (m.first < 0) return "-x";
    return m.second > 0 ? "+z" : "-z";
}

std::string Place(int x, int z) {
    return std::to_string(x) + "," + std::to_string(z);
}

// Only exactly 1 takes the singular, so 0 gives "0 steps".
std::string Plural(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Where the file's `stars` line is (its first word), for warnings about the limits.
std::pair<int, int> StarsLine(const std::string& path) {
    // Line and column count from 1: a third line "  stars 10 14" gives {3, 3}. A blank or the
    // line's end must follow the word, so a longer word that begins with "stars" does not match.
    // With no such line, or a file that does not open, the result is {1, 1}.
    std::ifstream in(path, std::ios::binary);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line.compare(first, 5, "stars") == 0 &&
            (line.size() == first + 5 || line[first + 5] == ' ' || line[first + 5] == '\t'))
            return {n, static_cast<int>(first) + 1};
    }
    return {1, 1};
}

struct Loaded {
    std::string path;
    std::optional<LevelData> level;
};

// The level files named on the command line; a folder stands for its .txt files.
bool Collect(const std::vector<std::string>& names, std::vector<std::string>& files,
             std::ostream& err) {
    for (const std::string& name : names) {
        std::error_code ec;
        // With the error code, a name that does not exist gives false instead of throwing. It is
        // then kept as a file name, and Load reports it.
        if (fs::is_directory(name, ec)) {
            std::vector<std::string> inside;
            for (const auto& e : fs::directory_iterator(name, ec))
                if (e.is_regular_file() && e.path().extension() == ".txt")
                    inside.push_back(e.path().string());
            // A folder is listed in no specified order, so its files are sorted to make the output
            // repeatable. Only this folder's files are sorted; the names keep the order of the
            // command line.
            std::sort(inside.begin(), inside.end());
            files.insert(files.end(), inside.begin(), inside.end());
        } else {
            files.push_back(name);
        }
    }
    // Also reached when the only names were folders with no .txt file in them.
    if (files.empty()) {
        err << "zem-level: no level files given\n";
        return false;
    }
    return true;
}

std::optional<LevelData> Load(const std::string& path, std::ostream& err) {
    scenes::LevelError error;
    auto level = scenes::LoadLevelFile(path, error);
    if (!level) {
        if (error.line > 0)
            err << error.file << ":" << error.line << ":" << error.column
                << ": error: " << error.reason << "\n";
        else
            err << error.file << ": error: " << error.reason << "\n";
    }
    return level;
}

// ---------------------------------------------------------------- check

int Check(const std::vector<std::string>& files, std::ostream& out) {
    int errors = 0;
    for (const std::string& path : files) {
        // Loader errors go to `out` here, not to a separate error stream, so they stand in one
        // list with the warnings.
        auto level = Load(path, out);
        if (!level) {
            ++errors;
            continue;
        }
        const LevelStats s = AnalyzeLevel(*level);
        auto at = [&](int line, int column) {
            return path + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
        };
        // Turns a board place into the file position of its token, or 1:1 when no cell is there.
        // The places passed in below come from the level's own cells, which is also why the loops
        // may use the cell's token without testing for null.
        auto cellAt = [&](const scenes::GridPos& p) {
            const scenes::Cell* c = level->CellAt(p.first, p.second);
            return c ? at(c->line, c->column) : at(1, 1);
        };
        const scenes::Cell& final = level->final();
        // After giving up, AnalyzeLevel leaves both lists of places empty, so the two loops below
        // then print nothing.
        if (!s.complete)
            out << at(1, 1) << "warning: gave up after " << s.reachable
                << " worlds; the figures below are of those only\n";
        // Besides a failed load, this is the only finding that makes the exit code 1; the warnings
        // leave it at 0.
        if (!s.solved) {
            ++errors;
            out << at(final.line, final.column) << "error: the final field cannot be reached"
                << (s.complete ? "" : " within the worlds searched") << "\n";
        }
        for (const scenes::GridPos& p : s.fieldsNeverReached)
            out << cellAt(p) << "warning: the '" << level->CellAt(p.first, p.second)->token
                << "' at " << Place(p.first, p.second) << " is never reached\n";
        for (const scenes::GridPos& p : s.tilesNeverTouched)
            out << cellAt(p) << "warning: the '" << level->CellAt(p.first, p.second)->token
                << "' at " << Place(p.first, p.second) << " is touched by no solution\n";
        // A key's further start ("KS") must lead to the final field as the level's own does.
        for (int i : level->CellsWith("KS")) {
            const scenes::Cell& c = level->cells[size_t(i)];
            // The level's starting world with only the character moved, so everything else on the
            // board is as at the beginning.
            scenes::SolverWorld from = scenes::StartWorld(*level);
            from.x = c.x;
            from.z = c.z;
            if (!scenes::ShortestWalkFrom(from))
                out << at(c.line, c.column) << "warning: from the further start at "
                    << Place(c.x, c.z) << " the final field cannot be reached\n";
        }
        // Names the first step met and counts the others: 3 in all prints the first and "(and 2
        // more)".
        if (s.unmodelled)
            out << at(1, 1) << "warning: a step the solver does not play: " << s.firstUnmodelled
                << (s.unmodelled > 1 ? " (and " + std::to_string(s.unmodelled - 1) + " more)" : "")
                << (s.unmodelledMayMatter ? "; a shorter way might go through it" : "") << "\n";
        // The star limits are measured against the shortest solution, so an unsolved level gets no
        // word about them.
        if (s.solved) {
            const auto [line, column] = StarsLine(path);
            const int shortest = s.walk.steps;
            if (!level->hasStars)
                out << at(1, 1) << "warning: no 'stars' line; three stars would be " << shortest
                    << " steps\n";
            else if (level->star3 != shortest)
                out << at(line, column) << "warning: three stars at " << level->star3
                    << " steps, but the shortest solution takes " << shortest << "\n";
            // Two stars must allow more steps than three: limits of 10 and 10 warn, 10 and 11
            // pass.
            if (level->hasStars && level->star2 <= level->star3)
                out << at(line, column) << "warning: two stars at " << level->star2
                    << " leave no slack above three stars at " << level->star3 << "\n";
        }
    }
    return errors ? 1 : 0;
}

// ---------------------------------------------------------------- solve

int Solve(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
    int errors = 0;
    for (const std::string& path : files) {
        auto level = Load(path, err);
        if (!level) {
            ++errors;
            continue;
        }
        scenes::SolverSearchInfo info;
        auto walk = scenes::ShortestWalkFrom(scenes::StartWorld(*level), info);
        // The search can end without a walk because it has seen everything or because it gave up.
        // Only in the second case does the message add the number of worlds.
        if (!walk) {
            ++errors;
            err << path << ": error: the final field cannot be reached"
                << (info.gaveUp ? " within " + std::to_string(info.worlds) + " worlds" : "")
                << "\n";
            continue;
        }
        out << path << ": " << Plural(size_t(walk->steps), "step", "steps");
        // One swipe may count as several steps. Three swipes worth five steps print "5 steps in 3
        // swipes", and the swipe count is left out when the two agree.
        if (walk->moves.size() != size_t(walk->steps))
            out << " in " << Plural(walk->moves.size(), "swipe", "swipes");
        out << ":";
        for (const auto& m : walk->moves) out << " " << StepName(m);
        out << "\n";
    }
    return errors ? 1 : 0;
}

// ---------------------------------------------------------------- stats

struct Row {
    std::string file;  // the file's name
    int index = 0;     // build index, 0 for none
    std::string title;
    int width = 0, depth = 0;
    int star3 = 0, star2 = 0;
    bool hasStars = false;
    LevelStats stats;
};

// The text serves as section heading and as the mark by which Markdown tells sections apart. Index
// 0 and numbers outside 1 to 80 fall through to the last line.
const char* WorldOf(int index) {
    if (index >= 1 && index <= 15) return "Island (levels 1-15)";
    if (index >= 16 && index <= 30) return "Cave (levels 16-30)";
    if (index >= 31 && index <= 45) return "Dust (levels 31-45)";
    if (index >= 46 && index <= 60) return "Lava (levels 46-60)";
    if (index == 61) return "The closing scene (level 61)";
    if (index >= 62 && index <= 80) return "Extra levels (62-80)";
    return "Files without a level number";
}

// Puts ">=" before a figure from a search that stopped at its limit of worlds, so it is not read
// as exact.
std::string Count(const LevelStats& s, size_t n) {
    return (s.complete ? "" : ">=") + std::to_string(n);
}

// UINT64_MAX is where AnalyzeLevel's sum saturates, so it stands for "too many to count" and not
// for a number.
std::string Ways(const LevelStats& s) {
    if (!s.solved) return "-";
    return s.shortestWays == UINT64_MAX ? "many" : std::to_string(s.shortestWays);
}

// One row of text, in the order of kHeader. Both must keep the same length, because PlainTable
// sizes its widths by the header and indexes them by cell.
std::vector<std::string> Cells(const Row& r) {
    const LevelStats& s = r.stats;
    return {r.index ? std::to_string(r.index) : r.file,
            r.title,
            std::to_string(r.width) + "x" + std::to_string(r.depth),
            s.solved ? std::to_string(s.walk.steps) : "-",
            r.hasStars ? std::to_string(r.star3) + " / " + std::to_string(r.star2) : "-",
            Count(s, s.reachable),
            Count(s, s.dead),
            Ways(s),
            TilesUsed(s)};
}

// A column added here also needs a value in Cells and an entry in the alignment row that Markdown
// writes out by hand.
const std::vector<std::string> kHeader = {"Level",  "Title", "Size", "Steps", "Stars",
                                          "Worlds", "Dead",  "Ways", "Tiles"};

std::string Escape(std::string s) {
    // A bare bar would end the table cell. In "a|b" the bar is at 1; the backslash pushes it to 2,
    // and the search resumes at 3. A smaller advance would find the same bar again and never
    // finish.
    for (size_t i = 0; (i = s.find('|', i)) != std::string::npos; i += 2) s.insert(i, "\\");
    return s;
}

std::string Markdown(const std::vector<Row>& rows) {
    std::ostringstream o;
    o << "# Levels\n\n"
         "What the solver finds in every shipped level. Generated by\n"
         "`zem-level stats assets/levels --markdown > docs/levels.md`; a test fails while this\n"
         "file is out of date.\n\n"
         "Steps: the shortest solution in counted steps (what three stars ask). Stars: the\n"
         "limits for three and two stars. Worlds: the distinct situations a player can reach\n"
         "from the start. Dead: of those, the ones from which the final field can no longer\n"
         "be reached without undo or restart. Ways: the distinct swipe sequences of the\n"
         "shortest length. Tiles: the board's tiles, with their number when more than one.\n";
    const char* world = nullptr;
    for (const Row& r : rows) {
        // A new section begins whenever the world's name differs from the previous row's, so the
        // rows must come sorted by index or a section would appear twice.
        if (!world || std::string(world) != WorldOf(r.index)) {
            world = WorldOf(r.index);
            o << "\n## " << world << "\n\n| " << kHeader[0];
            for (size_t i = 1; i < kHeader.size(); ++i) o << " | " << kHeader[i];
            o << " |\n|---:|---|---|---:|---|---:|---:|---:|---|\n";
        }
        const std::vector<std::string> c = Cells(r);
        o << "|";
        for (const std::string& v : c) o << " " << Escape(v) << " |";
        o << "\n";
    }
    return o.str();
}

std::string PlainTable(const std::vector<Row>& rows) {
    std::vector<std::vector<std::string>> lines{kHeader};
    for (const Row& r : rows) lines.push_back(Cells(r));
    std::vector<size_t> width(kHeader.size(), 0);
    auto length = [](const std::string& s) {  // in characters, not bytes
        size_t n = 0;
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so "X×2" is 4 bytes
        // but 3 characters. Padding by bytes would shift the columns after it.
        for (unsigned char c : s) n += (c & 0xC0) != 0x80;
        return n;
    };
    for (const auto& l : lines)
        for (size_t i = 0; i < l.size(); ++i) width[i] = std::max(width[i], length(l[i]));
    std::ostringstream o;
    for (const auto& l : lines) {
        std::string line;
        for (size_t i = 0; i < l.size(); ++i) {
            line += l[i];
            // The width is the maximum over all lines, so the unsigned subtraction cannot wrap.
            // The 2 is the gap between columns.
            if (i + 1 < l.size()) line += std::string(width[i] - length(l[i]) + 2, ' ');
        }
        // Drops the padding left when the last cell is empty. For a line of blanks only, npos + 1
        // wraps to 0 and gives an empty line.
        o << line.substr(0, line.find_last_not_of(' ') + 1) << "\n";
    }
    return o.str();
}

int Stats(const std::vector<std::string>& files, bool markdown, const std::string& checkFile,
          std::ostream& out, std::ostream& err) {
    std::vector<Row> rows;
    int errors = 0;
    for (const std::string& path : files) {
        auto level = Load(path, err);
        if (!level) {
            ++errors;
            continue;
        }
        Row r;
        r.file = fs::path(path).filename().string();
        r.index = level->buildIndex.value_or(0);
        r.title = level->title;
        r.width = level->width;
        r.depth = level->depth;
        r.star3 = level->star3;
        r.star2 = level->star2;
        r.hasStars = level->hasStars;
        r.stats = AnalyzeLevel(*level);
        rows.push_back(std::move(r));
    }
    // Numbered levels come first by index; files without a number sort as 1000 and so follow them,
    // by file name. The fixed order matters for the comparison below, which would otherwise depend
    // on how the files were named on the command line.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        const int ia = a.index ? a.index : 1000, ib = b.index ? b.index : 1000;
        return ia != ib ? ia < ib : a.file < b.file;
    });
    const std::string table = markdown ? Markdown(rows) : PlainTable(rows);
    if (!checkFile.empty()) {
        // Read as binary because the comparison is byte for byte, line endings included.
        std::ifstream in(checkFile, std::ios::binary);
        std::stringstream have;
        have << in.rdbuf();
        // A file that cannot be opened counts as out of date too, and the message tells how to
        // write it.
        if (!in || have.str() != table) {
            err << checkFile << ": out of date with the level files; write it again with\n"
                << "  zem-level stats assets/levels" << (markdown ? " --markdown" : "") << " > "
                << checkFile << "\n";
            return 1;
        }
        // The table matches, but a level that failed to load is still an error.
        return errors ? 1 : 0;
    }
    out << table;
    return errors ? 1 : 0;
}

// ---------------------------------------------------------------- render

int Render(const std::string& file, const std::string& png, std::ostream& err) {
    auto level = Load(file, err);
    if (!level) return 1;
    auto walk = scenes::ShortestWalk(*level);
    std::string error;
    // The board is drawn even without a solution; a null walk leaves out the line. The pointer
    // refers into the local optional, which outlives the call.
    if (!RenderLevel(*level, walk ? &*walk : nullptr, png, error)) {
        err << "zem-level: " << error << "\n";
        return 1;
    }
    // Only a warning: the picture has been written, so the exit code stays 0.
    if (!walk) err << file << ": warning: no solution to draw\n";
    return 0;
}

}  // namespace

std::string LevelToolUsage() {
    return "usage: zem-level check FILE...\n"
           "       zem-level solve FILE...\n"
           "       zem-level stats FILE|DIR... [--markdown] [--check FILE]\n"
           "       zem-level render FILE -o PNG\n"
           "\n"
           "check   the loader's errors (file:line:column) and warnings: fields never\n"
           "        reached, tiles no solution touches, star limits that do not fit\n"
           "solve   a shortest solution as grid steps (+x, -x, +z, -z)\n"
           "stats   shortest solution, reachable worlds, dead ends, number of shortest\n"
           "        solutions and tiles of each level; --markdown writes docs/levels.md,\n"
           "        --check FILE says whether FILE holds that table already\n"
           "render  a top view of the board with a shortest solution drawn on it\n";
}

int RunLevelTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Asking for help is a success and prints to `out`. No arguments at all is bad usage, so the
    // same text goes to `err` with code 2.
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        (args.empty() ? err : out) << LevelToolUsage();
        return args.empty() ? 2 : 0;
    }
    const std::string& command = args[0];
    std::vector<std::string> names;
    bool markdown = false;
    std::string output, checkFile;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Options are tied to their command, so "check --markdown" ends in the unknown option
        // branch. So does "--check" or "-o" as the last argument, with no value after it.
        if (a == "--markdown" && command == "stats") {
            markdown = true;
        } else if (a == "--check" && command == "stats" && i + 1 < args.size()) {
            // Advancing `i` here takes the value along with its option; otherwise it would be read
            // again as a level file.
            checkFile = args[++i];
        } else if (a == "-o" && command == "render" && i + 1 < args.size()) {
            output = args[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            err << "zem-level: unknown option '" << a << "' for " << command << "\n"
                << LevelToolUsage();
            return 2;
        } else {
            // A lone "-" is too short to count as an option and lands here as a name.
            names.push_back(a);
        }
    }
    // Handled before Collect because it wants exactly one file, and a folder could stand for
    // several.
    if (command == "render") {
        if (names.size() != 1 || output.empty()) {
            err << "zem-level: render takes one FILE and -o PNG\n";
            return 2;
        }
        return Render(names[0], output, err);
    }
    // Tested before the files are collected, so a mistyped command without files is reported as
    // such and not as missing level files.
    if (command != "check" && command != "solve" && command != "stats") {
        err << "zem-level: unknown command '" << command << "'\n" << LevelToolUsage();
        return 2;
    }
    std::vector<std::string> files;
    if (!Collect(names, files, err)) return 2;
    if (command == "check") return Check(files, out);
    if (command == "solve") return Solve(files, out, err);
    return Stats(files, markdown, checkFile, out, err);
}

}  // namespace zem::levels
