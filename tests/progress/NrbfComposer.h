// Writes Game graphs record by record, in layouts a .NET writer (or another serializer) may
// choose, so the reader can be shown layouts our own writer never produces.
#pragma once

#include <cstring>
#include <map>
#include <optional>

#include "SaveTestSupport.h"

namespace zem::test {

// Each function returns one record with whatever it nests, and a test joins them in the order it
// wants. The small records serve as arguments to the larger ones, so a dictionary, key or value
// can be written inline or as a Ref to an id used elsewhere. Nothing checks ids, counts or
// nesting, so the caller has to keep them consistent.
inline Bytes Ref(int id) {
    return Bytes().u8({0x09}).i32(id);
}
inline Bytes Null() {
    return Bytes().u8({0x0A});
}
inline Bytes Str(int id, std::string_view s) {
    return Bytes().u8({0x06}).i32(id).lps(s);
}
// MemberPrimitiveTyped holding a String (18).
inline Bytes InlineStr(std::string_view s) {
    // It carries no id, so no Ref can point at it, unlike Str.
    return Bytes().u8({0x08, 18}).lps(s);
}

// Names and types can be varied, but members must keep five entries in this order of kinds (float,
// three dictionaries, callback), because GameRecord writes a fixed list of five kinds.
struct GameSpec {
    std::string name = "Game";
    std::vector<std::string> members = {"startPlaytimeCurrentLevel", "UserDataInt", "UserDataBool",
                                        "UserDataString", "_cloudCallback"};
    int floatType = 0x0B;
    std::string callbackType = "System.Action";
    std::string intDict = DictType("System.Int32");
    std::string boolDict = DictType("System.Boolean");
    std::string stringDict = DictType("System.String");
};

inline Bytes Header(int root = 1) {
    return Bytes().u8({0x00}).i32(root).i32(-1).i32(1).i32(0);
}
// The id has to match the lib passed to GameRecord.
inline Bytes Library(int id,
                     std::string_view name =
                         "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null") {
    return Bytes().u8({0x0C}).i32(id).lps(name);
}
// The Game class record; `values` are its member values in the record's member order.
inline Bytes GameRecord(int id, int lib, const GameSpec& s, float f, const Bytes& ints,
                        const Bytes& bools, const Bytes& strings, const Bytes& callback = Null()) {
    Bytes b;
    b.u8({0x05}).i32(id).lps(s.name).i32(static_cast<int32_t>(s.members.size()));
    for (const auto& m : s.members) b.lps(m);
    b.u8({0x00, 0x03, 0x03, 0x03, 0x03});
    b.u8({s.floatType}).lps(s.intDict).lps(s.boolDict).lps(s.stringDict).lps(s.callbackType);
    b.i32(lib);
    uint32_t bits;
    // Copies the bit pattern, where a cast would convert the number: 1.0f is written as 00 00 80
    // 3F.
    std::memcpy(&bits, &f, 4);
    b.i32(static_cast<int32_t>(bits));
    b.add(ints).add(bools).add(strings).add(callback);
    return b;
}
inline Bytes Dictionary(int id, std::string_view valueType, const Bytes& comparer, int32_t hashSize,
                        std::optional<Bytes> pairs, std::string comparerType = ComparerType()) {
    Bytes b;
    // Without pairs the KeyValuePairs member is left out entirely, so count, names, kinds, type
    // names and values must all drop it together.
    b.u8({0x04}).i32(id).lps(DictType(valueType)).i32(pairs ? 4 : 3);
    b.lps("Version").lps("Comparer").lps("HashSize");
    if (pairs) b.lps("KeyValuePairs");
    b.u8({0x00, 0x03, 0x00});
    if (pairs) b.u8({0x03});
    b.u8({0x08}).lps(comparerType).u8({0x08});
    if (pairs) b.lps(PairType(valueType) + "[]");
    b.i32(1).add(comparer).i32(hashSize);
    if (pairs) b.add(*pairs);
    return b;
}
inline Bytes Comparer(int id, std::string_view type = ComparerType()) {
    return Bytes().u8({0x04}).i32(id).lps(type).i32(0);
}
// The count is written as given, so elements must hold that many pairs.
inline Bytes PairArray(int id, std::string_view valueType, int count, const Bytes& elements) {
    return Bytes()
        .u8({0x07})
        .i32(id)
        .u8({0x00})
        .i32(1)
        .i32(count)
        .u8({0x03})
        .lps(PairType(valueType))
        .add(elements);
}
// A pair with its class metadata; `value` is the raw (Int32/Boolean) or record (String) value.
inline Bytes PairWithTypes(int id, std::string_view valueType, const Bytes& key,
                           const Bytes& value) {
    Bytes b;
    b.u8({0x04}).i32(id).lps(PairType(valueType)).i32(2).lps("key").lps("value").u8({0x01});
    // A primitive needs a kind byte plus its type code; a string's kind stands alone.
    if (valueType == "System.Int32")
        b.u8({0x00, 0x08});
    else if (valueType == "System.Boolean")
        b.u8({0x00, 0x01});
    else
        b.u8({0x01});
    return b.add(key).add(value);
}
// Here meta is the id of an earlier PairWithTypes record whose names and types apply again, so
// value must have the same form.
inline Bytes PairWithId(int id, int meta, const Bytes& key, const Bytes& value) {
    return Bytes().u8({0x01}).i32(id).i32(meta).add(key).add(value);
}
inline Bytes End() {
    return Bytes().u8({0x0B});
}

}  // namespace zem::test
