/*
 * Runs the credits from fade-in to the return to the start scene, and fills in the player's
 * statistics. The fade and the roll start together, while Update waits for the first release or
 * key, which fades the panel out and loads the start scene a second later. The statistics are
 * counted from copies of the saved maps, limited to sensible ranges and written to the labels
 * once, at the start.
 */
#include "frontend/AboutSceneControl.h"

#include <algorithm>
#include <cstdio>

#include "audio/MusicManagerControl.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/Tweens.h"
#include "platform/Links.h"
#include "progress/Game.h"

namespace zem {

// ---------------------------------------------------------------- AboutSceneControl

void AboutSceneControl::Start() {
    StartCoroutine(tween::FadeGroup(Holder, 0, 1, 1.0f));
    StartCoroutine(Roll());
    if (MusicManagerControl* m = MusicManagerControl::instance) m->PlayMenu();
}

// The roll begins wherever the panel was laid out, so only its end is set by _toPos.
Coroutine AboutSceneControl::Roll() {
    if (!Holder) co_return;
    Handle<RectTransform> rect = &RectTransform::Of(Holder->gameObject());
    const Vector2 from = rect->anchoredPosition;
    co_await tween::Move(rect, from, _toPos, moveDuration, 2.0f, Ease::Linear);
}

void AboutSceneControl::Update() {
    // One exit is enough: without this, a second tap during the fade would schedule another load.
    if (backActive) return;
    // A release of the pointer ends the credits; on the desktop a key or a controller's button
    // does too.
    bool released = Input::GetMouseButtonUp(0);
    // Stops at the first ended touch; otherwise a second finger still moving would set the flag
    // back to false.
    for (int i = 0; i < Input::touchCount() && !released; ++i)
        released = Input::GetTouch(i).phase == TouchPhase::Ended;
    if (released || Input::anyKeyDown() || Gamepad::anyButtonDown()) {
        backActive = true;
        BackToStartScene();
    }
}

void AboutSceneControl::BackToStartScene() {
    // The fade-in may still be running; both write the alpha until they end.
    StartCoroutine(tween::FadeGroup(Holder, 1, 0, 1.0f));
    // The delay equals the length of the fade above, so change the two together.
    Invoke(
        "LoadStartScene", [this] { LoadStartScene(); }, 1.0f);
}

void AboutSceneControl::LoadStartScene() {
    Engine::Get().LoadSceneAsync("StartScene");
}

// ---------------------------------------------------------------- CreditsController

void CreditsController::OpenAppStoreLink() {
    Links::Open(Links::Page::StorePage);
}

// ---------------------------------------------------------------- StatsManagerControl

StatsManagerControl::Stats StatsManagerControl::Read() {
    // Straight from the maps: the usual getters would store a default for every missing key.
    Game* g = Game::Get();
    Stats s;
    const Game::IntMap ints = g->UserDataInt.value_or(Game::IntMap{});
    const Game::BoolMap bools = g->UserDataBool.value_or(Game::BoolMap{});
    auto intOf = [&](const std::string& key) {
        auto it = ints.find(key);
        return it == ints.end() ? 0 : it->second;
    };
    // 80 levels of at most 3 stars give the 240 that Start prints as the total.
    for (int n = 1; n <= 80; ++n) {
        auto it = bools.find(Game::Key000(Game::LEVEL_FINISHED, n));
        if (it != bools.end() && it->second) ++s.levelsFinished;
        // A stored 5 counts as 3 and a stored -1 as 0.
        s.stars += std::clamp(intOf(Game::Key(Game::STARS_FOR_LEVEL, n)), 0, 3);
    }
    s.buddies = std::max(0, intOf(std::string(Game::BUDDY_FOUND_COUNT)));
    s.secondsPlayed = std::max(0, intOf(std::string(Game::TOTAL_PLAY_TIME)));
    return s;
}

// Rounds down: 7500 s gives 2 h and 300 / 60 = "05 min", while 3599 s gives "59 min".
std::string StatsManagerControl::PlayTime(int seconds) {
    char buf[32];
    if (seconds >= 3600)
        std::snprintf(buf, sizeof buf, "%d h %02d min", seconds / 3600, seconds % 3600 / 60);
    else if (seconds >= 60)
        std::snprintf(buf, sizeof buf, "%d min", seconds / 60);
    else
        std::snprintf(buf, sizeof buf, "%d s", seconds);
    return buf;
}

void StatsManagerControl::Start() {
    const Stats s = Read();
    auto set = [](const Handle<Text>& t, const std::string& v) {
        if (t) t->text = v;
    };
    set(levelsText, std::to_string(s.levelsFinished) + " / 80");
    set(starsText, std::to_string(s.stars) + " / 240");
    set(buddiesText, std::to_string(s.buddies));
    set(timeText, PlayTime(s.secondsPlayed));
}

void StatsManagerControl::LoadStartScene() {
    Engine::Get().LoadScene("StartScene");
}

}  // namespace zem
