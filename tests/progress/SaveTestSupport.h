// Shared by the record and save-file tests: a temporary data directory per test, and a small
// byte builder for writing MS-NRBF streams by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/FileFaults.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "platform/NativeCloudStorage.h"
#include "progress/Game.h"
#include "support/ScratchDir.h"

namespace zem::test {

// Isolates each test by pointing process-wide settings at a scratch directory and resetting shared
// state before and after it. A fixture that overrides SetUp or TearDown has to call these, or
// static state carries over between tests. Bytes is separate from that: its appending calls chain,
// and the type-name helpers below supply the long generic names it writes.
class DataDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        scratch = std::make_unique<ScratchDir>("save");
        root = scratch->str();
        Paths::SetDataDir(root + "/data");
        Paths::DataDir();  // created, as a running game has it
        NativeCloudStorage::ResetForTests();
        // Set after the reset, so the reset can't undo it.
        NativeCloudStorage::SetCloudDir(root + "/cloud");
        Game::ResetForTests();
        FileFaults::Clear();
        Files::SetSyncToDisk(false);  // the tests check atomicity, not the disk
        Log::Clear();
    }
    void TearDown() override {
        FileFaults::Clear();
        // The switch is static, so it goes back on for later tests in the same process.
        Files::SetSyncToDisk(true);
        Game::ResetForTests();
        NativeCloudStorage::ResetForTests();
        Paths::SetDataDir("");
        // Destroyed only after the data path has been changed.
        scratch.reset();
        Engine::Reset();
    }
    std::string SavePath() const { return root + "/data/savegame.gd"; }
    std::vector<std::string> BrokenCopies() const {
        std::vector<std::string> out;
        for (const auto& n : Files::List(root + "/data"))
            if (n.starts_with("savegame.gd.broken-")) out.push_back(n);
        return out;
    }
    std::unique_ptr<ScratchDir> scratch;
    std::string root;
};

// Little-endian MS-NRBF pieces.
struct Bytes {
    std::vector<uint8_t> b;
    // Keeps the low eight bits of each int. A chain that starts on a temporary must be copied out
    // before the temporary dies, as returning Bytes by value does.
    Bytes& u8(std::initializer_list<int> v) {
        for (int x : v) b.push_back(static_cast<uint8_t>(x));
        return *this;
    }
    Bytes& i32(int32_t v) {
        // Shifting as unsigned brings in zeros: 1 gives 01 00 00 00 and -1 gives four FF bytes.
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    // Length-prefixed string: 7 bits of the length per byte, low bits first.
    Bytes& lps(std::string_view s) {
        uint32_t n = static_cast<uint32_t>(s.size());
        // The loop body runs at least once, so a zero length still writes one 0 byte. A length of
        // 300 gives AC 02: the low seven bits, 2C, with the continue bit set, then 2.
        do {
            uint8_t x = n & 0x7F;
            n >>= 7;
            b.push_back(static_cast<uint8_t>(n ? x | 0x80 : x));
        } while (n);
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // No length goes in front, unlike lps.
    Bytes& raw(std::string_view s) {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& add(const Bytes& o) {
        b.insert(b.end(), o.b.begin(), o.b.end());
        return *this;
    }
};

inline constexpr std::string_view kMscorlib =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
inline std::string Qualified(std::string_view t) {
    return std::string(t) + ", " + std::string(kMscorlib);
}
// Keys are strings throughout; the inner brackets keep the commas inside a qualified name apart
// from the one between the two arguments.
inline std::string DictType(std::string_view v) {
    return "System.Collections.Generic.Dictionary`2[[" + Qualified("System.String") + "],[" +
           Qualified(v) + "]]";
}
inline std::string PairType(std::string_view v) {
    return "System.Collections.Generic.KeyValuePair`2[[" + Qualified("System.String") + "],[" +
           Qualified(v) + "]]";
}
inline std::string ComparerType() {
    return "System.Collections.Generic.GenericEqualityComparer`1[[" + Qualified("System.String") +
           "]]";
}

}  // namespace zem::test
