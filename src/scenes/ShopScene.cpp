// "ShopScene": the hat selection. The character stands on a small board under the title; the
// hats lie on cards two to a page across the bottom, with arrows to the other pages. A tap on a
// card puts that hat on the character (a second tap takes it off).
#include "board/CameraFraming.h"
#include "board/TouchControl.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/MenuPieces.h"
#include "frontend/HatIcon.h"
#include "frontend/PlayerHat.h"
#include "frontend/ShopMenu.h"
#include "level/Layers.h"
#include "localization/LocalizeText.h"
#include "platform/MenuFocus.h"
#include "scenes/BuildList.h"
#include "scenes/FrontEndScenes.h"
#include "scenes/HatPrefab.h"
#include "scenes/LevelPrefabs.h"

namespace zem::scenes {

namespace {

using namespace zem::menu;

constexpr float kItemY = 360;
constexpr Vector2 kCard{420, 400};
constexpr Color kField{0.62f, 0.80f, 0.86f, 1.0f};
constexpr Color kBackdrop{0.86f, 0.93f, 0.95f, 1.0f};

float Scale(int width, int height) {
    CanvasScaler scaler;
    scaler.referenceResolution = {1080, 1920};
    scaler.matchWidthOrHeight = 0.5f;
    return scaler.ComputeScaleFactor(width, height);
}

// The board keeps clear of the title band and the cards.
CameraFraming::Insets ShopInsets(int width, int height) {
    const float s = Scale(width, height);
    CameraFraming::Insets in;
    in.top = 330 * s;
    in.bottom = (kItemY + kCard.y * 0.5f + 60) * s;
    in.corner = static_cast<float>(width);
    return in;
}

// A card marks the hat the character wears.
class HatCardLook : public Component {
    ZEM_COMPONENT(HatCardLook)
  public:
    int index = 0;
    Handle<GameObject> wornMark;
    void Update() override {
        if (!wornMark) return;
        if (!hat_)
            if (GameObject* go = GameObject::FindWithTag(PlayerHat::kTag))
                hat_ = go->GetComponent<PlayerHat>();
        const bool worn = hat_ && hat_->selectedHat == index;
        if (wornMark->activeSelf() != worn) wornMark->SetActive(worn);
    }

  private:
    Handle<PlayerHat> hat_;
};

void MakeCard(Transform* holder, ShopMenu* shop, int index, const HatInfo& hat) {
    const int page = index / 2;
    const float x = 800.0f * page + (index % 2 == 0 ? -225.0f : 225.0f);
    GameObject* card = Element(holder, "Hat" + std::to_string(index), {0.5f, 0.5f}, {x, 0}, kCard);
    card->AddComponent<CanvasGroup>();
    GameObject* mark =
        Element(&card->transform(), "Worn", {0.5f, 0.5f}, {0, 0}, kCard + Vector2{24, 24});
    auto* markImg = mark->AddComponent<Image>();
    markImg->color = kAccent;
    markImg->cornerRadius = 72;
    markImg->raycastTarget = false;
    mark->SetActive(false);
    GameObject* face = Element(&card->transform(), "Face", {0.5f, 0.5f}, {0, 0}, kCard);
    auto* img = face->AddComponent<Image>();
    img->color = kPaper;
    img->cornerRadius = 60;
    auto* button = card->AddComponent<Button>();
    button->targetGraphic = img;
    button->onClick.Add(shop, [shop, index] { shop->SelectHat(index); });
    // The hat's picture on a round backdrop, and its name.
    GameObject* badge = Element(&face->transform(), "Badge", {0.5f, 0.5f}, {0, 45}, {250, 250});
    auto* badgeImg = badge->AddComponent<Image>();
    badgeImg->color = kBackdrop;
    badgeImg->cornerRadius = 125;
    badgeImg->raycastTarget = false;
    GameObject* picture = Element(&badge->transform(), "Picture", {0.5f, 0.5f}, {0, 0}, {250, 250});
    picture->AddComponent<HatIcon>()->shapes = HatIconShapes(index);
    Text* name =
        Label(&face->transform(), "Name", hat.name, {0.5f, 0.5f}, {0, -130}, {390, 100}, 40);
    name->gameObject()->AddComponent<LocalizeText>();
    auto* look = card->AddComponent<HatCardLook>();
    look->index = index;
    look->wornMark = mark;
}

}  // namespace

void BuildShopScene() {
    GameObject* root = GameObject::Create("Shop");
    GameObject* board = GameObject::Create("ShopBoard");
    board->transform().SetParent(&root->transform(), false);
    LevelData level;
    level.colourCode = "Blue";
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 3; ++x) {
            MakeField(&board->transform(), x, z, kField);
            Cell c;
            c.kind = (x == 1 && z == 1) ? CellKind::Start : CellKind::Field;
            c.x = x;
            c.z = z;
            level.cells.push_back(c);
        }
    const Vector3 start{1, 1, 1};
    // The character shows the hat off: swipes still walk it, but the step keys and the d-pad
    // walk the hat selection (below).
    MakePlayer(&root->transform(), start, true)->GetComponent<TouchControl>()->stepKeys = false;
    GameObject* rig = MakeCameraRig(level, start, nullptr);
    if (auto* framing = rig->GetComponent<CameraFraming>()) framing->interfaceInsets = ShopInsets;
    MakeLevelManagers(level);

    // The burst where a hat is switched, moved to the hat through its holder.
    GameObject* burstHolder = GameObject::Create("HatSwitchedHolder");
    burstHolder->transform().SetPosition({1, 1.7f, 1});
    GameObject* burst = GameObject::Create("HatSwitchedEmitter");
    burst->SetLayer(kLayerEffect);
    burst->transform().SetParent(&burstHolder->transform(), false);
    auto* ps = burst->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->looping = false;
    ps->duration = 0.6f;
    ps->rateOverTime = 0;
    ps->bursts = {ParticleBurst{0, 24}};
    ps->startColor = {1.0f, 0.86f, 0.40f, 1.0f};
    ps->startColor2 = {1.0f, 1.0f, 1.0f, 0.9f};
    ps->startSpeed = MinMaxFloat{0.8f, 1.6f};
    ps->startLifetime = MinMaxFloat{0.4f, 0.7f};
    ps->startSize = MinMaxFloat{0.05f, 0.10f};

    GameObject* canvas = MakeCanvas("ShopGUI");
    Transform* ui = &canvas->transform();
    auto* shop = canvas->AddComponent<ShopMenu>();
    shop->hatSwitchedEmitter = ps;

    GameObject* top = Element(ui, "TopBar", {0.5f, 1}, {0, -170}, {1080, 220});
    Button* back = IconButton(&top->transform(), "BackBtn", "‹", {0, 0.5f}, {130, 0}, 150);
    back->onClick.Add(shop, [shop] { shop->BackToStart(); });
    shop->BackButton = back;
    Text* title = Label(&top->transform(), "Title", "HATS", {0.5f, 0.5f}, {0, 0}, {640, 140}, 84);
    title->fontStyle = FontStyle::Bold;
    title->gameObject()->AddComponent<LocalizeText>();
    shop->TitleImage = title;

    GameObject* holder = Element(ui, "ShopItemHolder", {0.5f, 0}, {0, kItemY}, {800, kCard.y});
    shop->ShopItemHolder = &RectTransform::Of(holder);
    const std::vector<HatInfo>& hats = Hats();
    for (int i = 0; i < static_cast<int>(hats.size()); ++i)
        MakeCard(&holder->transform(), shop, i, hats[i]);

    Button* left = IconButton(ui, "ShopLeftBtn", "‹", {0, 0}, {70, kItemY}, 110);
    left->onClick.Add(shop, [shop] { shop->ShopLeft(); });
    Button* right = IconButton(ui, "ShopRightBtn", "›", {1, 0}, {-70, kItemY}, 110);
    right->onClick.Add(shop, [shop] { shop->ShopRight(); });
    shop->ShopLeftBtn = left;
    shop->ShopRightBtn = right;
    // Keys and controllers: the steps move the ring over the cards, the arrows and back;
    // Confirm presses the one in it (the page keys still turn the pages).
    MenuFocus::Build(ui, kAccent);
}

}  // namespace zem::scenes
