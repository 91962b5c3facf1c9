/*
 * Registers the game's sections of the state dump and carries out two script actions, a tap on a
 * named object and a screenshot. AddGameDumpSections pairs section names with writers, and a
 * writer puts out one JSON value from the live scene, the managers or the recorded sounds. The
 * writers keep no state here, so a dump shows things as they are when it is written. TapButton and
 * TakeScreenshot return false and log the reason when they cannot act.
 */
#include "app/GameDump.h"

#include "app/ServicesDump.h"
#include "app/StateDump.h"
#include "board/ActionManager.h"
#include "board/Cube.h"
#include "board/TouchControl.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerHandlers.h"
#include "frontend/ScreenNotice.h"
#include "modes/GameModeManager.h"
#include "modes/PermaDeathManager.h"
#include "progress/Game.h"
#include "progress/SaveTool.h"

namespace zem::app {

namespace {
// Objects with one of these tags are listed even without a Cube component; WriteObjects then gives
// them the type "Field".
bool IsFieldTag(const std::string& tag) {
    return tag == "RegularField" || tag == "Trampolin" || tag == "ShareCube" || tag == "GateCube" ||
           tag == "FinalField";
}

void WritePlayer(JsonWriter& j) {
    GameObject* p = GameObject::FindWithTag("Player");
    TouchControl* t = p ? p->GetComponent<TouchControl>() : nullptr;
    if (!t) {
        j.Null();
        return;
    }
    // The container, when there is one, supplies position and yaw; otherwise the position is the
    // player object's own and the yaw is written as 0.
    Transform* box = t->container();
    j.BeginObject();
    j.Key("position").Value(box ? box->position() : p->transform().position());
    j.Key("yaw").Value(static_cast<double>(box ? box->eulerAngles().y : 0.0f));
    j.Key("movesDone").Value(t->movesDone);
    j.Key("touchEnabled").Value(t->touchEnabled);
    j.Key("blocked").Value(t->blocked);
    j.Key("godMode").Value(t->GodMode());
    j.Key("animator");
    WriteAnimatorParameters(j, p->GetComponent<Animator>());
    j.EndObject();
}

// The main camera as it draws: where it is, which way it looks (Euler degrees) and its lens.
void WriteCamera(JsonWriter& j) {
    Camera* cam = Camera::main();
    if (!cam) {
        j.Null();
        return;
    }
    j.BeginObject();
    j.Key("position").Value(cam->transform().position());
    j.Key("rotation").Value(cam->transform().eulerAngles());
    j.Key("orthographic").Value(cam->orthographic);
    // Only the lens value in use is written, so a reader has to look at "orthographic" before it
    // expects a size or a field of view.
    if (cam->orthographic)
        j.Key("orthographicSize").Value(static_cast<double>(cam->orthographicSize));
    else
        j.Key("fov").Value(static_cast<double>(cam->fieldOfView));
    j.Key("screenWidth").Value(Screen::width());
    j.Key("screenHeight").Value(Screen::height());
    j.EndObject();
}

void WriteObjects(JsonWriter& j) {
    j.BeginArray();
    for (GameObject* go : Engine::Get().AllObjects()) {
        Cube* cube = go->GetComponent<Cube>();
        // A Cube is listed whatever its tag; without one the tag decides. Being inactive does not
        // leave an object out, which is why "active" is written.
        if (!cube && !IsFieldTag(go->tag)) continue;
        j.BeginObject();
        j.Key("name").Value(go->name);
        j.Key("tag").Value(go->tag);
        j.Key("type").Value(cube ? cube->GetTypeName() : "Field");
        j.Key("position").Value(go->transform().position());
        j.Key("screen");
        WriteScreenPosition(j, go->transform().position());
        j.Key("active").Value(go->activeInHierarchy());
        j.EndObject();
    }
    // Has to come before EndArray: it adds elements to this same array and relies on the writer's
    // comma state.
    WriteMenuObjects(j);
    j.EndArray();
}

// The game mode and, in the challenge mode, the selected stage's run as the manager holds it.
void WriteChallenge(JsonWriter& j) {
    const bool challenge =
        GameModeManager::Get()->CurrentMode() == GameModeManager::GameMode::PERMADEATH;
    j.BeginObject();
    j.Key("mode").Value(challenge ? "PERMADEATH" : "DEFAULT");
    // The stage and run keys exist only in the challenge mode; any other mode is written as
    // "DEFAULT" with nothing after it.
    if (challenge) {
        const PermaDeathManager* pd = PermaDeathManager::Get();
        j.Key("stage").Value(PermaDeathManager::stage);
        j.Key("run").BeginArray();
        for (int level : pd->LevelOrder) j.Value(level);
        j.EndArray();
        j.Key("indexOfNextLevel").Value(pd->indexOfNextLevel);
        j.Key("nextLevel").Value(pd->GetNextLevel());
        j.Key("moveDone").Value(pd->moveDone);
    }
    j.EndObject();
}

void WriteSounds(JsonWriter& j) {
    j.BeginArray();
    for (const SoundEvent& e : AudioEngine::Recorded()) {
        j.BeginObject();
        j.Key("t").Value(static_cast<double>(e.time));
        j.Key("source").Value(e.object);
        j.Key("clip").Value(e.clip);
        j.Key("volume").Value(static_cast<double>(e.volume));
        j.Key("kind").Value(ToString(e.kind));
        j.EndObject();
    }
    j.EndArray();
}
}  // namespace

// Where a point shows on the screen through the main camera: pixels from the bottom left and the
// distance in front of the camera; null without a camera or behind it.
void WriteScreenPosition(JsonWriter& j, Vector3 world) {
    Camera* cam = Camera::main();
    if (!cam) {
        j.Null();
        return;
    }
    const Vector3 s = cam->WorldToScreenPoint(world);
    // A point at depth 0 exactly, in the camera's own plane, gives null too.
    if (s.z <= 0) {
        j.Null();
        return;
    }
    j.Value(s);
}

void AddGameDumpSections() {
    AddDumpSection("player", WritePlayer);
    AddDumpSection("undoDepth", [](JsonWriter& j) {
        // 0 stands both for nothing to undo and for a scene without an ActionManager.
        j.Value(static_cast<long long>(ActionManager::Get() ? ActionManager::Get()->depth() : 0));
    });
    AddDumpSection("camera", WriteCamera);
    AddDumpSection("objects", WriteObjects);
    // RecordToJson returns finished JSON text, so it goes in raw; Value would quote it as one long
    // string.
    AddDumpSection("record", [](JsonWriter& j) { j.Raw(RecordToJson(*Game::Get())); });
    AddDumpSection("sounds", WriteSounds);
    AddDumpSection("challenge", WriteChallenge);
    AddServicesDumpSection();
    AddMenuDumpSections();
    // What the on-screen notice shows now ("" if nothing).
    AddDumpSection("notice", [](JsonWriter& j) { j.Value(ScreenNotice::current()); });
}

bool TapButton(const std::string& objectName) {
    for (GameObject* go : Engine::Get().ActiveObjects()) {
        // Names need not be unique: an object that has the name but cannot take the tap is passed
        // over, and the search goes on to the next one.
        if (go->name != objectName) continue;
        // Only what a player could tap: shown, and not locked by a group above it.
        const CanvasGroup::State groups = CanvasGroup::Resolve(go);
        if (auto* b = go->GetComponent<Button>();
            b && b->IsInteractable() && groups.alpha > 0 && groups.blocksRaycasts) {
            // Returns right after the click, so at most one object is tapped and the object list
            // is not touched again once the handlers have run.
            b->onClick.Invoke();
            return true;
        }
        // A 3D object that takes taps hears one as the pointer would bring it.
        for (const auto& c : go->components())
            if (auto* h = dynamic_cast<PointerClickHandler*>(c.get());
                h && c->enabled() && !dynamic_cast<Selectable*>(c.get())) {
                // The condition leaves out Selectables, so a control that failed the test above
                // does not get its click by this second way. The event carries the object's own
                // position as the hit point, as no ray is cast here.
                PointerEventData e;
                e.hitObject = go;
                e.worldPosition = go->transform().position();
                h->OnPointerClick(e);
                return true;
            }
    }
    Log::Write("zem: no active button named '" + objectName + "' to tap");
    return false;
}

bool TakeScreenshot(const std::string& file, int scale) {
    Renderer* r = Renderer::Get();
    // Without a renderer there is no picture to save; this is the normal case of a headless run,
    // so it is logged and not treated as fatal.
    if (!r) {
        Log::Write("zem: no screenshot in a run without a window: " + file);
        return false;
    }
    std::string err;
    if (!r->SaveScreenshot(file, scale, &err)) {
        Log::Write("zem: screenshot failed: " + err);
        return false;
    }
    return true;
}

}  // namespace zem::app
