// The game window's sounds on OpenAL Soft's loopback device: shown, it lets the game's sounds go
// on and the battlefield's music take over from the menu's; pausing holds the sounds and fades the
// music, resuming brings both back.

#include <gtest/gtest.h>

#include <filesystem>

#include "Engine/EngineTestSupport.h"
#include "Engine/sound/AudioDevice.h"
#include "Engine/sound/SoundManager.h"
#include "Engine/sound/SoundTestSupport.h"
#include "Game/Interface/GameWindow.h"
#include "GameCommon/Mission.h"
#include "GameComponents/managers/TimeManager.h"
#include "support/TempDir.h"

namespace {

class GameWindowSound : public testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::LimitOpenALSources(0, dir.Path())) {
            GTEST_SKIP() << "OpenAL runs with another source limit in this process";
        }
        poly::CreateVFS();
        poly::GetVFS().Mount(L"Sounds/", enginetest::Folder(std::filesystem::path(VHT_SOURCE_DIR) / "Media/Sounds"));
        sound::AudioDevice& device = sound::AudioDevice::Instance();
        device.SetAlcApi(&alc);
        device.Open(nullptr, 2, 44100, 16);
        ASSERT_TRUE(device.IsOpen());
        sounds.Init(false);
        while (sounds.GetPauseCount() > 0) {
            sounds.ResumeAll();
        }
        // A mission's game clock runs.
        managers::TimeManager::Instance().GetTimer().Start();
    }
    void TearDown() override {
        if (Mission::Instance().IsPaused()) {
            Mission::Instance().Resume();
        }
        managers::TimeManager::Instance().GetTimer().Stop();
        sounds.Shutdown(true);
        sound::AudioDevice::Instance().Close();
        sound::AudioDevice::Instance().SetAlcApi(nullptr);
    }

    // A few of the worker's updates, which start what was asked for.
    void Update() {
        for (int i = 0; i < 20; ++i) {
            sounds.Update();
        }
    }

    testsupport::TempDir dir;
    testsupport::LoopbackAlc alc;
    sound::SoundManager& sounds = sound::SoundManager::Instance();
};

TEST_F(GameWindowSound, ShownItPlaysTheBattleMusicAndPauseHoldsTheSounds) {
    // The root screen held the game's sounds while it was shown.
    sounds.PauseAll();
    GameWindow window;
    window.Create(gui::WindowCreateParams{gui::WindowOverlapped, gui::Rect(0, 0, 64, 48), nullptr, GameWindow::ControlId});
    window.Show(true);
    EXPECT_EQ(sounds.GetPauseCount(), 0);
    ASSERT_NE(sounds.GetMusic(GameWindow::MissionMusicChannel), nullptr);
    Update();
    EXPECT_EQ(sounds.GetMusic(GameWindow::MissionMusicChannel)->GetState(), AL_PLAYING);

    window.TogglePause();
    EXPECT_TRUE(window.IsPaused());
    EXPECT_TRUE(Mission::Instance().IsPaused());
    EXPECT_EQ(sounds.GetPauseCount(), 1);
    window.TogglePause();
    EXPECT_FALSE(window.IsPaused());
    EXPECT_FALSE(Mission::Instance().IsPaused());
    EXPECT_EQ(sounds.GetPauseCount(), 0);
    Update();
    EXPECT_EQ(sounds.GetMusic(GameWindow::MissionMusicChannel)->GetState(), AL_PLAYING);
}

}  // namespace
