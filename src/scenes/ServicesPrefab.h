// The survivors every scene brings along: the game service wrapper and the receiver of cloud
// key-value changes. The first of each lives for the rest of the run.
#pragma once

namespace zem::scenes {

void MakeServices();

}  // namespace zem::scenes
