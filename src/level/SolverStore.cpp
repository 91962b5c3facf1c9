/*
 * Numbers distinct byte strings from 0 in order of arrival, so the search can keep its own array
 * alongside, indexed by the same number. Insert appends a new key's bytes and hash and enters its
 * number in a probed table. Views from KeyOf point into the shared bytes, so adding another key
 * may invalidate them.
 */
#include "level/SolverStore.h"

#include <cstring>

namespace zem::scenes {

uint64_t SolverStore::Hash(std::string_view key) {
    // Eight bytes at a time, each word mixed in with a multiply; a final mix spreads the bits.
    uint64_t h = 0x9E3779B97F4A7C15ull ^ key.size();
    const char* p = key.data();
    size_t n = key.size();
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ (w * 0xBF58476D1CE4E5B9ull)) * 0x94D049BB133111EBull;
        h ^= h >> 29;
    }
    // The last 0 to 7 bytes, padded with zeros; the length in the starting value sets apart keys
    // that differ only in trailing zero bytes.
    uint64_t w = 0;
    std::memcpy(&w, p, n);
    h = (h ^ (w * 0xBF58476D1CE4E5B9ull)) * 0x94D049BB133111EBull;
    h ^= h >> 32;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

void SolverStore::Grow() {
    // Sizes stay powers of two so that the mask can replace a modulo.
    const size_t cap = table_.empty() ? 1024 : table_.size() * 2;
    table_.assign(cap, kNone);
    const size_t mask = cap - 1;
    for (uint32_t i = 0; i < size(); ++i) {
        size_t slot = hashes_[i] & mask;
        while (table_[slot] != kNone) slot = (slot + 1) & mask;
        table_[slot] = i;
    }
}

uint32_t SolverStore::Find(std::string_view key) const {
    if (table_.empty()) return kNone;
    const uint64_t h = Hash(key);
    const size_t mask = table_.size() - 1;
    for (size_t slot = h & mask;; slot = (slot + 1) & mask) {
        const uint32_t i = table_[slot];
        if (i == kNone) return kNone;
        if (hashes_[i] == h && KeyOf(i) == key) return i;
    }
}

uint32_t SolverStore::Insert(std::string_view key, bool& added) {
    // Keeps at least half the slots empty, so probing ends: the 513th key doubles 1024 slots.
    // Growing later would make the found slot stale.
    if ((size() + 1) * 2 > table_.size()) Grow();
    const uint64_t h = Hash(key);
    const size_t mask = table_.size() - 1;
    size_t slot = h & mask;
    for (;; slot = (slot + 1) & mask) {
        const uint32_t i = table_[slot];
        if (i == kNone) break;
        if (hashes_[i] == h && KeyOf(i) == key) {
            added = false;
            return i;
        }
    }
    const auto n = static_cast<uint32_t>(size());
    bytes_.insert(bytes_.end(), key.begin(), key.end());
    starts_.push_back(bytes_.size());
    hashes_.push_back(h);
    table_[slot] = n;
    added = true;
    return n;
}

}  // namespace zem::scenes
