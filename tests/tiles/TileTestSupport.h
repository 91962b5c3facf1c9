// Small helpers the tile scenario tests share.
#pragma once

#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Core.h"

namespace zem::testing {

// How often a clip was started (played or played once) since the record was cleared.
inline int TimesPlayed(const std::string& clip) {
    int n = 0;
    for (const SoundEvent& e : AudioEngine::Recorded())
        if (e.clip == clip &&
            (e.kind == SoundEvent::Kind::Play || e.kind == SoundEvent::Kind::PlayOneShot))
            ++n;
    return n;
}

// The active object of that name whose position is closest to (x, z) on the board plane.
inline GameObject* NamedAt(const std::string& name, int x, int z) {
    for (GameObject* go : Engine::Get().AllObjects()) {
        if (go->name != name) continue;
        const Vector3 p = go->transform().position();
        if (std::abs(p.x - float(x)) < 0.01f && std::abs(p.z - float(z)) < 0.01f) return go;
    }
    return nullptr;
}

}  // namespace zem::testing
