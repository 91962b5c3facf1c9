// The game's music: the intro track, the menu loop and two playlist tracks per world, each
// composed from its own style (key, mode, metre, tempo, instruments, room) and seed.
#pragma once

#include <string_view>

#include "Dsp.h"
#include "audio/SoundNames.h"

namespace zem::soundgen {

// Every music track sits at this integrated loudness.
inline constexpr double kMusicLufs = -16.0;
// Samples never exceed this (about -1 dBFS) before encoding.
inline constexpr float kMusicCeiling = 0.89f;

bool IsMusic(std::string_view name);
Stereo RenderMusic(const sounds::SoundInfo& info);

}  // namespace zem::soundgen
