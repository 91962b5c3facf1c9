// One looping atmosphere bed per world. Each bed is built as a periodic signal: steady layers
// use noise and modulations that repeat exactly with the loop, and scattered events (waves,
// drips, bubbles, chimes) that ring past the end continue at the start.
#pragma once

#include "Dsp.h"
#include "audio/SoundNames.h"

namespace zem::soundgen {

// Beds sit well below the music so that both can play together.
inline constexpr double kAtmosphereLufs = -24.0;
inline constexpr float kAtmosphereCeiling = 0.5f;

bool IsAtmosphere(std::string_view name);
Stereo RenderAtmosphere(const sounds::SoundInfo& info);

}  // namespace zem::soundgen
