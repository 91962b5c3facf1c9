/*
 * Runs the two save commands on string streams: one prints a save file as JSON, the other builds a
 * save file from JSON. Both return 0 on success and otherwise put the reason in the error stream,
 * so the tests check the code and the text together. PersistanceControl serves as the other end,
 * writing the file that a dump reads or reading back the file that the write command made.
 * RecordToJson and RecordFromJson are also called directly where no file is needed.
 */
#include <cmath>
#include <sstream>

#include "SaveTestSupport.h"
#include "progress/PersistanceControl.h"
#include "progress/SaveTool.h"

using namespace zem;
using namespace zem::test;

namespace {
class SaveTool : public DataDirTest {};
}  // namespace

TEST_F(SaveTool, DumpPrintsTheRecordAsJsonWithSortedKeys) {
    // FirstRun() supplies las_pla_lev, pro_ove and lvl_unl_001, which the expected text lists
    // although they are not set here.
    Game g = *Game::FirstRun();
    g.startPlaytimeCurrentLevel = 2.5f;
    g.SetIntegerForKey("set_mus", -80);
    // The same key in two maps makes two separate entries: -80 under "int" and true under "bool".
    g.SetBoolForKey("set_mus", true);
    g.SetStringForKey("pe_de_ga_le_1", "7s12s3");
    // Quote, backslash, newline and byte 0x01 must come out escaped, while ü stays as raw UTF-8.
    g.SetStringForKey("quote", "\"a\\b\"\n\x01ü");
    std::string error;
    ASSERT_TRUE(PersistanceControl::WriteFile(SavePath(), g, error)) << error;
    std::ostringstream out, err;
    ASSERT_EQ(DumpSaveCommand(SavePath(), out, err), 0) << err.str();
    EXPECT_EQ(out.str(),
              "{\n"
              "  \"float\": 2.5,\n"
              "  \"int\": {\n"
              "    \"las_pla_lev\": 1,\n"
              "    \"pro_ove\": 1,\n"
              "    \"set_mus\": -80\n"
              "  },\n"
              "  \"bool\": {\n"
              "    \"lvl_unl_001\": true,\n"
              "    \"set_mus\": true\n"
              "  },\n"
              "  \"string\": {\n"
              "    \"pe_de_ga_le_1\": \"7s12s3\",\n"
              "    \"quote\": \"\\\"a\\\\b\\\"\\n\\u0001ü\"\n"
              "  }\n"
              "}\n");
    EXPECT_TRUE(err.str().empty());
}

TEST_F(SaveTool, WriteThenDumpGivesTheSameRecord) {
    // The integers are the int32 limits, and -0.125 is exact in binary, so it can be compared with
    // ==. The surrogate pair joins into one character: 0x10000 + (0x3C << 10) + 0x3B2 = U+1F3B2.
    const std::string json = R"({"float": -0.125, "int": {"a": 2147483647, "b": -2147483648},
        "bool": {"x": false}, "string": {"\u00e9\ud83c\udfb2": "caf\u00e9", "e": ""}})";
    std::istringstream in(json);
    std::ostringstream err;
    ASSERT_EQ(WriteSaveCommand(SavePath(), in, err), 0) << err.str();
    std::string error;
    auto g = PersistanceControl::ReadFile(SavePath(), error);
    ASSERT_TRUE(g) << error;
    EXPECT_EQ(g->startPlaytimeCurrentLevel, -0.125f);
    EXPECT_EQ(g->GetIntegerForKey("b"), INT32_MIN);
    EXPECT_EQ(g->GetStringForKey("é🎲"), "café");

    std::ostringstream out;
    ASSERT_EQ(DumpSaveCommand(SavePath(), out, err), 0);
    auto back = RecordFromJson(out.str(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_TRUE(*back == *g);
}

TEST_F(SaveTool, NonFiniteFloatsAndMissingMapsSurviveTheJsonForm) {
    for (float f : {NAN, INFINITY, -INFINITY}) {
        Game g;
        g.startPlaytimeCurrentLevel = f;
        g.UserDataString.reset();
        std::string error;
        auto back = RecordFromJson(RecordToJson(g), error);
        ASSERT_TRUE(back) << error;
        // NAN is unequal to itself, so in that round this needs Game's equality to do more than a
        // plain float comparison.
        EXPECT_TRUE(*back == g);
        EXPECT_FALSE(back->UserDataString.has_value());
    }
    std::string error;
    auto minimal = RecordFromJson("{}", error);
    ASSERT_TRUE(minimal) << error;
    EXPECT_TRUE(*minimal == Game());
}

TEST_F(SaveTool, BadJsonIsRefusedWithTheReasonAndNothingIsWritten) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // 2147483648 is one past INT32_MAX. 0xC3 opens a two-byte sequence, but 0x28 lies outside the
    // 0x80 to 0xBF a second byte needs. The "\t" is in an ordinary literal, so a real tab reaches
    // the parser.
    const Case cases[] = {
        {R"({"ints": {}})", "unknown member"},
        {R"({"int": {}, "int": {}})", "given twice"},
        {R"({"int": {"a": 1, "a": 2}})", "given twice"},
        {R"({"int": {"a": 1.5}})", "not a whole number"},
        {R"({"int": {"a": 2147483648}})", "out of range"},
        {R"({"int": {"a": 01}})", "expected"},
        {R"({"bool": {"a": 1}})", "true or false"},
        {R"({"string": {"a": "\q"}})", "bad escape"},
        {R"({"string": {"a": "\ud800"}})", "lone surrogate"},
        {"{\"string\": {\"a\": \"\xC3\x28\"}}", "UTF-8"},
        {"{\"string\": {\"a\": \"tab\there\"}}", "control character"},
        {R"({"float": "fast"})", "bad float"},
        {R"({"float": 1e999})", "out of range"},
        {R"({"int": {}} trailing)", "text after"},
        {R"({"int": {)", "expected"},
        {"", "expected '{'"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.json);
        std::ostringstream err;
        EXPECT_NE(WriteSaveCommand(SavePath(), in, err), 0) << c.json;
        EXPECT_NE(err.str().find(c.reason), std::string::npos) << c.json << " -> " << err.str();
        // The cases share one path, so a file left by one would fail the later ones too.
        EXPECT_FALSE(Files::Exists(SavePath()));
    }
}

TEST_F(SaveTool, DumpOfAMissingOrBrokenFileFailsWithTheReason) {
    std::ostringstream out, err;
    EXPECT_NE(DumpSaveCommand(root + "/none.gd", out, err), 0);
    EXPECT_NE(err.str().find("none.gd"), std::string::npos);
    ASSERT_TRUE(Files::WriteAllText(root + "/bad.gd", "junk"));
    // Clearing err keeps the first message out of the next search; out is not cleared, so its
    // final check covers both dumps.
    err.str("");
    EXPECT_NE(DumpSaveCommand(root + "/bad.gd", out, err), 0);
    EXPECT_NE(err.str().find("header"), std::string::npos);
    EXPECT_TRUE(out.str().empty());
    EXPECT_TRUE(Files::Exists(root + "/bad.gd"));  // a dump never moves anything
}
