/*
 * Assembles the tutorial overlays in code and connects the components that run them. The roots
 * hang under one shared canvas, stretched over it, and begin with a transparent group that takes
 * no taps. From there either a Tutorial fades the group itself, or an Animator with the "HubPanel"
 * controller receives the "Show" and "Hide" triggers, with a UIPanelFader linked to the same
 * group. Arrows and the hand are put together from rounded bars.
 */
#include "flow/TutorialPrefabs.h"

#include <cmath>

#include "audio/SoundNames.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/Tutorial.h"
#include "progress/HubParts.h"

namespace zem {

namespace {

constexpr Color kHand{1, 1, 1, 1};
constexpr Color kHintInk{0.22f, 0.24f, 0.30f, 1};
constexpr Color kArrow{1.0f, 0.74f, 0.32f, 1};

Image* Bar(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, float degrees,
           Color c) {
    GameObject* go = menu::Element(parent, name, {0.5f, 0.5f}, pos, size);
    go->transform().SetLocalEulerAngles({0, 0, degrees});
    auto* img = go->AddComponent<Image>();
    img->color = c;
    // Half the shorter side rounds the ends fully, whichever way the bar lies: a 96x26 bar gets
    // 13.
    img->cornerRadius = std::min(size.x, size.y) * 0.5f;
    img->raycastTarget = false;
    return img;
}

// An arrow from `from` to `to` (its head at `to`).
void Arrow(Transform* parent, Vector2 from, Vector2 to) {
    const Vector2 d = to - from;
    const float len = d.magnitude();
    const float deg = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
    // A bar is placed by its centre, so the shaft sits at the midpoint and spans the full length.
    // `from` and `to` must differ, as the length is a divisor below.
    Bar(parent, "ArrowShaft", (from + to) * 0.5f, {len, 26}, deg, kArrow);
    const Vector2 u = d * (1.0f / len);
    // The two head bars run back from the tip, 35 degrees to either side of the shaft. For an
    // arrow pointing right they lie at 215 and 145 degrees.
    for (float side : {35.0f, -35.0f}) {
        const float a = (deg + 180.0f + side) * Mathf::Deg2Rad;
        const Vector2 back{std::cos(a), std::sin(a)};
        // The centre is 42 back from the tip but half the bar is 48, so the bar would reach 6 past
        // it; moving it 4 back along the shaft offsets part of that, and the two bars meet at the
        // point.
        Bar(parent, "ArrowHead", to + back * 42.0f - u * 4.0f, {96, 26}, deg + 180.0f + side,
            kArrow);
    }
}

// A stretched overlay with a hidden group.
GameObject* Overlay(const std::string& name, CanvasGroup** group) {
    // Writes the new group through `group`, which must not be null. The caller hands it to the
    // Tutorial that will fade it.
    GameObject* root = menu::Element(TutorialCanvas(), name, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform::Of(root).Stretch();
    *group = root->AddComponent<CanvasGroup>();
    (*group)->alpha = 0;
    (*group)->interactable = false;
    (*group)->blocksRaycasts = false;
    return root;
}

void HintText(Transform* parent, const menu::Words& text, Vector2 anchor, Vector2 pos) {
    GameObject* bg = menu::Element(parent, "HintCard", anchor, pos, {760, 130});
    auto* img = bg->AddComponent<Image>();
    img->color = {1, 1, 1, 0.9f};
    img->cornerRadius = 65;
    // Neither the card nor its label catches taps, so a hint can lie over the playing field
    // without blocking it.
    img->raycastTarget = false;
    Text* t = menu::Label(&bg->transform(), "HintText", text, {0.5f, 0.5f}, {0, 0}, {720, 120}, 50,
                          kHintInk);
    t->fontStyle = FontStyle::Bold;
}

}  // namespace

Transform* TutorialCanvas() {
    // The canvas is found again by name, so this name and the one given to MakeCanvas must stay
    // the same; otherwise each overlay would get a canvas of its own.
    if (GameObject* c = GameObject::Find("TutorialCanvas")) return &c->transform();
    return &menu::MakeCanvas("TutorialCanvas", 20)->transform();
}

Zem2TutorialController* MakeTutorialDialog(const std::string& id, const menu::Words& title,
                                           const menu::Words& text, bool autostart) {
    GameObject* root =
        menu::Element(TutorialCanvas(), "Tutorial_" + id, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform::Of(root).Stretch();
    auto* fader = root->AddComponent<UIPanelFader>();
    auto* group = root->AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->interactable = group->blocksRaycasts = false;
    fader->group = group;
    auto* anim = root->AddComponent<Animator>();
    anim->SetRuntimeController("HubPanel");
    menu::Dim(&root->transform());
    GameObject* card = menu::Element(&root->transform(), "Card", {0.5f, 0.5f}, {0, 0}, {880, 620});
    auto* img = card->AddComponent<Image>();
    img->color = menu::kPaper;
    img->cornerRadius = 60;
    // Passing `title.en` picks the plain-string Label, so no Zem2LocalizedText is attached. The
    // controller writes the translated title and body in its Start, which keeps a single owner for
    // the text.
    Text* t = menu::Label(&card->transform(), "Title", title.en, {0.5f, 1}, {0, -90}, {800, 110},
                          62, kHintInk);
    t->fontStyle = FontStyle::Bold;
    Text* body = menu::Label(&card->transform(), "Text", text.en, {0.5f, 0.5f}, {0, 10}, {780, 300},
                             46, kHintInk);

    auto* c = root->AddComponent<Zem2TutorialController>();
    c->_tutorialID = id;
    c->_anim = anim;
    c->_autostart = autostart;
    // The lists are indexed by the same slots that Zem2TutorialController::SlotFor returns, with
    // English already filled in for missing translations.
    c->_localizedTitle = title.Slots();
    c->_localizedText = text.Slots();
    // One display for every script: the interface font takes each script's own face.
    c->_title = c->_titleJP = c->_titleKR = c->_titleSC = c->_titleTC = t;
    c->_text = c->_textJP = c->_textKR = c->_textSC = c->_textTC = body;
    auto* as = root->AddComponent<AudioSource>();
    as->playOnAwake = false;
    c->_as = as;
    c->_soundAppears = AudioLibrary::Load(sounds::kTutorialShow);
    c->_soundHides = AudioLibrary::Load(sounds::kTutorialHide);
    // Only the English field is given, so Slots repeats "OK" for each language.
    Button* ok = menu::TextButton(&card->transform(), "TutorialOk", {"OK"}, {0.5f, 0}, {0, 110},
                                  {300, 120}, {0.93f, 0.94f, 0.96f, 1});
    // The button is a descendant of the object that holds `c`, so the captured pointer and the
    // button go together.
    ok->onClick.Add(c, [c] { c->Hide(); });
    return c;
}

Tutorial* MakeSwipeHint(Vector2 screenDir, const menu::Words& text, GameObject* trigger) {
    CanvasGroup* group = nullptr;
    GameObject* root = Overlay("SwipeHint", &group);
    const Vector2 centre{0, -330};
    // Normalizing makes the arrow 340 long whatever the length of `screenDir`. Direction {1, 0}
    // runs it from {-170, -330} to {170, -330}.
    const Vector2 d = screenDir.normalized();
    Arrow(&root->transform(), centre - d * 170.0f, centre + d * 170.0f);
    // The hand: a palm and a pointing finger, drawn with a soft shadow.
    GameObject* hand = menu::Element(&root->transform(), "Hand", {0.5f, 0.5f}, centre, {10, 10});
    // The shadow pass comes first, so the hand's own bars are later siblings and draw over it. All
    // parts are children of `hand` and move with it.
    for (int shadow = 1; shadow >= 0; --shadow) {
        const Vector2 o = shadow ? Vector2{8, -8} : Vector2{0, 0};
        const Color c = shadow ? Color{0, 0, 0, 0.25f} : kHand;
        Bar(&hand->transform(), "Palm", Vector2{10, -70} + o, {110, 130}, 0, c);
        Bar(&hand->transform(), "Finger", Vector2{-20, 20} + o, {38, 130}, 0, c);
        Bar(&hand->transform(), "Thumb", Vector2{-62, -62} + o, {34, 84}, 40, c);
    }
    auto* motion = hand->AddComponent<TutorialHandMotion>();
    // The same end points as the arrow's; hand and arrow share a parent and a centre anchor, so
    // the hand travels along the shaft.
    motion->from = centre - d * 170.0f;
    motion->to = centre + d * 170.0f;
    HintText(&root->transform(), text, {0.5f, 0.5f}, {0, -620});
    auto* tut = root->AddComponent<Tutorial>();
    tut->Holder = group;
    // Without a trigger the hint fades in after the start; with one it stays hidden until that
    // object goes inactive, then blinks.
    tut->hasTrigger = trigger != nullptr;
    tut->trigger = trigger;
    return tut;
}

namespace {
GameObject* ButtonHintContent(Transform* root, Vector2 anchor, Vector2 pos,
                              const menu::Words& text) {
    // The arrow comes from the screen's middle side of the button.
    const Vector2 towardsMiddle{anchor.x < 0.5f ? 1.0f : (anchor.x > 0.5f ? -1.0f : 0.0f),
                                anchor.y < 0.5f ? 1.0f : (anchor.y > 0.5f ? -1.0f : 0.0f)};
    // A small holder at the button's own anchor and position, so the offsets below are measured
    // from the button.
    GameObject* at = menu::Element(root, "HintAt", anchor, pos, {10, 10});
    // For a button anchored at {0, 1} the direction is {1, -1}: the tip lies at {110, -110}, the
    // tail at {300, -300} and the text at {380, -420}. The anchor must be off centre on at least
    // one axis, or the arrow has no direction.
    const Vector2 tip = towardsMiddle * 110.0f;
    Arrow(&at->transform(), tip + towardsMiddle * 190.0f, tip);
    HintText(&at->transform(), text, {0.5f, 0.5f},
             {towardsMiddle.x * 380.0f, towardsMiddle.y * 420.0f});
    return at;
}
}  // namespace

Tutorial* MakeButtonHint(Vector2 anchor, Vector2 pos, const menu::Words& text,
                         GameObject* trigger) {
    CanvasGroup* group = nullptr;
    GameObject* root = Overlay("ButtonHint", &group);
    ButtonHintContent(&root->transform(), anchor, pos, text);
    auto* tut = root->AddComponent<Tutorial>();
    tut->Holder = group;
    tut->hasTrigger = trigger != nullptr;
    tut->trigger = trigger;
    return tut;
}

Animator* MakeButtonHintPanel(Vector2 anchor, Vector2 pos, const menu::Words& text) {
    GameObject* root =
        menu::Element(TutorialCanvas(), "ButtonHintPanel", {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform::Of(root).Stretch();
    auto* fader = root->AddComponent<UIPanelFader>();
    auto* group = root->AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->interactable = group->blocksRaycasts = false;
    fader->group = group;
    // The panel has nothing to press, and TutorialHideOnTouch reads the input directly, so hiding
    // does not depend on the panel receiving taps.
    fader->takesTaps = false;
    auto* anim = root->AddComponent<Animator>();
    anim->SetRuntimeController("HubPanel");
    ButtonHintContent(&root->transform(), anchor, pos, text);
    auto* hide = root->AddComponent<TutorialHideOnTouch>();
    hide->anim = anim;
    hide->group = group;
    // Nothing here shows the panel; the caller gets the animator to fire "Show" on it, and
    // TutorialHideOnTouch later fires "Hide".
    return anim;
}

}  // namespace zem
