// Physics layers of the game's scenes and the ray masks that go with them.
//
// The fixed ray mask -513 (every layer but 9) is used for the field under the character and
// the trampoline landing; the character itself is on layer 9 so that no ray sees it. The
// player's scene masks pick the ground and the obstacles separately: fields are ground,
// blocks and walls are obstacles, and nothing else (triggers, effects, the character) is seen.
#pragma once

namespace zem::scenes {

inline constexpr int kLayerDefault = 0;
inline constexpr int kLayerUI = 5;
inline constexpr int kLayerGround = 8;     // fields: what the character stands on
inline constexpr int kLayerPlayer = 9;     // the character: invisible to the fixed mask
inline constexpr int kLayerObstacle = 10;  // blocks and walls standing on fields
inline constexpr int kLayerTrigger = 11;   // trigger volumes (portal glow, camera triggers)
inline constexpr int kLayerEffect = 12;    // particles and other visuals without rays

inline constexpr int kGroundMask = 1 << kLayerGround;
inline constexpr int kObstacleMask = 1 << kLayerObstacle;
inline constexpr int kLayerWall = 13;  // energy walls: lasers stop at them, steps do not
inline constexpr int kWallMask = 1 << kLayerWall;
inline constexpr int kPlayerMask = 1 << kLayerPlayer;

}  // namespace zem::scenes
