// The worlds a search has seen, each kept once as its key (SolverWorld::Key) in one block of
// memory and found again through a hash table: a few bytes per world instead of a whole board.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zem::scenes {

class SolverStore {
  public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // The number of `key`, adding it when it is new (`added` tells which).
    uint32_t Insert(std::string_view key, bool& added);
    uint32_t Find(std::string_view key) const;  // kNone when absent
    std::string_view KeyOf(uint32_t i) const {
        return {bytes_.data() + starts_[i], starts_[i + 1] - starts_[i]};
    }
    size_t size() const { return starts_.size() - 1; }
    size_t bytes() const {
        return bytes_.capacity() + starts_.capacity() * sizeof(uint64_t) +
               table_.capacity() * sizeof(uint32_t) + hashes_.capacity() * sizeof(uint64_t);
    }

  private:
    static uint64_t Hash(std::string_view key);
    void Grow();

    std::vector<char> bytes_;
    std::vector<uint64_t> starts_{0};  // key i is bytes_[starts_[i], starts_[i + 1])
    std::vector<uint64_t> hashes_;     // each key's hash: for growing, and to skip most compares
    std::vector<uint32_t> table_;      // open addressing: key numbers, kNone for empty slots
};

}  // namespace zem::scenes
