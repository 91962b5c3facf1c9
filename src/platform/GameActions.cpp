/*
 * Turns key and controller state into answers per action, and keeps the key bindings behind them.
 * A single State holds the bindings, the tracks of the current frame and any capture in progress.
 * BeginFrame does its work once per input frame: it serves a capture first, then works out whether
 * each action is down, held or repeating, which Down, Held and Repeat merely read. Bindings come
 * from PlayerPrefs on first use and are written back whole when Bind, Clear or ResetToDefaults
 * changes them. Throughout, a key belongs to at most one action.
 */
#include "platform/GameActions.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/KeyNames.h"
#include "engine/io/PlayerPrefs.h"

namespace zem {
namespace {

constexpr GamepadButton kNone = GamepadButton::Count;
constexpr KeyCode kNoKey = KeyCode::None;

// Rows stand in the order of GameAction, whose values index this table directly. A missing row
// would still compile, but its null id would break PrefKey. No key may stand in two rows, because
// ResetToDefaults copies the defaults without asking OwnerOf.
const GameActionInfo kActions[kGameActionCount] = {
    {"step_up",
     "Step up",
     {KeyCode::Up, KeyCode::W},
     {GamepadButton::DPadUp, GamepadButton::StickUp}},
    {"step_right",
     "Step right",
     {KeyCode::Right, KeyCode::D},
     {GamepadButton::DPadRight, GamepadButton::StickRight}},
    {"step_down",
     "Step down",
     {KeyCode::Down, KeyCode::S},
     {GamepadButton::DPadDown, GamepadButton::StickDown}},
    {"step_left",
     "Step left",
     {KeyCode::Left, KeyCode::A},
     {GamepadButton::DPadLeft, GamepadButton::StickLeft}},
    {"confirm",
     "Confirm",
     {KeyCode::Return, KeyCode::Space},
     {GamepadButton::A, GamepadButton::Start}},
    {"back", "Back", {KeyCode::Escape, kNoKey}, {GamepadButton::B, kNone}},
    {"undo", "Undo", {KeyCode::Backspace, KeyCode::Z}, {GamepadButton::X, kNone}},
    {"restart", "Restart", {KeyCode::R, kNoKey}, {GamepadButton::Y, kNone}},
    {"hint", "Hint", {KeyCode::H, kNoKey}, {GamepadButton::Back, kNone}},
    {"page_previous",
     "Previous page",
     {KeyCode::PageUp, kNoKey},
     {GamepadButton::LeftShoulder, kNone}},
    {"page_next", "Next page", {KeyCode::PageDown, kNoKey}, {GamepadButton::RightShoulder, kNone}},
};

struct Track {
    bool down = false, held = false, repeat = false;
    float nextRepeat = 0;
};

struct State {
    bool loaded = false;
    std::array<std::array<KeyCode, kKeysPerAction>, kGameActionCount> keys{};
    std::array<Track, kGameActionCount> track{};
    // 0 means that the engine hook has not been installed.
    int systemId = 0;
    unsigned long long frame = ~0ull;  // the input frame the tracks were made for
    bool capturing = false;
    bool captured = false, cancelled = false;
    KeyCode capturedKey = kNoKey;
};
State& S() {
    static State s;
    return s;
}

// A negative value wraps to a huge size_t, so a single test against kGameActionCount refuses it as
// well.
size_t Index(GameAction a) {
    return static_cast<size_t>(a);
}

// Gives "key_step_up_0" for the first slot of the first action. Changing an id in kActions
// therefore cuts players off from the binding stored under the old name.
std::string PrefKey(size_t action, int slot) {
    return std::string("key_") + kActions[action].id + "_" + std::to_string(slot);
}

// The action (other than `self`) that has `key`, or -1.
int OwnerOf(const State& s, KeyCode key, int self = -1) {
    if (key == kNoKey) return -1;
    for (int a = 0; a < kGameActionCount; ++a) {
        if (a == self) continue;
        for (KeyCode k : s.keys[static_cast<size_t>(a)])
            if (k == key) return a;
    }
    return -1;
}

// Writes every slot, not just the changed one. After the first change a player's file thus names
// all slots, and later edits of the default keys no longer reach that player through Load.
void Store(const State& s) {
    for (size_t a = 0; a < kGameActionCount; ++a)
        for (int slot = 0; slot < kKeysPerAction; ++slot)
            PlayerPrefs::SetInt(PrefKey(a, slot), KeyUsageId(s.keys[a][static_cast<size_t>(slot)]));
    PlayerPrefs::Save();
}

State& Loaded() {
    State& s = S();
    if (!s.loaded) GameActions::Load();
    return s;
}

// The tracks of this frame, made by the first reader if the frame hook has not run yet.
State& Current() {
    State& s = S();
    if (s.frame != Input::frameSerial()) GameActions::BeginFrame();
    return s;
}

// Keys come from the player's bindings, buttons from the fixed table, so rebinding a key never
// affects the controller.
bool KeyDown(const State& s, size_t a) {
    for (KeyCode k : s.keys[a])
        if (k != kNoKey && Input::GetKeyDown(k)) return true;
    for (GamepadButton b : kActions[a].buttons)
        if (b != kNone && Gamepad::GetButtonDown(b)) return true;
    return false;
}
bool KeyHeld(const State& s, size_t a) {
    for (KeyCode k : s.keys[a])
        if (k != kNoKey && Input::GetKey(k)) return true;
    for (GamepadButton b : kActions[a].buttons)
        if (b != kNone && Gamepad::GetButton(b)) return true;
    return false;
}

}  // namespace

void GameActions::Install() {
    State& s = S();
    if (s.systemId) return;
    // After Input (-100) and scripts, before the UI routing (-50) and every Update.
    s.systemId = Engine::Get().AddSystem(
        FramePhase::BeginFrame, [] { GameActions::BeginFrame(); }, -90);
}

const GameActionInfo& GameActions::Info(GameAction a) {
    return kActions[Index(a) < kGameActionCount ? Index(a) : 0];
}

void GameActions::BeginFrame() {
    State& s = Loaded();
    // Both the engine hook and Current() come here. A second pass in one frame would lose a held
    // key's repeat, since nextRepeat has already moved on.
    if (s.frame == Input::frameSerial()) return;
    s.frame = Input::frameSerial();
    if (s.capturing && !Input::frameInputTaken()) {
        // A controller's B gives up, as Escape does.
        if (Gamepad::GetButtonDown(GamepadButton::B)) {
            s.capturing = false;
            s.captured = true;
            s.cancelled = true;
            s.capturedKey = kNoKey;
        }
        // If several keys go down in the same frame, the one with the lowest KeyCode wins. The
        // loop does not look at keys at all once B has ended the capture.
        for (int k = 1; s.capturing && k < static_cast<int>(KeyCode::Count); ++k) {
            const KeyCode key = static_cast<KeyCode>(k);
            if (!Input::GetKeyDown(key)) continue;
            s.capturing = false;
            s.captured = true;
            s.cancelled = key == KeyCode::Escape;
            s.capturedKey = s.cancelled ? kNoKey : key;
            break;
        }
        // Nothing else sees what was pressed while a key is being chosen.
        if (s.capturing || s.captured) Input::TakeFrameInput();
    }
    const float now = Time::unscaledTime;
    for (size_t a = 0; a < kGameActionCount; ++a) {
        Track& t = s.track[a];
        const bool wasHeld = t.held;
        t.down = KeyDown(s, a);
        // Including `down` makes a tap that was pressed and released within one frame count as
        // held for that frame.
        t.held = KeyHeld(s, a) || t.down;
        t.repeat = false;
        // With a press at 10.0 s, repeat is set at once and then in the first frame at or after
        // 10.4 s. The following 0.12 s count from the frame that fired, so a long frame gives one
        // repeat and not a burst.
        if (t.down || (t.held && !wasHeld)) {
            t.repeat = true;
            t.nextRepeat = now + kRepeatDelay;
        } else if (t.held && now >= t.nextRepeat) {
            t.repeat = true;
            t.nextRepeat = now + kRepeatInterval;
        }
    }
}

bool GameActions::Down(GameAction a) {
    const State& s = Current();
    // The taken flag is asked at the time of reading, so whoever takes the input midway through a
    // frame hides the action from later readers, though the track stays set.
    return Index(a) < kGameActionCount && !Input::frameInputTaken() && s.track[Index(a)].down;
}
bool GameActions::Held(GameAction a) {
    const State& s = Current();
    return Index(a) < kGameActionCount && !Input::frameInputTaken() && s.track[Index(a)].held;
}
bool GameActions::Repeat(GameAction a) {
    const State& s = Current();
    return Index(a) < kGameActionCount && !Input::frameInputTaken() && s.track[Index(a)].repeat;
}

KeyCode GameActions::Key(GameAction a, int slot) {
    if (Index(a) >= kGameActionCount || slot < 0 || slot >= kKeysPerAction) return kNoKey;
    return Loaded().keys[Index(a)][static_cast<size_t>(slot)];
}

std::string GameActions::KeysText(GameAction a) {
    std::string out;
    for (int slot = 0; slot < kKeysPerAction; ++slot) {
        const KeyCode k = Key(a, slot);
        if (k == kNoKey) continue;
        if (!out.empty()) out += " / ";
        out += KeyDisplayName(k);
    }
    return out;
}

bool GameActions::Reserved(KeyCode k) {
    return k == KeyCode::F11 || k == KeyCode::F12 || k == KeyCode::Tab || k == KeyCode::LeftShift ||
           k == KeyCode::RightShift;
}

GameActions::BindResult GameActions::Bind(GameAction a, int slot, KeyCode key) {
    State& s = Loaded();
    if (Index(a) >= kGameActionCount || slot < 0 || slot >= kKeysPerAction)
        return {false, "No such key slot"};
    if (key == kNoKey || KeyUsageId(key) == 0) return {false, "That key cannot be used"};
    if (Reserved(key)) {
        const char* why = key == KeyCode::F11   ? "full screen"
                          : key == KeyCode::F12 ? "screenshots"
                                                : "moving between controls";
        return {false, std::string(KeyDisplayName(key)) + " is kept for " + why};
    }
    // The action itself is left out of the search, as a key in its own other slot is moved below
    // and not refused.
    const int owner = OwnerOf(s, key, static_cast<int>(a));
    if (owner >= 0)
        return {false, std::string(KeyDisplayName(key)) + " is already used for " +
                           kActions[static_cast<size_t>(owner)].label};
    // With step_up on Up / W, binding W to slot 0 first empties slot 1 and then sets slot 0, which
    // leaves W alone. Setting before emptying would wipe the new key too.
    auto& keys = s.keys[Index(a)];
    // The action's other slot held the key: it moves here.
    for (KeyCode& k : keys)
        if (k == key) k = kNoKey;
    keys[static_cast<size_t>(slot)] = key;
    Store(s);
    return {true, ""};
}

GameActions::BindResult GameActions::Clear(GameAction a, int slot) {
    State& s = Loaded();
    if (Index(a) >= kGameActionCount || slot < 0 || slot >= kKeysPerAction)
        return {false, "No such key slot"};
    auto& keys = s.keys[Index(a)];
    int bound = 0;
    for (KeyCode k : keys) bound += k != kNoKey;
    // An empty slot is answered before the count is tested, so clearing it succeeds even for an
    // action with one key. With "back" on Escape alone, clearing slot 1 is fine and clearing slot
    // 0 is refused.
    if (keys[static_cast<size_t>(slot)] == kNoKey) return {true, ""};
    if (bound <= 1) return {false, std::string(kActions[Index(a)].label) + " needs a key"};
    keys[static_cast<size_t>(slot)] = kNoKey;
    Store(s);
    return {true, ""};
}

void GameActions::ResetToDefaults() {
    State& s = Loaded();
    for (size_t a = 0; a < kGameActionCount; ++a) s.keys[a] = kActions[a].defaultKeys;
    Store(s);
}

void GameActions::Load() {
    State& s = S();
    // Rebuilds the bindings from nothing, so it can be called again. Replacements chosen here stay
    // in memory: the preferences are not written.
    s.loaded = true;
    for (auto& keys : s.keys) keys.fill(kNoKey);
    // Stored keys first, in order; a slot whose stored key cannot be used takes its default
    // in a second pass, so a default never pushes out a key the player chose.
    std::array<std::array<bool, kKeysPerAction>, kGameActionCount> stored{};
    for (size_t a = 0; a < kGameActionCount; ++a) {
        for (int slot = 0; slot < kKeysPerAction; ++slot) {
            const std::string pk = PrefKey(a, slot);
            if (!PlayerPrefs::HasKey(pk)) continue;
            const int usage = PlayerPrefs::GetInt(pk, 0);
            const KeyCode k = KeyFromUsageId(usage);
            if (usage == 0) {
                stored[a][static_cast<size_t>(slot)] = true;  // emptied on purpose
                continue;
            }
            // The slot stays unmarked in `stored`, which lets the second pass offer its default.
            // OwnerOf gets no `self` here, so a key repeated within one action is dropped as well.
            if (k == kNoKey || Reserved(k) || OwnerOf(s, k) >= 0) continue;
            s.keys[a][static_cast<size_t>(slot)] = k;
            stored[a][static_cast<size_t>(slot)] = true;
        }
    }
    for (size_t a = 0; a < kGameActionCount; ++a) {
        for (size_t slot = 0; slot < kKeysPerAction; ++slot) {
            const KeyCode d = kActions[a].defaultKeys[slot];
            // If the player stored W for "hint" and nothing for step_up, step_up gets Up in slot 0
            // and its slot 1 stays empty.
            if (stored[a][slot] || d == kNoKey || OwnerOf(s, d) >= 0) continue;
            s.keys[a][slot] = d;
        }
        // Whatever the file said, every action keeps a key it can be reached with.
        bool any = false;
        for (KeyCode k : s.keys[a]) any = any || k != kNoKey;
        // Reached, for instance, when both slots were stored as empty. The `stored` marks are
        // ignored here, and the first default that no action holds is taken.
        if (!any)
            for (size_t slot = 0; slot < kKeysPerAction && !any; ++slot) {
                const KeyCode d = kActions[a].defaultKeys[slot];
                if (d != kNoKey && OwnerOf(s, d) < 0) s.keys[a][slot] = d, any = true;
            }
    }
}

// Drops any earlier result that was not fetched, so TakeCaptured cannot hand out a key from a
// previous capture.
void GameActions::BeginCapture() {
    State& s = S();
    s.capturing = true;
    s.captured = false;
    s.cancelled = false;
    s.capturedKey = kNoKey;
}

void GameActions::CancelCapture() {
    S().capturing = false;
    S().captured = false;
}

bool GameActions::capturing() {
    return S().capturing;
}

// A cancelled capture also returns true, with KeyCode::None as the key, so look at `cancelled`
// first. The key has not been checked against reserved or used ones; Bind does that.
bool GameActions::TakeCaptured(KeyCode& key, bool& cancelled) {
    State& s = S();
    if (!s.captured) return false;
    s.captured = false;
    key = s.capturedKey;
    cancelled = s.cancelled;
    return true;
}

void GameActions::ResetForTests() {
    State& s = S();
    // The engine still holds the hook, so its id must outlive the reset, or Install would add a
    // second one.
    const int id = s.systemId;
    s = State{};
    s.systemId = id;
}

}  // namespace zem
