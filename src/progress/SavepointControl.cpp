#include "progress/SavepointControl.h"

#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "progress/SavegameManagerControl.h"

namespace zem {

void SavepointControl::Awake() {
    // The marker mesh is for the level editor only. Found by type name, so progress does not
    // depend on the renderer.
    for (const auto& c : gameObject()->components())
        if (std::string_view(c->GetTypeName()) == "MeshRenderer") c->SetEnabled(false);
}

void SavepointControl::OnTriggerEnter(Collider* other) {
    if (other && other->CompareTag("Player")) PlayerEntered();
}

void SavepointControl::PlayerEntered() {
    const int level = Engine::Get().activeScene().buildIndex;
    if (SavegameManagerControl::savedLevelBuildIndex() == level) {
        if (m_myConditionProgressValue < SavegameManagerControl::savedLevelProgress()) return;
        SavegameManagerControl::save(level, transform().position(), m_myProgressValue);
    } else if (m_myConditionProgressValue > 1) {
        SavegameManagerControl::save(level, Vector3::zero(), 0);
    } else {
        SavegameManagerControl::save(level, transform().position(), m_myProgressValue);
    }
}

}  // namespace zem
