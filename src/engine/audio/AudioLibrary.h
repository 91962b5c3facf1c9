// Finds clips by name (the file stem) in the search directories and loads each once.
// Searched in order: directories added with AddSearchDirectory (the latest first), then the
// build's generated sounds (<generated assets>/audio). Extensions tried: .ogg, .wav, .flac.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace zem {

class AudioLibrary {
  public:
    // The shared clip, or nullptr with one log line for a name that is not found, cannot be
    // decoded or is not a plain file stem (no folders, no leading dot). Clips longer than
    // streamingThreshold() are streamed from their file, shorter ones decoded into memory.
    static std::shared_ptr<AudioClip> Load(std::string_view name);

    static void AddSearchDirectory(const std::filesystem::path& dir);
    // Back to the generated sounds only; forgets failed look-ups (loaded clips stay).
    static void ResetSearchDirectories();
    static std::vector<std::filesystem::path> SearchDirectories();
    static std::filesystem::path GeneratedDirectory();

    // Forgets every loaded clip and failed look-up (sources keep the clips they hold).
    static void Clear();
    static void SetStreamingThreshold(float seconds);
    static float streamingThreshold();
};

}  // namespace zem
