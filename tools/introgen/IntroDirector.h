// Poses the intro scene on every frame as a pure function of the frame number: fields rising,
// islands and clouds drifting, the cube landing and rolling, the final field's glow, the title
// and the camera.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"

namespace zem::intro {

class IntroDirector final : public Component {
    ZEM_COMPONENT(IntroDirector)
  public:
    IntroDirector() = default;
    IntroDirector(const IntroDirector&) = default;

    struct Drifter {  // decor islands and clouds
        Handle<GameObject> go;
        Vector3 home;
        float scale, appear, bobRate, bobPhase, yaw, spin, drift;
    };
    struct Voxel {
        Handle<GameObject> go;
        Vector3 home;
        float delay;
    };

    std::vector<Handle<GameObject>> fields;
    std::vector<Drifter> decor;
    std::vector<Drifter> clouds;
    std::vector<Voxel> voxels;
    Handle<GameObject> cube;
    Handle<GameObject> ring;
    Handle<GameObject> beam;
    Handle<GameObject> title;
    Handle<GameObject> sky;
    Handle<Camera> camera;
    Handle<ParticleSystem> dust;
    Handle<ParticleSystem> sparkles;
    std::shared_ptr<Material> finalGlow;
    std::shared_ptr<Material> ringGlow;
    std::shared_ptr<Material> beamGlow;
    std::shared_ptr<Material> fade;

    // Posed from the frame count, not the summed float time: frame n is always the same.
    void Update() override;

  private:
    void Pose(float t, float before);
    void PoseFields(float t);
    static void PoseDrifters(std::vector<Drifter>& list, float t);
    // Rolling over the leading bottom edge: the rotation that takes the centre from above one
    // cell to above the next, whichever way the quaternion convention turns.
    static Quaternion RollRotation(Vector3 dir, float degrees);
    void Puff(Vector3 at, int count);
    void PoseCube(float t, float before);
    void PoseFinal(float t, float before);
    void PoseTitle(float t);
    void PoseCamera(float t);

    long frame_ = 0;
};

}  // namespace zem::intro
