/*
 * Keeps one copy of a saved game per installation side by side in a folder, and picks, checks and
 * writes these copies. Open decodes the copies of a name and returns the metadata of the best one;
 * Read and Commit go by the source and isOpen it sets, so a caller opens first. Read loads the
 * chosen copy again, while Commit writes under this installation's id, whichever copy was opened.
 * Encode and Decode must change together, since Decode expects the exact field order that Encode
 * writes.
 */
#include "platform/CloudSavedGames.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "platform/FileCare.h"

namespace zem {
namespace {

constexpr std::string_view kHeader = "zem-savedgame 1";
constexpr std::string_view kSuffix = ".save";
constexpr size_t kMaxHeaderBytes = 4096;

// Table-driven CRC-32, low bit first; the table is built once, on the first call. Encode and
// Decode both rely on it, so changing it would make existing copies fail as damaged. Empty data
// gives 0, because the start value and the final XOR cancel out.
uint32_t Crc32(std::span<const uint8_t> data) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (uint8_t b : data) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Leaves out '.' and '/': names become parts of a path, so they cannot lead out of the folder, and
// the dots in "slot1.pc2.save" mark where the name and the installation end.
bool IsNameChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
           c == '_';
}

template <class T>
bool ParseNumber(std::string_view s, T& out, int base = 10) {
    // The whole field must be a number: from_chars stops at the first character it can't use, so
    // "12x" parses as 12 but fails the end check below. Values out of range for T fail through ec.
    if (s.empty()) return false;
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>)
        r = std::from_chars(s.data(), s.data() + s.size(), out);
    else
        r = std::from_chars(s.data(), s.data() + s.size(), out, base);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// A description is shown text on one header line.
std::string OneLine(std::string_view s) {
    // At 512 bytes the description leaves the header well below kMaxHeaderBytes. A line break kept
    // here would start a bogus field, and two in a row would end the header early.
    std::string out(s.substr(0, 512));
    for (char& c : out)
        if (c == '\n' || c == '\r' || c == '\t' || c == '\0') c = ' ';
    return out;
}

}  // namespace

CloudSavedGames::CloudSavedGames(std::string cloudDir, std::string installationId)
    : cloudDir_(std::move(cloudDir)), id_(std::move(installationId)) {}

bool CloudSavedGames::IsValidName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!IsNameChar(c)) return false;
    return true;
}

std::string CloudSavedGames::folder() const {
    return cloudDir_ + "/savedgames";
}

std::string CloudSavedGames::CopyPath(const std::string& name,
                                      const std::string& installation) const {
    return folder() + "/" + name + "." + installation + std::string(kSuffix);
}

std::vector<uint8_t> CloudSavedGames::Encode(const SavedGameMetadata& meta,
                                             std::span<const uint8_t> data) {
    char played[32];
    // to_chars without a precision writes the shortest text that reads back as the same value,
    // whatever the locale. Should it fail, the field stays empty and Decode refuses the copy.
    auto [end, ec] = std::to_chars(played, played + sizeof played, meta.totalTimePlayed);
    char crc[16];
    // Padded to eight digits, as Decode insists on that length: 0x1a2b becomes "00001a2b".
    std::snprintf(crc, sizeof crc, "%08x", Crc32(data));
    std::string head(kHeader);
    head += "\nname " + meta.name;
    head += "\nplayed " + std::string(played, ec == std::errc() ? end : played);
    head += "\ndescription " + OneLine(meta.description);
    head += "\nmodified " + std::to_string(meta.lastModifiedMs);
    head += "\nsize " + std::to_string(data.size());
    head += "\ncrc32 " + std::string(crc) + "\n\n";
    std::vector<uint8_t> out(head.begin(), head.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

bool CloudSavedGames::Decode(std::span<const uint8_t> file, SavedGameMetadata& meta,
                             std::vector<uint8_t>& data, std::string& why) {
    // The end of the header is looked for in the first kMaxHeaderBytes only, so a blank line
    // further on in the data is never taken for it.
    std::string_view text(reinterpret_cast<const char*>(file.data()),
                          std::min(file.size(), kMaxHeaderBytes));
    size_t headEnd = text.find("\n\n");
    if (!text.starts_with(std::string(kHeader) + "\n") || headEnd == std::string_view::npos) {
        why = "not a saved game";
        return false;
    }
    // The length takes in the first newline of the blank line, so the last field ends in '\n' like
    // the others. With the 15-character kHeader and headEnd at 100, this is 85 characters from 16
    // up to and including 100.
    std::string_view rest = text.substr(kHeader.size() + 1, headEnd - kHeader.size());
    std::string_view fields[6];
    const char* names[6] = {"name ", "played ", "description ", "modified ", "size ", "crc32 "};
    for (int i = 0; i < 6; ++i) {
        size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        if (!line.starts_with(names[i]) || nl == std::string_view::npos) {
            why = "its header is damaged";
            return false;
        }
        fields[i] = line.substr(std::string_view(names[i]).size());
        rest.remove_prefix(nl + 1);
    }
    SavedGameMetadata m;
    m.name = std::string(fields[0]);
    m.description = std::string(fields[2]);
    size_t size = 0;
    uint32_t crc = 0;
    // from_chars accepts "nan" and "inf", hence the isfinite test; a NaN would also upset the
    // comparisons in Open.
    if (!IsValidName(m.name) || !ParseNumber(fields[1], m.totalTimePlayed) ||
        !std::isfinite(m.totalTimePlayed) || m.totalTimePlayed < 0 ||
        !ParseNumber(fields[3], m.lastModifiedMs) || !ParseNumber(fields[4], size) ||
        fields[5].size() != 8 || !ParseNumber(fields[5], crc, 16)) {
        why = "its header is damaged";
        return false;
    }
    const size_t dataStart = headEnd + 2;
    // The subtraction can't wrap, because the blank line was found inside the file and dataStart
    // is at most its size.
    if (size > kMaxDataBytes || file.size() - dataStart != size) {
        why = "it is cut short or too long";
        return false;
    }
    std::span<const uint8_t> body = file.subspan(dataStart);
    if (Crc32(body) != crc) {
        why = "its data is damaged";
        return false;
    }
    // The results are set only after every check has passed, so a failed Decode leaves the
    // caller's meta and data as they were.
    meta = std::move(m);
    data.assign(body.begin(), body.end());
    return true;
}

std::optional<SavedGameMetadata> CloudSavedGames::Open(const std::string& name,
                                                       ConflictResolutionStrategy strategy,
                                                       std::string& error) {
    if (!IsValidName(name)) {
        error = "not a saved-game name";
        return std::nullopt;
    }
    std::optional<SavedGameMetadata> best;
    const std::string prefix = name + ".";
    for (const std::string& file : Files::List(folder())) {
        if (!file.starts_with(prefix) || !file.ends_with(kSuffix)) continue;
        const std::string origin =
            file.substr(prefix.size(), file.size() - prefix.size() - kSuffix.size());
        if (!IsValidName(origin)) continue;
        const std::string path = folder() + "/" + file;
        if (!filecare::IsRegularFile(path)) continue;
        std::string why;
        SavedGameMetadata m;
        std::vector<uint8_t> data;
        auto bytes = filecare::ReadRegularFile(path, kMaxDataBytes + kMaxHeaderBytes, &why);
        // The name in the header must match too: a copy renamed by hand from another saved game
        // decodes well but is not this one.
        if (!bytes || !Decode(*bytes, m, data, why) || m.name != name) {
            if (why.empty()) why = "it holds another saved game";
            std::string movedTo, moveError;
            // Only our own copy is moved, and only if its bytes could be read, so a passing read
            // error doesn't displace it. Moving it keeps the next Commit from writing over it. If
            // the move fails, the branch below logs the copy as skipped, once for each path and
            // reason.
            if (bytes && origin == id_ && filecare::MoveAside(path, movedTo, moveError)) {
                Log::Write("Cloud saved game " + file + " is damaged (" + why + "); kept as " +
                           filecare::FileName(movedTo));
            } else if (reported_.insert(path + why).second) {
                Log::Write("Cloud saved game " + file + " skipped (" + why + ")");
            }
            continue;
        }
        // The origin comes from the file name, as the header doesn't hold it; Read builds the path
        // from it again.
        m.source = origin;
        m.isOpen = true;
        // Say copy A has played 50 and modified 200, copy B played 80 and modified 100:
        // UseLongestPlaytime picks B, any other strategy A. The comparison of sources settles full
        // ties, so the choice doesn't depend on the order in which the folder is listed.
        auto better = [&](const SavedGameMetadata& a, const SavedGameMetadata& b) {
            if (strategy == ConflictResolutionStrategy::UseLongestPlaytime &&
                a.totalTimePlayed != b.totalTimePlayed)
                return a.totalTimePlayed > b.totalTimePlayed;
            if (a.lastModifiedMs != b.lastModifiedMs) return a.lastModifiedMs > b.lastModifiedMs;
            return a.source > b.source;
        };
        if (!best || better(m, *best)) best = std::move(m);
    }
    if (best) return best;
    // The empty source marks a game without a copy, for which Read succeeds with no data.
    SavedGameMetadata fresh;
    fresh.name = name;
    fresh.isOpen = true;
    return fresh;
}

bool CloudSavedGames::Read(const SavedGameMetadata& game, std::vector<uint8_t>& data,
                           std::string& error) {
    data.clear();
    if (!game.isOpen || !IsValidName(game.name)) {
        error = "the saved game is not open";
        return false;
    }
    if (game.source.empty()) return true;  // a new saved game holds nothing yet
    // The metadata comes from the caller and its source goes into a path, so it is held to the
    // same rule as a name.
    if (!IsValidName(game.source)) {
        error = "not a saved-game copy";
        return false;
    }
    const std::string path = CopyPath(game.name, game.source);
    auto bytes = filecare::ReadRegularFile(path, kMaxDataBytes + kMaxHeaderBytes, &error);
    if (!bytes) return false;
    SavedGameMetadata m;
    if (!Decode(*bytes, m, data, error) || m.name != game.name) {
        if (error.empty()) error = "it holds another saved game";
        data.clear();
        return false;
    }
    return true;
}

std::optional<SavedGameMetadata> CloudSavedGames::Commit(const SavedGameMetadata& game,
                                                         const SavedGameMetadataUpdate& update,
                                                         std::span<const uint8_t> data,
                                                         uint64_t nowMs, std::string& error) {
    if (!game.isOpen || !IsValidName(game.name)) {
        error = "the saved game is not open";
        return std::nullopt;
    }
    if (data.size() > kMaxDataBytes) {
        error = "the data takes " + std::to_string(data.size()) + " bytes, more than " +
                std::to_string(kMaxDataBytes);
        return std::nullopt;
    }
    SavedGameMetadata m = game;
    // An unusable played time is ignored and the opened one kept, since Decode would refuse a copy
    // with a negative or non-finite value.
    if (update.playedTime && std::isfinite(*update.playedTime) && *update.playedTime >= 0)
        m.totalTimePlayed = *update.playedTime;
    // Encode cleans the description as well; doing it here makes the returned metadata match what
    // is written.
    if (update.description) m.description = OneLine(*update.description);
    m.lastModifiedMs = nowMs;
    // From here on the game refers to our copy, even if it was opened from another installation's,
    // so a Read with the returned metadata finds the data just written.
    m.source = id_;
    // The saved games folder is the game's own: never written through a link in its place.
    if (!Files::CreateDirectories(cloudDir_, &error) ||
        !Files::CreateOwnDirectory(cloudDir_, "savedgames", &error))
        return std::nullopt;
    if (!Files::WriteAllBytes(CopyPath(m.name, id_), Encode(m, data), &error)) return std::nullopt;
    return m;
}

}  // namespace zem
