/*
 * Opens an SDL window with an OpenGL context and turns SDL's event queue into calls on Input,
 * Screen and GameControllers. OpenDetached builds the window and context, then Attach fills in the
 * drawable and window sizes, which start at zero. Pump drains the queue and converts mouse and
 * finger positions with the sizes UpdateSize last stored, so those must be current before an event
 * is converted. The windowed place is recorded only outside fullscreen, so place() can still
 * report it while the window covers the display.
 */
#include "engine/render/Window.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"

#include "engine/input/GameControllers.h"
#include "engine/input/Input.h"

namespace zem {
namespace {

// Letters, digits and function keys are mapped by their offset, so KeyCode must keep each of these
// runs contiguous and in order: SDLK_c is 2 past SDLK_a and becomes KeyCode::A + 2. Keypad digits
// have key codes of their own outside these ranges and end up as None, which Pump ignores.
KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        default:
            return KeyCode::None;
    }
}

// True when a window at (x, y) of size w x h shows at least a grip's worth on some display.
bool OnSomeDisplay(int x, int y, int w, int h) {
    // The overlap has to reach this on one display in both directions. Parts on two displays are
    // not added up, and a window smaller than this on either side never passes.
    constexpr int kGrip = 64;
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayBounds(i, &b) != 0) continue;
        // Right edge of the overlap minus its left edge, negative when the two are apart. On a
        // 1920 wide display at 0, a 540 wide window at x = 1880 gives 1920 - 1880 = 40, too
        // little; at x = 1850 it gives 70.
        const int across = std::min(x + w, b.x + b.w) - std::max(x, b.x);
        const int down = std::min(y + h, b.y + b.h) - std::max(y, b.y);
        if (across >= kGrip && down >= kGrip) return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& o, std::string* error) {
    std::unique_ptr<Window> w = OpenDetached(o, error);
    if (w) w->Attach();
    return w;
}

std::unique_ptr<Window> Window::OpenDetached(const WindowOptions& o, std::string* error) {
    // A tap must be one press: we read fingers ourselves.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The other direction is off as well: a mouse press repeated as a finger would feed the
    // primary pointer twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("SDL: ") + SDL_GetError();
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the scene has its own depth buffer
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<Window> w(new Window());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // A stored place on a display that has gone since (or changed) gives way to the centre.
    const bool placed = o.placed && OnSomeDisplay(o.x, o.y, o.width, o.height);
    const int x = placed ? o.x : SDL_WINDOWPOS_CENTERED;
    const int y = placed ? o.y : SDL_WINDOWPOS_CENTERED;
    w->window_ = SDL_CreateWindow(o.title.c_str(), x, y, o.width, o.height, flags);
    if (!w->window_) {
        if (error) *error = std::string("SDL: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        if (error) *error = std::string("SDL GL context: ") + SDL_GetError();
        return nullptr;  // the destructor closes the window
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    w->vsync_ = o.vsync;
    // Adaptive vsync where offered, else plain vsync.
    if (o.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    w->fullscreen_ = o.fullscreen;
    // Opened fullscreen, the window's own size is the display's: the way back is the asked one.
    w->windowed_ = {placed ? o.x : 0, placed ? o.y : 0, o.width, o.height, false};
    if (!o.fullscreen) {
        w->NoteWindowedPlace();
    } else if (!placed) {
        // No window position was asked for, so the way back is worked out as the centre of the
        // display: 540x960 on a 1920x1080 display at (0, 0) gives x = (1920 - 540) / 2 = 690 and y
        // = 60. A failed display index of -1 falls back to display 0.
        SDL_Rect b;
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(w->window_)), &b) == 0)
            w->windowed_.x = b.x + (b.w - o.width) / 2, w->windowed_.y = b.y + (b.h - o.height) / 2;
    }
    return w;
}

void Window::Attach() {
    UpdateSize();
    // Controllers are welcome but not needed: without the subsystem the game plays on.
    std::string padError;
    if (!GameControllers::Init(&padError))
        Log::Write("zem: game controllers are not available: " + padError);
}

// The context goes before the window it was made for. The null checks cover a window whose opening
// stopped halfway.
Window::~Window() {
    GameControllers::Shutdown();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Reads both sizes again and passes the drawable one to Screen. A dpi of 0 stands for unknown.
// When a 1080 point wide window has a 2160 pixel drawable, a reported 160 dpi becomes 320.
void Window::UpdateSize() {
    SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
    SDL_GetWindowSize(window_, &winW_, &winH_);
    float dpi = 0;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0) dpi = 0;
    // Points to pixels: a high-DPI drawable has more pixels than the window has points.
    if (winW_ > 0 && drawW_ > winW_) dpi *= static_cast<float>(drawW_) / winW_;
    Screen::Set(drawW_, drawH_, dpi);
}

// Either sign of fullscreen, our flag or SDL's, stops the update; otherwise the display's size
// would overwrite the size to return to.
void Window::NoteWindowedPlace() {
    if (fullscreen_ ||
        (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)))
        return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
}

WindowPlace Window::place() const {
    WindowPlace p = windowed_;
    // windowed_ keeps its own fullscreen field false, so the real state is filled in on the copy.
    p.fullscreen = fullscreen_;
    return p;
}

int Window::refreshRate() const {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

// The place is noted before the switch, because NoteWindowedPlace refuses once the window is
// fullscreen. If SDL fails, fullscreen_ keeps its old value. The sizes are read again at once
// rather than on a later event, so a toggle inside Pump already counts towards ev.resized.
void Window::SetFullscreen(bool on) {
    if (on && !fullscreen_) NoteWindowedPlace();
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = on;
    UpdateSize();
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

Window::Events Window::Pump() {
    Events ev;
    // Compared with the sizes at the end, so several size events in one call give a single resized
    // flag, and a change that is undone within the call gives none.
    int oldW = drawW_, oldH = drawH_;
    // Window points -> drawable pixels, origin bottom-left.
    auto toPixels = [&](int x, int y) {
        // The lambda captures by reference, so events after a resize in the same loop use the new
        // sizes. With a 540x960 window and a 1080x1920 drawable the scale is 2, and point (10, 0)
        // becomes (20, 1919): the top row is drawH_ - 1.
        float sx = winW_ > 0 ? static_cast<float>(drawW_) / winW_ : 1.0f;
        float sy = winH_ > 0 ? static_cast<float>(drawH_) / winH_ : 1.0f;
        return Vector2{x * sx, static_cast<float>(drawH_ - 1) - y * sy};
    };
    auto fingerPixels = [&](float nx, float ny) {
        // SDL gives finger positions as fractions of the window from the top-left, so window
        // points play no part: (0.5, 0.25) on a 1080x1920 drawable is (540, 1440).
        return Vector2{nx * drawW_, (1.0f - ny) * drawH_};
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Controllers see each event first; one they take never reaches the switch.
        if (GameControllers::HandleEvent(e)) continue;
        switch (e.type) {
            case SDL_QUIT:
                ev.quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) ev.quit = true;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED ||
                    e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
                    UpdateSize();
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_MOVED)
                    NoteWindowedPlace();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) ev.focus = 1;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ev.focus = 0;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // Checked here too, besides the hint set in OpenDetached: the finger events below
                // already drive the pointer.
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                        : e.button.button == SDL_BUTTON_RIGHT  ? 1
                        : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                               : -1;
                if (b < 0) break;
                Vector2 p = toPixels(e.button.x, e.button.y);
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    Input::FeedPointerDown(p, b);
                else
                    Input::FeedPointerUp(p, b);
                break;
            }
            case SDL_MOUSEWHEEL: {
                float dy = static_cast<float>(e.wheel.y), dx = static_cast<float>(e.wheel.x);
                // SDL reports flipped scrolling with opposite signs; negating both axes gives
                // Input one direction for either setting.
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                    dx = -dx;
                    dy = -dy;
                }
                Input::FeedScroll({dx, dy});
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                Input::FeedPointerMove(toPixels(e.motion.x, e.motion.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                Vector2 p = fingerPixels(e.tfinger.x, e.tfinger.y);
                int id = static_cast<int>(e.tfinger.fingerId);
                TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                         : TouchPhase::Moved;
                Input::FeedTouch(id, p, ph);
                // The primary finger is matched by SDL's full 64-bit id, not by the int passed to
                // FeedTouch, which may drop high bits.
                long long fid = static_cast<long long>(e.tfinger.fingerId);
                // Only a finger that lands while no other is primary takes the pointer. Further
                // fingers are fed as touches alone, and one still down when the primary lifts does
                // not take over; the next new finger does.
                if (e.type == SDL_FINGERDOWN && primaryFinger_ < 0) {
                    primaryFinger_ = fid;
                    Input::FeedPointerDown(p, 0);
                } else if (fid == primaryFinger_) {
                    if (e.type == SDL_FINGERUP) {
                        Input::FeedPointerUp(p, 0);
                        primaryFinger_ = -1;
                    } else {
                        Input::FeedPointerMove(p);
                    }
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                KeyCode k = MapKey(e.key.keysym.sym);
                if (k == KeyCode::None) break;
                if (e.type == SDL_KEYDOWN) {
                    // Auto-repeat is dropped, so a held key counts as one press and holding F11
                    // does not toggle back and forth.
                    if (e.key.repeat) break;
                    Input::FeedKeyDown(k);
                    if (k == KeyCode::F11) SetFullscreen(!fullscreen_);
                    if (k == KeyCode::F12) ev.screenshot = true;
                } else {
                    Input::FeedKeyUp(k);
                }
                break;
            }
            default:
                break;
        }
    }
    ev.resized = drawW_ != oldW || drawH_ != oldH;
    return ev;
}

}  // namespace zem
