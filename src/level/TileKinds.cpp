/*
 * Keeps the registry of tile kinds and the solver's copyable picture of a level in play. Families
 * register once, on the first lookup; after that a kind is found by token text or, for interned
 * tokens, by number. A solver world stores only what differs from the level file, plus a sorted
 * list of family strings, and can be packed into a byte key and unpacked again. Packing and
 * unpacking must agree field by field, and both rely on the sort orders kept here.
 */
#include "level/TileKinds.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace zem::scenes {

namespace {

struct Registry {
    std::deque<TileKind> kinds;  // a deque: kinds never move once registered
    // Points into `kinds`, as do the containers below, so a kind must not be removed or copied
    // elsewhere.
    std::unordered_map<std::string, const TileKind*> byToken;
    // Indexed by token number; null where no family registered that token.
    std::array<const TileKind*, kMaxTokens> byId{};
    std::vector<const TileKind*> watching, moved;
};

Registry& Reg() {
    static Registry r;
    return r;
}

// RegisterTileFamilies must not call the lookups below: they would enter the same call_once again
// while it is still running. RegisterTileKind goes through Reg() directly for that reason.
void EnsureRegistered() {
    static std::once_flag once;
    std::call_once(once, RegisterTileFamilies);
}

}  // namespace

// ---------------------------------------------------------------- cells

namespace {
// Rows first, then columns: (5, 1) comes before (0, 2).
bool Before(const SolverCells::Change& c, int x, int z) {
    return c.z != z ? c.z < z : c.x < x;
}
}  // namespace

// A change wins over the file, even when its token is null, which is how a removed field reads as
// void.
const std::string* SolverCells::At(int x, int z) const {
    for (const Change& c : changes_) {
        if (c.x == x && c.z == z) return c.token;
        // The list is sorted, so the first change past (x, z) proves there is none for it.
        if (!Before(c, x, z)) break;
    }
    return Original(x, z);
}

// Interning lets the comparison with the file's token below be one of pointers. The insert
// position found here keeps the list sorted, which At() and equality need.
void SolverCells::Set(int x, int z, const std::string* token) {
    const uint16_t id = TokenId(token);
    token = TokenOf(id);  // the interned one, whatever was passed
    auto it = std::find_if(changes_.begin(), changes_.end(),
                           [&](const Change& c) { return !Before(c, x, z); });
    const bool here = it != changes_.end() && it->x == x && it->z == z;
    // Back to what the file has there: no change to keep, so equal boards compare equal.
    if (token == Original(x, z)) {
        if (here) changes_.erase(it);
        return;
    }
    if (here) {
        it->token = token;
        it->id = id;
    } else {
        changes_.insert(it, Change{static_cast<int16_t>(x), static_cast<int16_t>(z), id, token});
    }
}

// File cells that still hold the token come first, then changed cells not yet listed. At() filters
// out file cells whose token has since been replaced.
std::vector<GridPos> SolverCells::Find(std::string_view token) const {
    std::vector<GridPos> out;
    if (level_)
        for (int i : level_->CellsWith(token)) {
            const Cell& c = level_->cells[static_cast<size_t>(i)];
            if (const std::string* t = At(c.x, c.z); t && *t == token) out.push_back({c.x, c.z});
        }
    for (const Change& ch : changes_) {
        if (!ch.token || *ch.token != token) continue;
        const GridPos p{ch.x, ch.z};
        if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    }
    return out;
}

// ---------------------------------------------------------------- family state

std::string& SolverState::operator[](std::string_view family) {
    // Inserts an empty string when the family is missing, so even a read through here changes the
    // key and equality; use find() to look only. The reference lasts until the next insert or
    // erase.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), family,
                               [](const Entry& e, std::string_view f) { return e.first < f; });
    if (it != entries_.end() && it->first == family) return it->second;
    return entries_.insert(it, Entry{std::string(family), {}})->second;
}

SolverState::iterator SolverState::find(std::string_view family) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), family,
                               [](const Entry& e, std::string_view f) { return e.first < f; });
    return it != entries_.end() && it->first == family ? it : entries_.end();
}

SolverState::const_iterator SolverState::find(std::string_view family) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), family,
                               [](const Entry& e, std::string_view f) { return e.first < f; });
    return it != entries_.end() && it->first == family ? it : entries_.end();
}

void SolverState::erase(std::string_view family) {
    if (auto it = find(family); it != entries_.end()) entries_.erase(it);
}

// ---------------------------------------------------------------- keys

namespace {
// Low byte first: 300 is written as 2C 01, and -1 as FF FF.
void Put16(char*& out, int v) {
    const auto u = static_cast<uint16_t>(v);
    out[0] = static_cast<char>(u & 0xFF);
    out[1] = static_cast<char>(u >> 8);
    out += 2;
}
int Get16(std::string_view in, size_t& at) {
    if (at + 2 > in.size()) return 0;
    const auto u = static_cast<uint16_t>(static_cast<uint8_t>(in[at]) |
                                         (static_cast<uint8_t>(in[at + 1]) << 8));
    at += 2;
    // Restores the sign, so FF FF reads as -1. Counts, lengths and token ids are cast back to
    // unsigned by the callers.
    return static_cast<int16_t>(u);
}
void PutText(char*& out, const std::string& s) {
    Put16(out, static_cast<int>(s.size()));
    std::memcpy(out, s.data(), s.size());
    out += s.size();
}
std::string GetText(std::string_view in, size_t& at) {
    const auto n = static_cast<size_t>(static_cast<uint16_t>(Get16(in, at)));
    std::string s(in.substr(std::min(at, in.size()), n));
    at += n;
    return s;
}
}  // namespace

void SolverWorld::KeyInto(std::string& key) const {
    const auto& ch = cells.changes();
    // The exact size, as the writers below check no bounds. One change and a family "portal" with
    // two bytes of state give 6 + 6 + (4 + 6 + 2) = 24. A new field must be added here, below and
    // in Load.
    size_t n = 6 + ch.size() * 6;
    for (const auto& [family, s] : state) n += 4 + family.size() + s.size();
    key.resize(n);
    char* out = key.data();
    Put16(out, x);
    Put16(out, z);
    Put16(out, static_cast<int>(ch.size()));
    for (const SolverCells::Change& c : ch) {
        Put16(out, c.x);
        Put16(out, c.z);
        Put16(out, static_cast<int16_t>(c.id));
    }
    for (const auto& [family, s] : state) {
        PutText(out, family);
        PutText(out, s);
    }
}

std::string SolverWorld::Key() const {
    std::string key;
    KeyInto(key);
    return key;
}

SolverWorld SolverWorld::FromKey(const LevelData& level, std::string_view key) {
    SolverWorld w;
    w.Load(level, key);
    return w;
}

// The key holds only differences, so `lvl` must be the level it was made from.
void SolverWorld::Load(const LevelData& lvl, std::string_view key) {
    SolverWorld& w = *this;
    w.level = &lvl;
    w.steps = 0;
    w.unmodelled.clear();
    w.state = {};
    w.cells.Reset(&lvl);
    size_t at = 0;
    w.x = Get16(key, at);
    w.z = Get16(key, at);
    const int n = static_cast<uint16_t>(Get16(key, at));
    // Bypasses Set(): the key lists its changes already sorted and reduced.
    auto& ch = w.cells.mutableChanges();
    for (int i = 0; i < n; ++i) {
        const int cx = Get16(key, at), cz = Get16(key, at);
        const auto id = static_cast<uint16_t>(Get16(key, at));
        ch.push_back({static_cast<int16_t>(cx), static_cast<int16_t>(cz), id, TokenOf(id)});
    }
    // No count is stored for family state; it simply runs to the end of the key.
    while (at < key.size()) {
        std::string family = GetText(key, at);
        w.state[family] = GetText(key, at);
    }
}

// ---------------------------------------------------------------- registry

void RegisterTileKind(TileKind kind) {
    Registry& r = Reg();
    if (auto it = r.byToken.find(kind.token); it != r.byToken.end()) {
        Log::Write("Tile token '" + kind.token + "' of " + kind.family + " is taken by " +
                   it->second->family + "; the second registration is ignored");
        return;
    }
    kind.interned = InternToken(kind.token);
    r.kinds.push_back(std::move(kind));
    // `kind` has been moved from, so its stored copy is used from here on.
    const TileKind* k = &r.kinds.back();
    r.byToken.emplace(k->token, k);
    if (const uint16_t id = TokenId(k->interned); id != kNoToken) r.byId[id] = k;
    if (k->watch) r.watching.push_back(k);
    if (k->moved) r.moved.push_back(k);
}

const TileKind* FindTileKind(std::string_view token) {
    EnsureRegistered();
    const Registry& r = Reg();
    auto it = r.byToken.find(std::string(token));
    return it == r.byToken.end() ? nullptr : it->second;
}

const TileKind* KindOf(const std::string* token) {
    if (!token) return nullptr;
    EnsureRegistered();
    const uint16_t id = TokenId(token);
    // An interned token that no family registered gives null here too.
    return id == kNoToken ? nullptr : Reg().byId[id];
}

const std::deque<TileKind>& TileKindList() {
    EnsureRegistered();
    return Reg().kinds;
}

const std::vector<const TileKind*>& WatchingKinds() {
    EnsureRegistered();
    return Reg().watching;
}

const std::vector<const TileKind*>& MovedKinds() {
    EnsureRegistered();
    return Reg().moved;
}

}  // namespace zem::scenes
