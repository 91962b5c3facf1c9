// Finding assets by name: loaded once and shared, refused files reported with file and line,
// and every asset shipped in assets/animations loads.
#include <filesystem>

#include "AnimTestSupport.h"

using namespace animtest;
namespace fs = std::filesystem;

namespace {
// The curve names no path, and its two keys run position.x from 0 to 1 over one second.
const char* kClip = "clip 1\ncurve position.x\n key 0 0\n key 1 1\n";
}

class Library : public AnimFixture {};

TEST_F(Library, LoadsOnceAndShares) {
    // Both controllers name the same clip, so comparing their clip pointers shows that sharing
    // reaches through controllers and not just repeated loads of one name.
    Write("Move.clip", kClip);
    Write("A.controller", "controller 1\nstate S clip=Move\n");
    Write("B.controller", "controller 1\nstate T clip=Move\n");
    auto a = AnimationLibrary::LoadController("A");
    auto b = AnimationLibrary::LoadController("B");
    ASSERT_TRUE(a && b) << JoinedLog();
    EXPECT_EQ(a, AnimationLibrary::LoadController("A"));
    EXPECT_EQ(a->states[0].clip, b->states[0].clip);
    EXPECT_EQ(a->states[0].clip, AnimationLibrary::LoadClip("Move"));
    // Once loaded, a file changing on disk does not change what animators share.
    Write("A.controller", "controller 1\nbroken\n");
    // The new text would be refused if it were parsed, so getting the same pointer back shows that
    // the loaded object was returned without reading the file again.
    EXPECT_EQ(a, AnimationLibrary::LoadController("A"));
}

TEST_F(Library, NamesMayHoldSubfolders) {
    Write("player/Roll.clip", kClip);
    Write("player/Player.controller", "controller 1\nstate Roll clip=player/Roll\n");
    EXPECT_TRUE(AnimationLibrary::LoadController("player/Player")) << JoinedLog();
}

TEST_F(Library, RefusedFileIsReportedWithPathLineAndReasonOnce) {
    Write("Bad.clip", "clip 1\ncurve position\n key 0 1 2\n");
    Log::Clear();
    // The first call reads the file and logs why it was refused. The second must give null again
    // without adding a line, which is why the log has to hold exactly one line afterwards.
    EXPECT_EQ(AnimationLibrary::LoadClip("Bad"), nullptr);
    EXPECT_EQ(AnimationLibrary::LoadClip("Bad"), nullptr);
    const std::string path = (dir / "Bad.clip").string();
    ASSERT_EQ(Log::Lines().size(), 1u) << JoinedLog();
    // The key is on the third line of the text. After its time 0 it has the two values 1 and 2,
    // while a position curve needs three.
    EXPECT_NE(Log::Lines()[0].find(path + ":3: "), std::string::npos) << Log::Lines()[0];
    EXPECT_NE(Log::Lines()[0].find("needs 3 value(s)"), std::string::npos);
}

TEST_F(Library, ControllerWithABadClipIsRefusedWhole) {
    Write("Bad.clip", "clip 1\nlength 0\n");
    Write("Uses.controller", "controller 1\nstate Fine\nstate Broken clip=Bad\n");
    auto r = AnimationLibrary::TryLoadController("Uses");
    ASSERT_FALSE(r);
    // The controller's line, then the clip's own file, line and reason.
    EXPECT_NE(r.error.find((dir / "Uses.controller").string() + ":3: clip 'Bad' cannot be used: "),
              std::string::npos)
        << r.error;
    EXPECT_NE(r.error.find((dir / "Bad.clip").string() + ":2: length must be"), std::string::npos)
        << r.error;
    // An animator given the refused controller has none and ignores what it is told.
    GameObject* go = GameObject::Create("Cube");
    Animator* a = go->AddComponent<Animator>();
    EXPECT_FALSE(a->SetRuntimeController("Uses"));
    EXPECT_EQ(a->runtimeController(), nullptr);
    a->SetBool("Anything", true);
    // Fine is a valid state name in the refused text, so it would be found if any part of that
    // controller had been kept.
    a->Play("Fine");
    Engine::Get().Run(3);
    EXPECT_FALSE(a->GetCurrentAnimatorStateInfo().IsName("Fine"));
}

TEST_F(Library, MissingAndUnsafeNames) {
    struct Case {
        const char* name;
        const char* reason;
    } cases[] = {
        {"Nowhere", "no animation asset 'Nowhere.controller'"},
        {"../Outside", "bad animation asset name"},
        {"/etc/passwd", "bad animation asset name"},
        {"a//b", "bad animation asset name"},
        {"", "bad animation asset name"},
    };
    Write("../Outside.controller", "controller 1\nstate A\n");  // exists, but outside the folder
    for (const Case& c : cases) {
        // Checking the reason as well as the failure matters for the outside file: it exists, so
        // it must be turned down for its name and not because a lookup missed it.
        auto r = AnimationLibrary::TryLoadController(c.name);
        EXPECT_FALSE(r) << c.name;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.name << ": " << r.error;
    }
    // This file was written beside the test folder and not in it, so the test deletes it itself.
    fs::remove(dir.parent_path() / "Outside.controller");
}

TEST_F(Library, AddedFoldersComeBeforeTheShippedOne) {
    const auto dirs = AnimationLibrary::SearchDirectories();
    // The two entries are the fixture's own folder and the shipped one, and the shipped one is
    // searched last.
    ASSERT_EQ(dirs.size(), 2u);
    EXPECT_EQ(dirs.front(), dir.string());
    EXPECT_EQ(dirs.back(), AnimationLibrary::DefaultDirectory());
    ASSERT_TRUE(fs::exists(fs::path(AnimationLibrary::DefaultDirectory()) / "ExamplePulse.clip"));
    // The same name now exists in both folders. The length of 7 is stated outright, since the only
    // key sits at time 0, and it marks this copy as the one loaded.
    Write("ExamplePulse.clip", "clip 1\nlength 7\ncurve scale.x\n key 0 1\n");
    auto clip = AnimationLibrary::LoadClip("ExamplePulse");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length, 7.0f);
}

// Guards every asset a designer adds: a refused file fails here with its line and reason.
TEST_F(Library, EveryShippedAssetLoads) {
    AnimationLibrary::Clear();  // the shipped folder only
    const fs::path root = AnimationLibrary::DefaultDirectory();
    int seen = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path& p = entry.path();
        if (!entry.is_regular_file()) continue;
        // Turns a path into the name the library expects: player/Roll.clip under the root becomes
        // player/Roll, with forward slashes on every platform.
        std::string name = fs::relative(p, root).replace_extension().generic_string();
        if (p.extension() == ".clip") {
            auto r = AnimationLibrary::TryLoadClip(name);
            EXPECT_TRUE(r) << r.error;
            ++seen;
        } else if (p.extension() == ".controller") {
            auto r = AnimationLibrary::TryLoadController(name);
            EXPECT_TRUE(r) << r.error;
            ++seen;
        }
    }
    // Without this check an empty folder would pass, because the loop would have nothing to
    // refuse.
    EXPECT_GT(seen, 0) << "no assets found in " << root;
}
