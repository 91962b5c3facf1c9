// The level camera: rig (follow) -> pivot (finish and zoom animations) -> camera (fly-in,
// colour fades, shake).
#include "board/CameraControl.h"
#include "board/CameraFraming.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessVolume.h"
#include "modes/Utility.h"
#include "scenes/LevelPrefabs.h"

namespace zem::scenes {

// Places the rig at the start position plus an offset of length distance, then turns it to look
// back along that offset. With pitch 30 and distance 10 the camera stands 8.66 out and 5 up, and
// the follow's MinHeight becomes 4.5. The rig is returned so that MakeCameraTriggers can find its
// follow component.
GameObject* MakeCameraRig(const LevelData& level, Vector3 startPos, Transform* finalField) {
    const LevelCamera& c = level.camera;
    const float pitch = c.pitch * Mathf::Deg2Rad;
    // Looking from the near right corner: +z runs up-right on screen, +x down-right.
    Vector3 horizontal = Quaternion::Euler(0, c.yaw + 90.0f, 0) * Vector3::forward();
    Vector3 offset = horizontal * (c.distance * std::cos(pitch)) +
                     Vector3::up() * (c.distance * std::sin(pitch));
    // size is half the view's extent at the given distance, turned here into a full opening angle:
    // size 5 at distance 50 gives 2 * atan(0.1), about 11.4 degrees. distance must not be zero.
    const float fov = 2.0f * std::atan(c.size / c.distance) * Mathf::Rad2Deg;

    GameObject* rig = GameObject::Create("CameraRig");
    rig->transform().SetPosition(startPos + offset);
    rig->transform().SetRotation(Quaternion::LookRotation(-offset));
    auto* follow = rig->AddComponent<ZemSmoothFollow>();
    follow->offset = offset;
    follow->speed = 2.0f;
    follow->MinHeight = offset.y - 0.5f;

    // The rest position, the follow's mode and its second target come from the board.
    auto* framing = rig->AddComponent<CameraFraming>();
    for (const Cell& cell : level.cells) {
        const Vector3 at{static_cast<float>(cell.x), 0, static_cast<float>(cell.z)};
        framing->fields.push_back(at);
        // A block counts twice, at its base and one unit higher, so the framing also takes in its
        // top.
        if (cell.kind == CellKind::Block) framing->fields.push_back(at + Vector3{0, 1, 0});
    }
    framing->fields.push_back(startPos);  // the character standing on its field
    framing->startPos = startPos;
    framing->finalField = finalField;
    // Read after the rig has been turned above; the framing gets the same rotation and angle as
    // the real camera.
    framing->viewRotation = rig->transform().rotation();
    framing->fieldOfView = fov;
    framing->interfaceInsets = LevelInterfaceInsets;
    framing->follow = follow;

    GameObject* pivot = GameObject::Create("CameraPivot");
    pivot->transform().SetParent(&rig->transform(), false);
    auto* anim = pivot->AddComponent<Animator>();
    anim->SetRuntimeController("CameraRig");

    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetParent(&pivot->transform(), false);
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = fov;
    camera->nearClipPlane = 0.5f;
    camera->farClipPlane = 800.0f;
    camera->backgroundColor = Utility::GetColorForStage(level.colourCode);
    auto* control = cam->AddComponent<CameraControl>();
    control->ColorCode = level.colourCode;
    control->centeredPos = Vector3::zero();
    control->animationTime = 1.0f;
    control->animateHorizontal = true;
    cam->AddComponent<LPScreenshake>();
    auto* pp = cam->AddComponent<PostProcessVolume>();
    pp->SetEnabled(false);
    return rig;
}

// Creates one trigger box per entry of the level. fields maps (x, z) to the field object there and
// must hold no null, as a match is dereferenced. A null rig is accepted and leaves followCam null.
void MakeCameraTriggers(const LevelData& level,
                        const std::map<std::pair<int, int>, GameObject*>& fields, GameObject* rig) {
    auto* follow = rig ? rig->GetComponent<ZemSmoothFollow>() : nullptr;
    for (const LevelCamTrigger& t : level.camTriggers) {
        GameObject* go = GameObject::Create("CamTrigger");
        go->SetLayer(kLayerTrigger);
        // At the character's height over the cells it covers.
        go->transform().SetPosition({t.x + (t.width - 1) * 0.5f, 1.0f, t.z + (t.depth - 1) * 0.5f});
        auto* volume = go->AddComponent<BoxCollider>();
        volume->SetIsTrigger(true);
        // Falls 0.1 short of the covered cells on each side, so neighbouring cells stay outside: x
        // 3 and width 4 give a centre of 4.5 and a box from 2.6 to 6.4, over cells 3 to 6.
        volume->SetSize({t.width - 0.2f, 0.8f, t.depth - 0.2f});
        auto* trigger = go->AddComponent<CamTrigger>();
        trigger->followCam = follow;
        trigger->mode = t.followTrigger ? CamTrigger::TriggerMode::FOLLOW_TRIGGER
                                        : CamTrigger::TriggerMode::FOLLOW_PLAYER;
        // A trigger in FOLLOW_PLAYER mode needs no target.
        if (!t.followTrigger) continue;
        // The target is the field there, or a marker where the board has none.
        auto it = fields.find({t.targetX, t.targetZ});
        if (it != fields.end()) {
            trigger->followTarget = &it->second->transform();
        } else {
            GameObject* mark = GameObject::Create("CamTriggerTarget");
            mark->transform().SetPosition(
                {static_cast<float>(t.targetX), 0, static_cast<float>(t.targetZ)});
            trigger->followTarget = &mark->transform();
        }
    }
}

}  // namespace zem::scenes
