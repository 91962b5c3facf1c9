#include "Soak.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <sstream>

#include "board/ActionManager.h"
#include "board/Cube.h"
#include "board/TouchControl.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/physics/Collider.h"
#include "flow/MenuControl.h"
#include "level/LevelFile.h"
#include "modes/GameModeManager.h"
#include "modes/PermaDeathManager.h"
#include "platform/NativeCloudStorage.h"
#include "progress/Game.h"
#include "progress/HubParts.h"
#include "scenes/BuildList.h"
#include "scenes/LevelBuilder.h"

namespace zem::soak {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Keys a step may write for good: what undo is not meant to take back (a skill collected, a wall
// destroyed for good, a finished level, collectibles). Any other change the undone steps leave
// in the record is a fault.
constexpr const char* kPermanent[] = {"sk_",      "pe_wa_",   "lvl_fin_", "lvl_unl_", "st_fo_le",
                                      "pro_ove",  "las_pla",  "bu_fo_",   "ke_fou_",  "ki_ed",
                                      "se_sh_fo", "fi_sc_re", "ui_tu_",   "to_pl_ti"};

bool Permanent(const std::string& key) {
    for (const char* p : kPermanent)
        if (key.starts_with(p)) return true;
    return false;
}

// Tiles whose doings the undo history does not record, by the game's rules: the mover and the
// multi tile, the terraformer, gates, warps, traps and skill upgrades. Once one of them has
// changed the board, the board cannot come back by undo and the visit is not compared.
constexpr const char* kNoUndoTokens[] = {"R",  "U",  "K",  "Gt", "Gg", "Gf",
                                         "Wi", "Wf", "Iv", "Tp", "Up", "Sk"};

using GridCell = std::pair<int, int>;

GridCell CellOf(Vector3 p) {
    return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.z))};
}

struct Placed {
    std::string name;
    Vector3 position;
    bool active = false;
};

// What undoing everything must bring back: the board's fields and tiles, and the character.
struct Snapshot {
    std::map<int, Placed> board;  // by instance id
    Vector3 character;
    Game record;
};

TouchControl* Touch() {
    GameObject* p = GameObject::FindWithTag("Player");
    return p ? p->GetComponent<TouchControl>() : nullptr;
}

Snapshot Take() {
    Snapshot s;
    // Every field and tile under the board, active or not (what carries a collider or a tile).
    for (GameObject* go : Engine::Get().AllObjects()) {
        if (go->name != "Board" || go->sceneHandle() != Engine::Get().activeScene().handle)
            continue;
        std::vector<Transform*> open{&go->transform()};
        while (!open.empty()) {
            Transform* t = open.back();
            open.pop_back();
            GameObject* g = t->gameObject();
            if (g->GetComponent<Collider>() || g->GetComponent<Cube>())
                s.board[g->GetInstanceID()] = {g->name, t->position(), g->activeInHierarchy()};
            for (Transform* c : t->children()) open.push_back(c);
        }
    }
    if (GameObject* c = GameObject::FindWithTag("PlayerContainer"))
        s.character = c->transform().position();
    s.record = *Game::Get();
    return s;
}

std::string Text(Vector3 v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f)", v.x, v.y, v.z);
    return buf;
}

// Differences of the board and the character from the start (at most a few, for the report).
// `waived` is set instead when a difference lies on a cell of a tile that undo does not cover.
std::vector<std::string> BoardDifferences(const Snapshot& start, const Snapshot& now,
                                          const std::set<GridCell>& noUndo, bool& waived) {
    std::vector<std::string> out;
    auto differs = [&](Vector3 at, std::string s) {
        if (noUndo.count(CellOf(at)))
            waived = true;
        else if (out.size() < 4)
            out.push_back(std::move(s));
    };
    auto add = [&](std::string s) {
        if (out.size() < 4) out.push_back(std::move(s));
    };
    if (Vector3::Distance(start.character, now.character) > 1e-3f)
        add("the character stands at " + Text(now.character) + ", not on its start " +
            Text(start.character));
    for (const auto& [id, p] : start.board) {
        auto it = now.board.find(id);
        if (it == now.board.end()) {
            differs(p.position, p.name + " is gone");
            continue;
        }
        if (Vector3::Distance(p.position, it->second.position) > 1e-3f)
            differs(p.position,
                    p.name + " is at " + Text(it->second.position) + ", not " + Text(p.position));
        if (p.active != it->second.active)
            differs(p.position, p.name + (it->second.active ? " is active" : " is inactive") +
                                    " again, not " + (p.active ? "active" : "inactive"));
    }
    for (const auto& [id, p] : now.board)
        if (!start.board.count(id) && p.active)
            differs(p.position, p.name + " appeared at " + Text(p.position));
    if (waived) out.clear();  // the board was changed for good: nothing to compare
    return out;
}

// Record changes since the start: `permanent` tells whether a step wrote something for good;
// a changed value of any other key is a fault. A key that first appears is taken for a reader
// storing its default (every getter does), not for a step's doing.
std::vector<std::string> RecordDifferences(const Game& start, const Game& now, bool& permanent) {
    std::vector<std::string> out;
    auto visit = [&](const auto& before, const auto& after, const char* map) {
        if (!after || !before) return;
        for (const auto& [key, value] : *after) {
            auto was = before->find(key);
            if (was == before->end() || was->second == value) continue;
            if (Permanent(key)) {
                permanent = true;
                continue;
            }
            out.push_back(std::string(map) + " key " + key + " changed by undone steps");
        }
        for (const auto& [key, value] : *before)
            if (!after->count(key)) out.push_back(std::string(map) + " key " + key + " is gone");
    };
    visit(start.UserDataInt, now.UserDataInt, "int");
    visit(start.UserDataBool, now.UserDataBool, "bool");
    visit(start.UserDataString, now.UserDataString, "string");
    return out;
}

enum class Outcome { Settled, SceneChanged, Stuck };

class Player {
  public:
    Player(const Options& o, Report& r) : options_(o), report_(r), rng_(o.seed) {}

    void Run() {
        std::vector<int> levels = options_.levels;
        if (levels.empty())
            for (int i = scenes::kFirstLevel; i <= scenes::kLastLevel; ++i)
                if (std::filesystem::exists(scenes::LevelFilePath(i))) levels.push_back(i);
        if (levels.empty()) return;
        levels_ = levels;
        while (report_.actions < options_.actions) {
            const int level = levels[Draw(levels.size())];
            Engine::Get().LoadSceneImmediate(level);
            // A load counts as an action, so that a run always ends, arrivals failing or not.
            ++report_.actions;
            ++report_.loads;
            if (!Arrive()) {
                Fault("the character never arrived");
                continue;
            }
            Visit();
        }
    }

  private:
    size_t Draw(size_t n) { return static_cast<size_t>(rng_() % n); }

    int Level() const { return Engine::Get().activeScene().buildIndex; }

    void Fault(const std::string& what) {
        report_.faults.push_back({options_.seed, report_.actions, Level(), what});
        if (options_.log)
            std::fprintf(stderr, "soak: level %d, action %ld: %s\n", Level(), report_.actions,
                         what.c_str());
    }

    // With --log: each action as it is made, for reading the way to a fault.
    void Trace(const char* what) {
        if (!options_.log) return;
        GameObject* c = GameObject::FindWithTag("PlayerContainer");
        const Vector3 at = c ? c->transform().position() : Vector3();
        std::fprintf(stderr, "  %ld level %d %s at %s depth %zu\n", report_.actions, Level(), what,
                     Text(at).c_str(), ActionManager::Get() ? ActionManager::Get()->depth() : 0);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Get().Step(kDt);
    }

    // After a load: until the character stands ready (false if the scene has none).
    bool Arrive() {
        for (float t = 0; t < 10.0f; t += kDt) {
            // Once a key has opened a second start the level begins with the choice: take the
            // level's own start, as a tap on its button does.
            if (auto* select = GameObject::FindObjectOfType<Zem2_StartSelectUI>())
                select->StartPlayer(0);
            TouchControl* touch = Touch();
            if (touch && touch->touchEnabled && !touch->blocked) {
                report_.levels.insert(Level());
                return true;
            }
            Engine::Get().Step(kDt);
        }
        return false;
    }

    // Until input is back and stays back for a moment, or the scene changes (a fall restarts
    // the level, a finish loads the next one).
    Outcome Settle() {
        const int scene = Engine::Get().activeScene().handle;
        int still = 0;
        for (float t = 0; t < 25.0f; t += kDt) {
            if (Engine::Get().activeScene().handle != scene) return Outcome::SceneChanged;
            TouchControl* touch = Touch();
            // A fall gives input back while the restart it set off is still on its way; the
            // level menu is closed until then.
            const bool menu = !MenuControl::instance || MenuControl::instance->menuEnabled;
            still = touch && touch->touchEnabled && !touch->blocked && menu ? still + 1 : 0;
            if (still >= 12) return Outcome::Settled;
            Engine::Get().Step(kDt);
        }
        return Outcome::Stuck;
    }

    void Swipe() {
        // The swipe of a grid step: +z up-right, -z down-left, +x down-right, -x up-left.
        static const Vector2 kDirs[] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
        const size_t dir = Draw(4);
        lastSwipe_ = dir;
        const Vector2 d = kDirs[dir].normalized() * 300.0f;
        const Vector2 c{540, 960};
        Input::FeedPointerDown(c);
        Engine::Get().Step(kDt);
        Input::FeedPointerMove(c + d);
        Engine::Get().Step(kDt);
        Input::FeedPointerUp(c + d);
        Engine::Get().Step(kDt);
        ++report_.swipes;
    }

    bool UndoOne() {
        ActionManager* am = ActionManager::Get();
        if (!am || am->depth() == 0 || !MenuControl::instance) return false;
        MenuControl::instance->Undo();
        ++report_.undos;
        if (options_.log) Trace("  (undo)");
        return true;
    }

    // Loads a scene the way the game does (at the end of the frame) and waits for it.
    bool LoadAndWait(int index) {
        const int scene = Engine::Get().activeScene().handle;
        Engine::Get().LoadScene(index);
        ++report_.loads;
        for (int i = 0; i < 5 && Engine::Get().activeScene().handle == scene; ++i) Frames(1);
        return Engine::Get().activeScene().handle != scene;
    }

    bool OnFinalField() const {
        GameObject* c = GameObject::FindWithTag("PlayerContainer");
        return c && final_ && CellOf(c->transform().position()) == *final_;
    }

    // The start of play in the scene now active: what undoing everything must come back to.
    void Begin() {
        start_ = Take();
        permanent_ = false;
        noUndo_.clear();
        final_.reset();
        scenes::LevelError err;
        if (auto level = scenes::LoadLevelFile(scenes::LevelFilePath(Level()), err)) {
            for (const scenes::Cell& c : level->cells) {
                for (const char* t : kNoUndoTokens)
                    if (c.token == t) noUndo_.insert({c.x, c.z});
                if (c.kind == scenes::CellKind::Final) final_ = GridCell{c.x, c.z};
            }
        }
    }

    void UndoEverythingAndCheck() {
        for (int guard = 0; guard < 1000 && UndoOne(); ++guard) {
            const Outcome o = Settle();
            if (options_.log && o == Outcome::Settled) Trace("  (settled)");
            switch (o) {
                case Outcome::Settled:
                    continue;
                case Outcome::SceneChanged:
                    Fault("the level started again (or ended) during an undo");
                    if (Arrive()) Begin();
                    return;
                case Outcome::Stuck:
                    Fault("input never came back after an undo");
                    return;
            }
        }
        if (ActionManager::Get() && ActionManager::Get()->depth() != 0) {
            Fault("the undo history does not empty");
            return;
        }
        // Undo glides and tile animations end; nothing may send the character away meanwhile.
        const int scene = Engine::Get().activeScene().handle;
        Frames(60);
        if (Engine::Get().activeScene().handle != scene) {
            Fault("the level started again (or ended) with every step undone");
            if (Arrive()) Begin();
            return;
        }
        const Snapshot now = Take();
        for (const std::string& f : RecordDifferences(start_.record, now.record, permanent_))
            Fault(f);
        ++report_.checks;
        // A skill, a wall gone for good and the like change the board for good as well.
        if (permanent_) {
            ++report_.waived;
            return;
        }
        bool waived = false;
        for (const std::string& f : BoardDifferences(start_, now, noUndo_, waived))
            Fault("after undoing all: " + f);
        if (waived) {
            ++report_.waived;
            permanent_ = true;  // stays changed until the level starts again
        }
    }

    void Visit() {
        Begin();
        const long length = 10 + static_cast<long>(Draw(50));
        for (long k = 0; k < length && report_.actions < options_.actions; ++k) {
            const size_t r = Draw(100);
            ++report_.actions;
            if (r < 55) {
                Swipe();
                static const char* kNames[] = {"swipe +z", "swipe -z", "swipe +x", "swipe -x"};
                Trace(kNames[lastSwipe_]);
            } else if (r < 75) {
                UndoOne();
                Trace("undo");
            } else if (r < 86) {
                Trace("undo all");
                UndoEverythingAndCheck();
            } else if (r < 92) {
                const int scene = Engine::Get().activeScene().handle;
                if (MenuControl::instance) MenuControl::instance->levelRestart();
                ++report_.restarts;
                for (float t = 0; t < 3.0f && Engine::Get().activeScene().handle == scene; t += kDt)
                    Frames(1);
                if (!Arrive()) return Fault("the character never arrived after a restart");
                Begin();
                continue;
            } else if (r < 97) {
                // Away to another level and straight back, before the other has settled.
                const int here = Level();
                LoadAndWait(levels_[Draw(levels_.size())]);
                Frames(static_cast<int>(Draw(90)));
                if (!LoadAndWait(here) || !Arrive())
                    return Fault("the level did not come back after a visit elsewhere");
                Begin();
                continue;
            } else {
                return;  // on to another level
            }
            switch (Settle()) {
                case Outcome::Settled:
                    break;
                case Outcome::SceneChanged:
                    // A fall restarts the level, a finish goes on to the next one.
                    if (!Arrive()) return;
                    Begin();
                    break;
                case Outcome::Stuck:
                    // On the final field the level waits for the player's choice: done here.
                    if (OnFinalField()) return;
                    return Fault("input never came back");
            }
        }
    }

    const Options& options_;
    Report& report_;
    std::mt19937_64 rng_;
    std::vector<int> levels_;
    Snapshot start_;
    bool permanent_ = false;
    std::set<GridCell> noUndo_;
    size_t lastSwipe_ = 0;
    std::optional<GridCell> final_;
};

std::string& DataDir() {
    static std::string dir;
    return dir;
}

}  // namespace

std::string Report::Summary() const {
    std::ostringstream s;
    s << actions << " actions (" << swipes << " swipes, " << undos << " undos, " << restarts
      << " restarts, " << loads << " scene loads), " << checks << " undo-all checks (" << waived
      << " on boards changed for good), " << levels.size() << " levels, " << faults.size()
      << " faults";
    return s.str();
}

Report Run(const Options& options) {
    Report report;
    Player(options, report).Run();
    return report;
}

void SetUp() {
    Engine::Reset();
    Log::SetQuiet(true);
    Input::Install();
    Input::Clear();
    Screen::Set(1080, 1920, 440);
    AudioEngine::Init(AudioEngine::Backend::Null);
    const char* t = std::getenv("TMPDIR");
    std::string tmpl = std::string(t && *t ? t : "/tmp") + "/zem-soak-XXXXXX";
    DataDir() = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    if (!DataDir().empty()) Paths::SetDataDir(DataDir());
    NativeCloudStorage::ResetForTests();
    NativeCloudStorage::SetCloudDir(DataDir() + "/cloud");
    Files::SetSyncToDisk(false);
    Game::ResetForTests();
    GameModeManager::ResetForTests();
    PermaDeathManager::ResetForTests();
    scenes::InstallBuildList();
    scenes::RegisterLevelScenes();
}

void TearDown() {
    Engine::Reset();
    Game::ResetForTests();
    NativeCloudStorage::ResetForTests();
    Paths::SetDataDir("");
    std::error_code ec;
    if (!DataDir().empty()) std::filesystem::remove_all(DataDir(), ec);
    DataDir().clear();
}

}  // namespace zem::soak
