// Strict readers for the clip and controller text assets (docs/animation-format.md).
// A file is either loaded whole or refused with "file:line: reason"; nothing is half-loaded.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

namespace zem {

template <class T>
struct AssetResult {
    std::shared_ptr<const T> asset;
    std::string error;  // "file:line: reason" when refused
    explicit operator bool() const { return asset != nullptr; }
};

using ClipResult = AssetResult<AnimationClip>;
using ControllerResult = AssetResult<AnimatorController>;
// Finds the clip a controller's state names.
using ClipResolver = std::function<ClipResult(std::string_view clipName)>;

ClipResult ParseAnimationClip(std::string_view text, std::string_view fileName,
                              std::string clipName);
ControllerResult ParseAnimatorController(std::string_view text, std::string_view fileName,
                                         std::string controllerName,
                                         const ClipResolver& resolveClip);

}  // namespace zem
