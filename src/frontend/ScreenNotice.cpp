/*
 * Shows queued messages one at a time on a panel built in code the first time one is needed.
 * Showing a message only appends an entry to the queue; the update loop then takes the front entry
 * through fade-in, hold and fade-out and removes it. The time counter doubles as the state: below
 * zero means the front entry is not up yet. Words are localized when an entry goes up, not when it
 * is queued.
 */
#include "frontend/ScreenNotice.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "localization/LocalizationStrings.h"
#include "localization/LocalizedFonts.h"

namespace zem {
namespace {

// The in-level interface's ink and panel colours.
constexpr Color kInk{0.27f, 0.29f, 0.34f, 1.0f};
constexpr Color kPanel{1.0f, 1.0f, 1.0f, 0.92f};

// A function-local static, so the handle exists before its first use whatever the order in which
// other files' globals are initialized.
Handle<ScreenNotice>& Current() {
    static Handle<ScreenNotice> h;
    return h;
}

ScreenNotice* Create() {
    Engine::Batch batch;
    GameObject* root = GameObject::Create("ScreenNotice");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 900;  // over every scene's interface
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    auto* group = root->AddComponent<CanvasGroup>();
    group->alpha = 0.0f;
    group->interactable = false;
    group->blocksRaycasts = false;  // taps go to what lies below

    GameObject* panel = GameObject::Create("NoticePanel");
    panel->transform().SetParent(&root->transform(), false);
    RectTransform& pr = RectTransform::Of(panel);
    pr.anchorMin = pr.anchorMax = {0.5f, 1.0f};
    // With the pivot on the top edge, a change of height moves only the lower edge: the top stays
    // 250 units below the canvas top while the panel grows downwards.
    pr.pivot = {0.5f, 1.0f};
    pr.anchoredPosition = {0, -250};
    pr.sizeDelta = {900, 210};
    auto* img = panel->AddComponent<Image>();
    img->color = kPanel;
    img->cornerRadius = 48;
    img->raycastTarget = false;

    GameObject* textGo = GameObject::Create("NoticeText");
    textGo->transform().SetParent(&panel->transform(), false);
    RectTransform& tr = RectTransform::Of(textGo);
    tr.Stretch();
    tr.SetOffsetMin({48, ScreenNotice::kMargin});
    tr.SetOffsetMax({-48, -ScreenNotice::kMargin});
    auto* text = textGo->AddComponent<Text>();
    text->fontSize = 40;
    text->color = kInk;
    text->alignment = TextAnchor::MiddleCenter;
    text->raycastTarget = false;

    auto* notice = root->AddComponent<ScreenNotice>();
    notice->group = group;
    notice->label = text;
    notice->panel = &pr;
    DontDestroyOnLoad(root);
    return notice;
}

}  // namespace

ScreenNotice* ScreenNotice::instance() {
    return Current().get();
}

std::string ScreenNotice::Entry::Text() const {
    return withCause ? LocalizationStrings::LocalizeNotice(key, cause)
                     : LocalizationStrings::LocalizeString(key);
}

void ScreenNotice::Queue(Entry e) {
    if (e.key.empty()) return;
    if (!Current()) Current() = Create();
    ScreenNotice* n = Current().get();
    // The comparison leaves out the duration, so repeating a message with a longer time does not
    // extend the one already queued.
    for (const Entry& q : n->queue_)
        if (q == e) return;
    // A shorter time would let the two fades overlap. At the minimum of 0.65 s the fade-out starts
    // at 0.25 s, just as the fade-in ends.
    e.seconds = std::max(e.seconds, kFadeIn + kFadeOut);
    n->queue_.push_back(std::move(e));
}

void ScreenNotice::Show(const std::string& text, float seconds) {
    Queue({text, {}, false, seconds});
}

void ScreenNotice::Show(const std::string& key, const std::string& cause, float seconds) {
    Queue({key, cause, true, seconds});
}

std::string ScreenNotice::current() {
    ScreenNotice* n = Current().get();
    if (!n || n->queue_.empty() || n->shownFor_ < 0) return "";
    return n->shownText_;
}

std::vector<std::string> ScreenNotice::queued() {
    std::vector<std::string> out;
    // The loop must go by reference, because the front entry is recognized by its address. If it
    // is up, its stored words are returned; waiting entries are localized at the time of the call.
    if (ScreenNotice* n = Current().get())
        for (const Entry& e : n->queue_)
            out.push_back(&e == &n->queue_.front() && n->shownFor_ >= 0 ? n->shownText_ : e.Text());
    return out;
}

void ScreenNotice::Update() {
    if (queue_.empty()) return;
    // The first frame starts the entry at 0 without adding the frame's duration, so a long frame,
    // such as one after a scene load, does not eat into its time.
    if (shownFor_ < 0) {
        shownFor_ = 0;
        // The words, and the face of their script, are those of the language active now.
        shownText_ = queue_.front().Text();
        // Text and font are set before the height is measured, as the measure depends on both. A
        // text 200 units high gives a panel of 260; one of 60 would give 120 and is raised to 150.
        if (label) {
            label->text = shownText_;
            label->font = LocalizedFontFor(LocalizationStrings::language());
            // The panel takes the lines the text needs (between two and six of them).
            if (panel)
                panel->sizeDelta.y =
                    std::clamp(label->preferredHeight() + 2 * kMargin, 150.0f, 420.0f);
        }
    } else {
        // Real time: a paused game (time scale 0) still lets the notice go.
        shownFor_ += Time::unscaledDeltaTime;
    }
    // With 5 s in total, alpha is 0.4 at 0.1 s, 1 from 0.25 s to 4.6 s, and 0.5 at 4.8 s.
    const float total = queue_.front().seconds;
    float a = 1.0f;
    if (shownFor_ < kFadeIn) a = shownFor_ / kFadeIn;
    if (shownFor_ > total - kFadeOut) a = std::max(0.0f, (total - shownFor_) / kFadeOut);
    if (group) group->alpha = a;
    // The counter goes back to -1 so that the next update puts up the following entry with its own
    // words.
    if (shownFor_ >= total) {
        queue_.pop_front();
        shownFor_ = -1.0f;
        shownText_.clear();
        if (group) group->alpha = 0.0f;
        if (label) label->text.clear();
    }
}

}  // namespace zem
