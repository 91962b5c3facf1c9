// The intro video as the generator writes it and the splash screen plays it: shared by the
// generator and the checks of the built asset.
#pragma once

namespace zem::intro {

inline constexpr int kWidth = 540;  // portrait, the reference phone layout; the player scales
inline constexpr int kHeight = 960;
inline constexpr int kFrameRate = 30;
inline constexpr float kFrameTime = 1.0f / kFrameRate;  // every frame steps the engine by this
inline constexpr int kSeconds = 16;                     // the length of the intro music
inline constexpr int kFrameCount = kSeconds * kFrameRate;
inline constexpr int kAudioSampleRate = 44100;
// Inside <generated assets>/video/; the player's url. The build reads the name from here.
inline constexpr char kFileName[] = "intro.webm";
// The frame written as the game's share picture: the cube on the final field under the
// finished title. Inside <generated assets>/share/.
inline constexpr int kPosterFrame = 14 * kFrameRate;
inline constexpr char kPosterName[] = "screenshot.png";
// Every random choice of the scene comes from this seed.
inline constexpr unsigned long long kSeed = 0x2E4D1A7Bull;

}  // namespace zem::intro
