/*
 * Holds the per-frame pointer, touch, key and scroll state, along with the screen size and the
 * application's language, platform and quit flags. The Feed functions queue events; BeginFrame
 * clears the last frame's edges, advances Gamepad, then applies queued events until one would hide
 * a change the game has not seen yet. The getters read that result, and TakeFrameInput masks most
 * of them until the next BeginFrame. Screen and Application keep their values in separate globals,
 * so Input::Clear leaves them alone.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <deque>

#include "engine/core/Engine.h"
#include "engine/input/Gamepad.h"

namespace zem {
namespace {

constexpr int kButtons = 3;
constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);

// Fields are shared between kinds: `button` carries the finger id for TouchEv, and `pos` carries
// the wheel notches for Scroll.
struct InputEvent {
    enum Kind { Down, Up, Move, KeyDown, KeyUp, TouchEv, Scroll } kind;
    Vector2 pos;
    int button = 0;
    KeyCode key = KeyCode::None;
    TouchPhase phase = TouchPhase::Began;
};

// The held arrays persist between frames, while the down and up arrays, `scroll` and `anyKeyDown`
// cover one frame. `systemId` is 0 until Install has registered the update.
struct State {
    std::deque<InputEvent> queue;
    std::array<bool, kButtons> held{}, down{}, up{};
    std::array<bool, kKeys> keyHeld{}, keyDown{}, keyUp{};
    Vector2 pointer;
    Vector2 scroll;
    std::vector<Touch> touches;
    bool anyKeyDown = false;
    bool taken = false;  // TakeFrameInput() this frame
    int systemId = 0;
};
State& S() {
    static State s;
    return s;
}

// These values are reported until Screen::Set replaces them.
int g_width = 1080, g_height = 1920;
float g_dpi = 440.0f;
// Tells whether `g_language` is settled, either by an explicit call or by the first lookup in the
// environment.
bool g_languageSet = false;
SystemLanguage g_language = SystemLanguage::English;
bool g_quit = false;
// The quit signals only record themselves; the frame loop reads them (async-signal-safe).
volatile std::sig_atomic_t g_quitSignal = 0;

extern "C" void OnQuitSignal(int sig) {
    g_quitSignal = sig;
}

// A negative value turns into a huge index, so the single test against kKeys rejects bad codes on
// both sides.
size_t KeyIndex(KeyCode k) {
    return static_cast<size_t>(k);
}

}  // namespace

void Input::Install() {
    State& s = S();
    if (s.systemId) return;
    s.systemId = Engine::Get().AddSystem(
        FramePhase::BeginFrame, [] { Input::BeginFrame(); }, -100);
}

namespace {
// Kept outside State so that Clear, which replaces the whole State, cannot set it back.
unsigned long long g_frameSerial = 0;
}
unsigned long long Input::frameSerial() {
    return g_frameSerial;
}

// Applies as many queued events as fit into one frame. A `goto done` skips the pop at the loop's
// end, so the event that did not fit is the first one handled next frame, and the order across
// pointer, keys and touches is preserved.
void Input::BeginFrame() {
    State& s = S();
    ++g_frameSerial;
    s.taken = false;
    s.down.fill(false);
    s.up.fill(false);
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.anyKeyDown = false;
    s.scroll = {};
    Gamepad::BeginFrame();
    // Ended touches go; the rest become stationary until they move again.
    std::erase_if(s.touches, [](const Touch& t) {
        // An ended touch stays in the list for the frame that reported it and is removed here, at
        // the start of the next one.
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }

    std::array<bool, kButtons> changed{};
    std::array<bool, kKeys> keyChanged{};
    std::vector<int> touchChanged;
    bool pressedOrReleased = false;
    while (!s.queue.empty()) {
        InputEvent e = s.queue.front();
        switch (e.kind) {
            case InputEvent::Move:
                // The position of a press or release stays for its frame.
                if (pressedOrReleased) goto done;
                s.pointer = e.pos;
                break;
            case InputEvent::Down:
            case InputEvent::Up: {
                // Out-of-range buttons are folded in rather than dropped: 7 counts as 2 and -1 as
                // 0.
                size_t b = static_cast<size_t>(std::clamp(e.button, 0, kButtons - 1));
                if (changed[b]) goto done;  // one change per button per frame
                bool press = e.kind == InputEvent::Down;
                s.pointer = e.pos;
                // A repeated press of a held button still moves the pointer but makes no new edge
                // and does not use up the button's turn.
                if (s.held[b] != press) {
                    changed[b] = true;
                    pressedOrReleased = true;
                    s.held[b] = press;
                    (press ? s.down : s.up)[b] = true;
                }
                break;
            }
            case InputEvent::KeyDown:
            case InputEvent::KeyUp: {
                size_t k = KeyIndex(e.key);
                // This leaves only the switch, so an event with an invalid key is popped and
                // ignored.
                if (k >= kKeys) break;
                if (keyChanged[k]) goto done;
                bool press = e.kind == InputEvent::KeyDown;
                // Repeated KeyDown events for a key already held fall through here, so auto-repeat
                // gives no further keyDown edges.
                if (s.keyHeld[k] != press) {
                    keyChanged[k] = true;
                    s.keyHeld[k] = press;
                    (press ? s.keyDown : s.keyUp)[k] = true;
                    if (press) s.anyKeyDown = true;
                }
                break;
            }
            case InputEvent::Scroll:
                // Adds up, so two events of one notch each within a frame read as two notches.
                s.scroll += e.pos;
                break;
            case InputEvent::TouchEv: {
                // Once a finger has had an event in this frame, only further moves are merged. A
                // Began and Ended fed together thus show in two frames, and an end that follows a
                // move waits as well.
                if (std::find(touchChanged.begin(), touchChanged.end(), e.button) !=
                        touchChanged.end() &&
                    e.phase != TouchPhase::Moved)
                    goto done;
                auto it = std::find_if(s.touches.begin(), s.touches.end(),
                                       [&](const Touch& t) { return t.fingerId == e.button; });
                if (e.phase == TouchPhase::Began || it == s.touches.end()) {
                    if (it == s.touches.end()) {
                        s.touches.push_back({e.button, e.pos, {}, TouchPhase::Began});
                    } else {
                        it->position = e.pos;
                        it->phase = TouchPhase::Began;
                    }
                } else {
                    // Summed from the zero set at the start of the frame: moves from x = 10 to 12
                    // and then 17 give a delta of 7.
                    it->deltaPosition += e.pos - it->position;
                    it->position = e.pos;
                    // A move merged into the frame in which the touch began must not hide its
                    // Began phase.
                    if (it->phase != TouchPhase::Began) it->phase = e.phase;
                    if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled)
                        it->phase = e.phase;
                }
                touchChanged.push_back(e.button);
                break;
            }
        }
        s.queue.pop_front();
    }
done:;
}

bool Input::GetMouseButtonDown(int b) {
    return !S().taken && b >= 0 && b < kButtons && S().down[static_cast<size_t>(b)];
}
bool Input::GetMouseButton(int b) {
    return !S().taken && b >= 0 && b < kButtons && S().held[static_cast<size_t>(b)];
}
bool Input::GetMouseButtonUp(int b) {
    return !S().taken && b >= 0 && b < kButtons && S().up[static_cast<size_t>(b)];
}
Vector2 Input::mousePosition() {
    return S().pointer;
}
int Input::touchCount() {
    return S().taken ? 0 : static_cast<int>(S().touches.size());
}
// A bad index or a taken frame gives a default Touch with finger id 0 and phase Began, which looks
// like a real touch, so callers should go by touchCount first.
Touch Input::GetTouch(int i) {
    auto& t = S().touches;
    if (S().taken) return Touch{};
    return i >= 0 && i < static_cast<int>(t.size()) ? t[static_cast<size_t>(i)] : Touch{};
}
bool Input::GetKeyDown(KeyCode k) {
    return !S().taken && KeyIndex(k) < kKeys && S().keyDown[KeyIndex(k)];
}
bool Input::GetKey(KeyCode k) {
    return !S().taken && KeyIndex(k) < kKeys && S().keyHeld[KeyIndex(k)];
}
bool Input::GetKeyUp(KeyCode k) {
    return !S().taken && KeyIndex(k) < kKeys && S().keyUp[KeyIndex(k)];
}
bool Input::anyKeyDown() {
    return !S().taken && S().anyKeyDown;
}
// Only sets a mask; the state underneath stays as it is. Edges from this frame are not replayed: a
// press made now is missing from GetKeyDown next frame, though GetKey reports the key while it
// stays held.
void Input::TakeFrameInput() {
    S().taken = true;
}
// Gamepad asks this too, so taking the frame silences the controllers along with keys and touches.
bool Input::frameInputTaken() {
    return S().taken;
}
Vector2 Input::mouseScrollDelta() {
    return S().taken ? Vector2{} : S().scroll;
}

// Like the other Feed functions, this only queues; the getters change at the next BeginFrame that
// reaches the event.
void Input::FeedPointerDown(Vector2 p, int b) {
    S().queue.push_back({InputEvent::Down, p, b});
}
void Input::FeedPointerMove(Vector2 p) {
    S().queue.push_back({InputEvent::Move, p});
}
void Input::FeedPointerUp(Vector2 p, int b) {
    S().queue.push_back({InputEvent::Up, p, b});
}
// Affects the touch list alone. The primary pointer changes only through the FeedPointer
// functions, so a source that wants a touch to drive it has to feed both.
void Input::FeedTouch(int id, Vector2 p, TouchPhase ph) {
    InputEvent e{InputEvent::TouchEv, p, id};
    e.phase = ph;
    S().queue.push_back(e);
}
void Input::FeedKeyDown(KeyCode k) {
    InputEvent e{InputEvent::KeyDown};
    e.key = k;
    S().queue.push_back(e);
}
void Input::FeedScroll(Vector2 notches) {
    S().queue.push_back({InputEvent::Scroll, notches});
}
void Input::FeedKeyUp(KeyCode k) {
    InputEvent e{InputEvent::KeyUp};
    e.key = k;
    S().queue.push_back(e);
}

// The system id has to survive the reset, otherwise a later Install would register the per-frame
// update a second time.
void Input::Clear() {
    State& s = S();
    int id = s.systemId;
    s = State{};
    s.systemId = id;
    Gamepad::Clear();
}

// ---------------------------------------------------------------- Screen

int Screen::width() {
    return g_width;
}
int Screen::height() {
    return g_height;
}
float Screen::dpi() {
    return g_dpi;
}
ScreenOrientation Screen::orientation() {
    // Derived from the size alone, so only these two values are ever returned, and a square screen
    // counts as portrait.
    return g_width > g_height ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}
void Screen::Set(int w, int h, float d) {
    g_width = w;
    g_height = h;
    g_dpi = d;
}

// ---------------------------------------------------------------- Application

namespace {
struct LangEntry {
    const char* code;
    SystemLanguage lang;
    const char* name;
};
// Both lookups take the first match. Several codes may share a language (no, nb, nn), and a
// language's entries must then carry the same name. The two Chinese variants are absent because
// they depend on script or region, not on the language code.
const LangEntry kLanguages[] = {
    {"af", SystemLanguage::Afrikaans, "Afrikaans"},
    {"ar", SystemLanguage::Arabic, "Arabic"},
    {"eu", SystemLanguage::Basque, "Basque"},
    {"be", SystemLanguage::Belarusian, "Belarusian"},
    {"bg", SystemLanguage::Bulgarian, "Bulgarian"},
    {"ca", SystemLanguage::Catalan, "Catalan"},
    {"zh", SystemLanguage::Chinese, "Chinese"},
    {"cs", SystemLanguage::Czech, "Czech"},
    {"da", SystemLanguage::Danish, "Danish"},
    {"nl", SystemLanguage::Dutch, "Dutch"},
    {"en", SystemLanguage::English, "English"},
    {"et", SystemLanguage::Estonian, "Estonian"},
    {"fo", SystemLanguage::Faroese, "Faroese"},
    {"fi", SystemLanguage::Finnish, "Finnish"},
    {"fr", SystemLanguage::French, "French"},
    {"de", SystemLanguage::German, "German"},
    {"el", SystemLanguage::Greek, "Greek"},
    {"he", SystemLanguage::Hebrew, "Hebrew"},
    {"hu", SystemLanguage::Hungarian, "Hungarian"},
    {"is", SystemLanguage::Icelandic, "Icelandic"},
    {"id", SystemLanguage::Indonesian, "Indonesian"},
    {"it", SystemLanguage::Italian, "Italian"},
    {"ja", SystemLanguage::Japanese, "Japanese"},
    {"ko", SystemLanguage::Korean, "Korean"},
    {"lv", SystemLanguage::Latvian, "Latvian"},
    {"lt", SystemLanguage::Lithuanian, "Lithuanian"},
    {"no", SystemLanguage::Norwegian, "Norwegian"},
    {"nb", SystemLanguage::Norwegian, "Norwegian"},
    {"nn", SystemLanguage::Norwegian, "Norwegian"},
    {"pl", SystemLanguage::Polish, "Polish"},
    {"pt", SystemLanguage::Portuguese, "Portuguese"},
    {"ro", SystemLanguage::Romanian, "Romanian"},
    {"ru", SystemLanguage::Russian, "Russian"},
    {"sh", SystemLanguage::SerboCroatian, "SerboCroatian"},
    {"sr", SystemLanguage::SerboCroatian, "SerboCroatian"},
    {"hr", SystemLanguage::SerboCroatian, "SerboCroatian"},
    {"sk", SystemLanguage::Slovak, "Slovak"},
    {"sl", SystemLanguage::Slovenian, "Slovenian"},
    {"es", SystemLanguage::Spanish, "Spanish"},
    {"sv", SystemLanguage::Swedish, "Swedish"},
    {"th", SystemLanguage::Thai, "Thai"},
    {"tr", SystemLanguage::Turkish, "Turkish"},
    {"uk", SystemLanguage::Ukrainian, "Ukrainian"},
    {"vi", SystemLanguage::Vietnamese, "Vietnamese"},
};
}  // namespace

// Normalizes first, then tries the language code, then a full name. "de_DE.UTF-8" becomes "de_de",
// whose part before the underscore, "de", gives German. Text that matches nothing gives Unknown,
// whereas an empty locale gives English.
SystemLanguage Application::LanguageFromLocale(const std::string& localeIn) {
    std::string locale;
    for (char c : localeIn) {
        if (c == '.' || c == '@') break;  // drop the encoding and modifier
        // The cast to unsigned char is required, since tolower is undefined for negative char
        // values. Mapping '-' to '_' lets "zh-Hans" and "zh_Hans" take the same path.
        locale += static_cast<char>(std::tolower(static_cast<unsigned char>(c == '-' ? '_' : c)));
    }
    // The truncation above has already reduced "C.UTF-8" to "c", so it is caught here as well.
    if (locale.empty() || locale == "c" || locale == "posix") return SystemLanguage::English;
    std::string lang = locale.substr(0, locale.find('_'));
    // Without an underscore, substr would start past the end and throw: for "de" it would start at
    // 3 in a string of length 2.
    std::string rest = locale.size() > lang.size() ? locale.substr(lang.size() + 1) : "";
    if (lang == "zh") {
        // The script is searched for because a region may follow it, while a region must be the
        // whole rest. "zh_Hans_HK" leaves "hans_hk", which is not equal to "hk", so it goes on to
        // Simplified.
        if (rest.find("hant") != std::string::npos || rest == "tw" || rest == "hk" || rest == "mo")
            return SystemLanguage::ChineseTraditional;
        if (rest.find("hans") != std::string::npos || rest == "cn" || rest == "sg")
            return SystemLanguage::ChineseSimplified;
        return SystemLanguage::Chinese;
    }
    for (const LangEntry& e : kLanguages)
        if (lang == e.code) return e.lang;
    // A full language name works as well ("German", "ChineseSimplified").
    for (const LangEntry& e : kLanguages) {
        std::string n = e.name;
        for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (locale == n) return e.lang;
    }
    // These two names are not in the table, so they are matched by hand.
    if (locale == "chinesesimplified") return SystemLanguage::ChineseSimplified;
    if (locale == "chinesetraditional") return SystemLanguage::ChineseTraditional;
    return SystemLanguage::Unknown;
}

// The names returned here can be passed back to LanguageFromLocale and give the same language.
const char* Application::LanguageName(SystemLanguage lang) {
    if (lang == SystemLanguage::ChineseSimplified) return "ChineseSimplified";
    if (lang == SystemLanguage::ChineseTraditional) return "ChineseTraditional";
    if (lang == SystemLanguage::Unknown) return "Unknown";
    for (const LangEntry& e : kLanguages)
        if (e.lang == lang) return e.name;
    return "Unknown";
}

// Reads the environment once and caches the answer, so later changes to the variables have no
// effect. With none of them set the locale stays empty, which maps to English.
SystemLanguage Application::systemLanguage() {
    if (!g_languageSet) {
        // The usual POSIX precedence: LC_ALL, then LC_MESSAGES, then LANG.
        const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
        std::string locale;
        for (const char* v : vars)
            if (const char* val = std::getenv(v); val && *val) {
                locale = val;
                break;
            }
        g_language = LanguageFromLocale(locale);
        g_languageSet = true;
    }
    return g_language;
}

void Application::SetSystemLanguage(SystemLanguage lang) {
    g_language = lang;
    // Marks the language as settled, so that systemLanguage does not replace it with the one from
    // the environment.
    g_languageSet = true;
}

RuntimePlatform Application::platform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
}
bool Application::isMobilePlatform() {
    return platform() == RuntimePlatform::Android || platform() == RuntimePlatform::IPhonePlayer;
}
void Application::Quit() {
    // Only leaves a request; the caller carries on, and the loop has to look at quitRequested.
    g_quit = true;
}
bool Application::quitRequested() {
    return g_quit || g_quitSignal != 0;
}
// A signal is not taken back: one that arrives while the program starts still ends it.
void Application::ResetQuitRequest() {
    // Leaves `g_quitSignal` alone, so quitRequested stays true after a signal.
    g_quit = false;
}
void Application::InstallQuitSignals() {
    // Each signal has its own disposition, so after a SIGINT the first SIGTERM still reaches the
    // handler and replaces the recorded number. Calling this again arms both signals anew.
    struct sigaction sa {};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    // One-shot: should the orderly quit hang, a second Ctrl-C or kill ends the process.
    sa.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}
int Application::quitSignal() {
    return g_quitSignal;
}

}  // namespace zem
