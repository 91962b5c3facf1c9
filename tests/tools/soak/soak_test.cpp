// The soak's own checks: its invariant catches a tile whose doing undo does not take back, and
// the same seed plays the same game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Soak.h"
#include "board/Cube.h"
#include "engine/io/Paths.h"
#include "level/FieldPrefabs.h"
#include "level/TileKinds.h"
#include "support/ScratchDir.h"

namespace zem {
namespace {

// Switches the next field east off when the character lands on it, recording nothing: a tile
// with a missing undo entry, as a fault would leave one.
class Swallower : public Cube {
    ZEM_COMPONENT(Swallower)
  public:
    bool activate(GameObject*, Vector3) override {
        const Vector3 next = transform().position() + Vector3(1, 0, 0);
        for (GameObject* go : Engine::Get().ActiveObjects())
            if (go->name == "RegularField" &&
                Vector3::Distance(go->transform().position(), next) < 0.1f)
                go->SetActive(false);
        return true;
    }
    void deactivate() override {}
};

// The shipped assets, with the level list replaced by the test's own level 1.
class SoakTest : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const fs::path real = Paths::AssetsDir();
        for (const auto& e : fs::directory_iterator(real))
            if (e.path().filename() != "levels")
                fs::create_directory_symlink(e.path(), assets_ / e.path().filename());
        fs::create_directories(assets_ / "levels");
        const char* old = std::getenv("ZEM_ASSETS_DIR");
        if (old) saved_ = old;
        hadOld_ = old != nullptr;
        setenv("ZEM_ASSETS_DIR", assets_.str().c_str(), 1);
    }
    void TearDown() override {
        if (hadOld_)
            setenv("ZEM_ASSETS_DIR", saved_.c_str(), 1);
        else
            unsetenv("ZEM_ASSETS_DIR");
    }
    void Level(const std::string& text) {
        std::ofstream(assets_ / "levels" / "level_01.txt") << text;
    }
    test::ScratchDir assets_{"soak-assets"};
    std::string saved_;
    bool hadOld_ = false;
};

TEST_F(SoakTest, ATileThatUndoDoesNotTakeBackIsFound) {
    scenes::TileKind k;
    k.token = "zz";
    k.family = "soaktest";
    k.build = [](scenes::BuiltBoard& b, const scenes::Cell& c) {
        GameObject* f = scenes::MakeField(b.board, c.x, c.z, b.fieldColor);
        f->AddComponent<Swallower>();
        return f;
    };
    scenes::RegisterTileKind(k);
    // A corridor: whichever way the random swipes go, landing on the swallower is likely.
    Level("level 1\nstars 3 5\nboard\n# # # # #\nS zz # # F\n# # # # #\nend\n");

    soak::Options o;
    o.seed = 3;
    o.actions = 200;
    o.levels = {1};
    soak::SetUp();
    const soak::Report r = soak::Run(o);
    soak::TearDown();
    ASSERT_FALSE(r.faults.empty()) << r.Summary();
    EXPECT_NE(r.faults[0].what.find("RegularField is inactive again, not active"),
              std::string::npos)
        << r.faults[0].what;
    EXPECT_EQ(r.faults[0].level, 1);
}

TEST_F(SoakTest, TheSameSeedPlaysTheSameGameAndAPlainBoardComesBack) {
    Level("level 1\nstars 3 5\nboard\n# # # # #\nS # B # F\n# # # # #\nend\n");
    soak::Options o;
    o.seed = 11;
    o.actions = 160;
    o.levels = {1};
    std::string first;
    for (int run = 0; run < 2; ++run) {
        soak::SetUp();
        const soak::Report r = soak::Run(o);
        soak::TearDown();
        EXPECT_TRUE(r.faults.empty()) << r.faults[0].what;
        EXPECT_GT(r.swipes, 60);
        EXPECT_GT(r.checks, 8);
        if (run == 0)
            first = r.Summary();
        else
            EXPECT_EQ(r.Summary(), first);
    }
}

}  // namespace
}  // namespace zem
