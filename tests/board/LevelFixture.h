// Headless level scenes for scenario tests: a small level from text, built as the game builds
// it, driven with swipes and time.
#pragma once

#include <string>

#include "board/ActionManager.h"
#include "board/TouchControl.h"
#include "engine/input/InputScript.h"
#include "level/LevelFile.h"
#include "scenes/LevelBuilder.h"
#include "scenes/ServicesPrefab.h"
#include "support/GameFixture.h"

namespace zem::testing {

class LevelFixture : public GameFixture {
  protected:
    LevelFixture() : GameFixture("level") {}

    // Builds the level as build index `index` and runs until the character has arrived.
    void Load(const std::string& text, int index = 7) {
        scenes::LevelError err;
        auto level = scenes::ParseLevel(text, "fixture", err);
        ASSERT_TRUE(level) << err.ToString();
        level_ = *level;
        // As every scene of the game, it brings the game service along.
        Engine::Get().ReplaceScene(scenes::LevelSceneName(index), index, [this] {
            scenes::MakeServices();
            scenes::BuildLevel(level_);
        });
        player = GameObject::FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        touch = player->GetComponent<TouchControl>();
        container = GameObject::FindWithTag("PlayerContainer");
        ASSERT_TRUE(RunUntil([this] { return touch->touchEnabled; }, 5.0f)) << "no arrival";
    }

    // A swipe in screen pixels from the centre, held until released.
    void Swipe(Vector2 dir, float length = 300) {
        Vector2 c{540, 960};
        Input::FeedPointerDown(c);
        Frame();
        Input::FeedPointerMove(c + dir.normalized() * length);
        Frame();
        Input::FeedPointerUp(c + dir.normalized() * length);
        Frame();
    }
    // The swipe that makes a grid step: +z up-right, -z down-left, +x down-right, -x up-left.
    void Step(int dx, int dz) {
        Vector2 d = dx > 0   ? Vector2{1, -1}
                    : dx < 0 ? Vector2{-1, 1}
                    : dz > 0 ? Vector2{1, 1}
                             : Vector2{-1, -1};
        Swipe(d);
    }
    // Steps and waits for the landing check to give input back.
    void StepAndSettle(int dx, int dz) {
        Step(dx, dz);
        RunUntil([this] { return touch->touchEnabled; }, 2.0f);
    }
    Vector3 Board() const { return container->transform().position(); }
    size_t UndoDepth() const { return ActionManager::Get() ? ActionManager::Get()->depth() : 0; }

    GameObject* player = nullptr;
    TouchControl* touch = nullptr;
    GameObject* container = nullptr;
    scenes::LevelData level_;
};

}  // namespace zem::testing
