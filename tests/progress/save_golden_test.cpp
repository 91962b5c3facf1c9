// The byte layout of a small record, written out by hand from the MS-NRBF record layouts, as
// .NET Framework's BinaryFormatter writes a Game object with three string-keyed dictionaries
// (except that .NET numbers the key-value pairs negatively; our writer numbers them positively).
#include "SaveTestSupport.h"
#include "progress/SaveFormat.h"

using namespace zem;
using namespace zem::test;

namespace {

// The type names, spelled out. Lengths: mscorlib's display name is 75 characters;
// "System.Collections.Generic.Dictionary`2" 39 + "[[" 2 + "System.String, " 15 + 75 + "],[" 3
// + "System.Int32, " 14 + 75 + "]]" 2 = 225; Boolean adds 2 (227), String 1 (226).
const std::string kLib = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
const std::string kDictInt =
    "System.Collections.Generic.Dictionary`2[[System.String, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089],[System.Int32, mscorlib, "
    "Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
const std::string kDictBool =
    "System.Collections.Generic.Dictionary`2[[System.String, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089],[System.Boolean, mscorlib, "
    "Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
const std::string kDictString =
    "System.Collections.Generic.Dictionary`2[[System.String, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089],[System.String, mscorlib, "
    "Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
// "System.Collections.Generic.GenericEqualityComparer`1" 52 + "[[" + 15 + 75 + "]]" = 146.
const std::string kComparer =
    "System.Collections.Generic.GenericEqualityComparer`1[[System.String, mscorlib, "
    "Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
// "System.Collections.Generic.KeyValuePair`2" is two longer than Dictionary`2: 227, 229, 228.
const std::string kPairInt =
    "System.Collections.Generic.KeyValuePair`2[[System.String, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089],[System.Int32, mscorlib, "
    "Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
const std::string kPairBool =
    "System.Collections.Generic.KeyValuePair`2[[System.String, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089],[System.Boolean, mscorlib, "
    "Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
const std::string kPairString =
    "System.Collections.Generic.KeyValuePair`2[[System.String, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089],[System.String, mscorlib, "
    "Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]";

// Little-endian int32.
Bytes& I(Bytes& b, int32_t v) {
    return b.i32(v);
}

}  // namespace

TEST(SaveGolden, HandDerivedBytesOfASmallRecord) {
    ASSERT_EQ(kLib.size(), 70u);
    ASSERT_EQ(kDictInt.size(), 225u);
    ASSERT_EQ(kDictBool.size(), 227u);
    ASSERT_EQ(kDictString.size(), 226u);
    ASSERT_EQ(kComparer.size(), 146u);
    ASSERT_EQ(kPairInt.size(), 227u);
    ASSERT_EQ(kPairBool.size(), 229u);
    ASSERT_EQ(kPairString.size(), 228u);

    Game g;
    g.startPlaytimeCurrentLevel = 1.5f;
    g.SetIntegerForKey("k", 5);
    g.SetIntegerForKey("a", -1);
    g.SetBoolForKey("b", true);
    g.SetStringForKey("s", "\xC3\xA9");  // é

    Bytes e;
    // SerializedStreamHeader (0): RootId 1, HeaderId -1, MajorVersion 1, MinorVersion 0.
    e.u8({0x00, 0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0, 0x00, 0, 0, 0});
    // BinaryLibrary (12): LibraryId 2, name of 70 (0x46) bytes.
    e.u8({0x0C, 0x02, 0, 0, 0, 0x46}).raw(kLib);
    // ClassWithMembersAndTypes (5): ObjectId 1, "Game", 5 members.
    e.u8({0x05, 0x01, 0, 0, 0, 0x04}).raw("Game").u8({0x05, 0, 0, 0});
    e.u8({0x19}).raw("startPlaytimeCurrentLevel");  // 25
    e.u8({0x0B}).raw("UserDataInt");                // 11
    e.u8({0x0C}).raw("UserDataBool");               // 12
    e.u8({0x0E}).raw("UserDataString");             // 14
    e.u8({0x0E}).raw("_cloudCallback");             // 14
    // BinaryTypeEnums: Primitive, then four SystemClass.
    e.u8({0x00, 0x03, 0x03, 0x03, 0x03});
    // Additional infos: Single (11); the class names (225 = E1 01, 227 = E3 01, 226 = E2 01,
    // 13); then LibraryId 2.
    e.u8({0x0B});
    e.u8({0xE1, 0x01}).raw(kDictInt);
    e.u8({0xE3, 0x01}).raw(kDictBool);
    e.u8({0xE2, 0x01}).raw(kDictString);
    e.u8({0x0D}).raw("System.Action");
    e.u8({0x02, 0, 0, 0});
    // Values: 1.5f = 0x3FC00000; MemberReference (9) to 3, 4, 5; ObjectNull (10).
    e.u8({0x00, 0x00, 0xC0, 0x3F});
    e.u8({0x09, 0x03, 0, 0, 0, 0x09, 0x04, 0, 0, 0, 0x09, 0x05, 0, 0, 0, 0x0A});

    // Each dictionary, SystemClassWithMembersAndTypes (4), members Version (7 chars),
    // Comparer (8), HashSize (8), KeyValuePairs (13); types Primitive, SystemClass, Primitive,
    // SystemClass; infos Int32 (8), the comparer (146 = 92 01), Int32, the pair array (name +
    // "[]": 229 = E5 01, 231 = E7 01, 230 = E6 01). Values: Version = count, MemberReference to
    // the comparer (6, shared), HashSize 3, MemberReference to its array (7, 8, 9).
    struct Dict {
        int id;
        const std::string& name;
        const std::string& pair;
        std::initializer_list<int> arrayLen;
        int count;
        int array;
    };
    const Dict dicts[] = {{3, kDictInt, kPairInt, {0xE5, 0x01}, 2, 7},
                          {4, kDictBool, kPairBool, {0xE7, 0x01}, 1, 8},
                          {5, kDictString, kPairString, {0xE6, 0x01}, 1, 9}};
    for (const Dict& d : dicts) {
        e.u8({0x04});
        I(e, d.id);
        e.u8({d.name.size() == 225 ? 0xE1 : d.name.size() == 227 ? 0xE3 : 0xE2, 0x01}).raw(d.name);
        e.u8({0x04, 0, 0, 0});
        e.u8({0x07}).raw("Version").u8({0x08}).raw("Comparer").u8({0x08}).raw("HashSize");
        e.u8({0x0D}).raw("KeyValuePairs");
        e.u8({0x00, 0x03, 0x00, 0x03});
        e.u8({0x08, 0x92, 0x01}).raw(kComparer).u8({0x08}).u8(d.arrayLen).raw(d.pair + "[]");
        I(e, d.count);
        e.u8({0x09, 0x06, 0, 0, 0});
        I(e, 3);
        e.u8({0x09});
        I(e, d.array);
    }
    // The comparer: SystemClassWithMembersAndTypes, ObjectId 6, no members.
    e.u8({0x04, 0x06, 0, 0, 0, 0x92, 0x01}).raw(kComparer).u8({0, 0, 0, 0});

    // BinaryArray (7): ObjectId, BinaryArrayType Single (0), Rank 1, Length, element type
    // SystemClass (3) with the pair's name. The first pair is a SystemClassWithMembersAndTypes
    // with members "key" (String, 1) and "value"; later pairs are ClassWithId (1) records
    // naming the first pair's id as metadata. Keys are BinaryObjectString (6) records.
    e.u8({0x07, 0x07, 0, 0, 0, 0x00, 0x01, 0, 0, 0, 0x02, 0, 0, 0, 0x03, 0xE3, 0x01}).raw(kPairInt);
    e.u8({0x04, 0x0A, 0, 0, 0, 0xE3, 0x01}).raw(kPairInt).u8({0x02, 0, 0, 0});
    e.u8({0x03}).raw("key").u8({0x05}).raw("value").u8({0x01, 0x00, 0x08});
    e.u8({0x06, 0x0B, 0, 0, 0, 0x01}).raw("a").u8({0xFF, 0xFF, 0xFF, 0xFF});  // "a" -> -1
    e.u8({0x01, 0x0C, 0, 0, 0, 0x0A, 0, 0, 0});                      // ClassWithId 12 -> 10
    e.u8({0x06, 0x0D, 0, 0, 0, 0x01}).raw("k").u8({0x05, 0, 0, 0});  // "k" -> 5

    e.u8({0x07, 0x08, 0, 0, 0, 0x00, 0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x03, 0xE5, 0x01})
        .raw(kPairBool);
    e.u8({0x04, 0x0E, 0, 0, 0, 0xE5, 0x01}).raw(kPairBool).u8({0x02, 0, 0, 0});
    e.u8({0x03}).raw("key").u8({0x05}).raw("value").u8({0x01, 0x00, 0x01});  // Boolean (1)
    e.u8({0x06, 0x0F, 0, 0, 0, 0x01}).raw("b").u8({0x01});                   // "b" -> true

    e.u8({0x07, 0x09, 0, 0, 0, 0x00, 0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x03, 0xE4, 0x01})
        .raw(kPairString);
    e.u8({0x04, 0x10, 0, 0, 0, 0xE4, 0x01}).raw(kPairString).u8({0x02, 0, 0, 0});
    e.u8({0x03}).raw("key").u8({0x05}).raw("value").u8({0x01, 0x01});  // both String (1)
    e.u8({0x06, 0x11, 0, 0, 0, 0x01}).raw("s");
    e.u8({0x06, 0x12, 0, 0, 0, 0x02, 0xC3, 0xA9});  // UTF-8, length in bytes
    // MessageEnd (11).
    e.u8({0x0B});

    std::vector<uint8_t> written = SaveFormat::Serialize(g);
    ASSERT_EQ(written.size(), e.b.size());
    for (size_t i = 0; i < written.size(); ++i)
        ASSERT_EQ(written[i], e.b[i]) << "first difference at byte " << i;

    std::string error;
    auto back = SaveFormat::Deserialize(e.b, error);
    ASSERT_TRUE(back) << error;
    EXPECT_TRUE(*back == g);
}
