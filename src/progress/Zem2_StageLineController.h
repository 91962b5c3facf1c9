// The path drawn along a page's entries, up to and including the first locked one, and the
// objects that progress clears away (rocks on the path, the fog in front of the next world).
#pragma once

#include <vector>

#include "engine/core/Core.h"

namespace zem {

class LineRenderer;

class Zem2_StageLineController : public Component {
    ZEM_COMPONENT(Zem2_StageLineController)
  public:
    struct Ob2Remove {
        Handle<GameObject> _ob;
        int _atLevel = 0;
        GameObject* ob() const { return _ob.get(); }
        int atLevel() const { return _atLevel; }
    };

    int fromLevel = 0, toLevel = 0, steps = 0;
    Handle<LineRenderer> line, additionalLine;
    std::vector<Ob2Remove> _obsToRemove;

    // Walks the children again and redraws the path (also after a cloud change).
    void Refresh();
    // The path's points as the last refresh laid them out.
    const std::vector<Vector3>& points() const { return points_; }

    void Start() override;

  private:
    std::vector<Vector3> points_;
};

}  // namespace zem
