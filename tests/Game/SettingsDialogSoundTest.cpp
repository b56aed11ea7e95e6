// The settings dialog's interface sounds on OpenAL Soft's loopback device: each kind of change
// plays its own scheme.

#include <gtest/gtest.h>

#include <string>

#include "Engine/sound/AudioDevice.h"
#include "Engine/sound/SoundManager.h"
#include "Engine/sound/SoundTestSupport.h"
#include "GUI/CheckControl.h"
#include "GUI/ComboBox.h"
#include "Game/Interface/SettingsDialog.h"
#include "ProfileDialogsTestSupport.h"

namespace {

using soundtest::Heard;

// Three wave files of different loudness stand for three sound schemes, so the level of the
// rendered output tells which scheme was played. SetUp writes the files, mounts them and opens the
// audio device on the loopback interface before the sound manager starts. The test drives the
// dialog through queued steps and notes what is heard before the first change and after each one.
// TearDown takes things down in the opposite order to SetUp.
class SettingsDialogSoundTest : public dialogtest::ProfileDialogTest {
protected:
    void SetUp() override {
        // A skip here keeps the test body from running, but TearDown still runs.
        if (!testsupport::LimitOpenALSources(0, dir.Path())) {
            GTEST_SKIP() << "OpenAL runs with another source limit in this process";
        }
        // Each scheme at its own level.
        dir.Write("Media/Sounds/low.wav", soundtest::LevelWave(40000, soundtest::kLow));
        dir.Write("Media/Sounds/middle.wav", soundtest::LevelWave(40000, soundtest::kMiddle));
        dir.Write("Media/Sounds/high.wav", soundtest::LevelWave(40000, soundtest::kHigh));
        dir.Write("Media/Sounds/schemes.ini",
                  "[settings_gamma]\nSounds=low.wav\n[settings_shortcuts]\nSounds=middle.wav\n"
                  "[settings_resolution]\nSounds=high.wav\n");
        dir.Write("Media/Sounds/effects.ini", "");
        poly::GetVFS().Mount(L"Media/", Folder(dir / "Media"));
        poly::GetVFS().Mount(L"Sounds/", Folder(dir / "Media" / "Sounds"));
        sound::AudioDevice& device = sound::AudioDevice::Instance();
        // The loopback interface has to be in place before Open, which is to use it instead of a
        // real output.
        device.SetAlcApi(&alc);
        device.Open(nullptr, 2, 44100, 16);
        ASSERT_TRUE(device.IsOpen());
        sound::SoundManager::Instance().Init(false);
    }
    void TearDown() override {
        sound::SoundManager::Instance().Shutdown(true);
        sound::AudioDevice::Instance().Close();
        // The device is a singleton that outlives the fixture, while `alc` is a member of it, so
        // the pointer is taken back here.
        sound::AudioDevice::Instance().SetAlcApi(nullptr);
    }

    // What the interface plays now.
    static Heard Playing() { return soundtest::Classify(testsupport::LeftLevel(testsupport::RenderFrames(2000))); }

    testsupport::LoopbackAlc alc;
};

TEST_F(SettingsDialogSoundTest, SlidersTheKeySchemeAndTheResolutionEachSoundTheirScheme) {
    Profile().SetDefaults(L"");
    SettingsDialog dialog(0);
    std::vector<Heard> heard;
    Steps({[&] {
               // Taken before any input: opening the dialog and filling its controls must make no
               // sound.
               heard.push_back(Playing());
               // Any slider's press.
               SlideTo(*dynamic_cast<gui::Slider*>(dialog.FindChild(SettingsDialog::kVoiceSlider)), 20.0f);
               heard.push_back(Playing());
               Click(*dialog.FindChild(SettingsDialog::kKeySchemeBox));
               heard.push_back(Playing());
               auto& box = *dynamic_cast<gui::ComboBox*>(dialog.FindChild(SettingsDialog::kResolutionBox));
               Click(box.GetDropButton());
               const gui::Rect& list = box.GetList().GetScreenRect();
               const float h = box.GetList().GetItems()[0].Height;
               // The press lands in the middle of the first row of the opened list, 20 units in
               // from its left edge.
               Press(list.Left + 20, list.Top + h / 2);
               Release(list.Left + 20, list.Top + h / 2);
               heard.push_back(Playing());
           },
           [&] { Key(1); }});
    // DoModal runs until the dialog closes, so the steps are queued beforehand; the last one ends
    // it with a key.
    dialog.DoModal();
    EXPECT_EQ(heard, (std::vector<Heard>{Heard::Silence, Heard::Low, Heard::Middle, Heard::High}));
}

}  // namespace
