// The process-wide game mode: the normal game or a challenge run. Held in memory only.
#pragma once

#include <cstdint>

namespace zem {

class GameModeManager {
  public:
    enum class GameMode : int32_t { DEFAULT = 0, PERMADEATH = 1 };

    // Created on first use, in DEFAULT.
    static GameModeManager* Get();
    GameMode CurrentMode() const { return m_currentMode; }
    void SetCurrentMode(GameMode mode) { m_currentMode = mode; }

    GameMode m_currentMode = GameMode::DEFAULT;

    // Tests start each case as a new process would.
    static void ResetForTests();

  private:
    static GameModeManager* instance;
};

}  // namespace zem
