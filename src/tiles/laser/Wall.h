// An energy wall standing on the board. Touching it burns the character (it is revived one
// step back, as with lasers). Laser barriers whose beam ends on the wall belong to it: they go
// out while the wall is switched off and come back with it. A persistent wall that was
// destroyed once stays away on every later visit.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "tiles/IDestroyedByZem.h"

namespace zem {

class AudioClip;
class AudioSource;
class Zem2_LaserController;

class Wall : public Component, public IDestroyedByZem {
    ZEM_COMPONENT(Wall)
  public:
    bool isPersistant = false;
    int wall_ID = 0;
    bool isOpen = false;  // found destroyed at start
    Handle<AudioSource> _as;
    std::shared_ptr<AudioClip> _shatter;
    std::vector<Handle<Zem2_LaserController>> conterparts;

    void SetConterpart(Zem2_LaserController* laser);
    void WasDestroyed() override;
    // The record key of this wall: "pe_wa_" and its id.
    std::string PersistenceKey() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider* other) override;

  private:
    void SwitchConterparts(bool on);
};

}  // namespace zem
