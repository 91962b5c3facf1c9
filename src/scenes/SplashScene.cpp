// The splash screen, the first scene of the game: the logo over a soft light, the intro video
// on its own surface with a skip control over it, and the cover the screen closes behind it.
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "flow/MenuPieces.h"
#include "frontend/Blende.h"
#include "frontend/SplashScreenControl.h"
#include "localization/LocalizeText.h"
#include "platform/GameActions.h"
#include "scenery/InitializeManager.h"
#include "scenes/BuildList.h"
#include "scenes/FrontEndScenes.h"
#include "scenes/LevelPrefabs.h"

namespace zem::scenes {

namespace {

using namespace zem::menu;

constexpr Color kSplashLight{0.97f, 0.95f, 0.91f, 1.0f};
constexpr Color kCharacter{0.98f, 0.62f, 0.36f, 1.0f};
constexpr Vector2 kVideoSize{540, 960};

// The splash screen's start action: a tap anywhere, Return or Space, or the end of the logo's
// time on screen, whichever comes first; it fires once.
class SplashStart : public Component {
    ZEM_COMPONENT(SplashStart)
  public:
    Handle<SplashScreenControl> splash;
    Handle<GameObject> hint;
    float autoStart = 3.0f;

    void Fire() {
        if (fired_ || !splash) return;
        fired_ = true;
        if (hint) hint->SetActive(false);
        splash->FadeOut();
        splash->LoadStartScene();
    }
    void Update() override {
        elapsed_ += Time::deltaTime;
        if (elapsed_ >= autoStart || GameActions::Down(GameAction::Confirm)) Fire();
    }

  private:
    bool fired_ = false;
    float elapsed_ = 0;
};

// Keeps the video whole on any screen: as large as fits, in its own proportions.
class AspectFit : public Component {
    ZEM_COMPONENT(AspectFit)
  public:
    Vector2 aspect = kVideoSize;
    void LateUpdate() override {
        RectTransform* parent = RectTransform::Of(gameObject()).parentRect();
        if (!parent || aspect.x <= 0 || aspect.y <= 0) return;
        const Rect area = parent->rect();
        const float scale = std::min(area.width / aspect.x, area.height / aspect.y);
        RectTransform::Of(gameObject()).sizeDelta = aspect * scale;
    }
};

GameObject* FullScreen(Transform* parent, const std::string& name) {
    GameObject* go = Element(parent, name, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform::Of(go).Stretch();
    return go;
}

Image* Plain(GameObject* go, Color c, bool takesTaps) {
    auto* img = go->AddComponent<Image>();
    img->color = c;
    img->raycastTarget = takesTaps;
    return img;
}

}  // namespace

void BuildSplashScene() {
    // The game's first scene asks the cloud store for what changed elsewhere.
    GameObject::Create("InitializeManager")->AddComponent<InitializeManager>();
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->AddComponent<Camera>()->backgroundColor = kSplashLight;

    GameObject* canvas = MakeCanvas("SplashGUI");
    Transform* root = &canvas->transform();
    auto* splash = canvas->AddComponent<SplashScreenControl>();
    auto* start = canvas->AddComponent<SplashStart>();
    start->splash = splash;

    // A tap anywhere on the splash starts.
    GameObject* area = FullScreen(root, "StartArea");
    Plain(area, {0, 0, 0, 0}, true);
    area->AddComponent<Button>()->onClick.Add(start, [start] { start->Fire(); });

    GameObject* logo = Element(root, "Logo", {0.5f, 0.5f}, {0, 120}, {1000, 900});
    logo->AddComponent<Animator>()->SetRuntimeController("splash/Logo");
    GameObject* cube = Element(&logo->transform(), "Cube", {0.5f, 0.5f}, {0, 250}, {210, 210});
    Image* cubeImg = Plain(cube, kCharacter, false);
    cubeImg->cornerRadius = 44;
    Text* title =
        Label(&logo->transform(), "Title", "ZEM", {0.5f, 0.5f}, {0, -20}, {1000, 300}, 240);
    title->fontStyle = FontStyle::Bold;
    Label(&logo->transform(), "Tagline",
          Words{"one swipe, one step", "ein Wisch, ein Schritt", "un geste, un pas",
                "ett sveip, ett steg", "un gesto, un paso"},
          {0.5f, 0.5f}, {0, -190}, {1000, 80}, 48);
    Text* hint = Label(&logo->transform(), "Hint", "TAP TO START", {0.5f, 0.5f}, {0, -420},
                       {1000, 80}, 44, Color{kInk.r, kInk.g, kInk.b, 0.55f});
    hint->gameObject()->AddComponent<LocalizeText>();
    splash->FadeOutObjects.push_back(logo);

    // The tick that shows the intro once more (only after it has been seen).
    GameObject* showBtn = Element(root, "ShowIntroBtn", {0.5f, 0}, {0, 190}, {520, 120});
    Image* pill = Plain(showBtn, kPaper, true);
    pill->cornerRadius = 60;
    showBtn->AddComponent<Button>()->onClick.Add(splash,
                                                 [splash] { splash->ToggleShowIntroVideo(); });
    GameObject* box = Element(&showBtn->transform(), "Box", {0, 0.5f}, {80, 0}, {64, 64});
    Image* boxImg = Plain(box, {0.85f, 0.85f, 0.87f, 1}, false);
    boxImg->cornerRadius = 16;
    GameObject* tick = Element(&box->transform(), "ShowIntroImage", {0.5f, 0.5f}, {0, 0}, {44, 44});
    Image* tickImg = Plain(tick, kAccent, false);
    tickImg->cornerRadius = 10;
    tick->SetActive(false);
    Text* showLabel = Label(&showBtn->transform(), "ShowIntroLabel", "SHOW INTRO", {0.5f, 0.5f},
                            {40, 0}, {380, 100}, 44);
    showLabel->gameObject()->AddComponent<LocalizeText>();
    splash->_ShowIntroBtn = showBtn;
    splash->_ShowIntroImage = tick;

    // The video: a dark backdrop, the picture in its proportions, the skip control over all.
    GameObject* player = GameObject::Create("IntroVideo");
    auto* video = player->AddComponent<VideoPlayer>();
    video->url = "intro.webm";
    video->playOnAwake = false;
    video->targetTexture =
        std::make_shared<Texture2D>(static_cast<int>(kVideoSize.x), static_cast<int>(kVideoSize.y));
    splash->_videoplayer = video;
    GameObject* surface = FullScreen(root, "VideoSurface");
    Plain(surface, {0.02f, 0.02f, 0.03f, 1}, false);
    GameObject* picture = Element(&surface->transform(), "Video", {0.5f, 0.5f}, {0, 0}, kVideoSize);
    auto* raw = picture->AddComponent<RawImage>();
    raw->texture = video->targetTexture;
    raw->raycastTarget = false;
    picture->AddComponent<AspectFit>();
    GameObject* skip = FullScreen(&surface->transform(), "SkipBtn");
    Plain(skip, {0, 0, 0, 0}, true);
    skip->AddComponent<Button>()->onClick.Add(splash, [splash] { splash->StopIntroVideo(); });
    Text* skipHint = Label(&surface->transform(), "SkipHint", "SKIP", {1, 0}, {-150, 110},
                           {260, 80}, 40, Color{1, 1, 1, 0.6f});
    skipHint->gameObject()->AddComponent<LocalizeText>();
    splash->_videoplayerRT = surface;

    // The cover the screen closes behind it, and the light the logo comes out of.
    GameObject* cover = FullScreen(root, "Cover");
    Plain(cover, kSplashLight, false);
    auto* cg = cover->AddComponent<CanvasGroup>();
    cg->alpha = 0;
    cg->blocksRaycasts = false;
    splash->cg = cg;
    // The light never holds up a tap: a returning player may start at once.
    GameObject* blende = FullScreen(root, "Blende");
    auto* fade = blende->AddComponent<VBlende>();
    fade->Blende = Plain(blende, Color::white(), false);
    fade->FromColor = Color::white();
    fade->ToColor = {1, 1, 1, 0};
    fade->fadeTime = 1.2f;
    fade->delay = 0.2f;

    start->hint = hint->gameObject();
    MakeSurvivors();
}

void RegisterFrontEndScenes() {
    SetSceneBuilder(kSplashScene, BuildSplashScene);
    SetSceneBuilder("SettingsScene", BuildSettingsScene);
    SetSceneBuilder("AboutScene", BuildAboutScene);
    SetSceneBuilder("ShopScene", BuildShopScene);
    SetSceneBuilder("RateScene", BuildRateScene);
    SetSceneBuilder("SocialMediaScene", BuildSocialMediaScene);
}

}  // namespace zem::scenes
