// Sound held while the window is in the background, as the setting says, without taking over
// a pause someone else asked for.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/io/Paths.h"
#include "engine/io/PlayerPrefs.h"
#include "platform/BackgroundSound.h"
#include "support/ScratchDir.h"

using namespace zem;

namespace {
struct BackgroundSoundTest : ::testing::Test {
    void SetUp() override {
        Paths::SetDataDir(dir.str());
        PlayerPrefs::Reload();
        BackgroundSound::ResetForTests();
        AudioListener::pause = false;
    }
    void TearDown() override {
        BackgroundSound::ResetForTests();
        AudioListener::pause = false;
        Paths::SetDataDir("");
        PlayerPrefs::Reload();
    }
    test::ScratchDir dir{"background-sound"};
};
}  // namespace

TEST_F(BackgroundSoundTest, SoundHoldsWhileTheWindowIsBehindOthers) {
    EXPECT_TRUE(BackgroundSound::pauseInBackground());  // the default
    BackgroundSound::OnWindowFocus(false);
    EXPECT_TRUE(AudioListener::pause);
    EXPECT_TRUE(BackgroundSound::holding());
    BackgroundSound::OnWindowFocus(true);
    EXPECT_FALSE(AudioListener::pause);

    // Switched off: the sound plays on; switched on while behind: it holds at once.
    BackgroundSound::SetPauseInBackground(false);
    BackgroundSound::OnWindowFocus(false);
    EXPECT_FALSE(AudioListener::pause);
    BackgroundSound::SetPauseInBackground(true);
    EXPECT_TRUE(AudioListener::pause);
    BackgroundSound::OnWindowFocus(true);
    EXPECT_FALSE(AudioListener::pause);

    // The choice is kept in the preferences.
    BackgroundSound::SetPauseInBackground(false);
    PlayerPrefs::Reload();
    EXPECT_FALSE(BackgroundSound::pauseInBackground());
}

TEST_F(BackgroundSoundTest, APauseAskedForElsewhereOutlastsTheHold) {
    AudioListener::pause = true;
    BackgroundSound::OnWindowFocus(false);
    BackgroundSound::OnWindowFocus(true);
    EXPECT_TRUE(AudioListener::pause);
}
