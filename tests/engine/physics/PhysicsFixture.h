// Shared helpers for the physics tests: a fresh engine per case and quick box/sphere objects.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Core.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace zem::test {

struct PhysicsTest : ::testing::Test {
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }

    static GameObject* Box(const std::string& name, Vector3 pos, Vector3 size = {1, 1, 1},
                           int layer = 0, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        if (parent) go->transform().SetParent(parent, false);
        go->transform().SetLocalPosition(pos);
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    }
    static GameObject* Sphere(const std::string& name, Vector3 pos, float radius) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(pos);
        go->AddComponent<SphereCollider>()->SetRadius(radius);
        return go;
    }
    // The name of the object hit straight down from `from`, or "" for no hit.
    static std::string HitDown(Vector3 from, float dist = 10, int mask = -513) {
        RaycastHit hit;
        if (!Physics::Raycast(from, Vector3::down(), hit, dist, mask)) return "";
        return hit.gameObject()->name;
    }
};

}  // namespace zem::test
