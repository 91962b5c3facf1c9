/*
 * Keeps achievement progress in two maps: own_, which this installation writes to its file, and
 * others_, which Refresh rebuilds from the files of the other installations. Queries combine both
 * maps without changing them. Report folds others_ into own_, raises the reported entry and
 * rewrites the whole own file. The own file is read once, before the first refresh or report; if
 * it can be neither read nor moved aside, progress lives in memory only.
 */
#include "platform/AchievementStore.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "platform/FileCare.h"

namespace zem {
namespace {

// Compared with the whole first line, so a file with any other number after the name is rejected
// too.
constexpr std::string_view kHeader = "zem-achievements 1";
constexpr std::string_view kSuffix = ".ach";
constexpr size_t kMaxFileBytes = 256u << 10;

bool IsNameChar(char c, bool dot) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
           c == '_' || (dot && c == '.');
}

// Neither kind of id can hold a tab, a line break or a slash, so an accepted id cannot split a
// record. Only achievement ids may contain dots.
bool IsValidName(std::string_view s, size_t maxLen, bool dot) {
    if (s.empty() || s.size() > maxLen) return false;
    for (char c : s)
        if (!IsNameChar(c, dot)) return false;
    return true;
}

bool IsAchievementId(std::string_view s) {
    return IsValidName(s, 128, true);
}

bool IsInstallationId(std::string_view s) {
    return IsValidName(s, 64, false);
}

// Keeps empty fields: "a\t\tb" gives three, and an empty line gives one empty field. The views
// point into the caller's text, which must outlive them.
std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> f;
    for (;;) {
        size_t tab = line.find('\t');
        f.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return f;
        line.remove_prefix(tab + 1);
    }
}

template <class T>
bool ParseNumber(std::string_view s, T& out) {
    // The number must fill the whole field: "12x" stops from_chars early and fails, as do a
    // leading space or plus sign.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

std::string FormatProgress(double v) {
    char buf[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // so repeated saving and loading does not shift the progress.
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, ec == std::errc() ? p : buf);
}

}  // namespace

const std::string& AchievementInfo::TitleIn(const std::string& language) const {
    // A translation with an empty title does not end the search; it falls through to the default
    // title.
    for (const Translation& t : translations)
        if (t.language == language && !t.title.empty()) return t.title;
    return title;
}

const std::string& AchievementInfo::DescriptionIn(const std::string& language) const {
    for (const Translation& t : translations)
        if (t.language == language) return t.description;
    return description;
}

AchievementStore::AchievementStore(std::string cloudDir, std::string installationId,
                                   std::vector<AchievementInfo> catalogue)
    : cloudDir_(std::move(cloudDir)),
      id_(std::move(installationId)),
      catalogue_(std::move(catalogue)) {}

std::vector<AchievementInfo> AchievementStore::ParseCatalogue(const std::string& text,
                                                              std::string& error) {
    std::vector<AchievementInfo> out;
    std::string_view rest(text);
    int lineNo = 0;
    while (!rest.empty()) {
        size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        // Drops the line and its break; without a break this was the last line, and emptying the
        // rest ends the loop.
        rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        auto f = SplitTabs(line);
        // A line that starts with a tab has an empty first field, which marks it as a translation
        // of the last achievement added. One before any achievement is an error.
        if (!f.empty() && f[0].empty()) {
            if (out.empty() || f.size() != 4 || f[1].empty() || f[3].empty()) {
                error = "line " + std::to_string(lineNo) + ": expected language, title and " +
                        "description of the achievement above";
                return {};
            }
            out.back().translations.push_back(
                {std::string(f[1]), std::string(f[2]), std::string(f[3])});
            continue;
        }
        if (f.size() != 3 || !IsAchievementId(f[0]) || f[1].empty()) {
            error = "line " + std::to_string(lineNo) + ": expected id, title and description";
            return {};
        }
        // Find returns the first match, so a second entry with the same id could never be reached;
        // it rejects the whole catalogue instead.
        for (const AchievementInfo& a : out)
            if (a.id == f[0]) {
                error = "line " + std::to_string(lineNo) + ": " + std::string(f[0]) + " twice";
                return {};
            }
        out.push_back({std::string(f[0]), std::string(f[1]), std::string(f[2]), {}});
    }
    if (out.empty()) error = "no achievements";
    return out;
}

std::vector<AchievementInfo> AchievementStore::LoadCatalogue(const std::string& path,
                                                             std::string& error) {
    auto text = Files::ReadAllText(path, &error, kMaxFileBytes);
    if (!text) return {};
    auto out = ParseCatalogue(*text, error);
    if (out.empty()) error = path + ": " + error;
    return out;
}

std::string AchievementStore::folder() const {
    return cloudDir_ + "/achievements";
}

std::string AchievementStore::OwnFilePath() const {
    return folder() + "/" + id_ + std::string(kSuffix);
}

const AchievementInfo* AchievementStore::Find(const std::string& id) const {
    for (const AchievementInfo& a : catalogue_)
        if (a.id == id) return &a;
    return nullptr;
}

// Accepts a file whole or not at all: one bad line discards the states already read, and the
// reason goes into `why`.
std::optional<AchievementStore::States> AchievementStore::Parse(const std::string& text,
                                                                std::string& why) {
    std::string_view rest(text);
    size_t nl = rest.find('\n');
    if (rest.substr(0, nl) != kHeader) {
        why = "not an achievements file";
        return std::nullopt;
    }
    States states;
    int lineNo = 1;
    // `nl` is the break that ends the previous line, so the header is skipped first. After a final
    // break the remaining line is empty and ends the loop harmlessly.
    while (nl != std::string_view::npos) {
        rest.remove_prefix(nl + 1);
        nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        ++lineNo;
        if (line.empty()) continue;
        auto f = SplitTabs(line);
        AchievementState s;
        int unlocked = 0;
        // The range checks keep progress finite and within 0..100, which Merge and StateOf rely on
        // without checking again. A repeated id also counts as damage.
        if (f.size() != 4 || !IsAchievementId(f[0]) || !ParseNumber(f[1], s.progress) ||
            !std::isfinite(s.progress) || s.progress < 0 || s.progress > 100 ||
            !ParseNumber(f[2], unlocked) || (unlocked != 0 && unlocked != 1) ||
            !ParseNumber(f[3], s.unlockedAtMs) || states.count(f[0])) {
            why = "line " + std::to_string(lineNo) + " is damaged";
            return std::nullopt;
        }
        s.unlocked = unlocked == 1;
        states.emplace(std::string(f[0]), s);
    }
    // Written whole by one atomic rename, so a last line without its end means damage.
    if (!text.empty() && text.back() != '\n') {
        why = "the file is cut short";
        return std::nullopt;
    }
    return states;
}

// Takes the higher progress and the earlier unlock time, so merging the same data again changes
// nothing. For example, 40 percent locked merged with 100 percent unlocked at 5000 gives 100
// percent, unlocked at 5000.
void AchievementStore::Merge(States& into, const States& from) {
    for (const auto& [id, s] : from) {
        AchievementState& t = into[id];
        t.progress = std::max(t.progress, s.progress);
        // A locked entry's time of 0 would win a plain minimum, so the time is compared only if
        // both are unlocked. `t.unlocked` must therefore be updated after this test.
        if (s.unlocked && (!t.unlocked || s.unlockedAtMs < t.unlockedAtMs))
            t.unlockedAtMs = s.unlockedAtMs;
        t.unlocked = t.unlocked || s.unlocked;
    }
}

// Refresh meets the same bad file each time; the key includes the reason, so a file is logged
// again only when its problem changes.
void AchievementStore::ReportOnce(const std::string& key, const std::string& line) {
    if (reported_.insert(key).second) Log::Write(line);
}

void AchievementStore::LoadOwn() {
    if (ownLoaded_) return;
    // Set before reading, so a failed read is not repeated and cannot replace progress gathered in
    // memory since.
    ownLoaded_ = true;
    const std::string path = OwnFilePath();
    if (!Files::Exists(path) && !filecare::IsRegularFile(path)) return;
    std::string error;
    auto bytes = filecare::ReadRegularFile(path, kMaxFileBytes, &error);
    std::string why;
    if (bytes) {
        auto states = Parse(std::string(bytes->begin(), bytes->end()), why);
        if (states) {
            own_ = std::move(*states);
            return;
        }
    } else if (filecare::IsRegularFile(path)) {
        // There but unreadable (permission, I/O): not damaged, so never written over.
        ownProtected_ = true;
        Log::Write("Achievements file " + filecare::FileName(path) + " cannot be read (" + error +
                   "); achievements are kept in memory only this session");
        return;
    } else {
        why = error;  // a FIFO, a link, a folder: not a file of ours
    }
    std::string movedTo, moveError;
    // Once the damaged file is out of the way, own_ stays empty and the next WriteOwn creates a
    // new file at the same path. If the move fails, ownProtected_ blocks writing so that the old
    // content survives.
    if (filecare::MoveAside(path, movedTo, moveError)) {
        brokenPath_ = movedTo;
        Log::Write("Achievements file " + filecare::FileName(path) + " could not be read (" + why +
                   "); kept as " + filecare::FileName(movedTo) + "; the achievements start over");
    } else {
        ownProtected_ = true;
        Log::Write("Achievements file " + filecare::FileName(path) + " could not be read (" + why +
                   ") nor moved aside (" + moveError +
                   "); achievements are kept in memory only this session");
    }
}

void AchievementStore::Refresh() {
    LoadOwn();
    // Rebuilt from nothing each time, so entries from files that have disappeared drop out, unless
    // a Report has already merged them into own_.
    others_.clear();
    const std::string dir = folder();
    for (const std::string& name : Files::List(dir)) {
        if (name.size() <= kSuffix.size() || !name.ends_with(kSuffix)) continue;
        const std::string origin = name.substr(0, name.size() - kSuffix.size());
        // The own file is already held in own_. A name that is not a valid installation id is
        // passed over without a log entry.
        if (origin == id_ || !IsInstallationId(origin)) continue;
        const std::string path = dir + "/" + name;
        if (!filecare::IsRegularFile(path)) continue;
        std::string error;
        auto bytes = filecare::ReadRegularFile(path, kMaxFileBytes, &error);
        std::string why;
        std::optional<States> states;
        if (bytes) states = Parse(std::string(bytes->begin(), bytes->end()), why);
        if (!states) {
            // Another installation's file: not ours to move; its next write mends it.
            ReportOnce(path + why + error,
                       "Achievements file " + name + " skipped (" + (bytes ? why : error) + ")");
            continue;
        }
        Merge(others_, *states);
    }
}

// Applies the rules of Merge to a single id on a local copy. An id found in neither map gives the
// default state: 0 percent and locked.
AchievementState AchievementStore::StateOf(const std::string& id) const {
    AchievementState s;
    auto add = [&](const States& m) {
        auto it = m.find(id);
        if (it == m.end()) return;
        s.progress = std::max(s.progress, it->second.progress);
        if (it->second.unlocked && (!s.unlocked || it->second.unlockedAtMs < s.unlockedAtMs))
            s.unlockedAtMs = it->second.unlockedAtMs;
        s.unlocked = s.unlocked || it->second.unlocked;
    };
    add(own_);
    add(others_);
    return s;
}

int AchievementStore::unlockedCount() const {
    int n = 0;
    // Counts by catalogue entry, so ids that appear only in files are kept there but not counted.
    for (const AchievementInfo& a : catalogue_) n += StateOf(a.id).unlocked ? 1 : 0;
    return n;
}

// Rewrites the complete file from own_, one line per id in the field order Parse expects, such as
// id, 37.5, 0, 0 separated by tabs. Each line ends with a break, which Parse requires of the last
// one.
bool AchievementStore::WriteOwn(std::string& error) {
    if (ownProtected_) {
        error = "the unreadable achievements file is kept as it is";
        return false;
    }
    std::string text(kHeader);
    text += '\n';
    for (const auto& [id, s] : own_) {
        text += id;
        text += '\t';
        text += FormatProgress(s.progress);
        text += s.unlocked ? "\t1\t" : "\t0\t";
        text += std::to_string(s.unlockedAtMs);
        text += '\n';
    }
    // The achievements folder is the game's own: never written through a link in its place.
    if (!Files::CreateDirectories(cloudDir_, &error) ||
        !Files::CreateOwnDirectory(cloudDir_, "achievements", &error))
        return false;
    return Files::WriteAllText(OwnFilePath(), text, &error);
}

AchievementStore::Result AchievementStore::Report(const std::string& id, double progress,
                                                  uint64_t nowMs) {
    Result r;
    LoadOwn();
    if (!Find(id)) {
        r.error = "no achievement " + id.substr(0, 80);
        return r;
    }
    // Checked before the clamp, because std::clamp lets NaN through and would turn infinity into
    // 100, an unlock.
    if (!std::isfinite(progress)) {
        r.error = "progress is not a number";
        return r;
    }
    r.accepted = true;
    progress = std::clamp(progress, 0.0, 100.0);
    // Looks at both maps before anything is raised, so an achievement that the last Refresh found
    // unlocked elsewhere is not announced as new.
    const bool wasUnlocked = StateOf(id).unlocked;
    // The own file carries everything known, so it stands alone if the others go.
    Merge(own_, others_);
    AchievementState& s = own_[id];
    s.progress = std::max(s.progress, progress);
    // An existing unlock keeps its time; only the first report that reaches 100 sets it.
    if (s.progress >= 100 && !s.unlocked) {
        s.unlocked = true;
        s.unlockedAtMs = nowMs;
    }
    r.newlyUnlocked = !wasUnlocked && s.unlocked;
    // A failed write leaves `accepted` true and the progress in own_. The next accepted report
    // tries again with everything, since the whole file is rewritten.
    r.stored = WriteOwn(r.error);
    return r;
}

}  // namespace zem
