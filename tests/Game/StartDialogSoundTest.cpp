// The root screen's music on OpenAL Soft's loopback device: shown, it plays the menu music and
// holds the game's sounds; hidden without a mission, it lets them go on.

#include <gtest/gtest.h>

#include <filesystem>

#include "Engine/sound/AudioDevice.h"
#include "Engine/sound/SoundManager.h"
#include "Engine/sound/SoundTestSupport.h"
#include "Game/Interface/StartDialog.h"
#include "ProfileDialogsTestSupport.h"

namespace {

class StartDialogSoundTest : public dialogtest::ProfileDialogTest {
protected:
    void SetUp() override {
        if (!testsupport::LimitOpenALSources(0, dir.Path())) {
            GTEST_SKIP() << "OpenAL runs with another source limit in this process";
        }
        const std::filesystem::path media = std::filesystem::path(VHT_SOURCE_DIR) / "Media";
        poly::GetVFS().Mount(L"Media/", Folder(media));
        poly::GetVFS().Mount(L"Sounds/", Folder(media / "Sounds"));
        sound::AudioDevice& device = sound::AudioDevice::Instance();
        device.SetAlcApi(&alc);
        device.Open(nullptr, 2, 44100, 16);
        ASSERT_TRUE(device.IsOpen());
        sound::SoundManager::Instance().Init(false);
    }
    void TearDown() override {
        sound::SoundManager::Instance().Shutdown(true);
        sound::AudioDevice::Instance().Close();
        sound::AudioDevice::Instance().SetAlcApi(nullptr);
    }

    // A few of the worker's updates, which start what was asked for.
    static void Update() {
        for (int i = 0; i < 20; ++i) {
            sound::SoundManager::Instance().Update();
        }
    }

    testsupport::LoopbackAlc alc;
};

TEST_F(StartDialogSoundTest, ShownItPlaysTheMenuMusicAndHoldsTheGamesSounds) {
    sound::SoundManager& sounds = sound::SoundManager::Instance();
    const int before = sounds.GetPauseCount();
    StartDialog root;
    root.Open();
    ASSERT_TRUE(root.IsVisible());
    EXPECT_EQ(sounds.GetPauseCount(), before + 1);
    ASSERT_NE(sounds.GetMusic(0), nullptr);
    Update();
    EXPECT_EQ(sounds.GetMusic(0)->GetState(), AL_PLAYING);
    EXPECT_GT(sounds.GetMusic(0)->GetVolume(), 0.0f);
    root.Show(false);
    EXPECT_EQ(sounds.GetPauseCount(), before);
    root.Show(true);
    EXPECT_EQ(sounds.GetPauseCount(), before + 1);
}

}  // namespace
