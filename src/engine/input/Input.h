// The primary pointer, touches and keys as the game reads them each frame, fed by the window
// (SDL) or by a script. Positions are pixels with the origin at the bottom left, y up.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace zem {

enum class KeyCode {
    None,
    Escape,
    Backspace,
    Return,
    Space,
    Tab,
    Delete,
    Up,
    Down,
    Left,
    Right,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    PageUp,
    PageDown,
    Home,
    End,
    LeftShift,
    RightShift,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
  public:
    // Hooks the per-frame update into the engine (idempotent).
    static void Install();

    // Mouse button 0 is the primary pointer; a single touch drives it too.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    static int touchCount();
    static Touch GetTouch(int index);
    static bool GetKeyDown(KeyCode k);
    static bool GetKey(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    static bool anyKeyDown();
    // Wheel notches this frame: y > 0 away from the user, x > 0 to the right.
    static Vector2 mouseScrollDelta();

    // Event sources (window, script). Events queue up and are taken one state change per
    // button or key per frame, so a press and release fed together show as two frames.
    static void FeedPointerDown(Vector2 pos, int button = 0);
    static void FeedPointerMove(Vector2 pos);
    static void FeedPointerUp(Vector2 pos, int button = 0);
    static void FeedTouch(int fingerId, Vector2 pos, TouchPhase phase);
    static void FeedKeyDown(KeyCode k);
    static void FeedKeyUp(KeyCode k);
    static void FeedScroll(Vector2 notches);
    // Forgets all state and queued events.
    static void Clear();
    // A modal screen takes the rest of this frame's input: from here to the next frame,
    // buttons, keys and touches read as untouched (the pointer's position stays). Held
    // buttons and keys are still held underneath, so nothing is lost for later frames.
    static void TakeFrameInput();
    static bool frameInputTaken();

    // Called at the start of every frame by the engine.
    static void BeginFrame();
    // Counts BeginFrame calls, never reset: readers that derive state from the frame's input
    // tell a new frame by it.
    static unsigned long long frameSerial();
};

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class Screen {
  public:
    static int width();
    static int height();
    // Dots per inch; 0 when the device does not know.
    static float dpi();
    static ScreenOrientation orientation();
    static void Set(int width, int height, float dpi);
};

enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Unknown
};

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WindowsPlayer, OSXPlayer };

class Application {
  public:
    static SystemLanguage systemLanguage();
    static void SetSystemLanguage(SystemLanguage lang);
    // Maps a locale ("de_DE.UTF-8", "zh_TW", "zh-Hans", "nb") or a language code to a language.
    static SystemLanguage LanguageFromLocale(const std::string& locale);
    static const char* LanguageName(SystemLanguage lang);
    static RuntimePlatform platform();
    static bool isMobilePlatform();
    // Asks the frame loop to end: it finishes the frame, calls OnApplicationQuit on every
    // component and returns (docs/engine.md, "Quitting").
    static void Quit();
    // True once Quit() was called or a quit signal arrived.
    static bool quitRequested();
    static void ResetQuitRequest();
    // Makes SIGINT and SIGTERM ask for the same orderly quit as Quit(); a second signal of
    // the same kind ends the process at once. Idempotent.
    static void InstallQuitSignals();
    // The signal that asked to quit (SIGINT, SIGTERM), 0 if none did.
    static int quitSignal();
};

}  // namespace zem
