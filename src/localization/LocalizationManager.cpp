/*
 * Takes the shared pointer on Awake, reads the language on Start, and on destruction clears only
 * its own pointer.
 */
#include "localization/LocalizationManager.h"

namespace zem {

void LocalizationManager::Awake() {
    instance = this;
    DontDestroyOnLoad(gameObject());
}

void LocalizationManager::Start() {
    currentLanguage = Application::systemLanguage();
}

void LocalizationManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace zem
