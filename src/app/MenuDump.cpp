// Dump sections for menus and later checks: the interface's tappable and readable elements,
// the hub's page and entries, the level's other objects, the player's animator, the events.
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "app/GameDump.h"
#include "app/StateDump.h"
#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "engine/core/EventTrace.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "progress/Game.h"
#include "progress/Zem2LevelSelectEntry.h"
#include "progress/Zem2LevelSelectInputController.h"
#include "progress/Zem2_LevelSelectUI.h"
#include "progress/Zem2_StageLineController.h"

namespace zem::app {

namespace {

// Shown: active, enabled, and not faded out by its colour or a group above it.
bool Visible(const GameObject* go, const Graphic* g) {
    if (!go->activeInHierarchy()) return false;
    // Without a graphic this test is left out, and only the hierarchy, the canvases and the groups
    // decide.
    if (g && (!g->enabled() || g->color.a <= 0.0f)) return false;
    // A disabled canvas on the way up hides everything below it.
    for (const Transform* t = &go->transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && !c->enabled()) return false;
    return CanvasGroup::Resolve(go).alpha > 0.0f;
}

// Adds a "rect" key to the object the caller has open. The rectangle is the upright box around the
// world corners, so a turned element gets the box that encloses it: corners (10, 40), (30, 20),
// (50, 40) and (30, 60) give x 10, y 20, width 40 and height 40.
void WriteRect(JsonWriter& j, const GameObject* go) {
    const auto c = RectTransform::Of(const_cast<GameObject*>(go)).GetWorldCorners();
    float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    j.Key("rect").BeginObject();
    j.Key("x").Value(static_cast<double>(x0));
    j.Key("y").Value(static_cast<double>(y0));
    j.Key("width").Value(static_cast<double>(x1 - x0));
    j.Key("height").Value(static_cast<double>(y1 - y0));
    j.EndObject();
}

// Gives an empty string when no Text is found, so that the "text" key is still written for a
// control without a label.
std::string FirstText(const GameObject* go) {
    if (auto* t = go->GetComponentInChildren<Text>()) return t->text;
    return {};
}

// Lists the visible controls and texts among the active objects. A text is left out only when its
// direct parent is a Selectable; one that lies deeper below a control gets an element of its own,
// besides being a possible label of that control.
void WriteUi(JsonWriter& j) {
    j.BeginArray();
    for (GameObject* go : Engine::Get().ActiveObjects()) {
        auto* sel = go->GetComponent<Selectable>();
        auto* text = go->GetComponent<Text>();
        if (!sel && !text) continue;
        // A button's label is reported with the button.
        if (!sel && go->transform().parent() &&
            go->transform().parent()->gameObject()->GetComponent<Selectable>())
            continue;
        // The graphic that decides whether the element shows: a text is its own, a control uses
        // its target graphic. If no target is set, the next line falls back to a graphic on the
        // control's own object, and that may be missing too.
        const Graphic* g = sel ? sel->targetGraphic.get() : text;
        if (sel && !g) g = go->GetComponent<Graphic>();
        if (!Visible(go, g)) continue;
        j.BeginObject();
        j.Key("name").Value(go->name);
        j.Key("type").Value(sel ? sel->GetTypeName() : "Text");
        // A text on the object itself wins over one found among its children.
        j.Key("text").Value(text ? text->text : FirstText(go));
        const bool tappable =
            sel && sel->IsInteractable() && CanvasGroup::Resolve(go).blocksRaycasts;
        // A control can show and still not take taps, for instance when a group above it does not
        // block raycasts; it is then listed with false. Plain texts have false as well.
        j.Key("interactable").Value(tappable);
        // The cast gives null for a plain text and for controls of other kinds, so only toggles
        // have this key.
        if (auto* t = dynamic_cast<Toggle*>(sel)) j.Key("isOn").Value(t->isOn());
        WriteRect(j, go);
        j.EndObject();
    }
    j.EndArray();
}

void WriteHub(JsonWriter& j) {
    Zem2LevelSelectInputController* in = Zem2LevelSelectInputController::instance;
    // Without the hub's input controller the section is null rather than an object of default
    // values.
    if (!in) {
        j.Null();
        return;
    }
    j.BeginObject();
    j.Key("page").Value(in->camPos);
    j.Key("targetPage").Value(in->targetPage());
    j.Key("animating").Value(in->isAnimating);
    j.Key("buttonTouchEnabled").Value(Zem2LevelSelectInputController::buttonTouchEnabled);
    j.Key("settingsOpen").Value(Zem2_LevelSelectUI::IsSettingsPanelActive());
    j.Key("dialogOpen").Value(Zem2_LevelSelectUI::IsDialogOpen());
    j.Key("lines").BeginArray();
    for (auto* l : GameObject::FindObjectsOfType<Zem2_StageLineController>()) {
        j.BeginObject();
        j.Key("name").Value(l->gameObject()->name);
        j.Key("fromLevel").Value(l->fromLevel);
        j.Key("toLevel").Value(l->toLevel);
        j.Key("points").Value(static_cast<long long>(l->points().size()));
        // The entries the path reaches, the first locked one included.
        int entries = 0;
        // Goes through the children in order, passes over those without an entry component and
        // stops after counting the first locked one: open, open, locked, locked gives 3. The
        // result therefore depends on the order of the children.
        for (Transform* c : l->transform().children()) {
            if (!c->gameObject()->GetComponent<Zem2LevelSelectEntry>()) continue;
            ++entries;
            if (c->gameObject()->GetComponent<Zem2LevelSelectEntry>()->_disabled) break;
        }
        j.Key("entries").Value(entries);
        j.EndObject();
    }
    j.EndArray();
    j.EndObject();
}

void WriteEvents(JsonWriter& j) {
    j.BeginArray();
    for (const EventTrace::Entry& e : EventTrace::Entries()) {
        j.BeginObject();
        j.Key("t").Value(static_cast<double>(e.time));
        j.Key("frame").Value(e.frame);
        j.Key("event").Value(e.kind);
        // The key is left out when there is no detail, so readers must not count on it.
        if (!e.detail.empty()) j.Key("detail").Value(e.detail);
        j.EndObject();
    }
    j.EndArray();
}

// Level objects that are not fields, by the component that makes them what they are.
const char* const kLevelObjectTypes[] = {
    "Wall",
    "WallController",
    "RotatingLaser",
    "Zem2_LaserController",
    "GateControl",
    "TerraformerController",
    "Zem2_BuddyController",
    "Zem2_KeyTrigger",
    "BonfireController",
    "AchievementOnTriggerEnter",
    "LevelTrigger",
    "Zem2_StartSelectUI",
    // The side modes' creatures.
    "InvadersEnemy",
    "BeeLevelControler",
    "ButterflyControl",
};

// Returns the name for the first component, in the object's own order, that is in the table; the
// order of the table makes no difference, as its names are all different. The pointer leads to a
// string literal and so stays valid after the object is gone. Null means the object is not to be
// listed.
const char* LevelObjectType(const GameObject* go) {
    for (const auto& c : go->components()) {
        const std::string_view t = c->GetTypeName();
        for (const char* k : kLevelObjectTypes)
            if (t == k) return k;
    }
    // Reached only when no component matched, so a listed component counts for more than this
    // name.
    if (go->name == "Block") return "Block";
    return nullptr;
}

}  // namespace

// Writes bare elements without brackets: the caller must have an array open and close it
// afterwards. Hub entries come out with their level data, other objects with the type
// LevelObjectType finds, and the rest are passed over.
void WriteMenuObjects(JsonWriter& j) {
    for (GameObject* go : Engine::Get().AllObjects()) {
        if (auto* e = go->GetComponent<Zem2LevelSelectEntry>()) {
            j.BeginObject();
            j.Key("name").Value(go->name);
            j.Key("tag").Value(go->tag);
            j.Key("type").Value("Zem2LevelSelectEntry");
            j.Key("position").Value(go->transform().position());
            j.Key("screen");
            WriteScreenPosition(j, go->transform().position());
            j.Key("active").Value(go->activeInHierarchy());
            j.Key("level").Value(e->LevelNr);
            j.Key("unlocked").Value(!e->_disabled);
            // The stars come from the game record under the entry's level number, not from what
            // the entry displays.
            j.Key("stars").Value(
                Game::Get()->GetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, e->LevelNr)));
            // Asks for the marker's own flag, not its state in the hierarchy as "active" does; an
            // entry without a marker gives false.
            j.Key("lastPlayed").Value(e->LastPlayedMarker && e->LastPlayedMarker->activeSelf());
            j.EndObject();
            // An entry is finished here, so it is not listed a second time if it also has a
            // component from the table.
            continue;
        }
        const char* type = LevelObjectType(go);
        if (!type) continue;
        j.BeginObject();
        j.Key("name").Value(go->name);
        j.Key("tag").Value(go->tag);
        j.Key("type").Value(type);
        j.Key("position").Value(go->transform().position());
        j.Key("screen");
        WriteScreenPosition(j, go->transform().position());
        j.Key("active").Value(go->activeInHierarchy());
        if (std::string_view(type) == "RotatingLaser")
            j.Key("angle").Value(static_cast<double>(go->transform().eulerAngles().y));
        j.EndObject();
    }
}

void WriteAnimatorParameters(JsonWriter& j, const Animator* a) {
    if (!a || !a->runtimeController()) {
        j.Null();
        return;
    }
    j.BeginObject();
    // The controller supplies the names and types, the animator the present values. The type picks
    // the getter, so the JSON value is a number or a boolean to match.
    for (const AnimatorControllerParameter& p : a->runtimeController()->parameters) {
        j.Key(p.name);
        switch (p.type) {
            case AnimatorControllerParameterType::Float:
                j.Value(static_cast<double>(a->GetFloat(p.name)));
                break;
            case AnimatorControllerParameterType::Int:
                j.Value(a->GetInteger(p.name));
                break;
            // Whatever is neither Float nor Int is read as a boolean.
            default:
                j.Value(a->GetBool(p.name));
                break;
        }
    }
    j.EndObject();
}

void AddMenuDumpSections() {
    AddDumpSection("ui", WriteUi);
    AddDumpSection("hub", WriteHub);
    AddDumpSection("events", WriteEvents);
    // Scene loads go into the events as they happen.
    static bool hooked = false;
    // The listener must be added only once, however often the sections are registered, or each
    // scene load would be recorded several times. The flag is static, so its address, passed along
    // as the first argument, stays valid for the rest of the program. Loads that happen before
    // this call are not recorded by it.
    if (!hooked) {
        hooked = true;
        Engine::Get().sceneLoaded.Add(
            &hooked, [](const Scene& s) { EventTrace::Record("scene loaded", s.name); });
    }
}

}  // namespace zem::app
