// Names of every generated audio clip, shared by the game code that plays them and the tools
// that write and check them. A clip named "step_01" is the file
// <generated assets>/audio/step_01.ogg (Ogg Vorbis, 44.1 kHz).
//
// Effects are mono so that positional sources can place them; atmosphere beds and music are
// stereo. The table below is the single list the generator works from: adding a sound means
// adding its name constant and its row (the build reads the constants to know its outputs).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zem::sounds {

// FrameCount multiplies by this, so changing it changes the expected frame count of every clip.
inline constexpr int kSampleRate = 44100;
inline constexpr char kAudioFolder[] = "audio";
// Includes the dot, since FileName appends it directly to the clip name.
inline constexpr char kFileExtension[] = ".ogg";

// The kind goes along with the layout in the table: Effect rows have one channel, Atmosphere and
// Music rows have two.
enum class SoundKind { Effect, Atmosphere, Music };

// An aggregate filled by position, so the order of the fields is the column order of kAllSounds.
// Each row there spells out the type, which lets std::array deduce both its element type and its
// size; a new row needs no count to be updated.
struct SoundInfo {
    // A view that owns nothing; the rows point at the string literals below, which live as long as
    // the program.
    std::string_view name;
    SoundKind kind;
    // The lengths in the table are multiples of 0.05 s, which is 2205 frames at 44.1 kHz, so each
    // comes to a whole number of frames.
    double seconds;  // exact length of the file
    // Describes the file only. Whether a source repeats is set on the source itself, as MakeBed
    // does for the beds.
    bool loops;      // the end runs seamlessly into the start
    int channels;
};

// --- Effects played through the sound manager -------------------------------------------
inline constexpr std::string_view kStep01 = "step_01";
// The sound manager's own step effect loads only the first variant and varies its pitch; the
// others are reached through kStepSounds. All four last 0.30 s, so swapping one for another
// doesn't change the timing.
inline constexpr std::string_view kStep02 = "step_02";
inline constexpr std::string_view kStep03 = "step_03";
inline constexpr std::string_view kStep04 = "step_04";
inline constexpr std::string_view kTileActivated = "tile_activated";
// Loaded as the manager's Woosh, which plays on the interface source and ignores the SOUND switch,
// unlike the two wooshes below.
inline constexpr std::string_view kWooshIn = "woosh_in";
inline constexpr std::string_view kWooshOut = "woosh_out";
// At 0.70 s it is shorter than the other two, which last 1.00 s.
inline constexpr std::string_view kWooshMenu = "woosh_menu";
// The shortest clip in the table, at 0.20 s.
inline constexpr std::string_view kButton = "button";
inline constexpr std::string_view kStar = "star";

// --- Player character ---------------------------------------------------------------------
inline constexpr std::string_view kPlayerArrive = "player_arrive";
inline constexpr std::string_view kIdle = "idle";
inline constexpr std::string_view kNoStep = "no_step";
inline constexpr std::string_view kDrop = "drop";
inline constexpr std::string_view kUndo = "undo";

// --- Final field and portals ----------------------------------------------------------------
inline constexpr std::string_view kFinal = "final";
inline constexpr std::string_view kFinalPortalNear = "final_portal_near";
inline constexpr std::string_view kFinalPortalLeave = "final_portal_leave";
inline constexpr std::string_view kPortalIntro01 = "portal_intro_01";
// Has the same 2.20 s length as the first variant, so either fits the same time slot.
inline constexpr std::string_view kPortalIntro02 = "portal_intro_02";
inline constexpr std::string_view kPortalBeam = "portal_beam";
// One of two effects whose table row is marked as looping; the other is kLaserHum. Its file must
// keep a seamless end.
inline constexpr std::string_view kPortalHum = "portal_hum";

// --- Tiles ----------------------------------------------------------------------------------
inline constexpr std::string_view kSwitch = "switch";
inline constexpr std::string_view kJump = "jump";
inline constexpr std::string_view kSlide = "slide";
inline constexpr std::string_view kCrack = "crack";
inline constexpr std::string_view kShatter = "shatter";
inline constexpr std::string_view kLaserTurn = "laser_turn";
// Loops every 2.00 s, so its end has to meet its start without a click.
inline constexpr std::string_view kLaserHum = "laser_hum";
inline constexpr std::string_view kBurn = "burn";
inline constexpr std::string_view kMagnetForce = "magnet_force";
inline constexpr std::string_view kLaser = "laser";
inline constexpr std::string_view kExplosion = "explosion";
inline constexpr std::string_view kKnock = "knock";
inline constexpr std::string_view kUpgrade = "upgrade";
inline constexpr std::string_view kUpgradePortalA = "upgrade_portal_a";
// Lasts 2.60 s against 1.80 s for the A clip, so code that times itself on one can't assume the
// length of the other.
inline constexpr std::string_view kUpgradePortalB = "upgrade_portal_b";

// --- Tutorials, collectibles, scenery ---------------------------------------------------------
inline constexpr std::string_view kTutorialShow = "tutorial_show";
// Slightly shorter than its counterpart: 0.45 s against 0.50 s.
inline constexpr std::string_view kTutorialHide = "tutorial_hide";
inline constexpr std::string_view kPropeller = "propeller";
inline constexpr std::string_view kFirework = "firework";
inline constexpr std::string_view kBonfire = "bonfire";
inline constexpr std::string_view kBirdChirp01 = "bird_chirp_01";
inline constexpr std::string_view kBirdChirp02 = "bird_chirp_02";
inline constexpr std::string_view kBirdChirp03 = "bird_chirp_03";
// A further chirp needs its constant, a row in kAllSounds and a place in kBirdChirps, whose size
// of 4 is written out.
inline constexpr std::string_view kBirdChirp04 = "bird_chirp_04";

// --- Atmosphere beds --------------------------------------------------------------------------
inline constexpr std::string_view kAtmoIsland = "atmo_island";
// Also the bed for scenes outside the numbered levels, because the world look-ups fall back to the
// cave.
inline constexpr std::string_view kAtmoCave = "atmo_cave";
inline constexpr std::string_view kAtmoDust = "atmo_dust";
inline constexpr std::string_view kAtmoLava = "atmo_lava";
// Left out of kWorldAtmospheres, which covers hub worlds only; the sound manager loads this bed by
// its own name.
inline constexpr std::string_view kAtmoWhiteCube = "atmo_white_cube";

// --- Music ------------------------------------------------------------------------------------
inline constexpr std::string_view kMusicIntro = "music_intro";
// The one music row marked as looping. The manager keeps this clip running silently between menus,
// so a fade-in can begin at any point of its 48 s.
inline constexpr std::string_view kMusicMenu = "music_menu";
// Lasts 84 s, so with the 5 s overlap the next clip of the playlist starts 79 s after this one.
inline constexpr std::string_view kMusicIsland1 = "music_island_1";
inline constexpr std::string_view kMusicIsland2 = "music_island_2";
// The cave clips are also heard in the white-cube scene and in scenes outside the numbered levels.
inline constexpr std::string_view kMusicCave1 = "music_cave_1";
inline constexpr std::string_view kMusicCave2 = "music_cave_2";
inline constexpr std::string_view kMusicDust1 = "music_dust_1";
inline constexpr std::string_view kMusicDust2 = "music_dust_2";
inline constexpr std::string_view kMusicLava1 = "music_lava_1";
inline constexpr std::string_view kMusicLava2 = "music_lava_2";
inline constexpr std::string_view kMusicWhiteCube1 = "music_white_cube_1";
inline constexpr std::string_view kMusicWhiteCube2 = "music_white_cube_2";

// Variants the player's roll alternates between (the roll's fixed pattern indexes the first two).
inline constexpr std::array<std::string_view, 4> kStepSounds = {kStep01, kStep02, kStep03, kStep04};
// All four chirps last 0.60 s, so picking any of them leaves the timing alone.
inline constexpr std::array<std::string_view, 4> kBirdChirps = {kBirdChirp01, kBirdChirp02,
                                                                kBirdChirp03, kBirdChirp04};

// Indexed by the hub's world number: 0 island, 1 cave, 2 dust, 3 lava.
inline constexpr int kWorldCount = 4;
// Must keep the same world order as kWorldPlaylists. More than kWorldCount entries won't compile,
// but fewer would leave empty names at the end without an error.
inline constexpr std::array<std::string_view, kWorldCount> kWorldAtmospheres = {
    kAtmoIsland, kAtmoCave, kAtmoDust, kAtmoLava};
// The outer double braces are for std::array and the C array inside it. MakeMusicManager picks the
// rows by fixed index, so reordering them would give a world another world's music. The inner size
// applies to every world: a third clip for one of them means a larger size for all, and rows left
// short would hold empty names.
inline constexpr std::array<std::array<std::string_view, 2>, kWorldCount> kWorldPlaylists = {{
    {kMusicIsland1, kMusicIsland2},
    {kMusicCave1, kMusicCave2},
    {kMusicDust1, kMusicDust2},
    {kMusicLava1, kMusicLava2},
}};
// The closing white-cube scene; its own playlist is there for scenes that want it.
inline constexpr std::array<std::string_view, 2> kWhiteCubePlaylist = {kMusicWhiteCube1,
                                                                       kMusicWhiteCube2};

// Playlist tracks overlap by their last 5 s, so each track fades out over about that time.
inline constexpr std::array kAllSounds = {
    SoundInfo{kStep01, SoundKind::Effect, 0.30, false, 1},
    SoundInfo{kStep02, SoundKind::Effect, 0.30, false, 1},
    SoundInfo{kStep03, SoundKind::Effect, 0.30, false, 1},
    SoundInfo{kStep04, SoundKind::Effect, 0.30, false, 1},
    SoundInfo{kTileActivated, SoundKind::Effect, 0.60, false, 1},
    SoundInfo{kWooshIn, SoundKind::Effect, 1.00, false, 1},
    SoundInfo{kWooshOut, SoundKind::Effect, 1.00, false, 1},
    SoundInfo{kWooshMenu, SoundKind::Effect, 0.70, false, 1},
    SoundInfo{kButton, SoundKind::Effect, 0.20, false, 1},
    SoundInfo{kStar, SoundKind::Effect, 1.50, false, 1},
    SoundInfo{kPlayerArrive, SoundKind::Effect, 2.00, false, 1},
    SoundInfo{kIdle, SoundKind::Effect, 1.20, false, 1},
    SoundInfo{kNoStep, SoundKind::Effect, 0.40, false, 1},
    SoundInfo{kDrop, SoundKind::Effect, 0.90, false, 1},
    SoundInfo{kUndo, SoundKind::Effect, 0.50, false, 1},
    SoundInfo{kFinal, SoundKind::Effect, 3.00, false, 1},
    SoundInfo{kFinalPortalNear, SoundKind::Effect, 1.00, false, 1},
    SoundInfo{kFinalPortalLeave, SoundKind::Effect, 0.90, false, 1},
    SoundInfo{kPortalIntro01, SoundKind::Effect, 2.20, false, 1},
    SoundInfo{kPortalIntro02, SoundKind::Effect, 2.20, false, 1},
    SoundInfo{kPortalBeam, SoundKind::Effect, 1.60, false, 1},
    SoundInfo{kPortalHum, SoundKind::Effect, 4.00, true, 1},
    SoundInfo{kSwitch, SoundKind::Effect, 0.50, false, 1},
    SoundInfo{kJump, SoundKind::Effect, 0.60, false, 1},
    SoundInfo{kSlide, SoundKind::Effect, 0.50, false, 1},
    SoundInfo{kCrack, SoundKind::Effect, 0.40, false, 1},
    SoundInfo{kShatter, SoundKind::Effect, 1.20, false, 1},
    SoundInfo{kLaserTurn, SoundKind::Effect, 0.40, false, 1},
    SoundInfo{kLaserHum, SoundKind::Effect, 2.00, true, 1},
    SoundInfo{kBurn, SoundKind::Effect, 0.90, false, 1},
    SoundInfo{kMagnetForce, SoundKind::Effect, 1.20, false, 1},
    SoundInfo{kLaser, SoundKind::Effect, 0.70, false, 1},
    SoundInfo{kExplosion, SoundKind::Effect, 1.80, false, 1},
    SoundInfo{kKnock, SoundKind::Effect, 0.40, false, 1},
    SoundInfo{kUpgrade, SoundKind::Effect, 3.50, false, 1},
    SoundInfo{kUpgradePortalA, SoundKind::Effect, 1.80, false, 1},
    SoundInfo{kUpgradePortalB, SoundKind::Effect, 2.60, false, 1},
    SoundInfo{kTutorialShow, SoundKind::Effect, 0.50, false, 1},
    SoundInfo{kTutorialHide, SoundKind::Effect, 0.45, false, 1},
    SoundInfo{kPropeller, SoundKind::Effect, 1.60, false, 1},
    SoundInfo{kFirework, SoundKind::Effect, 2.40, false, 1},
    SoundInfo{kBonfire, SoundKind::Effect, 2.20, false, 1},
    SoundInfo{kBirdChirp01, SoundKind::Effect, 0.60, false, 1},
    SoundInfo{kBirdChirp02, SoundKind::Effect, 0.60, false, 1},
    SoundInfo{kBirdChirp03, SoundKind::Effect, 0.60, false, 1},
    SoundInfo{kBirdChirp04, SoundKind::Effect, 0.60, false, 1},
    SoundInfo{kAtmoIsland, SoundKind::Atmosphere, 32.0, true, 2},
    SoundInfo{kAtmoCave, SoundKind::Atmosphere, 30.0, true, 2},
    SoundInfo{kAtmoDust, SoundKind::Atmosphere, 36.0, true, 2},
    SoundInfo{kAtmoLava, SoundKind::Atmosphere, 28.0, true, 2},
    SoundInfo{kAtmoWhiteCube, SoundKind::Atmosphere, 40.0, true, 2},
    SoundInfo{kMusicIntro, SoundKind::Music, 16.0, false, 2},
    SoundInfo{kMusicMenu, SoundKind::Music, 48.0, true, 2},
    SoundInfo{kMusicIsland1, SoundKind::Music, 84.0, false, 2},
    SoundInfo{kMusicIsland2, SoundKind::Music, 78.0, false, 2},
    SoundInfo{kMusicCave1, SoundKind::Music, 96.0, false, 2},
    SoundInfo{kMusicCave2, SoundKind::Music, 90.0, false, 2},
    SoundInfo{kMusicDust1, SoundKind::Music, 88.0, false, 2},
    SoundInfo{kMusicDust2, SoundKind::Music, 80.0, false, 2},
    SoundInfo{kMusicLava1, SoundKind::Music, 92.0, false, 2},
    SoundInfo{kMusicLava2, SoundKind::Music, 86.0, false, 2},
    SoundInfo{kMusicWhiteCube1, SoundKind::Music, 100.0, false, 2},
    SoundInfo{kMusicWhiteCube2, SoundKind::Music, 90.0, false, 2},
};

// The row for `name`, or nullptr.
constexpr const SoundInfo* FindSound(std::string_view name) {
    // A plain scan from the top in which the first match wins, so names in the table have to be
    // unique. Being constexpr, the look-up can also run at compile time.
    for (const SoundInfo& info : kAllSounds) {
        // Compares the characters, not the pointers, so a name built at run time matches too. It
        // must be the bare clip name: "step_01" is found, "step_01.ogg" is not. The returned row
        // is part of the static table, so callers never free it.
        if (info.name == name) return &info;
    }
    // Callers have to test for this before passing the row to FrameCount, which takes a reference.
    return nullptr;
}

// Exact length in sample frames.
constexpr long FrameCount(const SoundInfo& info) {
    // The cast truncates, so adding 0.5 first rounds to the nearest frame. 0.70 s should be 30870
    // frames, but 0.7 has no exact binary form and the product can land just below that, which
    // would lose a frame. The longest clip, 100 s, gives 4410000, well within a long.
    return static_cast<long>(info.seconds * kSampleRate + 0.5);
}

// File name inside the audio folder, e.g. "step_01.ogg".
inline std::string FileName(std::string_view name) {
    // The view is copied into a string first because the extension is appended to an owned string.
    // The name isn't checked against the table, and the audio folder isn't part of the result.
    return std::string(name) + kFileExtension;
}

}  // namespace zem::sounds
