// Shared set-up for the UI tests: a clean engine, the portrait reference screen, and
// element builders.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"

namespace zem::uitest {

struct UiTest : ::testing::Test {
    void SetUp() override {
        Engine::Reset();
        Input::Install();
        Input::Clear();
        EventSystem::Reset();
        Screen::Set(1080, 1920, 440);
    }
    void TearDown() override {
        Input::Clear();
        EventSystem::Reset();
        Engine::Reset();
        Screen::Set(1080, 1920, 440);
    }
    void Frame() { Engine::Get().Step(1.0f / 60.0f); }
    // A press and a release at a point, and the frames they take.
    void Click(Vector2 down, Vector2 up) {
        Input::FeedPointerMove(down);
        Input::FeedPointerDown(down);
        Input::FeedPointerMove(up);
        Input::FeedPointerUp(up);
        for (int i = 0; i < 3; ++i) Frame();
    }
    void Click(Vector2 p) { Click(p, p); }
};

inline GameObject* Child(GameObject* parent, const char* name) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetParent(&parent->transform(), false);
    RectTransform::Of(go);
    return go;
}

inline void ExpectCorners(const RectTransform& rt, Vector2 bl, Vector2 tr, float eps = 1e-3f) {
    auto c = rt.GetWorldCorners();
    EXPECT_NEAR(c[0].x, bl.x, eps);
    EXPECT_NEAR(c[0].y, bl.y, eps);
    EXPECT_NEAR(c[2].x, tr.x, eps);
    EXPECT_NEAR(c[2].y, tr.y, eps);
}

}  // namespace zem::uitest
