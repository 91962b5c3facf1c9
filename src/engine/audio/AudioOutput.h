// What the engine's voices are rendered by (private to the module). The engine keeps each
// voice's clock itself, so what the game sees (isPlaying, time) is the same whichever output
// runs; an output only makes the sound.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"

namespace zem {

struct VoiceParams {
    float gain = 1.0f;   // linear, may exceed 1 (mixer groups above 0 dB)
    float pitch = 1.0f;  // > 0
    bool loop = false;
    bool paused = false;
    // Listener-space direction for panning (x right, y up, z forward); zero for 2D.
    Vector3 direction;
    // The voice's clock: seconds of the clip played so far (not wrapped when looping).
    double played = 0.0;
};

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual std::string name() const = 0;
    // Starts voice `id`. False if it cannot sound; the engine then keeps its clock only.
    virtual bool Start(int id, const std::shared_ptr<AudioClip>& clip, double offsetSeconds,
                       const VoiceParams& params) = 0;
    virtual void Apply(int id, const VoiceParams& params) = 0;
    virtual void Seek(int id, double seconds) = 0;
    // finish: the voice's clock has reached the clip's end; let it sound out what it has
    // queued. Otherwise cut it now.
    virtual void Release(int id, bool finish) = 0;
    // Once per frame after the voices were applied; `seconds` of unscaled time since the
    // previous frame.
    virtual void Pump(double seconds) = 0;
};

std::unique_ptr<AudioOutput> MakeNullOutput();
// Opens an OpenAL Soft device ("" for the default one); nullptr and `error` on failure.
std::unique_ptr<AudioOutput> OpenOpenALOutput(const std::string& device, std::string* error);

}  // namespace zem
