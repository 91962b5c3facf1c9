// Finds animation assets by name, loads each once and shares it.
// A name maps to "<dir>/<name>.controller" or "<dir>/<name>.clip" (names may hold sub-folders:
// "player/Roll"). Directories added with AddSearchDirectory are searched first, in the order
// added, then the source tree's assets/animations.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationParser.h"

namespace zem {

class AnimationLibrary {
  public:
    // nullptr when missing or refused; the reason goes to the log (once per name).
    static std::shared_ptr<const AnimatorController> LoadController(std::string_view name);
    static std::shared_ptr<const AnimationClip> LoadClip(std::string_view name);
    // The same, with the reason handed back instead of logged.
    static ControllerResult TryLoadController(std::string_view name);
    static ClipResult TryLoadClip(std::string_view name);

    static void AddSearchDirectory(std::string dir);
    static std::vector<std::string> SearchDirectories();
    static std::string DefaultDirectory();  // the source tree's assets/animations
    // Forgets loaded assets and extra directories (tests). Animators keep what they hold.
    static void Clear();
};

}  // namespace zem
