// MS-NRBF building blocks shared by the save writer and reader (private to progress/).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace zem::nrbf {

enum Record : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum Primitive : uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

enum BinaryArrayType : uint8_t {
    Single_ = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

// The type names .NET Framework writes for the record's members.
std::string MscorlibQualified(std::string_view typeName);
std::string GenericName(std::string_view base, std::initializer_list<std::string_view> args);
std::string DictionaryName(std::string_view valueType);
std::string KeyValuePairName(std::string_view valueType);
std::string ComparerName();
inline constexpr std::string_view kDelegateType = "System.Action";

// True if `name` is base[[arg1, mscorlib…],[arg2, mscorlib…]]suffix, whatever mscorlib version
// the writer named.
bool MatchesGeneric(std::string_view name, std::string_view base,
                    std::initializer_list<std::string_view> args, std::string_view suffix = {});

// ---- the parsed graph (reader)

struct MemberType {
    BinaryType kind = BinaryType::Object;
    uint8_t primitive = 0;  // Primitive / PrimitiveArray
    std::string className;  // SystemClass / Class
    int32_t libraryId = 0;  // Class
};

struct ClassMeta {
    std::string name;
    std::vector<std::string> memberNames;
    std::vector<MemberType> memberTypes;
    bool system = true;
    int32_t libraryId = 0;
};

struct Value {
    enum class Kind { Null, Primitive, Reference, InlineString } kind = Kind::Null;
    uint8_t primitive = 0;
    uint64_t bits = 0;  // little-endian value of fixed-size primitives
    int32_t reference = 0;
    std::string text;   // InlineString, Decimal, Char
    int64_t count = 1;  // a run of nulls in an array
};

struct ClassObject {
    size_t meta = 0;
    std::vector<Value> values;
};
struct ArrayObject {
    uint8_t arrayType = Single_;
    std::vector<int32_t> lengths;
    std::vector<int32_t> lowerBounds;
    MemberType element;
    int64_t count = 0;
    std::vector<Value> elements;  // null runs are single entries
};
struct StringObject {
    std::string value;
};
using Object = std::variant<ClassObject, ArrayObject, StringObject>;

struct Graph {
    int32_t rootId = 0;
    std::vector<ClassMeta> metas;
    std::unordered_map<int32_t, size_t> metaOfObject;
    std::unordered_map<int32_t, Object> objects;
    std::unordered_map<int32_t, std::string> libraries;
};

// Reads the whole stream into `graph`; false with a reason ("at byte N: …") otherwise.
bool Parse(const uint8_t* data, size_t size, Graph& graph, std::string& error);

}  // namespace zem::nrbf
