// The scene's pool of pre-made effect objects, grouped by tag: GetPooledObject takes the
// oldest copy of a tag's ring, puts it back at the end, deactivates it and hands it out.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Core.h"

namespace zem {

struct ObjectPoolItem {
    int amountToPool = 0;
    Handle<GameObject> objectToPool;  // a template
};

class ObjectPool : public Component {
    ZEM_COMPONENT(ObjectPool)
  public:
    static ObjectPool* SharedInstance;

    std::vector<ObjectPoolItem> itemsToPool;

    // nullptr when the pool holds nothing with that tag.
    GameObject* GetPooledObject(const std::string& tag);
    size_t CountFor(const std::string& tag) const;

    ObjectPool() = default;
    // The rings are made per scene, never copied.
    ObjectPool(const ObjectPool& o) : Component(o), itemsToPool(o.itemsToPool) {}

    void Awake() override;
    void OnDestroy() override;

  private:
    std::map<std::string, std::deque<Handle<GameObject>>> rings_;
};

}  // namespace zem
