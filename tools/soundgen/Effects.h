// The game's short effect sounds (mono), all in one soft style.
#pragma once

#include "Dsp.h"
#include "audio/SoundNames.h"

namespace zem::soundgen {

bool HasEffect(std::string_view name);
Mono RenderEffect(const sounds::SoundInfo& info);

}  // namespace zem::soundgen
