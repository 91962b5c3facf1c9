// The secret share field: board token and prefab. To the character and the solver it is a
// plain field; landing on it lights its sparkles and opens the share panel, and the record
// keeps that the secret was found.
//
//   Sh  the share field (tag "ShareCube"); no settings
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/MenuPieces.h"
#include "frontend/ShareCubeControl.h"
#include "level/FieldPrefabs.h"
#include "level/Layers.h"
#include "level/TileKinds.h"
#include "localization/LocalizeText.h"

namespace zem::scenes {

namespace {

using namespace zem::menu;

// Adds the LocalizeText component and hands back the same label, so a call can be wrapped around
// Label and still chained, as the title does to set its bold style.
Text* Localized(Text* t) {
    t->gameObject()->AddComponent<LocalizeText>();
    return t;
}

// Builds the panel on a canvas of its own and returns the CanvasGroup, which BuildShare stores in
// Holder. The share control must already exist, because both buttons call into it.
CanvasGroup* SharePanel(ShareCubeControl* share) {
    GameObject* canvas = MakeCanvas("SharePanel", 20);
    Transform* card = nullptr;
    // Dialog fills in card through the pointer, so this call has to come before the labels and
    // buttons that use card as their parent.
    CanvasGroup* panel = Dialog(&canvas->transform(), "ShareHolder", {880, 620}, &card);
    Localized(
        Label(card, "ShareTitle", "YOU FOUND A SECRET!", {0.5f, 0.5f}, {0, 180}, {820, 110}, 60))
        ->fontStyle = FontStyle::Bold;
    Localized(Label(card, "ShareText", "SHARE ZEM WITH YOUR FRIENDS", {0.5f, 0.5f}, {0, 65},
                    {820, 90}, 42));
    auto button = [&](const char* name, const char* text, float x, Color face) {
        GameObject* go = Element(card, name, {0.5f, 0.5f}, {x, -150}, {360, 140});
        auto* img = go->AddComponent<Image>();
        img->color = face;
        // Half of the 140 height, which makes the ends of the button fully round.
        img->cornerRadius = 70;
        Localized(Label(&go->transform(), std::string(name) + "Label", text, {0.5f, 0.5f}, {0, 0},
                        {320, 120}, 46));
        return go->AddComponent<Button>();
    };
    // The handler outlives this function, so it copies the share pointer; a capture by reference
    // would refer to a local that is gone by the time of the click. The offsets of -195 and 195
    // leave a gap of 30 between the two 360-wide buttons.
    button("ShareYes", "SHARE", -195, kAccent)->onClick.Add(share, [share] {
        share->StartShare();
    });
    button("ShareLater", "LATER", 195, {0.92f, 0.92f, 0.93f, 1})->onClick.Add(share, [share] {
        share->HideShare();
    });
    return panel;
}

GameObject* BuildShare(BuiltBoard& board, const Cell& cell) {
    GameObject* field = MakeField(board.board, cell.x, cell.z, board.fieldColor);
    field->name = "ShareField";
    field->tag = "ShareCube";
    // A faint sheen on top is all that gives it away.
    static auto inlay = Mesh::CreateRoundedBox({0.56f, 0.02f, 0.56f}, 0.01f, 2);
    const Color c = board.fieldColor;
    // Each channel is capped at 1: a red of 0.95 becomes 1.0, not 1.03. Blue is raised slightly
    // more than the others, which gives the sheen a cool tint.
    MakePiece(&field->transform(), "Sheen", inlay,
              Color{std::min(1.0f, c.r + 0.08f), std::min(1.0f, c.g + 0.08f),
                    std::min(1.0f, c.b + 0.10f), 1},
              {0, 0.505f, 0});
    // Added before the emitter and the panel are made, since both are stored in it and SharePanel
    // needs it for its handlers.
    auto* share = field->AddComponent<ShareCubeControl>();
    share->share = field->AddComponent<NativeShare>();

    GameObject* emitter = GameObject::Create("ShareEmitter");
    emitter->SetLayer(kLayerEffect);
    emitter->transform().SetParent(&field->transform(), false);
    emitter->transform().SetLocalPosition({0, 0.6f, 0});
    emitter->transform().SetLocalRotation(Quaternion::Euler(-90, 0, 0));
    auto* ps = emitter->AddComponent<ParticleSystem>();
    ps->playOnAwake = true;
    ps->looping = true;
    // With lifetimes of 0.8 to 1.4 seconds, this rate keeps roughly 11 to 20 sparkles alive at
    // once.
    ps->rateOverTime = 14;
    ps->startColor = {1.0f, 0.88f, 0.45f, 1.0f};
    ps->startColor2 = {1.0f, 1.0f, 1.0f, 0.8f};
    ps->startSpeed = MinMaxFloat{0.4f, 0.8f};
    ps->startLifetime = MinMaxFloat{0.8f, 1.4f};
    ps->startSize = MinMaxFloat{0.04f, 0.08f};
    share->emitter = emitter;
    share->Holder = SharePanel(share);
    return field;
}

}  // namespace

// Sets no landing rule of its own, unlike the slide tile. The build function is the only link from
// the token to the prefab code above.
void RegisterShareTiles() {
    TileKind k;
    k.token = "Sh";
    k.family = "share";
    k.build = BuildShare;
    k.stepsStayLocal = true;  // a plain field to walk
    RegisterTileKind(std::move(k));
}

}  // namespace zem::scenes
