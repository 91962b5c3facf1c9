// The game service's achievements screen: every achievement with its title, description,
// progress and whether it is unlocked, over whatever scene is running.
//
// Mouse and touch: drag the list (or turn the wheel) to scroll, click a row to select it, the
// round close button or a click outside the panel closes. Keyboard: Up/Down (W/S) move the
// selection, PageUp/PageDown and Home/End jump, Tab moves between the list and the close
// button, Enter or Space on the close button, Escape or Backspace closes. While it is open it
// takes every key and the pointer, so nothing under it reacts.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace zem {

class Button;
class Image;
class RectTransform;
class Text;

class AchievementsScreen : public Component {
    ZEM_COMPONENT(AchievementsScreen)
  public:
    struct Row {
        std::string id, title, description;
        double progress = 0;  // percent
        bool unlocked = false;
    };

    // The live screen, built on first use (hidden).
    static AchievementsScreen* Get();
    static AchievementsScreen* Existing();

    void Open(std::vector<Row> rows);
    void Close();
    bool isOpen() const { return open_; }

    const std::vector<Row>& rows() const { return rows_; }
    // The selected row (rows().size() when the close button is selected).
    int selected() const { return selected_; }
    int firstVisible() const { return first_; }
    int visibleRows() const { return visible_; }
    bool RowShown(int i) const;
    // The on-screen texts of a row as drawn: title, description and status ("UNLOCKED",
    // "40 %").
    std::string StatusText(int i) const;

    // Moves the selection and scrolls to keep it in view.
    void Select(int index);
    void Scroll(int rows);

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

    // Built by Get().
    Handle<GameObject> content;
    Handle<RectTransform> panel;
    Handle<RectTransform> list;
    Handle<Text> countText;
    Handle<Button> closeButton;
    Handle<Image> closeFace;
    Handle<RectTransform> scrollTrack;
    Handle<RectTransform> scrollThumb;

  private:
    struct RowView {
        Handle<GameObject> go;
        Handle<Image> face, medal, fill;
        Handle<Text> title, description, status, mark;
        Handle<GameObject> bar;
    };
    static void HandleInput();
    void BuildRows();
    void Layout();
    void Refresh();

    std::vector<Row> rows_;
    std::vector<RowView> views_;
    bool open_ = false;
    int closedInFrame_ = -1;  // the frame's input is still taken when it closes mid-frame
    int selected_ = 0;
    int first_ = 0;
    int visible_ = 1;
    float rowHeight_ = 156;
    Vector2 laidOutFor_{-1, -1};
    // A drag on the list: where it started and the rows scrolled so far.
    bool dragging_ = false;
    float dragStartY_ = 0;
    int dragStartFirst_ = 0;
};

}  // namespace zem
