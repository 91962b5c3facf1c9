#include "scenes/LevelBuilder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "board/LevelEntryExit.h"
#include "engine/core/Core.h"
#include "engine/io/Paths.h"
#include "level/TileKinds.h"
#include "modes/GameModeManager.h"
#include "modes/PermaDeathManager.h"
#include "scenery/WorldDressing.h"
#include "scenes/BuildList.h"
#include "scenes/FrontEndScenes.h"
#include "scenes/LevelHint.h"
#include "scenes/LevelPrefabs.h"
#include "scenes/ServicesPrefab.h"

namespace zem::scenes {

std::string LevelFilePath(int buildIndex) {
    char name[32];
    std::snprintf(name, sizeof name, "level_%02d.txt", buildIndex);
    return Paths::AssetsDir() + "/levels/" + name;
}

namespace {
bool g_dressing = true;

// The world around the board, made before the board so that the tiles that need a surface
// below it find the world's own.
void DressLevel(const LevelData& level, Transform* root) {
    if (level.cells.empty()) return;
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    bool needsWater = false;
    for (const Cell& c : level.cells) {
        minX = std::min(minX, static_cast<float>(c.x));
        maxX = std::max(maxX, static_cast<float>(c.x));
        minZ = std::min(minZ, static_cast<float>(c.z));
        maxZ = std::max(maxZ, static_cast<float>(c.z));
        if (c.kind == CellKind::Tile)
            if (const TileKind* kind = FindTileKind(c.token); kind && kind->needsWater)
                needsWater = true;
    }
    DressingSettings s;
    s.centre = {(minX + maxX) * 0.5f, 0, (minZ + maxZ) * 0.5f};
    s.radius = std::max(maxX - minX, maxZ - minZ) * 0.5f + 1.0f;
    s.viewYaw = level.camera.yaw;
    s.surfaceCollider = true;
    s.needsWater = needsWater;
    // The level's number, or the build index it is played as (files played by path).
    const int index = level.buildIndex.value_or(Engine::Get().activeScene().buildIndex);
    s.seed = static_cast<uint32_t>(std::max(0, index) + 1);
    DressWorld(WorldForLevel(index, level.colourCode), root, s);
}
}  // namespace

void SetLevelDressing(bool on) {
    g_dressing = on;
}

BuiltBoard BuildBoard(const LevelData& level, Transform* root) {
    GameObject* board = GameObject::Create("Board");
    board->transform().SetParent(root, false);
    const Color fieldColor = FieldColorFor(level.colourCode);
    BuiltBoard built{&level, &board->transform(), fieldColor, {}};

    std::vector<const TileKind*> families;  // one kind per family, for the wiring pass
    for (const Cell& cell : level.cells) {
        GameObject* field = nullptr;
        switch (cell.kind) {
            case CellKind::Void:
                break;
            case CellKind::Field:
            case CellKind::Start:
                field = MakeField(built.board, cell.x, cell.z, fieldColor);
                break;
            case CellKind::Final:
                field = MakeFinalField(built.board, level, cell.x, cell.z, fieldColor);
                break;
            case CellKind::Block:
                field = MakeField(built.board, cell.x, cell.z, fieldColor);
                MakeBlock(built.board, cell.x, cell.z);
                break;
            case CellKind::Tile: {
                const TileKind* kind = FindTileKind(cell.token);
                field = kind->build(built, cell);
                bool seen = false;
                for (const TileKind* k : families) seen = seen || k->family == kind->family;
                if (!seen && kind->link) families.push_back(kind);
                break;
            }
        }
        if (field) built.fields[{cell.x, cell.z}] = field;
    }
    for (const TileKind* kind : families) kind->link(built);
    return built;
}

void BuildLevel(const LevelData& level) {
    GameObject* root = GameObject::Create("Level");
    if (g_dressing) DressLevel(level, &root->transform());
    BuiltBoard built = BuildBoard(level, &root->transform());
    const Cell& start = level.start();
    const Vector3 startPos{static_cast<float>(start.x), 1.0f, static_cast<float>(start.z)};
    GameObject* startPoint = GameObject::Create("StartPoint");
    startPoint->transform().SetPosition(startPos);
    startPoint->AddComponent<StartPointControl>();

    GameObject* player = MakePlayer(&root->transform(), startPos, level.instantSpawn);
    const Cell& final = level.final();
    auto finalIt = built.fields.find({final.x, final.z});
    GameObject* rig = MakeCameraRig(
        level, startPos, finalIt != built.fields.end() ? &finalIt->second->transform() : nullptr);
    MakeCameraTriggers(level, built.fields, rig);
    GameObject* gui = MakeLevelInterface(level);
    MakeLevelManagers(level, !g_dressing);
    // No hints in a challenge run: it is cleared on one's own or not at all.
    if (GameModeManager::Get()->CurrentMode() != GameModeManager::GameMode::PERMADEATH)
        MakeLevelHint(level, gui);
    MakeLevelExtras(level, player);
    MakeRatingPrompt(level);
}

void RegisterLevelScenes() {
    std::vector<int> shipped;
    for (int i = kFirstLevel; i <= kLastLevel; ++i)
        if (std::filesystem::exists(LevelFilePath(i))) shipped.push_back(i);
    // Challenge runs draw only levels that exist: a number without a file plays another level
    // in its place, which the run would never count as cleared.
    PermaDeathManager::levelAvailable = [shipped](int i) {
        return std::find(shipped.begin(), shipped.end(), i) != shipped.end();
    };
    for (int i = kFirstLevel; i <= kLastLevel; ++i) {
        const std::string path = LevelFilePath(i);
        if (!std::filesystem::exists(path)) {
            // A build index without a level file yet: play on with the next level there is
            // (or the first), so that finishing the last level never ends on an empty scene.
            if (shipped.empty()) continue;
            int next = shipped.front();
            for (int s : shipped)
                if (s > i) {
                    next = s;
                    break;
                }
            SetSceneBuilder(LevelSceneName(i), [i, next] {
                Log::Write("Level " + std::to_string(i) + " has no level file; playing level " +
                           std::to_string(next));
                Engine::Get().LoadScene(next);
            });
            continue;
        }
        SetSceneBuilder(LevelSceneName(i), [path] {
            LevelError err;
            auto level = LoadLevelFile(path, err);
            if (!level) {
                Log::Write("Level refused: " + err.ToString());
                return;
            }
            BuildLevel(*level);
        });
    }
}

namespace {

// Builds the level file at `path` each time its scene loads, read afresh so that a designer's
// edits show on the next restart. A file that no longer loads is reported and the last good
// reading is built instead, so a restart never ends on an empty scene.
std::function<void()> FileBuilder(const std::string& path, LevelData first) {
    auto last = std::make_shared<LevelData>(std::move(first));
    auto fresh = std::make_shared<bool>(true);  // the first build uses the reading it was given
    return [path, last, fresh] {
        if (!*fresh) {
            LevelError err;
            if (auto level = LoadLevelFile(path, err))
                *last = std::move(*level);
            else
                Log::Write("Level refused: " + err.ToString() + "; playing it as it was");
        }
        *fresh = false;
        MakeServices();  // a file played by path may be the run's first scene
        BuildLevel(*last);
    };
}

}  // namespace

bool LoadLevelScene(const std::string& path, std::string& error) {
    LevelError err;
    auto level = LoadLevelFile(path, err);
    if (!level) {
        error = err.ToString();
        return false;
    }
    if (level->buildIndex) {
        // A file that names its build index plays as that level for the rest of the run (its
        // save keys use it): a restart, a fall or the level list build it from this file.
        const int index = *level->buildIndex;
        SetSceneBuilder(LevelSceneName(index), FileBuilder(path, std::move(*level)));
        Engine::Get().LoadSceneImmediate(index);
        return true;
    }
    // Without a number it is a scene of its own outside the build list, named after the file;
    // loading it by that name while it plays builds it again.
    std::string name = std::filesystem::path(path).stem().string();
    if (Engine::Get().BuildIndexOf(name) >= 0)
        name = std::filesystem::path(path).filename().string();
    Engine::Get().ReplaceScene(name, -1, FileBuilder(path, std::move(*level)));
    return true;
}

}  // namespace zem::scenes
