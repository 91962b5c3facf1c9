// A bridge that freezes where it lands: the first contact with anything not on the ignore list
// makes it and its parent body kinematic a second later and takes its ramp away.
#pragma once

#include <vector>

#include "engine/core/Core.h"

namespace zem {

class Rigidbody;

class BridgeLandingController : public Component {
    ZEM_COMPONENT(BridgeLandingController)
  public:
    Handle<Rigidbody> parentBody;
    std::vector<Handle<GameObject>> ignoreList;
    Handle<GameObject> col;
    Handle<GameObject> Ramp;
    bool isActivated = false;

    void OnCollisionEnter(const Collision& collision) override;

  private:
    bool Ignored(const GameObject* other) const;
};

}  // namespace zem
