// Saves in the same format as other runtimes write them for a Dictionary<string, T>, built record
// by record from the MS-NRBF record layouts:
//   SystemClassWithMembersAndTypes (4): ObjectId, Name, MemberCount, MemberNames,
//     BinaryTypeEnums, AdditionalInfos (a class name for SystemClass, 3; a name and a
//     LibraryId for Class, 4);
//   ClassWithMembersAndTypes (5): the same, then the class's LibraryId.
// What differs between the runtimes is how the dictionary names its comparer:
//   .NET Framework   declares and writes GenericEqualityComparer`1[System.String]
//   Mono             declares IEqualityComparer`1[System.String], writes the generic one
//   .NET Core 2.0    NonRandomizedStringEqualityComparer of System.Private.CoreLib (a Class
//                    record with its library), with no members; later versions may carry the
//                    comparer they wrap
//   old Mono (2.0)   InternalStringComparer, every name with mscorlib 2.0.0.0, and a pair
//                    array even for an empty dictionary (HashSize 10)
// and whether a dictionary never written to has a KeyValuePairs member at all.
#include "NrbfComposer.h"
#include "progress/SaveFormat.h"

using namespace zem;
using namespace zem::test;

namespace {

const std::string kCoreLib =
    "System.Private.CoreLib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=7cec85d7bea7798e";
const std::string kNonRandomized = "System.Collections.Generic.NonRandomizedStringEqualityComparer";
const std::string kInternal = "System.Collections.Generic.InternalStringComparer";
std::string EqualityInterface() {
    return "System.Collections.Generic.IEqualityComparer`1[[" + Qualified("System.String") + "]]";
}
std::string V2(std::string s) {
    for (size_t p; (p = s.find("Version=4.0.0.0")) != std::string::npos;)
        s.replace(p, 15, "Version=2.0.0.0");
    return s;
}

// How the dictionary's Comparer member is declared: a system class, or a class of a library.
struct Declared {
    std::string name;
    int library = 0;  // 0: SystemClass (3); else Class (4) of that library
};

// A dictionary record (4) with the comparer declared as given; `pairs` absent: no
// KeyValuePairs member.
Bytes Dict(int id, std::string_view valueType, const Declared& comparer, const Bytes& comparerValue,
           int32_t hashSize, std::optional<Bytes> pairs, bool v2 = false) {
    auto name = [v2](std::string s) { return v2 ? V2(std::move(s)) : s; };
    Bytes b;
    b.u8({0x04}).i32(id).lps(name(DictType(valueType))).i32(pairs ? 4 : 3);
    b.lps("Version").lps("Comparer").lps("HashSize");
    if (pairs) b.lps("KeyValuePairs");
    b.u8({0x00, comparer.library ? 0x04 : 0x03, 0x00});
    if (pairs) b.u8({0x03});
    b.u8({0x08}).lps(name(comparer.name));
    if (comparer.library) b.i32(comparer.library);
    b.u8({0x08});
    if (pairs) b.lps(name(PairType(valueType)) + "[]");
    b.i32(1).add(comparerValue).i32(hashSize);
    if (pairs) b.add(*pairs);
    return b;
}

// A comparer object with no members: a system class record, or a class record of a library.
Bytes ComparerRecord(int id, const std::string& type, int library = 0) {
    Bytes b;
    b.u8({library ? 0x05 : 0x04}).i32(id).lps(type).i32(0);
    if (library) b.i32(library);
    return b;
}

// The record every fixture holds: pro_ove 14 and set_mus -80 (ints), lvl_unl_001 true (bools)
// and an empty string map.
struct Fixture {
    const char* runtime;
    Bytes stream;
};

std::vector<Fixture> Fixtures() {
    GameSpec spec;
    std::vector<Fixture> out;
    auto ints = [](bool v2 = false) {
        auto n = [v2](std::string s) { return v2 ? V2(std::move(s)) : s; };
        Bytes pairs;
        pairs.u8({0x07}).i32(7).u8({0x00}).i32(1).i32(2).u8({0x03}).lps(
            n(PairType("System.Int32")));
        pairs.u8({0x04}).i32(10).lps(n(PairType("System.Int32"))).i32(2).lps("key").lps("value");
        pairs.u8({0x01, 0x00, 0x08}).add(Str(11, "pro_ove")).i32(14);
        pairs.add(PairWithId(12, 10, Str(13, "set_mus"), Bytes().i32(-80)));
        return pairs;
    };
    auto bools = [](bool v2 = false) {
        auto n = [v2](std::string s) { return v2 ? V2(std::move(s)) : s; };
        Bytes pairs;
        pairs.u8({0x07}).i32(8).u8({0x00}).i32(1).i32(1).u8({0x03}).lps(
            n(PairType("System.Boolean")));
        pairs.u8({0x04}).i32(14).lps(n(PairType("System.Boolean"))).i32(2).lps("key").lps("value");
        pairs.u8({0x01, 0x00, 0x01}).add(Str(15, "lvl_unl_001")).u8({0x01});
        return pairs;
    };

    // Mono: the interface declared, the generic comparer written; the string map never
    // written to has no pairs.
    {
        const Declared d{EqualityInterface()};
        Bytes b;
        b.add(Header()).add(Library(2)).add(GameRecord(1, 2, spec, 12.25f, Ref(3), Ref(4), Ref(5)));
        b.add(Dict(3, "System.Int32", d, Ref(6), 3, ints()));
        b.add(Dict(4, "System.Boolean", d, Ref(6), 3, bools()));
        b.add(Dict(5, "System.String", d, Ref(6), 0, std::nullopt));
        b.add(ComparerRecord(6, ComparerType()));
        out.push_back({"Mono", b.add(End())});
    }
    // .NET Core 2.0: its own comparer class, from its own library, with no members.
    {
        const Declared d{kNonRandomized, 20};
        Bytes b;
        b.add(Header()).add(Library(2)).add(GameRecord(1, 2, spec, 12.25f, Ref(3), Ref(4), Ref(5)));
        b.add(Library(20, kCoreLib));
        b.add(Dict(3, "System.Int32", d, ComparerRecord(6, kNonRandomized, 20), 3, ints()));
        b.add(Dict(4, "System.Boolean", d, Ref(6), 3, bools()));
        b.add(Dict(5, "System.String", d, Ref(6), 0, std::nullopt));
        out.push_back({".NET Core", b.add(End())});
    }
    // The same comparer carrying members of its own: a flag and the comparer it wraps.
    {
        const Declared d{EqualityInterface()};
        Bytes b;
        b.add(Header()).add(Library(2)).add(GameRecord(1, 2, spec, 12.25f, Ref(3), Ref(4), Ref(5)));
        b.add(Library(20, kCoreLib));
        Bytes comparer;
        comparer.u8({0x05})
            .i32(6)
            .lps(kNonRandomized)
            .i32(2)
            .lps("_underlyingComparer")
            .lps("_randomized");
        comparer.u8({0x03, 0x00}).lps(ComparerType()).u8({0x01}).i32(20);
        comparer.add(Ref(9)).u8({0x00});
        b.add(Dict(3, "System.Int32", d, comparer, 3, ints()));
        b.add(Dict(4, "System.Boolean", d, Ref(6), 3, bools()));
        b.add(Dict(5, "System.String", d, Ref(6), 0, std::nullopt));
        b.add(ComparerRecord(9, ComparerType()));
        out.push_back({".NET Core, comparer with members", b.add(End())});
    }
    // Old Mono: mscorlib 2.0.0.0 names, its internal comparer, pairs even when empty.
    {
        GameSpec mono = spec;
        mono.intDict = V2(mono.intDict);
        mono.boolDict = V2(mono.boolDict);
        mono.stringDict = V2(mono.stringDict);
        const Declared d{kInternal};
        Bytes b;
        b.add(Header()).add(Library(2)).add(GameRecord(1, 2, mono, 12.25f, Ref(3), Ref(4), Ref(5)));
        b.add(Dict(3, "System.Int32", d, ComparerRecord(6, kInternal), 10, ints(true), true));
        b.add(Dict(4, "System.Boolean", d, Ref(6), 10, bools(true), true));
        Bytes empty;
        empty.u8({0x07}).i32(16).u8({0x00}).i32(1).i32(0).u8({0x03}).lps(
            V2(PairType("System.String")));
        b.add(Dict(5, "System.String", d, Ref(6), 10, empty, true));
        out.push_back({"old Mono", b.add(End())});
    }
    return out;
}

}  // namespace

TEST(SaveRuntimes, SavesWrittenByEachRuntimeAreRead) {
    for (const Fixture& f : Fixtures()) {
        SCOPED_TRACE(f.runtime);
        std::string error;
        auto g = SaveFormat::Deserialize(f.stream.b, error);
        ASSERT_TRUE(g) << error;
        EXPECT_EQ(g->startPlaytimeCurrentLevel, 12.25f);
        EXPECT_EQ(*g->UserDataInt, (Game::IntMap{{"pro_ove", 14}, {"set_mus", -80}}));
        EXPECT_EQ(*g->UserDataBool, (Game::BoolMap{{"lvl_unl_001", true}}));
        ASSERT_TRUE(g->UserDataString.has_value());
        EXPECT_TRUE(g->UserDataString->empty());
        // Written back in our own layout, it reads the same.
        auto again = SaveFormat::Deserialize(SaveFormat::Serialize(*g), error);
        ASSERT_TRUE(again) << error;
        EXPECT_TRUE(*again == *g);
    }
}

// Whatever the runtime, a dictionary keyed otherwise than by the default string comparer, or a
// comparer that holds anything but plain values and default comparers, is not a record.
TEST(SaveRuntimes, OtherComparersAreStillRefused) {
    GameSpec spec;
    auto withComparer = [&](const Declared& d, const Bytes& comparer, const Bytes& extra = {}) {
        Bytes b;
        b.add(Header()).add(Library(2)).add(GameRecord(1, 2, spec, 0, Ref(3), Null(), Null()));
        b.add(Library(20, kCoreLib));
        b.add(Dict(3, "System.Int32", d, comparer, 0, std::nullopt)).add(extra);
        return b.add(End());
    };
    const std::string intInterface =
        "System.Collections.Generic.IEqualityComparer`1[[" + Qualified("System.Int32") + "]]";
    Bytes holdsAString;
    holdsAString.u8({0x04}).i32(6).lps(ComparerType()).i32(1).lps("culture").u8({0x01});
    holdsAString.add(Str(7, "tr-TR"));
    Bytes wrapsAnother;
    wrapsAnother.u8({0x05}).i32(6).lps(kNonRandomized).i32(1).lps("_underlyingComparer");
    wrapsAnother.u8({0x03}).lps("System.OrdinalComparer").i32(20).add(Ref(9));
    struct Case {
        const char* name;
        Bytes stream;
    };
    const Case cases[] = {
        {"case-insensitive comparer",
         withComparer({"System.OrdinalComparer"}, ComparerRecord(6, "System.OrdinalComparer"))},
        {"interface of another key type",
         withComparer({intInterface}, ComparerRecord(6, ComparerType()))},
        {"the interface as the object",
         withComparer({EqualityInterface()}, ComparerRecord(6, EqualityInterface()))},
        {"default name from a foreign library",
         withComparer({kNonRandomized, 2}, ComparerRecord(6, kNonRandomized, 2))},
        {"comparer holding a string", withComparer({EqualityInterface()}, holdsAString)},
        {"comparer wrapping another kind",
         withComparer({EqualityInterface()}, wrapsAnother,
                      ComparerRecord(9, "System.OrdinalComparer"))},
        {"no comparer", withComparer({EqualityInterface()}, Null())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(SaveFormat::Deserialize(c.stream.b, error));
        EXPECT_NE(error.find("comparer"), std::string::npos) << error;
    }
}
