// Every shipped level played in the game itself along the solver's shortest way: the star
// limits are only honest if the game agrees with the solver about what each swipe does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "LevelFixture.h"
#include "engine/physics/Collider.h"
#include "level/LevelSolver.h"

namespace zem::testing {
namespace {

class ShippedLevelPlay : public LevelFixture, public ::testing::WithParamInterface<int> {
  protected:
    // Input is back and stays back for a moment (some tiles hand it over more than once).
    bool Settled(float seconds) {
        for (float t = 0; t < seconds; t += 1 / 60.f) {
            if (touch->touchEnabled && !touch->blocked) {
                bool still = true;
                for (int f = 0; f < 12 && still; ++f) {
                    Engine::Get().Step(1 / 60.f);
                    still = touch->touchEnabled && !touch->blocked;
                }
                if (still) return true;
            }
            Engine::Get().Step(1 / 60.f);
        }
        return false;
    }

    // What a player waits for before the next swipe: no field of the board moves any more
    // (fields gliding in from the sky, a multi field turning) for half a second. Fields are what
    // carries a collider; decoration may bob for ever.
    bool BoardStill(float seconds) {
        GameObject* board = GameObject::Find("Board");
        if (!board) return true;
        auto positions = [&] {
            std::vector<Vector3> out;
            std::vector<Transform*> open{&board->transform()};
            while (!open.empty()) {
                Transform* t = open.back();
                open.pop_back();
                if (t->gameObject()->GetComponent<Collider>()) out.push_back(t->position());
                for (Transform* c : t->children()) open.push_back(c);
            }
            return out;
        };
        int stillFrames = 0;
        std::vector<Vector3> last = positions();
        for (float t = 0; t < seconds; t += 1 / 60.f) {
            Engine::Get().Step(1 / 60.f);
            std::vector<Vector3> now = positions();
            stillFrames = now == last ? stillFrames + 1 : 0;
            if (stillFrames >= 30) return true;
            last = std::move(now);
        }
        return false;
    }
};

std::vector<int> ShippedIndices() {
    std::vector<int> out;
    for (int i = 1; i <= 80; ++i)
        if (std::filesystem::exists(scenes::LevelFilePath(i))) out.push_back(i);
    return out;
}

TEST_P(ShippedLevelPlay, TheSolversWayFinishesWithThreeStars) {
    const int index = GetParam();
    std::ifstream in(scenes::LevelFilePath(index));
    std::stringstream text;
    text << in.rdbuf();
    scenes::LevelError err;
    auto level = scenes::ParseLevel(text.str(), "level", err);
    ASSERT_TRUE(level) << err.ToString();
    auto walk = scenes::ShortestWalk(*level);
    ASSERT_TRUE(walk);
    ASSERT_NO_FATAL_FAILURE(Load(text.str(), index));

    const std::string finished = Game::Key000(Game::LEVEL_FINISHED, index);
    for (size_t i = 0; i < walk->moves.size(); ++i) {
        const auto [dx, dz] = walk->moves[i];
        ASSERT_FALSE(Game::Get()->GetBoolForKey(finished)) << "finished early, before move " << i;
        Step(dx, dz);
        if (i + 1 < walk->moves.size()) {
            ASSERT_TRUE(Settled(20.0f))
                << "move " << i << " (" << dx << ", " << dz << ") never gave input back";
            ASSERT_TRUE(BoardStill(10.0f)) << "the board keeps moving after move " << i;
        }
    }
    ASSERT_TRUE(RunUntil([&] { return Game::Get()->GetBoolForKey(finished); }, 20.0f))
        << "the last move did not finish the level";
    EXPECT_EQ(Game::Get()->GetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, index)), 3);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelPlay, ::testing::ValuesIn(ShippedIndices()),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return "Level" + std::to_string(p.param);
                         });

}  // namespace
}  // namespace zem::testing
