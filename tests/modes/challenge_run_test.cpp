// The challenge run manager on its own: the stage tables, drawing runs, clearing and failing
// them, and what survives in the record and the save file.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/core/Core.h"
#include "engine/io/Paths.h"
#include "modes/PermaDeathManager.h"
#include "modes/PermadeathData.h"
#include "platform/CloudFolderStore.h"
#include "platform/NativeCloudStorage.h"
#include "progress/Game.h"
#include "services/CloudMessage.h"
#include "support/ScratchDir.h"

namespace zem {
namespace {

using PD = PermaDeathManager;

class ChallengeRun : public ::testing::Test {
  protected:
    void SetUp() override {
        scratch_ = std::make_unique<test::ScratchDir>("challenge-run");
        Paths::SetDataDir(scratch_->str());
        NativeCloudStorage::ResetForTests();
        NativeCloudStorage::SetCloudDir((scratch_->path() / "cloud").string());
        Game::ResetForTests();
        PD::ResetForTests();
        Random::InitState(1);
        Log::Clear();
    }
    void TearDown() override {
        Game::ResetForTests();
        PD::ResetForTests();
        NativeCloudStorage::ResetForTests();
        Paths::SetDataDir("");
        scratch_.reset();
    }
    // A new process: the record comes back from the save file, the manager is gone.
    void Restart() {
        Game::ResetForTests();
        PD::ResetForTests();
    }
    static int Int(std::string_view base, int stage) {
        return Game::Get()->GetIntegerForKey(Game::StageKey(base, stage), -100);
    }
    static std::string Mirrored(std::string_view base, int stage) {
        auto v = NativeCloudStorage::store()->Get(Game::StageKey(base, stage));
        return v ? *v : "<none>";
    }
    // Clears the next `n` levels of the current run.
    static void Clear(int n) {
        for (int i = 0; i < n; ++i) {
            PD* pd = PD::Get();
            pd->MoveDone();
            ASSERT_TRUE(pd->FinishedLevel(pd->GetNextLevel()));
            pd->SaveResult();
        }
    }
    std::unique_ptr<test::ScratchDir> scratch_;
};

TEST(PermadeathData, LookupTables) {
    struct Case {
        int stage;
        int from, to, count;
        int one, two, three;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 0},     {1, 1, 20, 12, 4, 8, 12},  {2, 21, 40, 12, 4, 8, 12},
        {3, 41, 60, 12, 4, 8, 12}, {4, 61, 80, 12, 4, 8, 12}, {5, 0, 0, 0, 0, 0, 0},
        {-1, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        EXPECT_EQ(PermadeathData::IndexRangeFor(c.stage, PermadeathData::FROM), c.from);
        EXPECT_EQ(PermadeathData::IndexRangeFor(c.stage, PermadeathData::TO), c.to);
        EXPECT_EQ(PermadeathData::LevelCountFor(c.stage), c.count);
        EXPECT_EQ(PermadeathData::ConditionFor(c.stage, 1), c.one);
        EXPECT_EQ(PermadeathData::ConditionFor(c.stage, 2), c.two);
        EXPECT_EQ(PermadeathData::ConditionFor(c.stage, 3), c.three);
    }
    // Stars outside 1..3 and range elements other than FROM and TO have no condition.
    EXPECT_EQ(PermadeathData::ConditionFor(1, 0), 0);
    EXPECT_EQ(PermadeathData::ConditionFor(1, 4), 0);
    EXPECT_EQ(PermadeathData::IndexRangeFor(1, 2), 0);
    EXPECT_EQ(PermadeathData::StarConditionVisible, 160);
    EXPECT_EQ(PermadeathData::StarConditionEnable, 190);
}

TEST_F(ChallengeRun, ARunIsTwelveDistinctLevelsOfTheStageStoredAndMirrored) {
    for (int stage = 1; stage <= 4; ++stage)
        for (uint64_t seed : {1u, 2u, 7u, 123456u}) {
            SCOPED_TRACE(testing::Message() << "stage " << stage << " seed " << seed);
            Random::InitState(seed);
            PD::SetStage(stage);
            const PD* pd = PD::Get();
            ASSERT_EQ(pd->LevelOrder.size(), 12u);
            const std::set<int> distinct(pd->LevelOrder.begin(), pd->LevelOrder.end());
            EXPECT_EQ(distinct.size(), 12u);
            EXPECT_GE(*distinct.begin(), PermadeathData::IndexRangeFor(stage, 0));
            EXPECT_LE(*distinct.rbegin(), PermadeathData::IndexRangeFor(stage, 1));
            EXPECT_EQ(pd->indexOfNextLevel, 0);
            EXPECT_EQ(pd->GetNextLevel(), pd->LevelOrder[0]);
            const std::string stored =
                Game::Get()->GetStringForKey(Game::StageKey(PD::PERMADEATH_GAME, stage));
            EXPECT_EQ(stored, PD::RunToString(pd->LevelOrder));
            EXPECT_EQ(std::count(stored.begin(), stored.end(), 's'), 11);
            EXPECT_EQ(Mirrored(PD::PERMADEATH_GAME, stage), stored);
            EXPECT_EQ(Mirrored(PD::PERMADEATH_GAME_PROGRESS, stage), "0");
            EXPECT_EQ(Int(PD::PERMADEATH_GAME_PROGRESS, stage), 0);
            // Drawn anew for the next attempt of the same stage.
            Game::Get()->SetStringForKey(Game::StageKey(PD::PERMADEATH_GAME, stage), "");
        }
    EXPECT_TRUE(Log::Contains("Pushing Key [pe_de_ga_le_2] to Cloud with: ["));
}

TEST_F(ChallengeRun, TheSameSeedDrawsTheSameRun) {
    auto draw = [&](uint64_t seed) {
        Restart();
        Game::Get()->resetValues();
        Random::InitState(seed);
        PD::SetStage(2);
        return PD::Get()->LevelOrder;
    };
    const auto a = draw(99), b = draw(99), c = draw(100);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ChallengeRun, ClearingLevelsAdvancesTheRunAndAWrongLevelChangesNothing) {
    PD::SetStage(1);
    PD* pd = PD::Get();
    const auto run = pd->LevelOrder;
    pd->MoveDone();
    EXPECT_TRUE(Game::Get()->GetBoolForKey("pe_de_mo_do_1"));
    // A level that is not the expected one: logged, nothing moves.
    const int wrong = run[1];
    EXPECT_FALSE(pd->FinishedLevel(wrong));
    EXPECT_TRUE(Log::Contains("WRONG Level finished in PermadeathMode"));
    EXPECT_EQ(pd->indexOfNextLevel, 0);
    EXPECT_TRUE(pd->moveDone);

    EXPECT_TRUE(pd->FinishedLevel(run[0]));
    EXPECT_EQ(pd->indexOfNextLevel, 1);
    EXPECT_EQ(pd->GetCurrentIndex(), 2);
    EXPECT_EQ(pd->GetNextLevel(), run[1]);
    EXPECT_FALSE(pd->moveDone);
    EXPECT_FALSE(Game::Get()->GetBoolForKey("pe_de_mo_do_1"));
    EXPECT_EQ(Mirrored(PD::PERMADEATH_GAME_MOVE_DONE, 1), "False");
    EXPECT_EQ(Int(PD::PERMADEATH_GAME_PROGRESS, 1), 1);
    EXPECT_EQ(Mirrored(PD::PERMADEATH_GAME_PROGRESS, 1), "1");

    // The run and its position are in the save file.
    Restart();
    PD::SetStage(1);
    EXPECT_EQ(PD::Get()->LevelOrder, run);
    EXPECT_EQ(PD::Get()->GetNextLevel(), run[1]);
}

TEST_F(ChallengeRun, AWholeRunClearedScoresTwelveAndTheNextStartDrawsAgain) {
    PD::SetStage(3);
    const auto run = PD::Get()->LevelOrder;
    Clear(12);
    PD* pd = PD::Get();
    EXPECT_TRUE(pd->IsStageFinished());
    EXPECT_EQ(pd->GetNextLevel(), 1);
    EXPECT_FALSE(pd->FinishedLevel(run[11]));  // nothing is expected any more
    EXPECT_EQ(Int(PD::PERMADEATH_GAME_PROGRESS, 3), 12);
    EXPECT_EQ(Int(PD::PERMADEATH_LAST_TRY, 3), 13);
    EXPECT_EQ(Int(PD::PERMADEATH_BEST_RESULT, 3), 13);
    EXPECT_EQ(pd->GetBestRun(3), 12);
    // A complete run stays complete across a restart until it is ended.
    Restart();
    PD::SetStage(3);
    EXPECT_TRUE(PD::Get()->IsStageFinished());
    PD::Get()->ResetCurrentStage();
    EXPECT_FALSE(PD::Get()->IsStageFinished());
    EXPECT_NE(PD::Get()->LevelOrder, run);
    EXPECT_EQ(PD::Get()->GetBestRun(3), 12);
}

TEST_F(ChallengeRun, AFailureRecordsTheRunAndABetterBestIsNeverLowered) {
    PD::SetStage(1);
    Clear(4);
    PD* pd = PD::Get();
    const auto run = pd->LevelOrder;
    pd->MoveDone();
    pd->ResetCurrentStage();  // failed on the fifth level
    EXPECT_EQ(Int(PD::PERMADEATH_LAST_TRY, 1), 5);
    EXPECT_EQ(Int(PD::PERMADEATH_BEST_RESULT, 1), 5);
    EXPECT_EQ(pd->GetBestRun(1), 4);
    EXPECT_EQ(pd->GetLastResultFor(1), 4);
    EXPECT_EQ(pd->indexOfNextLevel, 0);
    EXPECT_FALSE(pd->moveDone);
    EXPECT_NE(pd->LevelOrder, run);
    EXPECT_EQ(Mirrored(PD::PERMADEATH_BEST_RESULT, 1), "5");

    // A worse run afterwards: the last try drops, the best stays.
    Clear(2);
    PD::Get()->ResetCurrentStage();
    EXPECT_EQ(Int(PD::PERMADEATH_LAST_TRY, 1), 3);
    EXPECT_EQ(Int(PD::PERMADEATH_BEST_RESULT, 1), 5);

    // A better best merged from the cloud while the stage is selected is not written over.
    ASSERT_EQ(ApplyCloudMessage(*Game::Get(), "pe_de_be_re_1;10"), CloudMerge::StoredAndFlush);
    Clear(1);
    PD::Get()->ResetCurrentStage();
    EXPECT_EQ(Int(PD::PERMADEATH_BEST_RESULT, 1), 10);
    EXPECT_EQ(Int(PD::PERMADEATH_LAST_TRY, 1), 2);
}

TEST_F(ChallengeRun, AMoveBeforeTheApplicationEndedFailsTheRunAtTheNextStart) {
    PD::SetStage(2);
    Clear(3);
    const auto run = PD::Get()->LevelOrder;
    // Ended before the first move of the fourth level: run and position kept.
    Restart();
    PD::SetStage(2);
    EXPECT_EQ(PD::Get()->LevelOrder, run);
    EXPECT_EQ(PD::Get()->indexOfNextLevel, 3);
    EXPECT_EQ(Int(PD::PERMADEATH_LAST_TRY, 2), 4);  // written by the last finish

    // Ended after a move: the next start of the stage counts the run as failed.
    PD::Get()->MoveDone();
    Restart();
    PD::SetStage(2);
    EXPECT_NE(PD::Get()->LevelOrder, run);
    EXPECT_EQ(PD::Get()->indexOfNextLevel, 0);
    EXPECT_FALSE(PD::Get()->moveDone);
    EXPECT_FALSE(Game::Get()->GetBoolForKey("pe_de_mo_do_2", true));
    EXPECT_EQ(Int(PD::PERMADEATH_LAST_TRY, 2), 4);
    EXPECT_EQ(Int(PD::PERMADEATH_BEST_RESULT, 2), 4);
    // Another stage is untouched by it.
    EXPECT_EQ(Int(PD::PERMADEATH_LAST_TRY, 1), -100);
}

TEST_F(ChallengeRun, AStoredRunThatIsNoRunOfTheStageIsDrawnAgain) {
    struct Case {
        const char* stored;
        int progress;
        bool kept;
    };
    const Case cases[] = {
        {"3s7s1s20s11s2s9s14s5s16s8s12", 4, true},
        {"3s7s1s20s11s2s9s14s5s16s8s12", -3, true},   // the position is kept within the run
        {"3s7s1s20s11s2s9s14s5s16s8s12", 40, true},   // beyond it: the run is complete
        {"3s7s1sxs11s2s9s14s5s16s8s12", 0, false},    // a piece that is no number
        {"3s7s1s0s11s2s9s14s5s16s8s12", 0, false},    // level 0 is the splash scene
        {"3s7s1s21s11s2s9s14s5s16s8s12", 0, false},   // a level of stage 2
        {"3s7s1s2s11s2s9s14s5s16s8s12s4", 0, false},  // longer than a run
        {"3s7ss11", 0, false},                        // an empty piece
        {"3s7s", 0, false},
        {"", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Restart();
        Game::Get()->resetValues();
        Game::Get()->SetStringForKey("pe_de_ga_le_1", c.stored);
        Game::Get()->SetIntegerForKey("pe_de_ga_pr_1", c.progress);
        PD::SetStage(1);
        const PD* pd = PD::Get();
        if (c.kept) {
            EXPECT_EQ(PD::RunToString(pd->LevelOrder), c.stored);
            EXPECT_EQ(pd->indexOfNextLevel, std::clamp(c.progress, 0, 12));
        } else {
            EXPECT_EQ(pd->LevelOrder.size(), 12u);
            EXPECT_EQ(pd->indexOfNextLevel, 0);
            EXPECT_NE(Game::Get()->GetStringForKey("pe_de_ga_le_1"), c.stored);
        }
        for (int level : pd->LevelOrder) {
            EXPECT_GE(level, 1);
            EXPECT_LE(level, 20);
        }
        EXPECT_GE(pd->GetNextLevel(), 1);
    }
}

TEST_F(ChallengeRun, ARunFromTheCloudHoldingLevelZeroNeverReachesStart) {
    ASSERT_EQ(ApplyCloudMessage(*Game::Get(), "pe_de_ga_le_1;5s0s7s1s2s3s4s6s8s9s10s11"),
              CloudMerge::Stored);
    PD::SetStage(1);
    for (int i = 0; i < 12; ++i) {
        EXPECT_NE(PD::Get()->GetNextLevel(), 0);
        ASSERT_TRUE(PD::Get()->FinishedLevel(PD::Get()->GetNextLevel()));
    }
}

TEST_F(ChallengeRun, RunsDrawOnlyLevelsThatExist) {
    PD::levelAvailable = [](int i) { return i == 41 || (i >= 50 && i <= 54); };
    PD::SetStage(3);
    auto run = PD::Get()->LevelOrder;
    std::sort(run.begin(), run.end());
    EXPECT_EQ(run, (std::vector<int>{41, 50, 51, 52, 53, 54}));
    // A stored run with a level that does not exist is replaced.
    Game::Get()->SetStringForKey("pe_de_ga_le_3", "41s50s51s52s53s55");
    PD::SetStage(3);
    EXPECT_EQ(std::count(PD::Get()->LevelOrder.begin(), PD::Get()->LevelOrder.end(), 55), 0);
}

TEST_F(ChallengeRun, TheLastTryIsShownOnceAndStageReadersKeepTheirDefaults) {
    PD* pd = PD::Get();  // a bare manager reads any stage
    EXPECT_EQ(pd->GetBestRun(4), 0);
    EXPECT_EQ(pd->GetLastResultFor(4), 0);
    EXPECT_EQ(pd->GetProgressFor(4), 0);
    EXPECT_EQ(pd->LevelCount(4), 12);
    PD::SetStage(4);
    EXPECT_EQ(PD::Get()->CurrentStage(), 4);
    Clear(2);
    PD::Get()->ResetCurrentStage();
    EXPECT_EQ(PD::Get()->GetLastResultFor(4), 2);
    PD::Get()->ResetLastTryFor(4);
    EXPECT_EQ(PD::Get()->GetLastResultFor(4), 0);
    EXPECT_EQ(Mirrored(PD::PERMADEATH_LAST_TRY, 4), "1");
    Restart();
    EXPECT_EQ(PD::Get()->GetLastResultFor(4), 0);
    EXPECT_EQ(PD::Get()->GetBestRun(4), 2);
}

}  // namespace
}  // namespace zem
