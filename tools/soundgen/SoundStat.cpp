// zem_soundstat: prints what the generated audio measures like, one line per file (levels,
// loudness, DC, spectrum, loop seam, estimated key), for checking sounds without ears.
#include <cmath>
#include <cstdio>
#include <string>

#include "Analysis.h"
#include "AudioFile.h"

using namespace zem::soundgen;

namespace {

double Db(double v) {
    return 20.0 * std::log10(std::max(v, 1e-9));
}

}  // namespace

int main(int argc, char** argv) {
    static const char* kNames[12] = {"C",  "C#", "D",  "Eb", "E",  "F",
                                     "F#", "G",  "Ab", "A",  "Bb", "B"};
    std::printf("%-24s %2s %7s %7s %7s %7s %8s %7s %7s  %-28s %s\n", "file", "ch", "sec", "peak",
                "rms", "lufs", "dc", "cent", "seam", "bands <150/600/2.5k/8k/+", "key");
    for (int a = 1; a < argc; ++a) {
        DecodedAudio d;
        std::string error;
        // An unreadable file gets its error text in place of a row, and the remaining files are
        // still measured.
        if (!ReadAudio(argv[a], d, error)) {
            std::printf("%s: %s\n", argv[a], error.c_str());
            continue;
        }
        double peak = 0, rms = 0, dc = 0;
        const double seam = MeasureSeam(d.channels, d.rate).stepRatio;
        // Peak and DC keep the worst channel, so a fault on one side is not averaged away. RMS is
        // the plain mean of the channel values: 0.2 and 0.4 give 0.3.
        for (const auto& ch : d.channels) {
            peak = std::max(peak, double(PeakAbs(ch)));
            rms += Rms(ch) / d.channels.size();
            dc = std::max(dc, std::fabs(Mean(ch)));
        }
        auto spec = Summarise(d.channels, d.rate);
        auto key = EstimateKey(Chroma(d.channels, d.rate));
        std::string name = argv[a];
        // Keeps the part after the last slash. Without a slash find_last_of returns npos, and npos
        // + 1 wraps to 0, so the whole name stays.
        name = name.substr(name.find_last_of('/') + 1);
        std::printf(
            "%-24s %2zu %7.2f %7.1f %7.1f %7.1f %8.5f %7.0f %7.2f  %4.2f %4.2f %4.2f %4.2f %4.2f  "
            "%s %s (%.2f)\n",
            name.c_str(), d.channels.size(), double(d.frames()) / d.rate, Db(peak), Db(rms),
            IntegratedLoudness(d.channels, d.rate), dc, spec.centroidHz, seam, spec.bands[0],
            spec.bands[1], spec.bands[2], spec.bands[3], spec.bands[4], kNames[key.tonic],
            key.minor ? "minor" : "major", key.score);
    }
    return 0;
}
