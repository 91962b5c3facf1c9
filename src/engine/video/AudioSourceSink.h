// The audio module's output for a video track: an open-ended code stream played by a 2D
// AudioSource on a child object of the player, outside any mixer group (the direct output).
#pragma once

#include <memory>

#include "engine/video/VideoAudioSink.h"

namespace zem {

class GameObject;

// A sink whose source lives on a new child of `owner` named "Video Sound <track>".
std::unique_ptr<VideoAudioSink> MakeAudioSourceSink(GameObject* owner, int track);

}  // namespace zem
