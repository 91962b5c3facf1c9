// The save file format: one `Game` record in MS-NRBF, the binary object-graph format of the
// .NET serializer, laid out as .NET Framework writes it (see NrbfWriter.cpp), so files move
// between this game and a .NET build of it in both directions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zem {

class Game;

class SaveFormat {
  public:
    static std::vector<uint8_t> Serialize(const Game& game);
    // The record held in `bytes`, or nullptr with the reason in `error`. Accepts exactly the
    // graph of one Game record in any layout the format allows, and nothing else.
    static std::unique_ptr<Game> Deserialize(std::span<const uint8_t> bytes, std::string& error);

    // The bucket count .NET's Dictionary has after `count` insertions into a new dictionary
    // (3 for an empty one that has held entries), written as "HashSize".
    static int32_t HashSizeFor(size_t count);

    static constexpr std::string_view kGameLibrary =
        "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    static constexpr std::string_view kMscorlib =
        "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
    // Larger files are refused unread (a record of a few hundred keys takes about 20 KiB); the
    // reader never holds more than a small multiple of the file in memory.
    static constexpr size_t kMaxFileBytes = 4u << 20;
};

}  // namespace zem
