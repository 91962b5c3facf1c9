// The share field of the start scene: landing on it opens the share panel.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class ShareCubeControl : public Component {
    ZEM_COMPONENT(ShareCubeControl)
  public:
    // The panel to open; the sharing work fills it.
    Handle<GameObject> sharePanel;
    int timesActivated = 0;
    void activate() {
        ++timesActivated;
        if (sharePanel) sharePanel->SetActive(true);
    }
};

}  // namespace zem
