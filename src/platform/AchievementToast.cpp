/*
 * Shows achievement banners one at a time at the top of the screen. Get builds the canvas and its
 * parts in code and hands them to the component; Show starts a banner or queues it while another
 * is visible. Update then drives each banner through sliding in, holding and sliding out, and
 * takes the next from the queue once the banner is hidden.
 */
#include "platform/AchievementToast.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/ServiceStyle.h"

namespace zem {
namespace {

using namespace servicestyle;

// The registered instance: Awake sets it, OnDestroy clears it, and Get returns it instead of
// building a second banner.
AchievementToast* g_toast = nullptr;

constexpr float kWidth = 900, kHeight = 190;
constexpr float kShownY = -215;           // just below the level's top bar
// The banner hangs from the top edge by its top centre, so positive y lies above the screen. At
// 190 + 40 = 230 its lower edge is still 40 units outside.
constexpr float kHiddenY = kHeight + 40;  // above it

GameObject* Child(GameObject* parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetParent(&parent->transform(), false);
    RectTransform& r = RectTransform::Of(go);
    // Both anchors sit on one point, so sizeDelta is the child's actual size and does not stretch
    // with the parent.
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return go;
}

Text* Label(GameObject* parent, const char* name, Vector2 pos, Vector2 size, float fontSize,
            Color color, TextAnchor align) {
    // Anchored to the middle of the parent's left edge, while the pivot is the label's centre:
    // pos.x is the distance from that edge to the centre of the text box.
    auto* t = Child(parent, name, {0, 0.5f}, pos, size)->AddComponent<Text>();
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = align;
    t->horizontalOverflow = HorizontalWrapMode::Wrap;
    t->raycastTarget = false;
    return t;
}

}  // namespace

AchievementToast* AchievementToast::Existing() {
    return g_toast;
}

AchievementToast* AchievementToast::Get() {
    if (g_toast) return g_toast;
    GameObject* root = GameObject::Create("AchievementToast");
    RectTransform::Of(root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = kToastOrder;
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    // Keeps the banner and its queue alive across scene changes.
    DontDestroyOnLoad(root);

    GameObject* banner = GameObject::Create("ToastBanner");
    banner->transform().SetParent(&root->transform(), false);
    RectTransform& br = RectTransform::Of(banner);
    br.anchorMin = br.anchorMax = {0.5f, 1};
    br.pivot = {0.5f, 1};
    br.sizeDelta = {kWidth, kHeight};
    br.anchoredPosition = {0, kHiddenY};
    // A soft shadow under the pill keeps it apart from pale worlds.
    auto* shadow = Child(banner, "ToastShadow", {0.5f, 0.5f}, {0, -8}, {kWidth + 12, kHeight + 12})
                       ->AddComponent<Image>();
    shadow->color = {0.15f, 0.12f, 0.05f, 0.16f};
    shadow->cornerRadius = (kHeight + 12) * 0.5f;
    shadow->raycastTarget = false;
    auto* bg =
        Child(banner, "ToastFace", {0.5f, 0.5f}, {0, 0}, {kWidth, kHeight})->AddComponent<Image>();
    bg->color = {1, 1, 1, 0.98f};
    bg->cornerRadius = kHeight * 0.5f;
    bg->raycastTarget = false;
    auto* group = banner->AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->interactable = false;
    // The banner lies above other interface parts, so it must let touches through to them.
    group->blocksRaycasts = false;

    auto* medal = Child(banner, "ToastMedal", {0, 0.5f}, {kHeight * 0.5f, 0}, {136, 136})
                      ->AddComponent<Image>();
    medal->color = kGold;
    medal->cornerRadius = 68;
    medal->raycastTarget = false;
    Text* mark = Label(medal->gameObject(), "ToastMark", {68, 0}, {136, 136}, 84, Color::white(),
                       TextAnchor::MiddleCenter);
    mark->fontStyle = FontStyle::Bold;
    mark->text = "\u2605";  // a star for what was earned

    // The text starts right of the medal: 190 + 24 = 214, leaving 900 - 214 - 60 = 626 of width.
    // The labels are placed by their centre, hence 214 + 313 = 527.
    const float textX = kHeight + 24, textW = kWidth - textX - 60;
    Text* heading = Label(banner, "ToastHeading", {textX + textW * 0.5f, 38}, {textW, 50}, 34,
                          kInkSoft, TextAnchor::MiddleLeft);
    Text* title = Label(banner, "ToastTitle", {textX + textW * 0.5f, -24}, {textW, 80}, 54, kInk,
                        TextAnchor::MiddleLeft);
    title->fontStyle = FontStyle::Bold;
    title->horizontalOverflow = HorizontalWrapMode::Overflow;

    auto* toast = root->AddComponent<AchievementToast>();
    // These are filled in only after the component exists, so Begin and Place check them for null.
    toast->banner = &br;
    toast->group = group;
    toast->medal = medal;
    toast->headingText = heading;
    toast->titleText = title;
    return toast;
}

void AchievementToast::Awake() {
    if (!g_toast) g_toast = this;
}

void AchievementToast::OnDestroy() {
    // A second instance that never registered must not clear the first one's entry when it is
    // destroyed.
    if (g_toast == this) g_toast = nullptr;
}

// Messages that arrive during a banner wait in order of arrival; equal ones are not merged.
void AchievementToast::Show(const std::string& heading, const std::string& title) {
    Item item{heading, title};
    if (phase_ == Phase::Hidden)
        Begin(item);
    else
        queue_.push_back(std::move(item));
}

void AchievementToast::Begin(const Item& item) {
    shown_ = item;
    phase_ = Phase::In;
    t_ = 0;
    if (headingText) headingText->text = item.heading;
    if (titleText) titleText->text = item.title;
    Place(0);
}

void AchievementToast::Place(float shown01) {
    // Ease out on the way in, ease in on the way out: sin(t·π/2).
    const float e = std::sin(std::clamp(shown01, 0.0f, 1.0f) * 3.14159265f * 0.5f);
    // Moves from 230 to -215 as `e` goes from 0 to 1. Halfway through the slide `e` is about 0.71,
    // so y is about -85 and the banner is 71 percent opaque.
    if (banner) banner->anchoredPosition = {0, kHiddenY + (kShownY - kHiddenY) * e};
    if (group) group->alpha = e;
}

void AchievementToast::Update() {
    if (phase_ == Phase::Hidden) return;
    // Unscaled time keeps the banner moving while the game's time scale is zero.
    t_ += Time::unscaledDeltaTime;
    switch (phase_) {
        case Phase::In:
            // Placed before the phase changes: a long frame pushes the share past 1, Place clamps
            // it, and the banner rests exactly at its shown position.
            Place(t_ / kSlideSeconds);
            if (t_ >= kSlideSeconds) {
                phase_ = Phase::Hold;
                t_ = 0;
            }
            break;
        case Phase::Hold:
            if (t_ >= kHoldSeconds) {
                phase_ = Phase::Out;
                t_ = 0;
            }
            break;
        case Phase::Out:
            Place(1 - t_ / kSlideSeconds);
            if (t_ >= kSlideSeconds) {
                phase_ = Phase::Hidden;
                shown_ = {};
                if (!queue_.empty()) {
                    // Taken out before pop_front destroys the element. Begin then sets the phase
                    // back to In, so the banner is not left hidden while messages wait.
                    Item next = std::move(queue_.front());
                    queue_.pop_front();
                    Begin(next);
                }
            }
            break;
        case Phase::Hidden:
            break;
    }
}

}  // namespace zem
