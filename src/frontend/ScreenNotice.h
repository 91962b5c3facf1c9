// A short message over whatever scene is showing ("Progress cannot be saved: …"): a rounded
// panel near the top that fades in, stays a few seconds and fades out. It never blocks input
// and survives scene loads, so any part of the game can call Show() at any time.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/core/Core.h"

namespace zem {

class CanvasGroup;
class RectTransform;
class Text;

class ScreenNotice : public Component {
    ZEM_COMPONENT(ScreenNotice)
  public:
    static constexpr float kFadeIn = 0.25f, kFadeOut = 0.4f;  // real seconds
    static constexpr float kDefaultSeconds = 5.0f;
    static constexpr float kMargin = 30.0f;  // around the text, canvas units

    // Queues `text` (localized if the text table knows it); the same text already showing or
    // waiting is not queued twice. Creates the notice on first use.
    static void Show(const std::string& text, float seconds = kDefaultSeconds);
    // Queues the notice `key` of the text table (English wording with "{cause}") with `cause`
    // filled in; both are put in the active language when the notice comes on screen.
    static void Show(const std::string& key, const std::string& cause,
                     float seconds = kDefaultSeconds);
    // The text on screen now, "" if none (for tests and the state dump).
    static std::string current();
    // Everything showing or waiting, in order.
    static std::vector<std::string> queued();
    static ScreenNotice* instance();

    Handle<CanvasGroup> group;
    Handle<Text> label;
    Handle<RectTransform> panel;  // grows with the text

    void Update() override;

  private:
    struct Entry {
        std::string key;
        std::string cause;
        bool withCause;
        float seconds;
        bool operator==(const Entry& o) const {
            return key == o.key && cause == o.cause && withCause == o.withCause;
        }
        // The words in the active language.
        std::string Text() const;
    };
    static void Queue(Entry e);
    std::deque<Entry> queue_;
    std::string shownText_;   // the front entry's words as they went up
    float shownFor_ = -1.0f;  // real seconds the front entry has been up; < 0: none up
};

}  // namespace zem
