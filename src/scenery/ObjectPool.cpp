/*
 * Fills one ring per tag when the component wakes, then serves requests by rotation without
 * tracking which copies are in use. With 3 copies of a tag, the fourth request gets the first copy
 * again, so amountToPool limits how many can show at once.
 */
#include "scenery/ObjectPool.h"

namespace zem {

ObjectPool* ObjectPool::SharedInstance = nullptr;

void ObjectPool::Awake() {
    SharedInstance = this;
    for (const ObjectPoolItem& item : itemsToPool) {
        if (!item.objectToPool) continue;
        for (int i = 0; i < item.amountToPool; ++i) {
            GameObject* copy = Instantiate(item.objectToPool.get(), &transform(), false);
            copy->SetActive(false);
            // Filed under the copy's tag, so items whose templates share a tag share a ring.
            rings_[copy->tag].push_back(copy);
        }
    }
}

void ObjectPool::OnDestroy() {
    // A newer pool may already have taken the pointer, so only its current owner clears it.
    if (SharedInstance == this) SharedInstance = nullptr;
}

GameObject* ObjectPool::GetPooledObject(const std::string& tag) {
    auto it = rings_.find(tag);
    if (it == rings_.end()) return nullptr;
    auto& ring = it->second;
    // Copies destroyed by someone else drop out of the ring.
    while (!ring.empty() && !ring.front()) ring.pop_front();
    if (ring.empty()) return nullptr;
    Handle<GameObject> obj = ring.front();
    ring.pop_front();
    ring.push_back(obj);
    // The copy may still be showing from its last use; the caller gets it inactive and has to
    // activate it.
    obj->SetActive(false);
    return obj.get();
}

size_t ObjectPool::CountFor(const std::string& tag) const {
    auto it = rings_.find(tag);
    return it == rings_.end() ? 0 : it->second.size();
}

}  // namespace zem
