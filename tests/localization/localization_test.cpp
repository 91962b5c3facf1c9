// The localization rules: the text table with its fallbacks and composite keys, the language
// switch, the labels that localize themselves, the hub labels' slot table, the Chinese colour
// and the language manager.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/Core.h"
#include "engine/core/Utf8.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizationStrings.h"
#include "localization/LocalizeColor.h"
#include "localization/LocalizeText.h"
#include "localization/LocalizedFonts.h"
#include "localization/Zem2LocalizedText.h"

using namespace zem;
using L = SystemLanguage;
using LS = LocalizationStrings;

namespace {

// The device language, the active text language, the log and the scene are shared by the whole
// process, so each test starts from an English device and an empty scene and leaves the same
// behind.
class LocalizationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        // Lets a later Log::Contains match only messages of the running test.
        Log::Clear();
        SetDevice(L::English);
    }
    void TearDown() override {
        Engine::Reset();
        SetDevice(L::English);
    }
    // A new start of the application on a device set to `l`.
    static void SetDevice(L l) {
        // The device comes first and the reset then forgets the active language, so the next
        // lookup takes it from the device. Without the reset a language already in use would stay,
        // whatever the device says.
        Application::SetSystemLanguage(l);
        LS::ResetForTests();
    }
    // Components start during a step, so a label made in a test shows its localized text only
    // after one Frame.
    void Frame() { Engine::Get().Step(1.0f / 60.0f); }

    // A label that localizes itself when it starts.
    static Text* Label(const std::string& text) {
        GameObject* go = GameObject::Create("Label");
        auto* t = go->AddComponent<Text>();
        t->text = text;
        go->AddComponent<LocalizeText>();
        return t;
    }
};

// Each call is a fresh start in `l`, so earlier switches do not count and two calls in one
// expectation do not disturb each other. The device stays on `l` afterwards.
std::string Localized(L l, std::string_view key) {
    Application::SetSystemLanguage(l);
    LS::ResetForTests();
    return LS::LocalizeString(key);
}

const L kAllListed[] = {L::English,
                        L::French,
                        L::German,
                        L::Norwegian,
                        L::Danish,
                        L::Dutch,
                        L::Finnish,
                        L::Italian,
                        L::Portuguese,
                        L::Spanish,
                        L::Swedish,
                        L::Turkish,
                        L::Japanese,
                        L::Korean,
                        L::Chinese,
                        L::ChineseSimplified,
                        L::ChineseTraditional};

}  // namespace

// ---------------------------------------------------------------- the table

TEST_F(LocalizationTest, KeysMatchExactlyAndAnythingElseComesBackUnchanged) {
    SetDevice(L::French);
    EXPECT_EQ(LS::LocalizeString("LEVEL"), "NIVEAU");
    // Near misses by case, by a space or a line break, and by length; the empty string is among
    // them. "GRAPHIC DESIGN" and "NIVEAU" are texts the table gives out, not keys, so a text that
    // was already translated passes through a second lookup unchanged.
    for (const char* notAKey :
         {"level", "Level", "LEVEL ", " LEVEL", "LEVEL\n", "LEVELS", "", "thank", "THANK", "Thank ",
          "GRAPHIC DESIGN", "NIVEAU", "thank you for playing", "GAME DESIGN - LEVEL DESIGN"})
        EXPECT_EQ(LS::LocalizeString(notAKey), notAKey) << "'" << notAKey << "'";
}

TEST_F(LocalizationTest, EntriesInEachColumn) {
    // An empty text is a real entry and not a missing one: French "Thank" and "for playing" are
    // empty because the middle part carries the whole phrase, and the Chinese "MY LOVELY FAMILY"
    // is empty because "DEDICATED TO" already names the family. The space at the end of the
    // Norwegian "Thank" belongs to the entry too.
    struct Row {
        L lang;
        const char* key;
        const char* expected;
    } rows[] = {
        {L::English, "START", "START"},
        {L::English, "GRAPHICS", "GRAPHIC DESIGN"},
        {L::English, "Thank", "THANK"},
        {L::English, "YOU", "<b>YOU</b>"},
        {L::English, "for playing", "FOR PLAYING"},
        {L::English, "my lovely family for their unconditional support",
         "my lovely <b>family</b> for their unconditional support"},
        {L::French, "LEVEL", "NIVEAU"},
        {L::French, "CHALLENGE MODE", "DÉFI DE MODE"},
        {L::French, "STAGE", "ÉTAPE"},
        {L::French, "BEST:", "MEILLEUR:"},
        {L::French, "DEDICATED TO", "DÉDIÉ À"},
        {L::French, "SPECIAL THANKS TO", "MERCI SPÉCIAL À"},
        {L::French, "and...", "et..."},
        {L::French, "Thank", ""},
        {L::French, "for playing", ""},
        {L::German, "DELETE PROGRESS", "FORTSCHRITT ZURÜCKSETZEN"},
        {L::German, "STAGE", "STUFE"},
        {L::German, "MY LOVELY FAMILY", "MEINER WUNDERVOLLEN FAMILIE"},
        {L::German, "TESTERS & SUPPORTERS", "TESTER & SUPPORTER"},
        {L::German, "for playing", "FÜR'S SPIELEN"},
        {L::German, "my lovely family for their unconditional support",
         "meine wundervolle <b>Familie</b> für ihre bedingungslose Unterstützung"},
        {L::Norwegian, "LEVEL", "NIVÅ"},
        {L::Norwegian, "START", "START"},
        {L::Norwegian, "BEST:", "BEST:"},
        {L::Norwegian, "GRAPHICS", "GRAFIKK DESIGN"},
        {L::Norwegian, "TESTERS & SUPPORTERS", "TESTERE OG STØTTESPILLERE"},
        {L::Norwegian, "Thank", "TAKK TIL "},
        {L::ChineseSimplified, "START", "开始"},
        {L::ChineseSimplified, "DEDICATED TO", "献给我可爱的家庭"},
        {L::ChineseSimplified, "MY LOVELY FAMILY", ""},
        {L::ChineseSimplified, "and...", "还有。。。"},
        {L::ChineseSimplified, "YOU", "<b>你</b>"},
        {L::ChineseTraditional, "LEVEL", "關卡"},
        {L::ChineseTraditional, "DEDICATED TO", "獻給我可愛的家庭"},
        {L::ChineseTraditional, "MY LOVELY FAMILY", ""},
        {L::ChineseTraditional, "and...", "還有"},
        {L::ChineseTraditional, "SWIPE", "滑屏"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Localized(r.lang, r.key), r.expected)
            << Application::LanguageName(r.lang) << " '" << r.key << "'";
}

TEST_F(LocalizationTest, GermanAndFrenchFallBackToEnglishWhereTheyHaveNoText) {
    for (const char* key : {"LEVEL", "SWIPE", "CHALLENGE MODE", "BEST:", "SOUND", "GAME DESIGN",
                            "START", "LEVEL DESIGN", "CODE"})
        EXPECT_EQ(Localized(L::German, key), Localized(L::English, key)) << key;
    // This key tells the English column apart from the bare key: falling back to the key would
    // give "GRAPHICS". With a key such as "START" both are the same.
    EXPECT_EQ(Localized(L::German, "GRAPHICS"), "GRAPHIC DESIGN");
    for (const char* key : {"START", "GAME DESIGN", "LEVEL DESIGN", "CODE"})
        EXPECT_EQ(Localized(L::French, key), Localized(L::English, key)) << key;
    EXPECT_EQ(Localized(L::French, "GRAPHICS"), "GRAPHIC DESIGN");
    // The rights line has no German text either.
    EXPECT_EQ(Localized(L::German, "ALL RIGHTS RESERVED"), "ALL RIGHTS RESERVED");
    // French does have a rights line, so the fallback is decided entry by entry and not for a
    // whole language.
    EXPECT_NE(Localized(L::French, "ALL RIGHTS RESERVED"), "ALL RIGHTS RESERVED");
}

TEST_F(LocalizationTest, LanguagesWithoutAColumnGetEnglish) {
    for (L l :
         {L::Japanese, L::Korean, L::Spanish, L::Danish, L::Russian, L::Chinese, L::Unknown}) {
        SCOPED_TRACE(Application::LanguageName(l));
        // "Thank" becomes "THANK" in English, so this also fails if the key itself is handed back.
        // Chinese without a script has no column either and is not treated as Simplified here.
        for (const char* key : {"START", "LEVEL", "STAGE", "MUSIC", "Thank", "and..."})
            EXPECT_EQ(Localized(l, key), Localized(L::English, key)) << key;
    }
}

TEST_F(LocalizationTest, ThankYouForPlayingIsAssembledFromItsThreeParts) {
    // The three parts are joined by single spaces, whatever they hold. French has two empty outer
    // parts and so keeps a space at each end; Norwegian gets two spaces after "TAKK TIL ", one
    // from the entry and one from the join.
    struct Row {
        L lang;
        const char* expected;
    } rows[] = {
        {L::English, "THANK <b>YOU</b> FOR PLAYING"},
        {L::French, " <b>MERCI D'AVOIR JOUÉ</b> "},
        {L::Norwegian, "TAKK TIL  <b>DEG</b> FOR AT DU SPILTE"},
        {L::German, "DANK <b>DIR</b> FÜR'S SPIELEN"},
        {L::ChineseSimplified, "谢谢 <b>你</b> 参与游戏"},
        {L::ChineseTraditional, "謝謝 <b>你</b> 參與遊戲"},
        {L::Chinese, "THANK <b>YOU</b> FOR PLAYING"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Localized(r.lang, "THANK YOU FOR PLAYING"), r.expected)
            << Application::LanguageName(r.lang);
}

TEST_F(LocalizationTest, TheCreditsRolesLineIsAssembledWithALineBreak) {
    // The whole line is one key, but its text is built from the entries for GAME DESIGN, LEVEL
    // DESIGN, GRAPHICS and CODE. That is why English turns GRAPHICS into GRAPHIC DESIGN here as
    // well.
    const char* key = "GAME DESIGN - LEVEL DESIGN\nGRAPHICS - CODE";
    EXPECT_EQ(Localized(L::English, key), "GAME DESIGN - LEVEL DESIGN\nGRAPHIC DESIGN - CODE");
    EXPECT_EQ(Localized(L::Norwegian, key), "SPILL DESIGN - NIVÅ DESIGN\nGRAFIKK DESIGN - KODE");
    EXPECT_EQ(Localized(L::ChineseSimplified, key), "游戏设计 - 关卡设计\n图像设计 - 编码");
    EXPECT_EQ(Localized(L::ChineseTraditional, key), "遊戲設計 - 關卡設計\n圖像設計 - 編碼");
}

TEST_F(LocalizationTest, AcknowledgementsAndRightsLineHaveTheirTranslations) {
    using Fn = std::string (*)(SystemLanguage);
    struct Line {
        const char* name;
        Fn fn;
        // Whether German has a text of its own; if not, it must equal the English one.
        bool german;
        // Whether both Chinese scripts share one and the same text.
        bool sameChinese;
    } lines[] = {
        {"tutorial", &LS::ThanksTutorialAuthor, true, false},
        {"font", &LS::ThanksFontDesigner, true, false},
        {"engine", &LS::ThanksGameEngine, true, true},
        {"rights", &LS::AllRightsReserved, false, false},
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(line.name);
        const std::string en = line.fn(L::English);
        ASSERT_FALSE(en.empty());
        // Keyed by the English wording without its bold tags.
        std::string key = en;
        // Cuts out each occurrence of both tags, searching again from the start until none is
        // left.
        for (const char* tag : {"<b>", "</b>"})
            for (size_t p; (p = key.find(tag)) != std::string::npos;) key.erase(p, strlen(tag));
        // Only the lookup by key depends on the active language. The functions are given theirs,
        // so the other columns can be compared without another switch.
        SetDevice(L::French);
        EXPECT_EQ(LS::LocalizeString(key), line.fn(L::French));
        EXPECT_NE(line.fn(L::French), en);
        EXPECT_NE(line.fn(L::Norwegian), en);
        EXPECT_NE(line.fn(L::ChineseSimplified), en);
        EXPECT_NE(line.fn(L::ChineseTraditional), en);
        EXPECT_EQ(line.fn(L::German) != en, line.german);
        EXPECT_EQ(line.fn(L::ChineseSimplified) == line.fn(L::ChineseTraditional),
                  line.sameChinese);
        EXPECT_EQ(line.fn(L::Japanese), en);
        EXPECT_EQ(line.fn(L::Chinese), en);
    }
}

// ---------------------------------------------------------------- the language switch

// ---------------------------------------------------------------- the notices

TEST_F(LocalizationTest, NoticesFillInTheirCauseLocalizedWhereTheTableKnowsIt) {
    const char* kSave = "Progress cannot be saved ({cause}). The game keeps trying.";
    const char* kRead = "Your saved progress cannot be read ({cause}). Playing on without saving.";
    struct Row {
        L lang;
        const char* key;
        const char* cause;
        const char* expected;
    } rows[] = {
        // English reads as it always has, the cause as the system words it.
        {L::English, kSave, "No space left on device",
         "Progress cannot be saved (No space left on device). The game keeps trying."},
        // An error the table does not know stays in the system's words.
        {L::French, kSave, "Stale file handle",
         "La progression ne peut pas être enregistrée (Stale file handle). Le jeu continue "
         "d'essayer."},
        {L::ChineseTraditional, kRead, "Permission denied",
         "無法讀取已儲存的進度（沒有存取權限）。遊戲繼續進行，但不會儲存。"},
        // A language without a column gets the English sentence and cause.
        {L::Japanese, kRead, "Permission denied",
         "Your saved progress cannot be read (Permission denied). Playing on without saving."},
        // The cause goes in once; a cause that reads like the placeholder is not expanded.
        {L::German, kSave, "{cause}",
         "Der Fortschritt kann nicht gespeichert werden ({cause}). Das Spiel versucht es weiter."},
    };
    for (const Row& r : rows) {
        SetDevice(r.lang);
        EXPECT_EQ(LS::LocalizeNotice(r.key, r.cause), r.expected)
            << Application::LanguageName(r.lang) << " '" << r.cause << "'";
    }
}

// Every notice and cause of every column: a placeholder where the cause goes, and each character
// from a real glyph of the language's font, Latin ones from the rounded face and CJK ones from
// the script's own face, so no line mixes faces or shows a missing-glyph box.
TEST_F(LocalizationTest, EveryNoticeHasItsPlaceholderAndItsGlyphsInTheLanguagesFont) {
    struct Column {
        L lang;
        const char* cjkFamily;
    };
    for (const Column& c :
         {Column{L::English, ""}, Column{L::French, ""}, Column{L::German, ""},
          Column{L::Norwegian, ""}, Column{L::ChineseSimplified, "Noto Sans CJK SC"},
          Column{L::ChineseTraditional, "Noto Sans CJK TC"}}) {
        SetDevice(c.lang);
        std::shared_ptr<Font> font = LocalizedFontFor(c.lang);
        // Stops here if the language has no usable font, since the lookups below go through the
        // pointer.
        ASSERT_TRUE(font && font->valid());
        std::vector<std::string> texts;
        // The texts are fetched with their placeholder still in them, so the braces and the word
        // inside are checked for glyphs as well.
        for (std::string_view key : LS::NoticeKeys()) {
            const std::string text = LS::LocalizeString(key);
            if (c.lang != L::English) EXPECT_NE(text, key) << "untranslated: " << key;
            // Compares two "not found" results: the placeholder must be in both the key and its
            // translation, or in neither. A translation that lost it would drop the cause without
            // a sign.
            EXPECT_EQ(key.find(LS::kCausePlaceholder) == std::string_view::npos,
                      text.find(LS::kCausePlaceholder) == std::string::npos)
                << text;
            texts.push_back(text);
        }
        for (std::string_view cause : LS::CauseKeys()) {
            if (c.lang != L::English) EXPECT_NE(LS::LocalizeCause(cause), cause) << cause;
            texts.push_back(LS::LocalizeCause(cause));
        }
        for (const std::string& text : texts)
            for (char32_t cp : DecodeUtf8(text)) {
                if (cp == U' ') continue;
                const Font::GlyphRef g = font->Resolve(cp, FontStyle::Normal);
                const std::string where = std::string(Application::LanguageName(c.lang)) + " U+" +
                                          std::to_string(static_cast<uint32_t>(cp)) + " in " + text;
                ASSERT_FALSE(g.missing) << where;
                // Full-width punctuation such as （ at U+FF08 and 。 at U+3002 lies above the limit,
                // so it must come from the script's face like the characters around it.
                const bool cjk = cp >= 0x2E80;
                EXPECT_EQ(font->FaceFamily(FontStyle::Normal, g.face),
                          cjk ? c.cjkFamily : "Comfortaa")
                    << where;
            }
    }
}

TEST_F(LocalizationTest, TheSwitchCyclesFromNorwegianWhateverTheDeviceLanguage) {
    // Seven switches go once round the five languages and two further, ending on Simplified
    // Chinese, which the lookup after the loop relies on. English is not in the round: once left,
    // it comes back only with a restart.
    const L cycle[] = {L::Norwegian, L::ChineseSimplified, L::ChineseTraditional, L::French,
                       L::German,    L::Norwegian,         L::ChineseSimplified};
    for (L device : {L::English, L::German, L::French, L::Japanese}) {
        SCOPED_TRACE(Application::LanguageName(device));
        SetDevice(device);
        // The language is reported as the device has it, even Japanese, for which the table has no
        // column.
        EXPECT_EQ(LS::language(), device);
        for (L expected : cycle) {
            LS::SwitchLanguage();
            EXPECT_EQ(LS::language(), expected);
        }
        EXPECT_EQ(LS::LocalizeString("LEVEL"), "关卡");
        // After a restart the device language is active again and the cycle starts over.
        SetDevice(device);
        EXPECT_EQ(LS::language(), device);
        LS::SwitchLanguage();
        EXPECT_EQ(LS::language(), L::Norwegian);
    }
}

TEST_F(LocalizationTest, TheActiveLanguageIsTakenFromTheDeviceOnFirstUse) {
    Application::SetSystemLanguage(L::German);
    LS::ResetForTests();
    // This lookup settles the language for the rest of the run, so the change of device below has
    // no effect on the next one.
    EXPECT_EQ(LS::LocalizeString("STAGE"), "STUFE");
    Application::SetSystemLanguage(L::French);  // the device changes while the game runs
    EXPECT_EQ(LS::LocalizeString("STAGE"), "STUFE");
}

// ---------------------------------------------------------------- LocalizeText

TEST_F(LocalizationTest, ALabelIsLocalizedOnceWhenItStarts) {
    SetDevice(L::Norwegian);
    Text* early = Label("SOUND");
    Text* other = Label("Not a key");
    EXPECT_EQ(early->text, "SOUND") << "not before it starts";
    Frame();
    EXPECT_EQ(early->text, "LYD");
    EXPECT_EQ(other->text, "Not a key");

    LS::SwitchLanguage();  // Norwegian -> the switch goes to Norwegian (index 1) first
    LS::SwitchLanguage();  // Simplified Chinese
    // A second frame gives the label the chance to be localized again, which must not happen.
    Frame();
    EXPECT_EQ(early->text, "LYD") << "labels already localized stay as they are";
    // A label made after the switches takes the language active when it starts, so one screen can
    // hold labels in two languages.
    Text* late = Label("SOUND");
    Frame();
    EXPECT_EQ(late->text, "声效");
}

TEST_F(LocalizationTest, ALabelComponentWithoutTextLogsAndDoesNothing) {
    GameObject* go = GameObject::Create("Bare");
    go->AddComponent<LocalizeText>();
    Frame();
    EXPECT_TRUE(Log::Contains("Tried to localize text but text component not present"));
}

// ---------------------------------------------------------------- Zem2LocalizedText

namespace {

// A hub label with its five displays at hand, so a test can see which one is on and what each of
// them says.
struct HubLabel {
    Zem2LocalizedText* label;
    Text *text, *jp, *kr, *sc, *tc;
};

HubLabel MakeHubLabel(std::vector<std::string> translations) {
    GameObject* root = GameObject::Create("HubLabel");
    auto* z = root->AddComponent<Zem2LocalizedText>();
    z->_localizedText = std::move(translations);
    auto display = [&](const char* name) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetParent(&root->transform(), false);
        auto* t = go->AddComponent<Text>();
        // Stands in each display until the label starts, so a display that was never filled in can
        // be told from one with a translation.
        t->text = "(editor text)";
        return t;
    };
    // The initializers run from left to right and must keep the order of the struct's members: all
    // five are Text pointers, so two swapped ones would still compile.
    HubLabel h{z,
               display("Text"),
               display("TextJP"),
               display("TextKR"),
               display("TextSC"),
               display("TextTC")};
    z->_text = h.text;
    z->_textJP = h.jp;
    z->_textKR = h.kr;
    z->_textSC = h.sc;
    z->_textTC = h.tc;
    return h;
}

// Each text names its own index, so a wrong pick shows which slot was read.
std::vector<std::string> AllSlots() {
    std::vector<std::string> v;
    for (int i = 0; i < Zem2LocalizedText::kSlotCount; ++i)
        v.push_back("slot " + std::to_string(i));
    return v;
}

}  // namespace

TEST_F(LocalizationTest, HubLabelsPickTheirSlotAndDisplayByDeviceLanguage) {
    // The slot numbers are an order of their own: Japanese is 6 and Simplified Chinese 15. A
    // language without a slot reads slot 0 on the general display, while Chinese without a script
    // shares slot 15 and its display with Simplified Chinese.
    struct Row {
        L lang;
        int slot;
        const char* display;
    } rows[] = {
        {L::English, 0, "Text"},     {L::German, 1, "Text"},
        {L::Danish, 2, "Text"},      {L::Finnish, 3, "Text"},
        {L::French, 4, "Text"},      {L::Italian, 5, "Text"},
        {L::Japanese, 6, "TextJP"},  {L::Korean, 7, "TextKR"},
        {L::Dutch, 8, "Text"},       {L::Norwegian, 9, "Text"},
        {L::Portuguese, 10, "Text"}, {L::Swedish, 11, "Text"},
        {L::Spanish, 12, "Text"},    {L::ChineseTraditional, 13, "TextTC"},
        {L::Turkish, 14, "Text"},    {L::ChineseSimplified, 15, "TextSC"},
        {L::Chinese, 15, "TextSC"},  {L::Russian, 0, "Text"},
        {L::Greek, 0, "Text"},       {L::Unknown, 0, "Text"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(Application::LanguageName(r.lang));
        // The scene is emptied for each row, so that only labels started under this row's language
        // are left in it.
        Engine::Reset();
        SetDevice(r.lang);
        HubLabel h = MakeHubLabel(AllSlots());
        Frame();
        EXPECT_EQ(h.label->_currentLanguage, r.lang);
        EXPECT_EQ(h.label->GetLocalizedText(), "slot " + std::to_string(r.slot));
        // Counts the displays that are on. If no display had the row's name, each single check
        // would only expect "off", and this count alone would fail.
        int shown = 0;
        for (Text* t : {h.text, h.jp, h.kr, h.sc, h.tc}) {
            const bool isDisplay = t->gameObject()->name == r.display;
            EXPECT_EQ(t->gameObject()->activeSelf(), isDisplay) << t->gameObject()->name;
            if (isDisplay) {
                EXPECT_EQ(t->text, "slot " + std::to_string(r.slot));
            }
            shown += t->gameObject()->activeSelf();
        }
        EXPECT_EQ(shown, 1);
    }
}

TEST_F(LocalizationTest, ShortTranslationListsFallBackToTheFirstEntry) {
    struct Row {
        std::vector<std::string> list;
        L lang;
        const char* expected;
    } rows[] = {
        {{"WORLD", "WELT"}, L::French, "WORLD"},  // slot 4 is beyond the list
        {{"WORLD", "WELT"}, L::German, "WELT"},
        {{"WORLD", "WELT"}, L::ChineseSimplified, "WORLD"},
        {{"WORLD"}, L::German, "WORLD"},
        {{}, L::German, ""},
        {{}, L::English, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(Application::LanguageName(r.lang)) + " with " +
                     std::to_string(r.list.size()) + " entries");
        // The label reads its language from the device as it starts, so both resets have to come
        // before it is made.
        Engine::Reset();
        SetDevice(r.lang);
        HubLabel h = MakeHubLabel(r.list);
        Frame();
        EXPECT_EQ(h.label->GetLocalizedText(), r.expected);
    }
    // Sixteen entries reach the last slot; fifteen do not.
    SetDevice(L::ChineseSimplified);
    Engine::Reset();
    auto fifteen = AllSlots();
    // Leaves the indices 0 to 14, so slot 15 lies just beyond the end.
    fifteen.pop_back();
    HubLabel h = MakeHubLabel(fifteen);
    Frame();
    // Only the text falls back to the first entry. The display still follows the language, so the
    // Simplified Chinese one shows it.
    EXPECT_EQ(h.sc->text, "slot 0");
}

TEST_F(LocalizationTest, HubLabelsFollowTheDeviceNotTheLanguageSwitch) {
    SetDevice(L::German);
    LS::SwitchLanguage();  // Norwegian in the text table
    HubLabel h = MakeHubLabel(AllSlots());
    Frame();
    // Slot 1 is German, the device's language; following the switch would have given slot 9,
    // Norwegian.
    EXPECT_EQ(h.text->text, "slot 1");
}

// ---------------------------------------------------------------- LocalizeColor

TEST_F(LocalizationTest, TheChineseColourFollowsTheDeviceLanguage) {
    const Color original{0.2f, 0.4f, 0.6f, 1};
    const Color chinese{0.9f, 0.1f, 0.1f, 1};
    struct Row {
        L lang;
        bool recoloured;
    } rows[] = {{L::Chinese, true},   {L::ChineseSimplified, true}, {L::ChineseTraditional, true},
                {L::Japanese, false}, {L::Korean, false},           {L::English, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(Application::LanguageName(r.lang));
        Engine::Reset();
        SetDevice(r.lang);
        GameObject* go = GameObject::Create("Badge");
        auto* img = go->AddComponent<Image>();
        img->color = original;
        // Setting the colour after adding the component is early enough, because it is read only
        // when the component runs in the next frame.
        go->AddComponent<LocalizeColor>()->m_ChineeseColor = chinese;
        Frame();
        EXPECT_EQ(img->color, r.recoloured ? chinese : original);
    }
    // The language switch does not count: an English device keeps the colour.
    Engine::Reset();
    SetDevice(L::English);
    LS::SwitchLanguage();
    LS::SwitchLanguage();  // Simplified Chinese in the text table
    GameObject* go = GameObject::Create("Badge");
    auto* img = go->AddComponent<Image>();
    img->color = original;
    go->AddComponent<LocalizeColor>()->m_ChineeseColor = chinese;
    Frame();
    EXPECT_EQ(img->color, original);
    // Without an image nothing happens.
    GameObject::Create("Bare")->AddComponent<LocalizeColor>();
    // No expectation follows: the check is that the frame ends without a crash.
    Frame();
}

// ---------------------------------------------------------------- Chinese without a script

TEST_F(LocalizationTest, ChineseWithoutScriptInEachMechanism) {
    // The one language on which the mechanisms differ: the text table has no column for it and
    // answers in English, the hub label and the colour treat it as Chinese, and the manager
    // records it as it is. A change to one of them must not be carried over to the others.
    SetDevice(L::Chinese);
    EXPECT_EQ(LS::LocalizeString("START"), "START") << "the text table answers in English";
    EXPECT_EQ(LS::LocalizeString("THANK YOU FOR PLAYING"), "THANK <b>YOU</b> FOR PLAYING");
    HubLabel h = MakeHubLabel(AllSlots());
    GameObject* badge = GameObject::Create("Badge");
    auto* img = badge->AddComponent<Image>();
    badge->AddComponent<LocalizeColor>()->m_ChineeseColor = Color::red();
    GameObject::Create("Managers")->AddComponent<LocalizationManager>();
    Frame();
    EXPECT_EQ(h.sc->text, "slot 15") << "the hub label shows the Simplified Chinese slot";
    EXPECT_TRUE(h.sc->gameObject()->activeSelf());
    EXPECT_FALSE(h.text->gameObject()->activeSelf());
    EXPECT_EQ(img->color, Color::red());
    ASSERT_NE(LocalizationManager::Get(), nullptr);
    EXPECT_EQ(LocalizationManager::Get()->currentLanguage, L::Chinese);
}

// ---------------------------------------------------------------- LocalizationManager

TEST_F(LocalizationTest, TheManagerRecordsTheDeviceLanguageSurvivesLoadsAndALaterOneTakesOver) {
    SetDevice(L::Korean);
    // The scenes build nothing, so whatever is still there after the second load has survived it.
    Engine::Get().SetBuildList({{"A", [] {}}, {"B", [] {}}});
    Engine::Get().LoadSceneImmediate("A");
    auto* first = GameObject::Create("Localization")->AddComponent<LocalizationManager>();
    // The manager can be reached as soon as it is added, but its language is read only after a
    // frame has run.
    EXPECT_EQ(LocalizationManager::Get(), first);
    Frame();
    EXPECT_EQ(first->currentLanguage, L::Korean);
    // A handle can be asked later whether its object still lives; a plain pointer would look the
    // same after the object was destroyed.
    Handle<LocalizationManager> kept = first;
    Engine::Get().LoadSceneImmediate("B");
    Frame();
    ASSERT_TRUE(kept) << "survives the scene load";
    auto* second = GameObject::Create("Localization")->AddComponent<LocalizationManager>();
    // The newest manager answers from now on, already before its first frame, while the earlier
    // one lives on without being returned by Get.
    EXPECT_EQ(LocalizationManager::Get(), second);
    EXPECT_TRUE(kept) << "the earlier one is not destroyed";
}
