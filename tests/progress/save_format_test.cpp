/*
 * Tests SaveFormat from two sides. Records built through Game are written by Serialize and must
 * come back equal from Deserialize, which RoundTrip wraps. Streams put together record by record
 * with the NrbfComposer helpers go to the reader alone, through Read, so that it meets layouts and
 * faults that Serialize would not produce. The damage tests at the end cut or alter the bytes of a
 * written Sample. Refusals are checked in the same way throughout: no record comes back, and the
 * error text is not empty or contains an expected phrase.
 */
#include <cmath>

#include "NrbfComposer.h"
#include "progress/SaveFormat.h"

using namespace zem;
using namespace zem::test;

namespace {

// Reads a composed stream and checks on the way that a refusal gives a reason. The text is
// gathered in a local string, so this check also works for callers that pass no errorOut. The
// result is null on refusal, so callers test it before they use it.
std::unique_ptr<Game> Read(const std::vector<uint8_t>& bytes, std::string* errorOut = nullptr) {
    std::string error;
    auto g = SaveFormat::Deserialize(bytes, error);
    if (errorOut) *errorOut = error;
    if (!g) {
        EXPECT_FALSE(error.empty());
    }
    return g;
}

// Writes and reads back in one go. A failed read is reported with EXPECT, because ASSERT returns
// without a value and cannot stand in a function that returns a pointer. The caller therefore
// still needs its own ASSERT_TRUE before it dereferences the result.
std::unique_ptr<Game> RoundTrip(const Game& g) {
    std::string error;
    auto back = SaveFormat::Deserialize(SaveFormat::Serialize(g), error);
    EXPECT_TRUE(back) << error;
    return back;
}

// A record with a bit of everything, for the damage tests.
Game Sample() {
    Game g;
    g.startPlaytimeCurrentLevel = 12.25f;
    g.SetIntegerForKey("pro_ove", 14);
    g.SetIntegerForKey("st_fo_le7", 3);
    // The same key goes into the integer map and the bool map with unrelated values. A reader or
    // writer that mixed up the maps, or treated keys as unique across them, would lose one of the
    // two.
    g.SetIntegerForKey("set_mus", -80);
    g.SetBoolForKey("set_mus", true);
    g.SetBoolForKey("lvl_fin_007", false);
    g.SetStringForKey("pe_de_ga_le_2", "7s12s3");
    g.SetStringForKey("ui_tu_x", "");
    return g;
}

}  // namespace

TEST(SaveFormat, RoundTripKeepsAllThreeMapsAndTheFloat) {
    Game g = Sample();
    // The key and the value hold characters of two, three and four UTF-8 bytes (ü, 名, 🎲), so a
    // length counted in characters instead of bytes would show up here.
    g.SetStringForKey("名前", "Grüße, 🎲");
    // Both ends of the 32-bit range have to survive, so the value may not pass through a narrower
    // or unsigned type on its way.
    g.SetIntegerForKey("min", INT32_MIN);
    g.SetIntegerForKey("max", INT32_MAX);
    auto back = RoundTrip(g);
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == g);
    EXPECT_EQ(back->GetIntegerForKey("set_mus"), -80);
    EXPECT_TRUE(back->GetBoolForKey("set_mus"));
    EXPECT_EQ(back->GetStringForKey("名前"), "Grüße, 🎲");
    // The callback is not part of what a save restores: a record that was read comes back with it
    // unset, and a stream that does set it is refused in a later test.
    EXPECT_FALSE(back->_cloudCallback);
}

TEST(SaveFormat, RoundTripOfSpecialFloatsAndMissingOrEmptyMaps) {
    // The list covers both zeros, a subnormal, a value near the largest float, both infinities and
    // NAN. For NAN the comparison below holds only if Game's equality does not rely on a plain
    // float ==, under which NAN differs from itself. Keep that in mind when changing the operator.
    for (float f : {0.0f, -0.0f, 1e-45f, 3.4e38f, INFINITY, -INFINITY, NAN}) {
        Game g;
        g.startPlaytimeCurrentLevel = f;
        g.UserDataBool.reset();  // a record without this map
        auto back = RoundTrip(g);
        ASSERT_TRUE(back);
        EXPECT_TRUE(*back == g) << f;
        EXPECT_FALSE(back->UserDataBool.has_value());
        EXPECT_TRUE(back->UserDataInt.has_value());
        EXPECT_TRUE(back->UserDataInt->empty());
    }
    // With all three maps missing, the record must still be written and read. HasKey has to cope
    // with absent maps. The comparison with none comes before the getter call, since that call
    // adds a map to back and the two would no longer match.
    Game none;
    none.UserDataInt.reset();
    none.UserDataBool.reset();
    none.UserDataString.reset();
    auto back = RoundTrip(none);
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == none);
    EXPECT_FALSE(back->HasKey("x"));
    EXPECT_EQ(back->GetIntegerForKey("x", 4), 4);  // the getter makes the map
}

TEST(SaveFormat, RoundTripOfSeveralHundredKeys) {
    // Text i is i characters long, so the run crosses 127, the longest length that fits in a
    // one-byte prefix. From 128 on the prefix takes two bytes, and 300 is stored as 0xAC 0x02. The
    // checks after the round trip look at the last and longest of them.
    Game g;
    for (int i = 1; i <= 300; ++i) {
        g.SetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, i), i % 4);
        g.SetBoolForKey(Game::Key000(Game::LEVEL_FINISHED, i), i % 2 == 0);
        g.SetStringForKey(Game::StageKey("pe_de_ga_le", i),
                          std::string(static_cast<size_t>(i), 's'));
    }
    auto back = RoundTrip(g);
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == g);
    EXPECT_EQ(back->UserDataInt->size(), 300u);
    EXPECT_EQ(back->GetStringForKey("pe_de_ga_le_300").size(), 300u);
}

// The expected size is the one a dictionary reaches by growing step by step, not the smallest
// prime that fits. Eight entries overflow 7 buckets; doubling gives 14 and the next prime in
// .NET's list is 17, although 11 would have been enough. Likewise 18 entries go from 17 through 34
// to 37. Most cases sit at a full size or one past it, where an off-by-one would show.
TEST(SaveFormat, HashSizeIsTheBucketCountDotNetGrowsTo) {
    struct Case {
        size_t count;
        int32_t hashSize;
    };
    const Case cases[] = {{0, 3},
                          {1, 3},
                          {3, 3},
                          {4, 7},
                          {7, 7},
                          {8, 17},
                          {17, 17},
                          {18, 37},
                          {37, 37},
                          {38, 89},
                          {90, 197},
                          {198, 431},
                          {432, 919},
                          {920, 1931},
                          {1932, 4049},
                          {5000, 8419},
                          {6000000, 11998949}};
    for (const Case& c : cases) EXPECT_EQ(SaveFormat::HashSizeFor(c.count), c.hashSize) << c.count;
}

// Layouts .NET (or Mono) may write that our writer does not: objects in place instead of
// referenced, strings shared through MemberReference, forward references, typed inline
// strings, a dictionary that never held entries, another mscorlib version.
TEST(SaveFormat, ReaderFollowsTheFormatNotOurWriter) {
    // The streams share a numbering: 1 is the Game record, 3 to 5 its dictionaries, 6 the
    // comparer, 7 to 9 the pair arrays, and the pairs and keys follow. Every case has to carry the
    // float 12.25, set_mus as -80 and an empty string map, because the loop at the end checks
    // these for all of them.
    GameSpec spec;
    struct Case {
        const char* name;
        Bytes stream;
    };
    std::vector<Case> cases;

    // Everything in place: dictionaries inside the Game record, arrays inside them, and the
    // comparer written once and referenced by the other two.
    {
        // Comparer 6 and key string 11 are defined inside this first dictionary, and the two below
        // refer back to them. The second pair takes its member layout from pair 10 instead of
        // repeating it, and its key is an inline string without an id of its own.
        Bytes ints = Dictionary(
            3, "System.Int32", Comparer(6), 3,
            PairArray(
                7, "System.Int32", 2,
                Bytes()
                    .add(PairWithTypes(10, "System.Int32", Str(11, "set_mus"), Bytes().i32(-80)))
                    .add(PairWithId(12, 10, InlineStr("pro_ove"), Bytes().i32(14)))));
        Bytes bools =
            Dictionary(4, "System.Boolean", Ref(6), 3,
                       PairArray(8, "System.Boolean", 1,
                                 PairWithTypes(13, "System.Boolean", Ref(11), Bytes().u8({1}))));
        // A dictionary that never held entries has a HashSize of 0 and no KeyValuePairs member at
        // all. It must read as a map that is present but empty, not as a missing one.
        Bytes strings = Dictionary(5, "System.String", Ref(6), 0, std::nullopt);
        cases.push_back({"in place", Bytes()
                                         .add(Header())
                                         .add(Library(2))
                                         .add(GameRecord(1, 2, spec, 12.25f, ints, bools, strings))
                                         .add(End())});
    }
    // Forward references only: arrays and strings before the dictionaries that use them, the
    // root last, and negative ids for the pairs, as .NET numbers value types.
    {
        // The header names object 1 as the root, yet that record is added last, so the reader can
        // only link objects once it has seen them all. Object references may point forward; the
        // layout of pair -10 may not, so pair -11, which borrows it, comes after it.
        Bytes b;
        b.add(Header(1)).add(Library(20));
        b.add(Str(30, "set_mus")).add(Str(31, "pro_ove"));
        b.add(PairArray(7, "System.Int32", 2,
                        Bytes()
                            .add(PairWithTypes(-10, "System.Int32", Ref(30), Bytes().i32(-80)))
                            .add(PairWithId(-11, -10, Ref(31), Bytes().i32(14)))));
        b.add(PairArray(8, "System.Boolean", 1,
                        PairWithTypes(-12, "System.Boolean", Ref(30), Bytes().u8({1}))));
        b.add(Dictionary(3, "System.Int32", Ref(6), 3, Ref(7)));
        b.add(Dictionary(4, "System.Boolean", Ref(6), 3, Ref(8)));
        b.add(Dictionary(5, "System.String", Ref(6), 3, Ref(9)));
        b.add(PairArray(9, "System.String", 0, Bytes()));
        b.add(Comparer(6));
        b.add(GameRecord(1, 20, spec, 12.25f, Ref(3), Ref(4), Ref(5)));
        b.add(End());
        cases.push_back({"forward references", b});
    }
    // Mono of the 2.0 profile names mscorlib 2.0.0.0; library records may come just before use.
    {
        auto v2 = [](std::string s) {
            for (size_t p; (p = s.find("Version=4.0.0.0")) != std::string::npos;)
                s.replace(p, 15, "Version=2.0.0.0");
            return s;
        };
        GameSpec mono = spec;
        mono.intDict = v2(mono.intDict);
        mono.boolDict = v2(mono.boolDict);
        mono.stringDict = v2(mono.stringDict);
        Bytes b;
        b.add(Header()).add(Library(2));
        b.add(GameRecord(1, 2, mono, 12.25f, Ref(3), Null(), Ref(5)));
        std::string ints = v2(DictType("System.Int32"));
        std::string pair = v2(PairType("System.Int32"));
        // This dictionary is spelled out field by field so that its own type name and those of its
        // members can carry the other version. The four member names come first, then one type
        // code for each in the same order, then the details of those types.
        b.u8({0x04})
            .i32(3)
            .lps(ints)
            .i32(4)
            .lps("Version")
            .lps("Comparer")
            .lps("HashSize")
            .lps("KeyValuePairs");
        b.u8({0x00, 0x03, 0x00, 0x03, 0x08}).lps(v2(ComparerType())).u8({0x08}).lps(pair + "[]");
        // The values follow in the order of the member names: Version 9, the comparer as object 6,
        // a HashSize of 3 and the pairs as array 7. Both references point forward to records added
        // below.
        b.i32(9).add(Ref(6)).i32(3).add(Ref(7));
        b.add(Dictionary(5, "System.String", Ref(6), 3, Ref(8)));
        b.add(Comparer(6, v2(ComparerType())));
        b.u8({0x07}).i32(7).u8({0x00}).i32(1).i32(1).u8({0x03}).lps(pair);
        b.u8({0x04}).i32(10).lps(pair).i32(2).lps("key").lps("value").u8({0x01, 0x00, 0x08});
        b.add(Str(11, "set_mus")).i32(-80);
        b.add(PairArray(8, "System.String", 0, Bytes()));
        b.add(End());
        cases.push_back({"mscorlib 2.0", b});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto g = Read(c.stream.b, &error);
        ASSERT_TRUE(g) << error;
        EXPECT_EQ(g->startPlaytimeCurrentLevel, 12.25f);
        EXPECT_EQ(g->GetIntegerForKey("set_mus"), -80);
        // The mscorlib 2.0 stream holds a single integer pair and a null bool map, so it is
        // checked for the absence of that map instead. The case is picked by its name, and
        // renaming it means changing this line too.
        if (std::string(c.name) != "mscorlib 2.0") {
            EXPECT_EQ(g->GetIntegerForKey("pro_ove"), 14);
            EXPECT_TRUE(g->GetBoolForKey("set_mus"));
        } else {
            EXPECT_FALSE(g->UserDataBool.has_value());
        }
        ASSERT_TRUE(g->UserDataString.has_value());
        EXPECT_TRUE(g->UserDataString->empty());
    }
}

TEST(SaveFormat, NullStringValuesReadAsEmptyText) {
    GameSpec spec;
    Bytes b;
    b.add(Header()).add(Library(2));
    b.add(GameRecord(1, 2, spec, 0, Null(), Null(), Ref(5)));
    b.add(Dictionary(5, "System.String", Ref(6), 3, Ref(8)));
    b.add(Comparer(6));
    b.add(PairArray(8, "System.String", 1,
                    PairWithTypes(10, "System.String", Str(11, "pe_de_ga_le_1"), Null())));
    b.add(End());
    auto g = Read(b.b);
    ASSERT_TRUE(g);
    // The key has to survive although its value was null, since at() throws when the key is
    // missing. The map holds plain strings and has no way to keep null apart from empty.
    EXPECT_EQ(g->UserDataString->at("pe_de_ga_le_1"), "");
}

// Well-formed streams that are not a Game record, and malformed ones: each refused with a
// reason that names the problem.
TEST(SaveFormat, AnythingButTheGameGraphIsRefusedWithAReason) {
    // Composes a record with one integer pair, k = 1, in which a case changes a single thing: the
    // class description, the callback or the records before the end. The tail goes in ahead of the
    // end record, so an extra object there is well placed in the stream but nothing refers to it.
    auto standard = [](GameSpec spec, Bytes callback = Null(), Bytes tail = Bytes()) {
        Bytes b;
        b.add(Header())
            .add(Library(2))
            .add(GameRecord(1, 2, spec, 0, Ref(3), Null(), Null(), callback));
        b.add(Dictionary(3, "System.Int32", Ref(6), 3, Ref(7))).add(Comparer(6));
        b.add(PairArray(7, "System.Int32", 1,
                        PairWithTypes(10, "System.Int32", Str(11, "k"), Bytes().i32(1))));
        b.add(tail).add(End());
        return b;
    };
    // Keeps the record and its integer dictionary fixed and varies the pair array alone. The count
    // is passed apart from the elements, so the two can disagree, and valueType changes the
    // array's declared type while the dictionary still expects integers.
    auto withPairs = [](Bytes elements, int count, std::string_view valueType = "System.Int32") {
        GameSpec spec;
        Bytes b;
        b.add(Header()).add(Library(2)).add(GameRecord(1, 2, spec, 0, Ref(3), Null(), Null()));
        b.add(Dictionary(3, "System.Int32", Ref(6), 3, Ref(7))).add(Comparer(6));
        b.add(PairArray(7, valueType, count, elements)).add(End());
        return b;
    };
    GameSpec otherClass;
    otherClass.name = "Player";
    GameSpec renamed;
    renamed.members[1] = "UserDataInts";
    GameSpec doubled;
    // Giving a second member this name also removes the name that stood there. The expected reason
    // is "twice", so the reader has to notice the repeated name before it looks for a missing one.
    doubled.members[2] = "UserDataInt";
    GameSpec doubleFloat;
    doubleFloat.floatType = 0x06;  // Double: the value would then be 8 bytes
    GameSpec wrongDict;
    wrongDict.intDict = DictType("System.Int64");

    struct Case {
        const char* name;
        Bytes stream;
        const char* reason;
    };
    const Case cases[] = {
        {"another class", standard(otherClass), "not a Game"},
        {"renamed member", standard(renamed), "no member UserDataInt"},
        {"member twice", standard(doubled), "twice"},
        {"float of another type", standard(doubleFloat), ""},
        {"dictionary of another type", standard(wrongDict), "declared as"},
        {"callback set", standard(GameSpec(), Ref(11)), "_cloudCallback is not empty"},
        {"object outside the record",
         standard(GameSpec(), Null(),
                  Bytes().u8({0x04}).i32(40).lps("System.Diagnostics.Process").i32(0)),
         "not part of the record"},
        {"reference to nothing",
         [] {
             // Nothing in this stream has the id 99. A forward reference is legal while reading,
             // so this can only be found out when the end is reached.
             GameSpec s;
             Bytes b;
             b.add(Header())
                 .add(Library(2))
                 .add(GameRecord(1, 2, s, 0, Ref(99), Null(), Null()))
                 .add(End());
             return b;
         }(),
         "not in the file"},
        {"key twice",
         withPairs(Bytes()
                       .add(PairWithTypes(10, "System.Int32", Str(11, "k"), Bytes().i32(1)))
                       .add(PairWithId(12, 10, Ref(11), Bytes().i32(2))),
                   2),
         "twice"},
        {"null key", withPairs(PairWithTypes(10, "System.Int32", Null(), Bytes().i32(1)), 1),
         "null key"},
        {"null pair", withPairs(Bytes().u8({0x0D, 1}), 1), "empty pair"},
        {"pair used twice",
         withPairs(Bytes()
                       .add(PairWithTypes(10, "System.Int32", Str(11, "k"), Bytes().i32(1)))
                       .add(Ref(10)),
                   2),
         "used twice"},
        {"pairs of another type",
         withPairs(PairWithTypes(10, "System.Boolean", Str(11, "k"), Bytes().u8({1})), 1,
                   "System.Boolean"),
         "not an array of key-value pairs"},
        {"boolean not 0 or 1",
         [] {
             GameSpec s;
             Bytes b;
             b.add(Header()).add(Library(2)).add(GameRecord(1, 2, s, 0, Null(), Ref(4), Null()));
             b.add(Dictionary(4, "System.Boolean", Ref(6), 3, Ref(8))).add(Comparer(6));
             b.add(PairArray(8, "System.Boolean", 1,
                             PairWithTypes(10, "System.Boolean", Str(11, "b"), Bytes().u8({2}))));
             return b.add(End());
         }(),
         "not 0 or 1"},
        {"other comparer",
         [] {
             // The dictionary's declared comparer type and object 6 agree with each other, and
             // there are no pairs, so the only thing left to refuse is the comparer class itself.
             GameSpec s;
             Bytes b;
             b.add(Header()).add(Library(2)).add(GameRecord(1, 2, s, 0, Ref(3), Null(), Null()));
             b.add(
                 Dictionary(3, "System.Int32", Ref(6), 0, std::nullopt, "System.OrdinalComparer"));
             b.add(Bytes().u8({0x04}).i32(6).lps("System.OrdinalComparer").i32(0));
             return b.add(End());
         }(),
         "comparer"},
        {"buckets but no pairs",
         [] {
             // Leaving out KeyValuePairs is accepted above with a HashSize of 0. With 7 buckets
             // claimed, the same gap means that entries are missing, and reading it as an empty
             // map would silently drop them.
             GameSpec s;
             Bytes b;
             b.add(Header()).add(Library(2)).add(GameRecord(1, 2, s, 0, Ref(3), Null(), Null()));
             b.add(Dictionary(3, "System.Int32", Ref(6), 7, std::nullopt)).add(Comparer(6));
             return b.add(End());
         }(),
         "no KeyValuePairs"},
        {"untyped class record",
         Bytes().add(Header()).u8({0x02}).i32(1).lps("Game").i32(0).add(End()),
         "without member types"},
        {"remoting call", Bytes().add(Header()).u8({21}), "remoting"},
        {"unknown record", Bytes().add(Header()).u8({0x63}), "unexpected record type 99"},
        {"no header", Bytes().u8({0x0B}), "header"},
        {"format 2.0", Bytes().u8({0x00}).i32(1).i32(-1).i32(2).i32(0).add(End()), "version"},
        {"data after the end", standard(GameSpec()).add(Bytes().u8({0x00})), "after the end"},
        {"null run outside an array",
         [] {
             // A run of three nulls could seem to fill all three map members at once. Runs count
             // array elements only, so in the place of a member it is an error.
             GameSpec s;
             Bytes b;
             b.add(Header())
                 .add(Library(2))
                 .add(GameRecord(1, 2, s, 0, Bytes().u8({0x0D, 3}), Null(), Null()));
             return b.add(End());
         }(),
         "null run outside an array"},
        {"more nulls than elements", withPairs(Bytes().u8({0x0E}).i32(5), 1), "more nulls"},
        {"invalid UTF-8",
         withPairs(PairWithTypes(10, "System.Int32", Bytes().u8({0x06}).i32(11).u8({2, 0xC3, 0x28}),
                                 Bytes().i32(1)),
                   1),
         "UTF-8"},
        {"unknown library",
         Bytes()
             .add(Header())
             .add(GameRecord(1, 7, GameSpec(), 0, Null(), Null(), Null()))
             .add(End()),
         "unknown library"},
        {"metadata not seen", Bytes().add(Header()).u8({0x01}).i32(1).i32(50).add(End()),
         "not seen before"},
        {"id used twice", Bytes().add(Header()).add(Str(5, "a")).add(Str(5, "b")).add(End()),
         "used twice"},
        {"root is a string", Bytes().add(Header(5)).add(Str(5, "Game")).add(End()),
         "not an object"},
        {"empty file", Bytes(), "empty"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto g = Read(c.stream.b, &error);
        EXPECT_FALSE(g) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

// Declared lengths and counts far beyond the file: refused before anything that size is made.
TEST(SaveFormat, HugeDeclaredSizesAreRefusedCheaply) {
    // A valid header and library come first, so the refusal has to come from the declared size
    // that follows.
    auto prefix = [] { return Bytes().add(Header()).add(Library(2)); };
    struct Case {
        const char* name;
        Bytes stream;
        const char* reason;
    };
    // String lengths carry seven bits per byte, so FF FF FF FF 07 is 2^31-1, and a sixth byte is
    // already too many. The rank case multiplies 2^31-1, 2^31-1 and 2: in 32 bits that wraps round
    // to 2, which would look like a harmless little array, so the product needs wider arithmetic
    // or a check at each step.
    const Case cases[] = {
        {"string of 2 GiB", prefix().u8({0x06}).i32(5).u8({0xFF, 0xFF, 0xFF, 0xFF, 0x07}),
         "end of file"},
        {"string length of six bytes",
         prefix().u8({0x06}).i32(5).u8({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}), "out of range"},
        {"2^31-1 members", prefix().u8({0x05}).i32(1).lps("Game").i32(INT32_MAX), "member count"},
        {"negative members", prefix().u8({0x05}).i32(1).lps("Game").i32(-5), "member count"},
        {"array of 2^31-1 ints", prefix().u8({0x0F}).i32(5).i32(INT32_MAX).u8({0x08}),
         "longer than the file"},
        {"negative array", prefix().u8({0x10}).i32(5).i32(-1), "negative"},
        {"rank product overflow",
         prefix().u8({0x07}).i32(5).u8({0x02}).i32(3).i32(INT32_MAX).i32(INT32_MAX).i32(2),
         "too large"},
        {"object array of 2^31-1", prefix().u8({0x10}).i32(5).i32(INT32_MAX).u8({0x0A}),
         "end of file"},
        {"null run of 2^31-1", prefix().u8({0x10}).i32(5).i32(3).u8({0x0E}).i32(INT32_MAX),
         "more nulls"},
        {"nesting bomb",
         [] {
             // Each array takes nine bytes and announces one element, which is the next array. The
             // innermost one has none, so the depth limit must strike before the reader gets to
             // the end of the data, and before its nesting uses up the call stack.
             Bytes b = Bytes().add(Header()).add(Library(2));
             // An object array inside an object array, far deeper than any record needs.
             for (int i = 0; i < 5000; ++i) b.u8({0x10}).i32(i + 10).i32(1);
             return b;
         }(),
         "nested too deeply"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Read(c.stream.b, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    // One byte over the limit, and the content is no valid stream either. The expected reason is
    // the size, so that check has to come before any parsing.
    std::vector<uint8_t> tooBig(SaveFormat::kMaxFileBytes + 1, 0);
    std::string error;
    EXPECT_FALSE(SaveFormat::Deserialize(tooBig, error));
    EXPECT_NE(error.find("larger than"), std::string::npos);
}

TEST(SaveFormat, EveryTruncationIsRefused) {
    const std::vector<uint8_t> full = SaveFormat::Serialize(Sample());
    // Runs from the empty file to a cut of just the last byte. That last cut loses no game data,
    // only the close of the stream, and must still be refused. ASSERT stops at the first accepted
    // cut instead of reporting each one after it.
    for (size_t n = 0; n < full.size(); ++n) {
        std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(n));
        std::string error;
        ASSERT_FALSE(SaveFormat::Deserialize(cut, error)) << "cut at " << n;
        ASSERT_FALSE(error.empty());
    }
}

// A changed byte is either refused, or reads as some well-formed record (a changed letter of a
// key, a changed value). Nothing in between: what is accepted writes and reads back the same.
TEST(SaveFormat, SingleByteCorruptionsAreRefusedOrReadConsistently) {
    const Game sample = Sample();
    const std::vector<uint8_t> full = SaveFormat::Serialize(sample);
    size_t refused = 0, accepted = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        // None of the masks is zero, so the byte does change each time. 0x01 gives a near
        // neighbour, such as 15 for 14; 0x80 turns an ASCII letter into a byte that is invalid
        // UTF-8 among other ASCII; 0xFF flips every bit.
        for (uint8_t x : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
            std::vector<uint8_t> bad = full;
            bad[i] ^= x;
            std::string error;
            auto g = SaveFormat::Deserialize(bad, error);
            if (!g) {
                ++refused;
                ASSERT_FALSE(error.empty());
                continue;
            }
            ++accepted;
            auto again = RoundTrip(*g);
            ASSERT_TRUE(again);
            ASSERT_TRUE(*again == *g) << "byte " << i;
        }
    }
    // Structure dominates the file: nearly all damage must be caught.
    EXPECT_GT(refused, 10 * accepted);
}
