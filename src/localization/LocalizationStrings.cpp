#include "localization/LocalizationStrings.h"

namespace zem {

namespace {

// One row of the table. A null column is answered in English; "" is an empty text (the part a
// language carries in another entry of the same line).
struct Entry {
    const char* key;
    const char* en;
    const char* fr;
    const char* de;
    const char* no;
    const char* sc;  // Simplified Chinese
    const char* tc;  // Traditional Chinese
};

// clang-format off
constexpr Entry kStart{"START", "START", nullptr, nullptr, nullptr, "开始", "開始"};
constexpr Entry kLevel{"LEVEL", "LEVEL", "NIVEAU", nullptr, "NIVÅ", "关卡", "關卡"};
constexpr Entry kDeleteProgress{"DELETE PROGRESS", "DELETE PROGRESS", "SUPPRIMER LA PROGRESSION",
    "FORTSCHRITT ZURÜCKSETZEN", "SLETT FREMGANG", "重置进度", "重置進度"};
constexpr Entry kSwipe{"SWIPE", "SWIPE", "GLISSER", nullptr, "SKYV", "滑屏", "滑屏"};
constexpr Entry kChallengeMode{"CHALLENGE MODE", "CHALLENGE MODE", "DÉFI DE MODE", nullptr,
    "UTFORDRINGSMODUS", "挑战模式", "挑戰模式"};
constexpr Entry kStage{"STAGE", "STAGE", "ÉTAPE", "STUFE", "STADIUM", "阶段", "階段"};
constexpr Entry kBest{"BEST:", "BEST:", "MEILLEUR:", nullptr, nullptr, "最佳:", "最佳:"};
// In Chinese the whole dedication is one phrase; the family line is then empty.
constexpr Entry kDedicatedTo{"DEDICATED TO", "DEDICATED TO", "DÉDIÉ À", "GEWIDMET", "DEDIKERT TIL",
    "献给我可爱的家庭", "獻給我可愛的家庭"};
constexpr Entry kMyLovelyFamily{"MY LOVELY FAMILY", "MY LOVELY FAMILY", "MA BELLE FAMILLE",
    "MEINER WUNDERVOLLEN FAMILIE", "MIN HERLIGE FAMILIE", "", ""};
constexpr Entry kGameDesign{"GAME DESIGN", "GAME DESIGN", nullptr, nullptr, "SPILL DESIGN",
    "游戏设计", "遊戲設計"};
constexpr Entry kLevelDesign{"LEVEL DESIGN", "LEVEL DESIGN", nullptr, nullptr, "NIVÅ DESIGN",
    "关卡设计", "關卡設計"};
constexpr Entry kGraphics{"GRAPHICS", "GRAPHIC DESIGN", nullptr, nullptr, "GRAFIKK DESIGN",
    "图像设计", "圖像設計"};
constexpr Entry kCode{"CODE", "CODE", nullptr, nullptr, "KODE", "编码", "編碼"};
constexpr Entry kSound{"SOUND", "SOUND", "SON", nullptr, "LYD", "声效", "聲效"};
constexpr Entry kMusic{"MUSIC", "MUSIC", "MUSIQUE", "MUSIK", "MUSIKK", "音乐", "音樂"};
constexpr Entry kTestersAndSupporters{"TESTERS & SUPPORTERS", "TESTERS & SUPPORTERS",
    "TESTEURS ET SUPPORTEURS", "TESTER & SUPPORTER", "TESTERE OG STØTTESPILLERE",
    "测试员和支持者", "測試員和支持者"};
constexpr Entry kSpecialThanksTo{"SPECIAL THANKS TO", "SPECIAL THANKS TO", "MERCI SPÉCIAL À",
    "BESONDERER DANK AN", "SPESIELL TAKK TIL", "特别感谢", "特別感謝"};
constexpr Entry kFamilySupport{"my lovely family for their unconditional support",
    "my lovely <b>family</b> for their unconditional support",
    "ma belle <b>famille</b> pour leur soutien inconditionnel",
    "meine wundervolle <b>Familie</b> für ihre bedingungslose Unterstützung",
    "min herlige <b>familie</b> for ukondisjonell støtte",
    "我可爱的家人无条件支持", "我可愛的家人無條件支持"};
constexpr Entry kAnd{"and...", "and...", "et...", "und...", "og...", "还有。。。", "還有"};
// French says the whole thank-you line with "YOU"; its other two parts are empty.
constexpr Entry kThank{"Thank", "THANK", "", "DANK", "TAKK TIL ", "谢谢", "謝謝"};
constexpr Entry kYou{"YOU", "<b>YOU</b>", "<b>MERCI D'AVOIR JOUÉ</b>", "<b>DIR</b>", "<b>DEG</b>",
    "<b>你</b>", "<b>你</b>"};
constexpr Entry kForPlaying{"for playing", "FOR PLAYING", "", "FÜR'S SPIELEN", "FOR AT DU SPILTE",
    "参与游戏", "參與遊戲"};

// The credits' acknowledgements and rights line. German keeps the English rights line.
constexpr Entry kThanksTutorialAuthor{"every tutorial author who shares what they know",
    "every <b>tutorial author</b> who shares what they know",
    "chaque <b>auteur de tutoriel</b> qui partage son savoir",
    "jedem <b>Tutorial-Autor</b>, der sein Wissen teilt",
    "hver <b>forfatter av veiledninger</b> som deler det de kan",
    "每一位乐于分享的<b>教程作者</b>", "每一位樂於分享的<b>教程作者</b>"};
constexpr Entry kThanksFontDesigner{"Johan Aakerlund for the Comfortaa font",
    "<b>Johan Aakerlund</b> for the Comfortaa font",
    "<b>Johan Aakerlund</b> pour la police Comfortaa",
    "<b>Johan Aakerlund</b> für die Schrift Comfortaa",
    "<b>Johan Aakerlund</b> for skrifttypen Comfortaa",
    "<b>Johan Aakerlund</b> 设计的 Comfortaa 字体",
    "<b>Johan Aakerlund</b> 設計的 Comfortaa 字體"};
// Written so that both Chinese scripts read the same.
constexpr Entry kThanksGameEngine{"SDL, Bullet and OpenAL Soft for the engine underneath",
    "<b>SDL</b>, <b>Bullet</b> and <b>OpenAL Soft</b> for the engine underneath",
    "<b>SDL</b>, <b>Bullet</b> et <b>OpenAL Soft</b> pour les fondations du moteur",
    "<b>SDL</b>, <b>Bullet</b> und <b>OpenAL Soft</b> für das Fundament der Engine",
    "<b>SDL</b>, <b>Bullet</b> og <b>OpenAL Soft</b> for motorens fundament",
    "<b>SDL</b>、<b>Bullet</b> 和 <b>OpenAL Soft</b> 的引擎基石",
    "<b>SDL</b>、<b>Bullet</b> 和 <b>OpenAL Soft</b> 的引擎基石"};
constexpr Entry kAllRightsReserved{"ALL RIGHTS RESERVED", "ALL RIGHTS RESERVED",
    "TOUS DROITS RÉSERVÉS", nullptr, "ALLE RETTIGHETER FORBEHOLDT", "版权所有", "版權所有"};
// clang-format on

std::string Pick(const Entry& e, SystemLanguage l) {
    const char* text = nullptr;
    switch (l) {
        case SystemLanguage::French:
            text = e.fr;
            break;
        case SystemLanguage::German:
            text = e.de;
            break;
        case SystemLanguage::Norwegian:
            text = e.no;
            break;
        case SystemLanguage::ChineseSimplified:
            text = e.sc;
            break;
        case SystemLanguage::ChineseTraditional:
            text = e.tc;
            break;
        default:
            break;
    }
    return text ? text : e.en;
}

using EntryFn = std::string (*)(SystemLanguage);
struct Key {
    const Entry* entry;
    EntryFn fn;
};

}  // namespace

std::string LocalizationStrings::Start(SystemLanguage l) {
    return Pick(kStart, l);
}
std::string LocalizationStrings::Level(SystemLanguage l) {
    return Pick(kLevel, l);
}
std::string LocalizationStrings::DeleteProgress(SystemLanguage l) {
    return Pick(kDeleteProgress, l);
}
std::string LocalizationStrings::Swipe(SystemLanguage l) {
    return Pick(kSwipe, l);
}
std::string LocalizationStrings::ChallengeMode(SystemLanguage l) {
    return Pick(kChallengeMode, l);
}
std::string LocalizationStrings::Stage(SystemLanguage l) {
    return Pick(kStage, l);
}
std::string LocalizationStrings::Best(SystemLanguage l) {
    return Pick(kBest, l);
}
std::string LocalizationStrings::DedicatedTo(SystemLanguage l) {
    return Pick(kDedicatedTo, l);
}
std::string LocalizationStrings::MyLovelyFamily(SystemLanguage l) {
    return Pick(kMyLovelyFamily, l);
}
std::string LocalizationStrings::GameDesign(SystemLanguage l) {
    return Pick(kGameDesign, l);
}
std::string LocalizationStrings::LevelDesign(SystemLanguage l) {
    return Pick(kLevelDesign, l);
}
std::string LocalizationStrings::Code(SystemLanguage l) {
    return Pick(kCode, l);
}
std::string LocalizationStrings::GraphicsStr(SystemLanguage l) {
    return Pick(kGraphics, l);
}
std::string LocalizationStrings::Sound(SystemLanguage l) {
    return Pick(kSound, l);
}
std::string LocalizationStrings::Music(SystemLanguage l) {
    return Pick(kMusic, l);
}
std::string LocalizationStrings::TestersAndSupporters(SystemLanguage l) {
    return Pick(kTestersAndSupporters, l);
}
std::string LocalizationStrings::SpecialThanksTo(SystemLanguage l) {
    return Pick(kSpecialThanksTo, l);
}
std::string LocalizationStrings::MyLovelyFamilyForTheirUnconditionalSupport(SystemLanguage l) {
    return Pick(kFamilySupport, l);
}
std::string LocalizationStrings::And(SystemLanguage l) {
    return Pick(kAnd, l);
}
std::string LocalizationStrings::Thank(SystemLanguage l) {
    return Pick(kThank, l);
}
std::string LocalizationStrings::You(SystemLanguage l) {
    return Pick(kYou, l);
}
std::string LocalizationStrings::ForPlaying(SystemLanguage l) {
    return Pick(kForPlaying, l);
}
std::string LocalizationStrings::AllRightsReserved(SystemLanguage l) {
    return Pick(kAllRightsReserved, l);
}
std::string LocalizationStrings::ThanksTutorialAuthor(SystemLanguage l) {
    return Pick(kThanksTutorialAuthor, l);
}
std::string LocalizationStrings::ThanksFontDesigner(SystemLanguage l) {
    return Pick(kThanksFontDesigner, l);
}
std::string LocalizationStrings::ThanksGameEngine(SystemLanguage l) {
    return Pick(kThanksGameEngine, l);
}

SystemLanguage LocalizationStrings::language() {
    if (!s_languageTaken) {
        s_language = Application::systemLanguage();
        s_languageTaken = true;
    }
    return s_language;
}

std::string LocalizationStrings::LocalizeString(std::string_view str) {
    static const Key kKeys[] = {
        {&kStart, &Start},
        {&kLevel, &Level},
        {&kDeleteProgress, &DeleteProgress},
        {&kSwipe, &Swipe},
        {&kChallengeMode, &ChallengeMode},
        {&kStage, &Stage},
        {&kBest, &Best},
        {&kDedicatedTo, &DedicatedTo},
        {&kMyLovelyFamily, &MyLovelyFamily},
        {&kGameDesign, &GameDesign},
        {&kLevelDesign, &LevelDesign},
        {&kGraphics, &GraphicsStr},
        {&kCode, &Code},
        {&kSound, &Sound},
        {&kMusic, &Music},
        {&kTestersAndSupporters, &TestersAndSupporters},
        {&kSpecialThanksTo, &SpecialThanksTo},
        {&kFamilySupport, &MyLovelyFamilyForTheirUnconditionalSupport},
        {&kAnd, &And},
        {&kThank, &Thank},
        {&kYou, &You},
        {&kForPlaying, &ForPlaying},
        {&kThanksTutorialAuthor, &ThanksTutorialAuthor},
        {&kThanksFontDesigner, &ThanksFontDesigner},
        {&kThanksGameEngine, &ThanksGameEngine},
        {&kAllRightsReserved, &AllRightsReserved},
    };
    const SystemLanguage l = language();
    if (str == kThankYouForPlaying) return Thank(l) + " " + You(l) + " " + ForPlaying(l);
    if (str == kCreditsRoles)
        return GameDesign(l) + " - " + LevelDesign(l) + "\n" + GraphicsStr(l) + " - " + Code(l);
    for (const Key& k : kKeys)
        if (str == k.entry->key) return k.fn(l);
    return std::string(str);
}

void LocalizationStrings::SwitchLanguage() {
    language();  // the device language is taken first, so a switch is never undone by it
    if (++languageIndex >= static_cast<int>(availableLanguages.size())) languageIndex = 0;
    s_language = availableLanguages[static_cast<size_t>(languageIndex)];
}

void LocalizationStrings::ResetForTests() {
    s_languageTaken = false;
    s_language = SystemLanguage::English;
    languageIndex = 0;
}

}  // namespace zem
