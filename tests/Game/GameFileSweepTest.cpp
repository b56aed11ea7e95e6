// Damaged copies of the game shell's own files: player profiles and input recordings load or
// fail with a common::failure naming the file (an empty one: the file layer's error) (a profile then keeps numbers the game can use),
// and the language file answers texts or nothing, never crashing or reading outside the file.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "BaseComponents/Exception.h"
#include "BaseComponents/StringTable.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "DamageSweep.h"
#include "Game/GameApplication/GameProfile.h"
#include "Game/GameApplication/GameReplayer.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string Fixture(const std::string& name) { return testsupport::ReadFileBytes(fs::path(VHT_TEST_DATA_DIR) / name); }

poly::PolyContext Folder(const fs::path& p) { return poly::PolyContext(new poly::PolyContext_Impl_CRT(p.wstring() + L"/")); }

void ExpectNamed(const common::exception& e, const std::string& name) {
    EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
}

// A program file system whose "Players/" is a folder of the test's own.
class GameFileSweep : public testing::Test {
protected:
    GameFileSweep() {
        poly::CreateVFS();
        poly::GetVFS().Mount(L"Players/", Folder(dir / "Players"));
    }

    // The profile "sweep" from the bytes; what loads has numbers the game can turn into pixels
    // and gamma ramps.
    GameProfile LoadProfile(const std::string& bytes) {
        dir.Write("Players/sweep/settings.gpr", bytes);
        GameProfile profile;
        try {
            profile.Load(L"sweep");
        } catch (const common::exception& e) {
            ExpectNamed(e, "settings.gpr");
            return profile;
        }
        EXPECT_TRUE(std::isfinite(profile.Gamma));
        EXPECT_TRUE(std::isfinite(profile.GameSpeed));
        for (const float size : {profile.Resolution.X, profile.Resolution.Y}) {
            EXPECT_TRUE(size >= 0.0f && size <= 65535.0f) << size;
        }
        for (const float volume : {profile.MusicVolume, profile.SoundVolume, profile.VoiceVolume}) {
            EXPECT_TRUE(volume >= 0.0f && volume <= 1.0f) << volume;
        }
        return profile;
    }

    testsupport::TempDir dir;
};

TEST_F(GameFileSweep, DamagedProfilesLoadUsableNumbersOrNameTheFile) {
    testsupport::RunSweep(testsupport::XmlSweep(Fixture("profiles/settings_v4.gpr")),
                          [&](const std::string& bytes) { LoadProfile(bytes); });
}

TEST_F(GameFileSweep, ProfileNumbersNoIntegerOrMixerTakesAreReplaced) {
    std::string bytes = Fixture("profiles/settings_v4.gpr");
    const auto set = [&](const std::string& element, const std::string& value) {
        const std::size_t start = bytes.find("<" + element + ">") + element.size() + 2;
        bytes.replace(start, bytes.find("</" + element + ">") - start, value);
    };
    set("X", "2147483647");
    set("MusicVolume", "5");
    set("SoundVolume", "-1");
    set("Gamma", "3e38");
    const GameProfile profile = LoadProfile(bytes);
    EXPECT_EQ(profile.Resolution, gui::Point(1024.0f, 768.0f));
    EXPECT_EQ(profile.MusicVolume, 1.0f);
    EXPECT_EQ(profile.SoundVolume, 0.0f);
    EXPECT_EQ(profile.Gamma, 3e38f);  // the gamma ramp clamps what it makes of it
    EXPECT_EQ(profile.Name, L"Golden");
}

TEST_F(GameFileSweep, DamagedRecordingsLoadAndPlayOrNameTheFile) {
    testsupport::RunSweep(testsupport::BinarySweep(Fixture("replays/actions.replay")), [&](const std::string& bytes) {
        dir.Write("sweep.replay", bytes);
        GameReplayer replayer;
        try {
            replayer.Load(Folder(dir.Path()), L"sweep.replay");
        } catch (const common::exception& e) {
            ExpectNamed(e, "sweep.replay");
            return;
        }
        input::GameAction action;
        float elapsed = 0.0f;
        while (replayer.NextAction(1e30f, action, elapsed)) {
        }
        math::BaseCamera camera;
        math::vec3 lookAt;
        for (const float time : {0.0f, 0.5f, 1e30f}) {
            replayer.PlayCamera(camera, lookAt, time);
        }
    });
}

TEST_F(GameFileSweep, DamagedLanguageFilesAnswerTextsOrNothing) {
    const std::string shipped = "[English]\r\n5=Close\r\n2000=New game\r\n2001=\xc3\x9c" "bersicht %s\r\n\r\n"
                                "[Deutsch]\r\n5=Schlie\xc3\x9f" "en\r\n";
    testsupport::RunSweep(testsupport::XmlSweep(shipped), [&](const std::string& bytes) {
        common::StringTable& strings = common::StringTable::Instance();
        strings.Open(dir.Write("Locale.lng", bytes).wstring());
        for (const wchar_t* language : {L"English", L"Deutsch"}) {
            strings.language = language;
            for (const int number : {5, 2000, 2001}) {
                EXPECT_LE(strings.GetString(number).size(), bytes.size());
            }
        }
    });
}

}  // namespace
