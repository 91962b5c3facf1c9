// Writes the record the way .NET Framework's BinaryFormatter lays it out: the Game object,
// then its three dictionaries in member order, the shared string comparer, then the three
// key-value pair arrays, objects numbered in the order they are written. One difference: .NET
// gives the pairs (value types nothing refers to) negative ids; they get positive ones here,
// which the format recommends and every reader, .NET's included, takes alike.
#include <bit>
#include <cstring>

#include "progress/Game.h"
#include "progress/Nrbf.h"
#include "progress/SaveFormat.h"

namespace zem {
namespace {

using namespace nrbf;

// Growing byte buffer with the three encodings the records are built from: single bytes, 32-bit
// integers and length-prefixed strings.
class Out {
  public:
    void U8(uint8_t v) { b_.push_back(v); }
    void I32(int32_t v) {
        // Shifting an unsigned copy puts the low byte first whatever the host's byte order: 5
        // becomes 05 00 00 00 and -1 becomes FF FF FF FF.
        uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) b_.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    void Lps(std::string_view s) {
        uint32_t n = static_cast<uint32_t>(s.size());
        // The length goes out seven bits at a time, lowest first, with the top bit set while more
        // follow: 300 becomes AC 02. Testing at the end gives an empty string its single 0 byte.
        do {
            uint8_t byte = n & 0x7F;
            n >>= 7;
            if (n) byte |= 0x80;
            b_.push_back(byte);
        } while (n);
        b_.insert(b_.end(), s.begin(), s.end());
    }
    std::vector<uint8_t>& bytes() { return b_; }

  private:
    std::vector<uint8_t> b_;
};

enum class Kind { Int, Bool, String };

const char* ValueTypeName(Kind k) {
    switch (k) {
        case Kind::Int:
            return "System.Int32";
        case Kind::Bool:
            return "System.Boolean";
        default:
            return "System.String";
    }
}

// An absent map and an empty one both count 0 here; MapPresent tells them apart.
size_t MapSize(const Game& g, Kind k) {
    switch (k) {
        case Kind::Int:
            return g.UserDataInt ? g.UserDataInt->size() : 0;
        case Kind::Bool:
            return g.UserDataBool ? g.UserDataBool->size() : 0;
        default:
            return g.UserDataString ? g.UserDataString->size() : 0;
    }
}

// Decides between null and an object: a present but empty map still gets a dictionary and a
// zero-length array.
bool MapPresent(const Game& g, Kind k) {
    switch (k) {
        case Kind::Int:
            return g.UserDataInt.has_value();
        case Kind::Bool:
            return g.UserDataBool.has_value();
        default:
            return g.UserDataString.has_value();
    }
}

// Serves one Run only, since the buffer is moved out at the end. It keeps a reference, so the Game
// must outlive it.
class Writer {
  public:
    explicit Writer(const Game& g) : g_(g) {}

    std::vector<uint8_t> Run() {
        // This order must match the three map names in the Game record, because the same index
        // selects the kind, dictId and arrayId.
        static constexpr Kind kinds[] = {Kind::Int, Kind::Bool, Kind::String};
        // Header: root object 1, header id -1, format 1.0.
        o_.U8(SerializedStreamHeader);
        o_.I32(1);
        o_.I32(-1);
        o_.I32(1);
        o_.I32(0);
        o_.U8(BinaryLibrary);
        o_.I32(2);
        o_.Lps(SaveFormat::kGameLibrary);

        // Ids 1 and 2 belong to the Game and its library. With all three maps present, the
        // dictionaries get 3 to 5, the comparer 6, the arrays 7 to 9, and pairs start at 10.
        int32_t next = 3;
        int32_t dictId[3] = {}, arrayId[3] = {}, comparerId = 0;
        // Dictionary ids are fixed before any dictionary is written because the Game record refers
        // ahead to them. 0 stays as the mark of an absent map.
        for (int i = 0; i < 3; ++i)
            if (MapPresent(g_, kinds[i])) dictId[i] = next++;

        o_.U8(ClassWithMembersAndTypes);
        o_.I32(1);
        o_.Lps("Game");
        o_.I32(5);
        for (const char* n : {"startPlaytimeCurrentLevel", "UserDataInt", "UserDataBool",
                              "UserDataString", "_cloudCallback"})
            o_.Lps(n);
        // All five type codes come first, then the extra detail for each in the same order: the
        // primitive's code, then the class names.
        o_.U8(static_cast<uint8_t>(BinaryType::Primitive));
        for (int i = 0; i < 4; ++i) o_.U8(static_cast<uint8_t>(BinaryType::SystemClass));
        o_.U8(Single);
        for (Kind k : kinds) o_.Lps(DictionaryName(ValueTypeName(k)));
        o_.Lps(kDelegateType);
        o_.I32(2);
        // The float's bits are sent unchanged as an integer: 1.0 is 0x3F800000, written 00 00 80
        // 3F.
        o_.I32(static_cast<int32_t>(std::bit_cast<uint32_t>(g_.startPlaytimeCurrentLevel)));
        for (int i = 0; i < 3; ++i) Ref(dictId[i]);
        o_.U8(ObjectNull);

        for (int i = 0; i < 3; ++i) {
            if (!dictId[i]) continue;
            // The first dictionary present claims the comparer's id and later ones reuse it. With
            // no dictionaries it stays 0 and no comparer is written.
            if (!comparerId) comparerId = next++;
            arrayId[i] = next++;
            Dictionary(kinds[i], dictId[i], comparerId, arrayId[i]);
        }
        if (comparerId) {
            o_.U8(SystemClassWithMembersAndTypes);
            o_.I32(comparerId);
            o_.Lps(ComparerName());
            o_.I32(0);
        }
        // Pairs and strings number themselves from next_, so it must take over the count after the
        // last array id and before the first Pairs call.
        next_ = next;
        for (int i = 0; i < 3; ++i)
            if (arrayId[i]) Pairs(kinds[i], arrayId[i]);
        o_.U8(MessageEnd);
        return std::move(o_.bytes());
    }

  private:
    void Ref(int32_t id) {
        if (id) {
            o_.U8(MemberReference);
            o_.I32(id);
        } else {
            o_.U8(ObjectNull);
        }
    }

    // The four values at the end must follow the order of the names and types above them. Both
    // references point to records written later.
    void Dictionary(Kind k, int32_t id, int32_t comparerId, int32_t arrayId) {
        const size_t n = MapSize(g_, k);
        o_.U8(SystemClassWithMembersAndTypes);
        o_.I32(id);
        o_.Lps(DictionaryName(ValueTypeName(k)));
        o_.I32(4);
        for (const char* m : {"Version", "Comparer", "HashSize", "KeyValuePairs"}) o_.Lps(m);
        o_.U8(static_cast<uint8_t>(BinaryType::Primitive));
        o_.U8(static_cast<uint8_t>(BinaryType::SystemClass));
        o_.U8(static_cast<uint8_t>(BinaryType::Primitive));
        o_.U8(static_cast<uint8_t>(BinaryType::SystemClass));
        o_.U8(Int32);
        o_.Lps(ComparerName());
        o_.U8(Int32);
        o_.Lps(KeyValuePairName(ValueTypeName(k)) + "[]");
        // Version counts the dictionary's changes; n insertions into a new one give n.
        o_.I32(static_cast<int32_t>(n));
        Ref(comparerId);
        o_.I32(SaveFormat::HashSizeFor(n));
        Ref(arrayId);
    }

    // Every string takes a new id and is written in full, even when the same text occurred before.
    void String(std::string_view s) {
        o_.U8(BinaryObjectString);
        o_.I32(next_++);
        o_.Lps(s);
    }

    // The first pair carries the full class layout, and later ones name only its id. For an Int
    // map starting at 10, the first pair is 10 and its key 11; the second is 12, pointing back to
    // 10, and its key 13.
    template <class Map, class WriteValue>
    void Elements(const Map& m, Kind k, WriteValue&& writeValue) {
        int32_t metaId = 0;
        for (const auto& [key, value] : m) {
            // Taken before the key is written, so a pair's id precedes those of its strings.
            int32_t id = next_++;
            if (!metaId) {
                metaId = id;
                o_.U8(SystemClassWithMembersAndTypes);
                o_.I32(id);
                o_.Lps(KeyValuePairName(ValueTypeName(k)));
                o_.I32(2);
                o_.Lps("key");
                o_.Lps("value");
                o_.U8(static_cast<uint8_t>(BinaryType::String));
                if (k == Kind::String) {
                    o_.U8(static_cast<uint8_t>(BinaryType::String));
                } else {
                    o_.U8(static_cast<uint8_t>(BinaryType::Primitive));
                    o_.U8(k == Kind::Int ? Int32 : Boolean);
                }
            } else {
                o_.U8(ClassWithId);
                o_.I32(id);
                o_.I32(metaId);
            }
            String(key);
            writeValue(value);
        }
    }

    // Run calls this only for a map that is present, which makes dereferencing the optional below
    // valid. The length written must equal the number of pairs Elements emits; both come from the
    // same map.
    void Pairs(Kind k, int32_t id) {
        o_.U8(BinaryArray);
        o_.I32(id);
        o_.U8(Single_);
        o_.I32(1);
        o_.I32(static_cast<int32_t>(MapSize(g_, k)));
        o_.U8(static_cast<uint8_t>(BinaryType::SystemClass));
        o_.Lps(KeyValuePairName(ValueTypeName(k)));
        switch (k) {
            case Kind::Int:
                Elements(*g_.UserDataInt, k, [&](int32_t v) { o_.I32(v); });
                break;
            case Kind::Bool:
                Elements(*g_.UserDataBool, k, [&](bool v) { o_.U8(v ? 1 : 0); });
                break;
            case Kind::String:
                Elements(*g_.UserDataString, k, [&](const std::string& v) { String(v); });
                break;
        }
    }

    const Game& g_;
    Out o_;
    int32_t next_ = 0;
};

}  // namespace

std::vector<uint8_t> SaveFormat::Serialize(const Game& game) {
    return Writer(game).Run();
}

}  // namespace zem
