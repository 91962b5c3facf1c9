// Records the device language for the scenes that ask. Survives scene loads; a later instance
// becomes the current one.
#pragma once

#include "engine/core/Core.h"
#include "engine/input/Input.h"

namespace zem {

class LocalizationManager : public Component {
    ZEM_COMPONENT(LocalizationManager)
  public:
    static inline LocalizationManager* instance = nullptr;
    static LocalizationManager* Get() { return instance; }

    SystemLanguage currentLanguage = SystemLanguage::English;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace zem
