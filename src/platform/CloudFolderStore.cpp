#include "platform/CloudFolderStore.h"

#include <charconv>
#include <chrono>
#include <random>

#include <sys/stat.h>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "platform/FileCare.h"

namespace zem {
namespace {

constexpr std::string_view kHeader = "zem-kv 1";
constexpr std::string_view kSuffix = ".kv";
constexpr size_t kMaxFileBytes = 16u << 20;
// No working clock is a year ahead: a stamp beyond that is damage (or mischief) and is skipped,
// so it can neither win over every later write nor push this installation's stamps to the end
// of their range.
constexpr uint64_t kMaxAheadMs = 366ull * 24 * 3600 * 1000;

void Escape(std::string_view in, std::string& out) {
    for (char c : in) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
}

bool Unescape(std::string_view in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        if (++i == in.size()) return false;
        switch (in[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                return false;
        }
    }
    return true;
}

bool IsIdChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
           c == '_';
}

bool IsValidId(std::string_view id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!IsIdChar(c)) return false;
    return true;
}

// Splits "a\tb\tc\td" into exactly four fields.
bool SplitFields(std::string_view line, std::string_view (&f)[4]) {
    for (int i = 0; i < 3; ++i) {
        size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return false;
        f[i] = line.substr(0, tab);
        line.remove_prefix(tab + 1);
    }
    if (line.find('\t') != std::string_view::npos) return false;
    f[3] = line;
    return true;
}

uint64_t WallClockMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace

CloudFolderStore::CloudFolderStore(std::string folder, std::string installationId,
                                   std::string ownParent)
    : folder_(std::move(folder)),
      id_(std::move(installationId)),
      ownParent_(std::move(ownParent)),
      clock_(WallClockMs) {}

bool CloudFolderStore::OwnKeyValueFolder(std::string* error) const {
    std::string dirError;
    bool ok;
    if (!ownParent_.empty() && folder_.starts_with(ownParent_ + "/"))
        ok = Files::CreateOwnDirectory(
            ownParent_, folder_.substr(ownParent_.size() + 1) + "/keyvalue", &dirError);
    else
        ok = Files::CreateDirectories(folder_, &dirError) &&
             Files::CreateOwnDirectory(folder_, "keyvalue", &dirError);
    if (!ok && error) *error = dirError;
    return ok;
}

std::string CloudFolderStore::OwnFilePath() const {
    return folder_ + "/keyvalue/" + id_ + std::string(kSuffix);
}

std::map<std::string, CloudFolderStore::Entry, std::less<>> CloudFolderStore::ReadFile(
    const std::string& path, const std::string& origin, bool* cannotRead) {
    std::map<std::string, Entry, std::less<>> entries;
    std::string error;
    // A FIFO or device would block the reader, a link could lead anywhere: regular files only.
    std::optional<std::string> text;
    if (auto bytes = filecare::ReadRegularFile(path, kMaxFileBytes, &error, cannotRead))
        text.emplace(bytes->begin(), bytes->end());
    auto report = [&](const std::string& why) {
        if (reportedFiles_.insert(path).second)
            Log::Write("Cloud key-value file " + path + " partly ignored: " + why);
    };
    if (!text) {
        report(error);
        return entries;
    }
    std::string_view rest(*text);
    size_t nl = rest.find('\n');
    if (rest.substr(0, nl) != kHeader) {
        report("not a key-value file");
        return entries;
    }
    size_t bad = 0, ahead = 0;
    const uint64_t now = clock_();
    const uint64_t latestStamp = now > UINT64_MAX - kMaxAheadMs ? UINT64_MAX : now + kMaxAheadMs;
    while (nl != std::string_view::npos) {
        rest.remove_prefix(nl + 1);
        nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        if (line.empty()) continue;
        std::string_view f[4];
        Entry e;
        std::string key;
        if (!SplitFields(line, f) || (f[1] != "S" && f[1] != "D") || !Unescape(f[2], key) ||
            key.empty() || !Unescape(f[3], e.value)) {
            ++bad;
            continue;
        }
        auto [p, ec] = std::from_chars(f[0].data(), f[0].data() + f[0].size(), e.stamp);
        if (ec != std::errc() || p != f[0].data() + f[0].size()) {
            ++bad;
            continue;
        }
        if (e.stamp > latestStamp) {
            ++ahead;
            continue;
        }
        e.origin = origin;
        e.removed = f[1] == "D";
        auto it = entries.find(key);
        if (it == entries.end())
            entries.emplace(std::move(key), std::move(e));
        else if (e.NewerThan(it->second))
            it->second = std::move(e);
    }
    if (bad) report(std::to_string(bad) + " unreadable line(s)");
    if (ahead) report(std::to_string(ahead) + " entry(ies) stamped more than a year ahead");
    return entries;
}

void CloudFolderStore::LoadOwn() {
    if (loaded_) return;
    loaded_ = true;
    if (!Files::Exists(OwnFilePath())) return;
    own_ = ReadFile(OwnFilePath(), id_, &ownKept_);
    for (const auto& [k, e] : own_) lastStamp_ = std::max(lastStamp_, e.stamp);
    // Written over, it would keep only this session's keys: the other installations would lose
    // every older one. The session's changes stay in memory (and in the save); the next start
    // reads the file again.
    if (ownKept_)
        Log::Write("Cloud key-value file " + OwnFilePath() +
                   " could not be read and is kept; this session's changes are not mirrored");
}

uint64_t CloudFolderStore::NextStamp() {
    // Never behind anything this installation has written or seen, so a change made after
    // reading another installation's value is newer than it even if the clocks disagree.
    // Stamps read are at most a year ahead, so this never reaches the end of the range.
    lastStamp_ = std::max(clock_(), lastStamp_ == UINT64_MAX ? lastStamp_ : lastStamp_ + 1);
    return lastStamp_;
}

bool CloudFolderStore::WriteOwn(std::string* error) {
    std::string text(kHeader);
    text += '\n';
    for (const auto& [k, e] : own_) {
        text += std::to_string(e.stamp);
        text += e.removed ? "\tD\t" : "\tS\t";
        Escape(k, text);
        text += '\t';
        Escape(e.value, text);
        text += '\n';
    }
    if (ownKept_) {
        if (error) *error = filecare::FileName(OwnFilePath()) + " could not be read and is kept";
        return false;
    }
    if (!OwnKeyValueFolder(error)) return false;
    // Atomic but not flushed to the disk: the file is rewritten whole from memory at every
    // change, and the save file holds the same values, so a lost last write heals itself.
    return Files::WriteAllText(OwnFilePath(), text, error, false);
}

bool CloudFolderStore::Put(std::string_view key, std::string_view value, std::string* error) {
    LoadOwn();
    Entry& e = own_[std::string(key)];
    e = Entry{NextStamp(), id_, false, std::string(value)};
    return WriteOwn(error);
}

bool CloudFolderStore::Remove(std::string_view key, std::string* error) {
    LoadOwn();
    Entry& e = own_[std::string(key)];
    e = Entry{NextStamp(), id_, true, {}};
    return WriteOwn(error);
}

std::vector<std::string> CloudFolderStore::TakeChanges() {
    LoadOwn();
    const std::string dir = folder_ + "/keyvalue";
    // What a link in place of the folder shows is not the cloud's.
    std::string linkError;
    if (Files::Exists(dir) && !OwnKeyValueFolder(&linkError)) {
        if (reportedFiles_.insert(dir).second)
            Log::Write("Cloud key-value folder not read: " + linkError);
        return {};
    }
    for (const std::string& name : Files::List(dir)) {
        if (name.size() <= kSuffix.size() || !name.ends_with(kSuffix)) continue;
        std::string origin = name.substr(0, name.size() - kSuffix.size());
        if (origin == id_ || !IsValidId(origin)) continue;
        const std::string path = dir + "/" + name;
        if (!filecare::IsRegularFile(path)) continue;  // a FIFO, a link, a folder: not a file
        for (auto& [key, e] : ReadFile(path, origin)) {
            lastStamp_ = std::max(lastStamp_, e.stamp);
            auto it = remote_.find(key);
            if (it == remote_.end())
                remote_.emplace(key, std::move(e));
            else if (e.NewerThan(it->second))
                it->second = std::move(e);
        }
    }
    std::vector<std::string> messages;
    for (const auto& [key, e] : remote_) {
        auto own = own_.find(key);
        if (own != own_.end() && !e.NewerThan(own->second)) continue;
        // A removal elsewhere leaves the record as it is; the game merges values only.
        if (e.removed) continue;
        auto mark = std::make_pair(e.stamp, e.origin);
        auto d = delivered_.find(key);
        if (d != delivered_.end() && d->second == mark) continue;
        delivered_[key] = mark;
        messages.push_back(key + ";" + e.value);
    }
    return messages;
}

bool CloudFolderStore::OthersChanged() {
    // Names, sizes, change times and inodes of the other installations' files: cheap to
    // take (no file is opened), and any write by rename or in place changes it.
    std::string signature;
    const std::string dir = folder_ + "/keyvalue";
    for (const std::string& name : Files::List(dir)) {
        if (!name.ends_with(kSuffix) || name == id_ + std::string(kSuffix)) continue;
        struct stat st;
        if (::lstat((dir + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        signature += name;
        signature += ':' + std::to_string(st.st_size) + ':' + std::to_string(st.st_ino) + ':' +
                     std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec) +
                     ':' + std::to_string(st.st_ctim.tv_sec) + '.' +
                     std::to_string(st.st_ctim.tv_nsec) + '\n';
    }
    if (signature == othersSignature_) return false;
    othersSignature_ = std::move(signature);
    return true;
}

std::optional<std::string> CloudFolderStore::Get(std::string_view key) const {
    const Entry* best = nullptr;
    if (auto it = own_.find(key); it != own_.end()) best = &it->second;
    if (auto it = remote_.find(key); it != remote_.end() && (!best || it->second.NewerThan(*best)))
        best = &it->second;
    if (!best || best->removed) return std::nullopt;
    return best->value;
}

std::string CloudFolderStore::InstallationIdFor(const std::string& dataDir) {
    const std::string path = dataDir + "/cloud-installation-id";
    if (auto text = Files::ReadAllText(path, nullptr, 256)) {
        std::string id = *text;
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
        if (IsValidId(id)) return id;
    }
    std::random_device rd;
    std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd() ^ WallClockMs());
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (uint64_t v = gen(), i = 0; i < 16; ++i, v >>= 4) id += hex[v & 15];
    std::string error;
    if (!Files::WriteAllText(path, id + "\n", &error))
        Log::Write("Cloud installation id not stored: " + error);
    return id;
}

}  // namespace zem
