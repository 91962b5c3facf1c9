#include "level/TileKinds.h"

#include <mutex>

namespace zem::scenes {

namespace {

std::vector<TileKind>& Kinds() {
    static std::vector<TileKind> kinds;
    return kinds;
}

void EnsureRegistered() {
    static std::once_flag once;
    std::call_once(once, RegisterTileFamilies);
}

}  // namespace

std::string SolverWorld::Key() const {
    std::string key = std::to_string(x) + "," + std::to_string(z) + "|";
    for (const auto& [pos, token] : cells)
        key += std::to_string(pos.first) + "," + std::to_string(pos.second) + "=" + token + ";";
    key += "|";
    for (const auto& [family, s] : state) key += family + ":" + s + ";";
    return key;
}

void RegisterTileKind(TileKind kind) {
    for (const TileKind& k : Kinds())
        if (k.token == kind.token) {
            Log::Write("Tile token '" + kind.token + "' of " + kind.family + " is taken by " +
                       k.family + "; the second registration is ignored");
            return;
        }
    Kinds().push_back(std::move(kind));
}

const TileKind* FindTileKind(std::string_view token) {
    EnsureRegistered();
    for (const TileKind& k : Kinds())
        if (k.token == token) return &k;
    return nullptr;
}

const std::vector<TileKind>& TileKindList() {
    EnsureRegistered();
    return Kinds();
}

}  // namespace zem::scenes
