// Headless output: silent. Streams that code fills are still drained at the rate they would
// play, so a producer (the video player) sees the same consumption as with a device.
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/ClipReader.h"

namespace zem {

namespace {

class NullOutput final : public AudioOutput {
  public:
    std::string name() const override { return "null"; }
    bool Start(int id, const std::shared_ptr<AudioClip>& clip, double,
               const VoiceParams& p) override {
        if (clip && clip->isCodeStream()) {
            // A stream cannot seek; one started late skips what it would have played.
            auto skipped = static_cast<size_t>(std::max(0.0, p.played) * clip->frequency());
            streams_[id] = Stream{clip->OpenReader(), p.played, skipped};
        }
        return true;
    }
    void Apply(int id, const VoiceParams& p) override {
        if (auto it = streams_.find(id); it != streams_.end()) it->second.played = p.played;
    }
    void Seek(int, double) override {}
    void Release(int id, bool) override { streams_.erase(id); }
    // Pulls each stream up to its voice's clock, so consumption follows game time exactly.
    void Pump(double) override {
        for (auto& [id, s] : streams_) {
            if (!s.reader) continue;
            auto due = static_cast<size_t>(std::max(0.0, s.played) * s.reader->frequency());
            if (due <= s.delivered) continue;
            size_t frames = due - s.delivered;
            scratch_.resize(frames * s.reader->channels());
            s.reader->Read(scratch_.data(), frames);
            s.delivered = due;
        }
    }

  private:
    struct Stream {
        std::unique_ptr<ClipReader> reader;
        double played;
        size_t delivered;
    };
    std::unordered_map<int, Stream> streams_;
    std::vector<int16_t> scratch_;
};

}  // namespace

std::unique_ptr<AudioOutput> MakeNullOutput() {
    return std::make_unique<NullOutput>();
}

}  // namespace zem
