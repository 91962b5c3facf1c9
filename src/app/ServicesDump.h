// The game service's part of the state dump.
#pragma once

namespace zem::app {

// "services": sign-in, the play time, every achievement with its progress, the toast and the
// achievements screen as the player sees them.
void AddServicesDumpSection();

}  // namespace zem::app
