/*
 * Int preferences live in a sorted map and are mirrored to a text file with one key=value line
 * each. The accessors and Save() go through Loaded(), which parses the file when its path differs
 * from the one last loaded, so no open call is needed. Changes stay in the map until Save()
 * rewrites the whole file from it. A file that exists but cannot be read sets keepFile, and Save()
 * then refuses to write until Reload() or a new path clears it.
 */
#include "engine/io/PlayerPrefs.h"

#include <charconv>
#include <map>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"

namespace zem {
namespace {

constexpr size_t kMaxFileBytes = 1 << 20;

struct PrefsState {
    std::string loadedFrom;  // empty: not loaded
    // The transparent std::less<> lets find() take a string_view without building a std::string.
    std::map<std::string, int, std::less<>> values;
    // The file is there but could not be read (permission, an I/O error): it still holds the
    // player's settings, so this session keeps its changes in memory and never writes over it.
    bool keepFile = false;
};
PrefsState& State() {
    static PrefsState s;
    return s;
}

// Keys are free text; the characters that carry the line structure are escaped.
std::string EscapeKey(std::string_view key) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // unsigned char keeps bytes from 0x80 up positive, so c >> 4 stays within 0-15. '=' is 0x3D
    // and becomes %3D.
    for (unsigned char c : key) {
        if (c == '%' || c == '=' || c == '\n' || c == '\r') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Reverses EscapeKey; false when a '%' is not followed by two hex digits, and out then holds just
// the part decoded so far.
bool UnescapeKey(std::string_view in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        // Both digits must lie inside the key: in "a%3" i is 1 and the size 3, so 3 >= 3 rejects
        // it.
        if (i + 2 >= in.size()) return false;
        unsigned v = 0;
        auto [p, ec] = std::from_chars(in.data() + i + 1, in.data() + i + 3, v, 16);
        // from_chars may stop after one digit, as in "%3x", without an error, so the end pointer
        // is checked too.
        if (ec != std::errc() || p != in.data() + i + 3) return false;
        out += static_cast<char>(v);
        i += 2;
    }
    return true;
}

PrefsState& Loaded() {
    PrefsState& s = State();
    std::string path = PlayerPrefs::FilePath();
    if (s.loadedFrom == path) return s;
    // Set before the read, so a missing or unreadable file counts as loaded and is not tried again
    // on each access.
    s.loadedFrom = path;
    s.values.clear();
    s.keepFile = false;
    if (!Files::Exists(path)) return s;
    std::string error;
    Files::ReadFailure failure = Files::ReadFailure::None;
    auto text = Files::ReadAllText(path, &error, kMaxFileBytes, &failure);
    if (!text) {
        s.keepFile = failure == Files::ReadFailure::CannotRead;
        Log::Write("Preferences not read: " + error +
                   (s.keepFile ? " (kept as it is; changes last for this session)" : ""));
        return s;
    }
    size_t bad = 0;
    size_t pos = 0;
    while (pos < text->size()) {
        size_t end = text->find('\n', pos);
        if (end == std::string::npos) end = text->size();
        std::string_view line(text->data() + pos, end - pos);
        pos = end + 1;
        if (line.empty() || line[0] == '#') continue;
        // EscapeKey leaves no '=' in a key, so a saved line has just one; a hand-written a=b=3
        // gives the key a=b.
        size_t eq = line.rfind('=');
        std::string key;
        int value = 0;
        if (eq == std::string_view::npos || !UnescapeKey(line.substr(0, eq), key)) {
            ++bad;
            continue;
        }
        std::string_view num = line.substr(eq + 1);
        auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), value);
        // The rest of the line must be one int: "12x" stops early and 99999999999 is out of range.
        if (ec != std::errc() || p != num.data() + num.size()) {
            ++bad;
            continue;
        }
        // A key that occurs twice keeps its last value.
        s.values[key] = value;
    }
    if (bad) Log::Write("Preferences: " + std::to_string(bad) + " unreadable line(s) skipped");
    return s;
}

}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    auto& v = Loaded().values;
    auto it = v.find(key);
    return it == v.end() ? defaultValue : it->second;
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    auto& v = Loaded().values;
    auto it = v.find(key);
    if (it == v.end())
        v.emplace(std::string(key), value);
    else
        it->second = value;
}

bool PlayerPrefs::HasKey(std::string_view key) {
    auto& v = Loaded().values;
    return v.find(key) != v.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    auto& v = Loaded().values;
    if (auto it = v.find(key); it != v.end()) v.erase(it);
}

void PlayerPrefs::DeleteAll() {
    // Loading first marks the path as loaded; otherwise the next access would read the old values
    // back.
    Loaded().values.clear();
}

bool PlayerPrefs::Save() {
    // Loading here keeps a Save() without any earlier access from replacing the file with an empty
    // one.
    PrefsState& s = Loaded();
    if (s.keepFile) {
        Log::Write("Preferences not saved: " + s.loadedFrom + " could not be read and is kept");
        return false;
    }
    std::string text = "# zem preferences\n";
    for (const auto& [k, v] : s.values) text += EscapeKey(k) + "=" + std::to_string(v) + "\n";
    std::string error;
    if (Files::WriteAllText(s.loadedFrom, text, &error)) return true;
    Log::Write("Preferences not saved: " + error);
    return false;
}

std::string PlayerPrefs::FilePath() {
    return Paths::DataDir() + "/prefs.txt";
}

void PlayerPrefs::Reload() {
    // The empty path never equals FilePath(), which makes the next Loaded() parse again.
    State().loadedFrom.clear();
    State().values.clear();
    State().keepFile = false;
}

}  // namespace zem
