// The front end's part of the state dump: "frontend" with the splash screen's state (and the
// other front-end screens' as they are shown).
#pragma once

namespace zem::app {

void AddFrontEndDumpSection();

}  // namespace zem::app
