/*
 * Pins down how a "key;value" message changes the record. The form of the value, and for free text
 * the key, decides which of the three typed maps it goes to, and the returned verdict tells
 * whether it was taken and whether a flush should follow. The first test runs a table of messages
 * in order against one Game and checks both the verdict and the maps after each; the second sends
 * several messages to the same key to show how a later one treats an earlier value.
 */
#include <gtest/gtest.h>

#include "progress/Game.h"
#include "services/CloudMessage.h"

using namespace zem;

TEST(CloudMessage, MergeRules) {
    struct Case {
        // Split at the first semicolon only: "pe_de_ga_le_3;1s2;3" stores 1s2;3, while "m9;5;6"
        // fails because 5;6 is not an integer.
        const char* message;
        // Free text gives Stored; an accepted integer or boolean gives StoredAndFlush, even True
        // under a pe_de_ga_le_ key. An empty value is Ignored under such a key but Malformed under
        // m4.
        CloudMerge result;
        const char* key;
        const char* expected;  // the record's value afterwards: "int:3", "bool:1", "str:x", "none"
    };
    // The rows share one Game, so those for st_fo_le3 build on each other: from the preset 3, a 2
    // is turned down, an equal 3 is still stored and flushed, and +4 raises it to 4. The other
    // keys are used once. Integers must fit 32 bits, so 2147483648, one above the largest, is
    // malformed.
    const Case cases[] = {
        {"st_fo_le3;2", CloudMerge::Kept, "st_fo_le3", "int:3"},
        {"st_fo_le3;3", CloudMerge::StoredAndFlush, "st_fo_le3", "int:3"},
        {"st_fo_le3;+4", CloudMerge::StoredAndFlush, "st_fo_le3", "int:4"},
        {"new_int;7", CloudMerge::StoredAndFlush, "new_int", "int:7"},
        {"new_low;-3", CloudMerge::Kept, "new_low", "int:0"},  // missing counts as 0, and is stored
        {"lvl_fin_005;True", CloudMerge::StoredAndFlush, "lvl_fin_005", "bool:1"},
        {"lvl_fin_006;False", CloudMerge::StoredAndFlush, "lvl_fin_006", "bool:0"},
        {"pe_de_ga_le_2;", CloudMerge::Ignored, "pe_de_ga_le_2", "none"},
        {"pe_de_ga_le_2;7s12s3", CloudMerge::Stored, "pe_de_ga_le_2", "str:7s12s3"},
        {"pe_de_ga_le_3;1s2;3", CloudMerge::Stored, "pe_de_ga_le_3", "str:1s2;3"},
        {"pe_de_ga_le_4;True", CloudMerge::StoredAndFlush, "pe_de_ga_le_4", "bool:1"},
        {"st_fo_le9;(null)", CloudMerge::Ignored, "st_fo_le9", "none"},
        {"lvl_fin_009;x(null)y", CloudMerge::Ignored, "lvl_fin_009", "none"},
        {"pe_de_ga_le_5;(null)", CloudMerge::Ignored, "pe_de_ga_le_5", "none"},
        // Not changes the game can take: ignored, and the record is left without a default.
        {"no separator", CloudMerge::Malformed, "no separator", "none"},
        {";5", CloudMerge::Malformed, "", "none"},
        {"m1;abc", CloudMerge::Malformed, "m1", "none"},
        {"m2;5x", CloudMerge::Malformed, "m2", "none"},
        {"m3; 5", CloudMerge::Malformed, "m3", "none"},
        {"m4;", CloudMerge::Malformed, "m4", "none"},
        {"m5;true", CloudMerge::Malformed, "m5", "none"},
        {"m6;2147483648", CloudMerge::Malformed, "m6", "none"},
        {"m7;-2147483649", CloudMerge::Malformed, "m7", "none"},
        {"m8;+-5", CloudMerge::Malformed, "m8", "none"},
        {"m9;5;6", CloudMerge::Malformed, "m9", "none"},
        {"m10;1.5", CloudMerge::Malformed, "m10", "none"},
        // Bytes that are not UTF-8 never reach the record, whose file holds UTF-8 text only.
        {"lvl_fin_\xFF;True", CloudMerge::Malformed, "lvl_fin_\xFF", "none"},
        {"pe_de_ga_le_6;1s\xC3", CloudMerge::Malformed, "pe_de_ga_le_6", "none"},
        {"pe_de_ga_le_7;1s\xC0\x80", CloudMerge::Malformed, "pe_de_ga_le_7", "none"},
        {"pe_de_ga_le_8;1s\xC3\xA9", CloudMerge::Stored, "pe_de_ga_le_8", "str:1s\xC3\xA9"},
    };
    Game g;
    g.SetIntegerForKey("st_fo_le3", 3);
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_EQ(ApplyCloudMessage(g, c.message, &reason), c.result) << c.message;
        if (c.result == CloudMerge::Malformed) {
            EXPECT_FALSE(reason.empty()) << c.message;
        }
        std::string v = c.expected;
        if (v == "none") {
            // count() looks without inserting, so a default left behind by a mere read of the key
            // would show up here.
            EXPECT_FALSE(g.UserDataInt->count(c.key) || g.UserDataBool->count(c.key) ||
                         g.UserDataString->count(c.key))
                << c.message;
        } else if (v.starts_with("int:")) {
            // A fatal check, since at() on the next line throws for a missing key. It ends the
            // whole test, so later rows do not run.
            ASSERT_TRUE(g.UserDataInt->count(c.key)) << c.message;
            // "int:" is four characters long, as is "str:" below, so substr(4) leaves the bare
            // value.
            EXPECT_EQ(g.UserDataInt->at(c.key), std::stoi(v.substr(4))) << c.message;
        } else if (v.starts_with("bool:")) {
            ASSERT_TRUE(g.UserDataBool->count(c.key)) << c.message;
            EXPECT_EQ(g.UserDataBool->at(c.key), v == "bool:1") << c.message;
        } else {
            ASSERT_TRUE(g.UserDataString->count(c.key)) << c.message;
            EXPECT_EQ(g.UserDataString->at(c.key), v.substr(4)) << c.message;
        }
    }
}

// A boolean follows the latest message, while an integer is a high-water mark: after 40, a 12
// changes nothing.
TEST(CloudMessage, BooleansGoBothWaysIntegersOnlyUp) {
    Game g;
    EXPECT_EQ(ApplyCloudMessage(g, "lvl_fin_005;True"), CloudMerge::StoredAndFlush);
    EXPECT_EQ(ApplyCloudMessage(g, "lvl_fin_005;False"), CloudMerge::StoredAndFlush);
    EXPECT_FALSE(g.GetBoolForKey("lvl_fin_005"));
    EXPECT_EQ(ApplyCloudMessage(g, "pro_ove;40"), CloudMerge::StoredAndFlush);
    EXPECT_EQ(ApplyCloudMessage(g, "pro_ove;12"), CloudMerge::Kept);
    EXPECT_EQ(g.GetIntegerForKey("pro_ove"), 40);
    // The same key may be a bool in one message and an int in another: separate maps.
    EXPECT_EQ(ApplyCloudMessage(g, "set_mus;True"), CloudMerge::StoredAndFlush);
    EXPECT_EQ(ApplyCloudMessage(g, "set_mus;-80"), CloudMerge::Kept);  // missing int counts 0
    // The refused -80 left nothing above 0 in the integer map, so 5 counts as a rise.
    EXPECT_EQ(ApplyCloudMessage(g, "set_mus;5"), CloudMerge::StoredAndFlush);
    // Still true after two integer messages for the same key.
    EXPECT_TRUE(g.GetBoolForKey("set_mus"));
    EXPECT_EQ(g.GetIntegerForKey("set_mus"), 5);
}
