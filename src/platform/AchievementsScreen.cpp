/*
 * Builds a modal achievements panel once, keeps it hidden between uses and redraws it from a few
 * integers: the selected row, the first visible row and how many rows fit. Opening stores the
 * rows, makes one view per row, derives sizes from the window and then paints. Later changes of
 * selection or position go through Select or Scroll, which clamp the numbers and end in Refresh,
 * the step that paints them. Input arrives through a static frame system that finds the live
 * screen by a file-wide pointer, set in Awake and cleared in OnDestroy.
 */
#include "platform/AchievementsScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/GameActions.h"
#include "platform/ServiceStyle.h"
#include "platform/ServiceTexts.h"

namespace zem {
namespace {

using namespace servicestyle;

AchievementsScreen* g_screen = nullptr;
// Zero means the input system is not registered yet. OnDestroy leaves it set, so a screen built
// later is served by the same registration instead of a second one that would handle each key
// twice.
int g_inputSystem = 0;

constexpr Color kRowFace{0.965f, 0.968f, 0.975f, 1.0f};
constexpr Color kGoldInk{0.78f, 0.53f, 0.05f, 1.0f};
// Layout subtracts header and footer from the panel's height to get the list's: a 1780-unit panel
// leaves 1780 - 210 - 96 = 1474 for rows.
constexpr float kHeaderHeight = 210, kFooterHeight = 96, kMargin = 40;

// An element pinned to its parent's top-left corner, placed by its top-left corner.
GameObject* TopLeft(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetParent(&parent->transform(), false);
    RectTransform& r = RectTransform::Of(go);
    r.anchorMin = r.anchorMax = {0, 1};
    r.pivot = {0, 1};
    // Callers measure y downwards from the parent's top while the UI's y axis points up, hence the
    // sign change: {56, 52} becomes (56, -52).
    r.anchoredPosition = {pos.x, -pos.y};
    r.sizeDelta = size;
    return go;
}

// Moves and sizes an element whose anchors and pivot TopLeft has already set to the top-left
// corner; with other anchors the same numbers would land elsewhere. A null element is skipped.
void PlaceTopLeft(RectTransform* r, Vector2 pos, Vector2 size) {
    if (!r) return;
    r->anchoredPosition = {pos.x, -pos.y};
    r->sizeDelta = size;
}

Text* AddText(GameObject* go, const std::string& text, float size, Color color, TextAnchor align,
              bool bold = false) {
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    // Text takes no pointer, so clicks and drags go to the face beneath it.
    t->raycastTarget = false;
    if (bold) t->fontStyle = FontStyle::Bold;
    return t;
}

// Rounds down, so a locked achievement at 99.9 reads "99 %" and does not look finished. The buffer
// holds the longest int with its sign and the suffix.
std::string Percent(double p) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d %%", static_cast<int>(std::floor(p)));
    return buf;
}

}  // namespace

AchievementsScreen* AchievementsScreen::Existing() {
    return g_screen;
}

// Get does not store the new screen itself; Awake sets the pointer that later calls return. Sizes
// below are in the scaler's 1080 by 1920 reference units, not pixels.
AchievementsScreen* AchievementsScreen::Get() {
    if (g_screen) return g_screen;
    GameObject* root = GameObject::Create("AchievementsScreen");
    RectTransform::Of(root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = kScreenOrder;
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    DontDestroyOnLoad(root);

    // Everything visible hangs under this child. Open and Close switch it alone, so the root,
    // which carries the canvas and the screen component, stays active while the panel is hidden.
    GameObject* content = GameObject::Create("AchievementsContent");
    content->transform().SetParent(&root->transform(), false);
    RectTransform::Of(content).Stretch();

    // Dimmed backdrop: takes the pointer, and a click on it (outside the panel) closes.
    GameObject* dim = GameObject::Create("AchievementsBackdrop");
    dim->transform().SetParent(&content->transform(), false);
    RectTransform::Of(dim).Stretch();
    auto* dimImg = dim->AddComponent<Image>();
    dimImg->color = {0.10f, 0.11f, 0.14f, 0.55f};
    auto* dimBtn = dim->AddComponent<Button>();
    dimBtn->transition = Selectable::Transition::None;

    // The panel is the backdrop's sibling, so a click on it never reaches the backdrop.
    GameObject* panel = GameObject::Create("AchievementsPanel");
    panel->transform().SetParent(&content->transform(), false);
    RectTransform& pr = RectTransform::Of(panel);
    pr.anchorMin = pr.anchorMax = pr.pivot = {0.5f, 0.5f};
    auto* panelImg = panel->AddComponent<Image>();
    panelImg->color = {1, 1, 1, 0.97f};
    panelImg->cornerRadius = 60;

    AddText(TopLeft(panel, "AchievementsTitle", {56, 52}, {700, 84}),
            servicetexts::Get(servicetexts::Label::Achievements), 64, kInk, TextAnchor::MiddleLeft,
            true);
    Text* count = AddText(TopLeft(panel, "AchievementsCount", {58, 138}, {700, 50}), "", 36,
                          kInkSoft, TextAnchor::MiddleLeft);

    GameObject* close = GameObject::Create("AchievementsClose");
    close->transform().SetParent(&panel->transform(), false);
    RectTransform& cr = RectTransform::Of(close);
    cr.anchorMin = cr.anchorMax = cr.pivot = {1, 1};
    cr.anchoredPosition = {-40, -40};
    cr.sizeDelta = {130, 130};
    auto* closeImg = close->AddComponent<Image>();
    closeImg->color = kRowFace;
    // Half of the 130-unit side, which turns the square into a circle.
    closeImg->cornerRadius = 65;
    auto* closeBtn = close->AddComponent<Button>();
    closeBtn->targetGraphic = closeImg;
    GameObject* closeMark = GameObject::Create("AchievementsCloseMark");
    closeMark->transform().SetParent(&close->transform(), false);
    RectTransform::Of(closeMark).Stretch();
    AddText(closeMark, "\u2715", 58, kInk, TextAnchor::MiddleCenter, true);

    // The 100-unit sizes here and on the track are provisional: Layout sets the real ones on
    // opening.
    GameObject* list = TopLeft(panel, "AchievementsList", {kMargin, kHeaderHeight}, {100, 100});
    GameObject* track = TopLeft(panel, "AchievementsScrollTrack", {0, kHeaderHeight}, {10, 100});
    auto* trackImg = track->AddComponent<Image>();
    trackImg->color = kTrack;
    trackImg->cornerRadius = 5;
    trackImg->raycastTarget = false;
    // A child of the track, so its offset is measured from the track's top and it disappears with
    // the track when the list fits.
    GameObject* thumb = TopLeft(track, "AchievementsScrollThumb", {0, 0}, {10, 40});
    auto* thumbImg = thumb->AddComponent<Image>();
    thumbImg->color = kInkSoft;
    thumbImg->cornerRadius = 5;
    thumbImg->raycastTarget = false;

    GameObject* hint = GameObject::Create("AchievementsHint");
    hint->transform().SetParent(&panel->transform(), false);
    RectTransform& hr = RectTransform::Of(hint);
    hr.anchorMin = {0, 0};
    hr.anchorMax = {1, 0};
    hr.pivot = {0.5f, 0};
    hr.anchoredPosition = {0, 30};
    // With anchors on both sides the width is relative to the parent: -80 makes the hint 80 units
    // narrower than the panel, 920 in a panel of 1000.
    hr.sizeDelta = {-80, 44};
    AddText(hint,
            "\u2191 \u2193  " + servicetexts::Get(servicetexts::Label::Browse) + "      Esc  " +
                servicetexts::Get(servicetexts::Label::Close),
            30, kInkSoft, TextAnchor::MiddleCenter);

    auto* screen = root->AddComponent<AchievementsScreen>();
    screen->content = content;
    screen->panel = &pr;
    screen->list = &RectTransform::Of(list);
    screen->countText = count;
    screen->closeButton = closeBtn;
    screen->closeFace = closeImg;
    screen->scrollTrack = &RectTransform::Of(track);
    screen->scrollThumb = &RectTransform::Of(thumb);
    // Both buttons can close the screen during pointer routing, before HandleInput runs in that
    // frame; closedInFrame_ lets HandleInput notice this.
    closeBtn->onClick.Add(screen, [screen] { screen->Close(); });
    dimBtn->onClick.Add(screen, [screen] { screen->Close(); });
    content->SetActive(false);
    return screen;
}

void AchievementsScreen::Awake() {
    // The first instance stays the live one; a further instance does not replace it.
    if (!g_screen) g_screen = this;
    if (!g_inputSystem)
        // After the UI has routed the pointer (-50), before any game code reads input.
        g_inputSystem = Engine::Get().AddSystem(FramePhase::BeginFrame, HandleInput, -40);
}

void AchievementsScreen::OnDestroy() {
    // Destroying an instance that is not the live one must leave the pointer alone.
    if (g_screen == this) g_screen = nullptr;
}

// The order matters: Layout and Refresh work on the views BuildRows makes, and RowShown answers
// false for every row until open_ is set. With no rows, selection 0 equals the row count and so
// means the close button.
void AchievementsScreen::Open(std::vector<Row> rows) {
    rows_ = std::move(rows);
    BuildRows();
    open_ = true;
    selected_ = 0;
    first_ = 0;
    dragging_ = false;
    if (content) content->SetActive(true);
    // No real window has this size, so Layout cannot return early. Freshly built rows need that
    // even when the window has not changed since the last opening.
    laidOutFor_ = {-1, -1};
    Layout();
    Refresh();
}

// A second call changes nothing, so closedInFrame_ keeps the frame of the real closing. Rows and
// views are kept for the next opening.
void AchievementsScreen::Close() {
    if (!open_) return;
    open_ = false;
    closedInFrame_ = Time::frameCount;
    dragging_ = false;
    if (content) content->SetActive(false);
}

bool AchievementsScreen::RowShown(int i) const {
    // With first_ 4 and visible_ 9, rows 4 to 12 are shown, cut off at the end of the list.
    return open_ && i >= first_ && i < first_ + visible_ && i < static_cast<int>(rows_.size());
}

std::string AchievementsScreen::StatusText(int i) const {
    if (i < 0 || i >= static_cast<int>(rows_.size())) return {};
    return rows_[i].unlocked ? servicetexts::Get(servicetexts::Label::Unlocked)
                             : Percent(rows_[i].progress);
}

// Scrolls just far enough to show the row. With 9 visible rows starting at 0, selecting row 12
// sets first_ to 12 - 9 + 1 = 4. Selecting the close button leaves the list where it is.
void AchievementsScreen::Select(int index) {
    const int n = static_cast<int>(rows_.size());
    selected_ = std::clamp(index, 0, n);  // n: the close button
    if (selected_ < n) {
        if (selected_ < first_) first_ = selected_;
        if (selected_ >= first_ + visible_) first_ = selected_ - visible_ + 1;
    }
    Scroll(0);
}

// Moves the view but not the selection, so the selected row can leave the screen. With 20 rows and
// 9 visible, first_ stays within 0 to 11; the inner max keeps the upper bound at 0 when all rows
// fit. A delta of 0 just clamps again and repaints.
void AchievementsScreen::Scroll(int delta) {
    const int n = static_cast<int>(rows_.size());
    first_ = std::clamp(first_ + delta, 0, std::max(0, n - visible_));
    Refresh();
}

void AchievementsScreen::BuildRows() {
    // The catalogue does not change during a run: the rows of the last opening are reused,
    // with this opening's texts.
    bool same = views_.size() == rows_.size();
    for (size_t i = 0; same && i < rows_.size(); ++i)
        same = views_[i].go && views_[i].go->name == "AchievementRow_" + rows_[i].id;
    if (same) {
        for (size_t i = 0; i < rows_.size(); ++i) {
            if (views_[i].title) views_[i].title->text = rows_[i].title;
            if (views_[i].description) views_[i].description->text = rows_[i].description;
        }
        return;
    }
    // Removed at the end of the frame: the pointer routing may still know the old rows.
    for (RowView& v : views_)
        if (v.go) {
            // Destruction waits for the end of the frame, so the old row is hidden now; otherwise
            // it would be drawn over the new ones.
            v.go->SetActive(false);
            Destroy(v.go.get());
        }
    views_.clear();
    if (!list) return;
    GameObject* listGo = list->gameObject();
    for (size_t i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        RowView v;
        GameObject* go = TopLeft(listGo, "AchievementRow_" + row.id, {0, 0}, {100, 100});
        v.go = go;
        auto* face = go->AddComponent<Image>();
        face->cornerRadius = 36;
        v.face = face;
        auto* pick = go->AddComponent<Button>();
        pick->targetGraphic = face;
        pick->colors.highlightedColor = {0.985f, 0.985f, 0.99f, 1};
        // Captured by value. It stays right as long as the view lives, because reuse requires the
        // same ids in the same order.
        const int index = static_cast<int>(i);
        pick->onClick.Add(this, [this, index] { Select(index); });

        GameObject* medal = GameObject::Create("Medal");
        medal->transform().SetParent(&go->transform(), false);
        RectTransform& mr = RectTransform::Of(medal);
        mr.anchorMin = mr.anchorMax = {0, 0.5f};
        mr.anchoredPosition = {24 + 54, 0};
        mr.sizeDelta = {108, 108};
        auto* medalImg = medal->AddComponent<Image>();
        medalImg->cornerRadius = 54;
        medalImg->raycastTarget = false;
        v.medal = medalImg;
        GameObject* mark = GameObject::Create("Mark");
        mark->transform().SetParent(&medal->transform(), false);
        RectTransform::Of(mark).Stretch();
        v.mark = AddText(mark, "\u2605", 62, Color::white(), TextAnchor::MiddleCenter, true);

        v.title = AddText(TopLeft(go, "Title", {160, 14}, {100, 58}), row.title, 44, kInk,
                          TextAnchor::MiddleLeft, true);
        v.description = AddText(TopLeft(go, "Description", {160, 72}, {100, 72}), row.description,
                                30, kInkSoft, TextAnchor::UpperLeft);
        v.status = AddText(TopLeft(go, "Status", {0, 30}, {200, 50}), "", 30, kInk,
                           TextAnchor::MiddleRight, true);
        GameObject* bar = TopLeft(go, "Bar", {0, 92}, {170, 14});
        auto* track = bar->AddComponent<Image>();
        track->color = kTrack;
        track->cornerRadius = 7;
        track->raycastTarget = false;
        GameObject* fill = GameObject::Create("Fill");
        fill->transform().SetParent(&bar->transform(), false);
        RectTransform::Of(fill).Stretch();
        auto* fillImg = fill->AddComponent<Image>();
        fillImg->color = kGold;
        fillImg->cornerRadius = 7;
        // Refresh shows progress through fillAmount, so the bar's rectangle never needs resizing.
        fillImg->type = Image::Type::Filled;
        fillImg->fillMethod = Image::FillMethod::Horizontal;
        fillImg->fillOrigin = Image::Left;
        fillImg->raycastTarget = false;
        v.bar = bar;
        v.fill = fillImg;
        views_.push_back(std::move(v));
    }
}

// Turns the window's pixels into canvas units and derives all sizes from them. At 1080 by 1920 and
// scale 1 the panel is 1000 by 1780, the list 896 by 1474, 9 rows fit (1474 / 156, rounded down)
// and the text column is 896 - 160 - 200 - 36 = 500 wide. An unchanged size returns early, which
// makes the call per frame cheap.
void AchievementsScreen::Layout() {
    const Canvas* canvas = GetComponent<Canvas>();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    const Vector2 screen{Screen::width() / scale, Screen::height() / scale};
    if (screen == laidOutFor_) return;
    laidOutFor_ = screen;
    const float w = std::min(1000.0f, screen.x - 48), h = std::min(1780.0f, screen.y - 64);
    if (panel) panel->sizeDelta = {w, h};
    const float listW = w - 2 * kMargin - 24, listH = h - kHeaderHeight - kFooterHeight;
    PlaceTopLeft(list, {kMargin, kHeaderHeight}, {listW, listH});
    PlaceTopLeft(scrollTrack, {w - kMargin + 4, kHeaderHeight}, {10, listH});
    // Only whole rows count, but at least one, so a very low window still shows the selected row
    // and paging still moves.
    visible_ = std::max(1, static_cast<int>(std::floor(listH / rowHeight_)));
    const float statusW = 200, textW = listW - 160 - statusW - 36;
    for (RowView& v : views_) {
        if (!v.go) continue;
        RectTransform& r = RectTransform::Of(v.go.get());
        // Rows repeat every rowHeight_ units; making each 14 shorter leaves the gap between them.
        r.sizeDelta = {listW, rowHeight_ - 14};
        if (v.title) RectTransform::Of(v.title->gameObject()).sizeDelta = {textW, 58};
        if (v.description) RectTransform::Of(v.description->gameObject()).sizeDelta = {textW, 72};
        if (v.status)
            PlaceTopLeft(&RectTransform::Of(v.status->gameObject()), {listW - statusW - 28, 24},
                         {statusW, 50});
        if (v.bar) PlaceTopLeft(&RectTransform::Of(v.bar.get()), {listW - 170 - 28, 88}, {170, 14});
    }
    // The number of visible rows may have changed, so first_ is clamped again and the rows
    // repainted.
    Scroll(0);
}

// Paints the current state into the views and relies on views_ having one entry per row. Rows out
// of view are only switched off and keep old contents, which is harmless because scrolling them in
// comes through here again.
void AchievementsScreen::Refresh() {
    const int n = static_cast<int>(rows_.size());
    int unlocked = 0;
    for (int i = 0; i < n; ++i) {
        const Row& row = rows_[i];
        // Counted before the early exits below, so rows out of view are included in the total.
        unlocked += row.unlocked ? 1 : 0;
        RowView& v = views_[i];
        if (!v.go) continue;
        const bool shown = RowShown(i);
        v.go->SetActive(shown);
        if (!shown) continue;
        // Visible rows are stacked from the list's top: with first_ 4, row 6 sits at -2 * 156 =
        // -312.
        RectTransform::Of(v.go.get()).anchoredPosition = {0, -(i - first_) * rowHeight_};
        if (v.face) v.face->color = i == selected_ ? kFocus : kRowFace;
        if (v.medal) v.medal->color = row.unlocked ? kGold : kLocked;
        if (v.status) {
            v.status->text = StatusText(i);
            v.status->color = row.unlocked ? kGoldInk : kInk;
        }
        if (v.bar) v.bar->SetActive(!row.unlocked);
        if (v.fill)
            v.fill->fillAmount = static_cast<float>(std::clamp(row.progress, 0.0, 100.0) / 100);
    }
    if (countText) countText->text = servicetexts::UnlockedCount(unlocked, n);
    if (closeFace) closeFace->color = selected_ == n ? kFocus : kRowFace;
    // The thumb shows which part of the list is in view.
    if (scrollTrack && scrollThumb) {
        const float trackH = scrollTrack->sizeDelta.y;
        const bool scrolls = n > visible_;
        scrollTrack->gameObject()->SetActive(open_ && scrolls);
        if (scrolls) {
            // The thumb's share of the track equals the visible share of the rows, but never under
            // 40 units. For 9 of 20 rows on a 1474 track it is about 663 high with 811 of travel;
            // at first_ 11, the last position, it touches the bottom.
            const float thumbH = std::max(40.0f, trackH * visible_ / n);
            const float travel = trackH - thumbH;
            const float at = travel * first_ / std::max(1, n - visible_);
            PlaceTopLeft(scrollThumb, {0, at}, {10, thumbH});
        }
    }
}

void AchievementsScreen::LateUpdate() {
    if (open_) {
        Layout();  // follows a resized window
    }
}

// Runs once a frame as an engine system, with or without a screen. Pointer handling comes first,
// then at most one key action. Wheel amounts are rounded up, so a fraction such as 0.25 still
// moves a whole row.
void AchievementsScreen::HandleInput() {
    AchievementsScreen* s = g_screen;
    if (!s) return;
    if (!s->open_) {
        // Closed by its button in this frame's pointer routing: the click stays its own.
        if (s->closedInFrame_ == Time::frameCount) Input::TakeFrameInput();
        return;
    }
    const int n = static_cast<int>(s->rows_.size());
    // Drag to scroll: rows follow the pointer, one row per row height dragged.
    if (Input::GetMouseButtonDown(0) && s->list &&
        s->list->ContainsScreenPoint(Input::mousePosition())) {
        s->dragging_ = true;
        s->dragStartY_ = Input::mousePosition().y;
        s->dragStartFirst_ = s->first_;
    }
    if (s->dragging_ && Input::GetMouseButton(0)) {
        const Canvas* canvas = s->GetComponent<Canvas>();
        const float scale = canvas ? canvas->scaleFactor() : 1.0f;
        // Converted to canvas units to compare with rowHeight_: 156 pixels at scale 0.5 are 312
        // units, two rows. Rounding to the nearest row makes the list step after half a row's
        // height.
        const float dragged = (Input::mousePosition().y - s->dragStartY_) / scale;
        const int rows = static_cast<int>(std::lround(dragged / s->rowHeight_));
        // The distance is measured from the start of the drag, so the position is too; without
        // this reset the whole distance would be added again every frame.
        s->first_ = s->dragStartFirst_;
        s->Scroll(rows);  // dragging up shows the rows further down
    }
    // Checked wherever the pointer is, so releasing outside the list also ends the drag.
    if (Input::GetMouseButtonUp(0)) s->dragging_ = false;
    // The wheel: a row per notch, away from the player shows the rows above.
    if (const float wheel = Input::mouseScrollDelta().y; wheel != 0)
        s->Scroll(wheel > 0 ? -static_cast<int>(std::ceil(wheel))
                            : static_cast<int>(std::ceil(-wheel)));

    if (GameActions::Down(GameAction::Back) || Input::GetKeyDown(KeyCode::Backspace)) {
        s->Close();
    } else if (GameActions::Repeat(GameAction::StepUp)) {
        // From the close button this goes to the last row. At row 0 it passes -1, which Select
        // clamps back to 0.
        s->Select(s->selected_ >= n ? n - 1 : s->selected_ - 1);
    } else if (GameActions::Repeat(GameAction::StepDown)) {
        // Stops at the last row instead of moving on to the close button, which Tab reaches. With
        // an empty list n - 1 is -1, and Select's clamp turns it into 0, the close button.
        s->Select(std::min(s->selected_ + 1, n - 1));
    } else if (GameActions::Repeat(GameAction::PagePrevious)) {
        // The close button counts as the last row here: with 20 rows and 9 visible, paging up from
        // it selects 19 - 9 = 10.
        s->Select(std::max(0, std::min(s->selected_, n - 1) - s->visible_));
    } else if (GameActions::Repeat(GameAction::PageNext)) {
        s->Select(std::min(n - 1, s->selected_ + s->visible_));
    } else if (Input::GetKeyDown(KeyCode::Home)) {
        s->Select(0);
    } else if (Input::GetKeyDown(KeyCode::End)) {
        s->Select(n - 1);
    } else if (Input::GetKeyDown(KeyCode::Tab)) {
        // Coming back from the close button selects the top row in view, not the one selected
        // before, so the list does not jump.
        s->Select(s->selected_ >= n ? s->first_ : n);
    } else if (GameActions::Down(GameAction::Confirm)) {
        // On a row Confirm does nothing, yet the key is still taken below.
        if (s->selected_ >= n) s->Close();
    }
    // Modal: nothing under the screen sees this frame's input.
    Input::TakeFrameInput();
}

}  // namespace zem
