#include "tiles/breakable/BrokenCubeShattered.h"

#include "engine/physics/Rigidbody.h"

namespace zem {

void BrokenCubeShattered::Start() {
    Destroy(gameObject(), kLifetime);
}

void BrokenCubeShattered::addForceToChildren() {
    const Vector3 origin = transform().position();
    auto* body = GetComponent<Rigidbody>();
    for (Transform* piece : transform().children()) {
        const float k = static_cast<float>(Random::Range(10, 20));
        const Vector3 impulse = (origin - piece->position()).normalized() * k;
        // A piece with a body of its own is pushed itself; otherwise the push lands on the
        // copy's body at the piece.
        if (auto* own = piece->gameObject()->GetComponent<Rigidbody>())
            own->AddForce(impulse, ForceMode::Impulse);
        else if (body)
            body->AddForceAtPosition(impulse, piece->position(), ForceMode::Impulse);
    }
}

}  // namespace zem
