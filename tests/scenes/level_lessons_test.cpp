// The lessons of the levels that bring in a tile: every one the loader accepts has its words
// in the text table, in every column, and a level that names one shows it once, in the
// device's language.
#include "../board/LevelFixture.h"
#include "engine/ui/Text.h"
#include "flow/Tutorial.h"
#include "localization/LocalizationStrings.h"
#include "scenes/LevelLessons.h"

using namespace zem;
using namespace zem::testing;

namespace {

const std::string_view kNotLessons[] = {"swipe", "turn", "restart", "undo"};

bool IsLessonId(std::string_view id) {
    for (std::string_view n : kNotLessons)
        if (id == n) return false;
    return true;
}

}  // namespace

TEST(LevelLessons, EveryLessonTheLoaderAcceptsIsTranslatedInEveryColumnOfTheTable) {
    using L = SystemLanguage;
    int lessons = 0;
    for (const char* id : scenes::kTutorials) {
        if (!IsLessonId(id)) continue;
        ++lessons;
        const scenes::LevelLesson* lesson = scenes::FindLesson(id);
        ASSERT_NE(lesson, nullptr) << id;
        for (const char* key : {lesson->title, lesson->text}) {
            EXPECT_EQ(LocalizationStrings::Lesson(key, L::English), key);
            for (L l : {L::German, L::French, L::Norwegian, L::ChineseSimplified,
                        L::ChineseTraditional}) {
                const std::string words = LocalizationStrings::Lesson(key, l);
                EXPECT_FALSE(words.empty()) << id << " " << Application::LanguageName(l);
                EXPECT_NE(words, key) << id << " has no " << Application::LanguageName(l);
            }
        }
    }
    EXPECT_EQ(lessons, 18);
    EXPECT_EQ(scenes::FindLesson("swipe"), nullptr);  // the hints are not dialogs
    // The table answers the lessons like any other of its texts.
    LocalizationStrings::ResetForTests();
    Application::SetSystemLanguage(L::Norwegian);
    EXPECT_EQ(LocalizationStrings::LocalizeString("CRACKED FIELDS"), "SPRUKNE FELT");
    Application::SetSystemLanguage(L::English);
    LocalizationStrings::ResetForTests();
}

TEST_F(LevelFixture, ALessonShowsOnceSevenSecondsInInTheDeviceLanguage) {
    Application::SetSystemLanguage(SystemLanguage::French);
    const char* level = "tutorial crumble\nstars 2 3\nboard\n F\n BR\n S\nend\n";
    Load(level, 5);
    auto* dialog = GameObject::FindObjectOfType<Zem2TutorialController>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->_tutorialID, "crumble");
    Engine::Get().RunFor(6.5f - Time::time);
    EXPECT_EQ(Game::Get()->GetIntegerForKey("ui_tu_crumble"), 0);
    Run(1.0f);
    EXPECT_EQ(Game::Get()->GetIntegerForKey("ui_tu_crumble"), 1);
    ASSERT_TRUE(dialog->_text);
    EXPECT_EQ(dialog->_text->text,
              "Une dalle fêlée ne te porte qu'une fois : quand tu la quittes, elle se brise "
              "derrière toi.");
    EXPECT_EQ(dialog->_title->text, "DALLES FÊLÉES");
    // Seen once is enough: the next visit starts without it coming up.
    Load(level, 5);
    dialog = GameObject::FindObjectOfType<Zem2TutorialController>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->Seen());
    Application::SetSystemLanguage(SystemLanguage::English);
}
