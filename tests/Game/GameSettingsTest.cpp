#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "Game/GameApplication/GameSettings.h"
#include "support/TempDir.h"

namespace {

using testsupport::TempDir;

GameSettings LoadFrom(const std::string& text) {
    TempDir dir;
    common::IniFile ini(dir.Write("VHT.ini", text).wstring());
    return GameSettings::Load(ini);
}

TEST(GameSettings, EmptyFileGivesEveryDefault) {
    const GameSettings s = LoadFrom("");
    EXPECT_EQ(s.profileName, L"");
    EXPECT_EQ(s.logFile, L"");
    EXPECT_FALSE(s.video.vsync);
    EXPECT_FALSE(s.video.fullscreen);
    EXPECT_EQ(s.video.maxFps, 0);
    EXPECT_EQ(s.video.frameTime, 0);
    EXPECT_EQ(s.screenLog.x, 10);
    EXPECT_EQ(s.screenLog.y, -20);
    EXPECT_EQ(s.screenLog.timeToLive, 3.0f);
    EXPECT_EQ(s.screenLog.colors, (std::array<std::uint32_t, 6>{0xFFFFFFFF, 0xFFFFFFFF,
                                                                 0xFFFFFFFF, 0xFFFFFFFF,
                                                                 0xFFFFFF00, 0xFFFF0000}));
    EXPECT_TRUE(s.screenLog.enabled);
    EXPECT_FALSE(s.screenLog.debugLog);
    EXPECT_EQ(s.replay.mode, 0);
    EXPECT_EQ(s.replay.name, L"replay.replay");
    EXPECT_EQ(s.replay.actionsName, L"");
    EXPECT_EQ(s.replay.networkMode, 0);
    EXPECT_EQ(s.replay.capture, 0);
    EXPECT_EQ(s.replay.captureFrom, -1.0f);
    EXPECT_EQ(s.replay.captureTo, -1.0f);
    EXPECT_EQ(s.replay.captureStep, 0.04f);
    EXPECT_EQ(s.replay.captureFolder, L"");
    EXPECT_FALSE(s.replay.noRender);
    EXPECT_FALSE(s.replay.mouse);
    EXPECT_FALSE(s.useJoystick);
    EXPECT_FALSE(s.noSound);
    EXPECT_EQ(s.hostAddr, L"");
}

TEST(GameSettings, ReadsEverySection) {
    const GameSettings s = LoadFrom(
        "[PlayerProfile]\nName=Anna\n[Game]\nLogFile=game.log\nUseJoystick=1\nNoSound=1\n"
        "[Video]\nVSync=1\nFullscreen=1\nMaxFPS=30\n"
        "[ScreenLogs]\nPosition=5;-40\nTimeToLive=1.5\nUserColor2=0 0 1 0.5\nEnable=0\n"
        "DebugLog=1\n"
        "[Replay]\nType=2\nName=net.replay\nActionsName=mine.replay\nMouse=1\n"
        "[Network]\nHostAddr=192.168.0.7\n");
    EXPECT_EQ(s.profileName, L"Anna");
    EXPECT_EQ(s.logFile, L"game.log");
    EXPECT_TRUE(s.video.vsync && s.video.fullscreen);
    EXPECT_EQ(s.video.frameTime, 33);  // 1000 / 30 truncated
    EXPECT_EQ(s.screenLog.x, 5);
    EXPECT_EQ(s.screenLog.y, -40);
    EXPECT_EQ(s.screenLog.timeToLive, 1.5f);
    EXPECT_EQ(s.screenLog.colors[2], 0x7F0000FFu);
    EXPECT_FALSE(s.screenLog.enabled);
    EXPECT_TRUE(s.screenLog.debugLog);
    EXPECT_EQ(s.replay.mode, 2);
    EXPECT_EQ(s.replay.networkMode, 1);  // Type 2 records the network replay
    EXPECT_EQ(s.replay.name, L"net.replay");
    EXPECT_EQ(s.replay.actionsName, L"mine.replay");
    EXPECT_TRUE(s.replay.mouse);
    EXPECT_TRUE(s.useJoystick && s.noSound);
    EXPECT_EQ(s.hostAddr, L"192.168.0.7");
}

TEST(GameSettings, ColoursPackAsArgb) {
    EXPECT_EQ(PackScreenLogColor(1.0f, 0.5f, 0.0f, 1.0f), 0xFFFF7F00u);
    EXPECT_EQ(LoadFrom("[ScreenLogs]\nColor=1, 0.5, 0, 1\n").screenLog.colors[0], 0xFFFF7F00u);
    // Out-of-range channels stay within their own byte.
    EXPECT_EQ(PackScreenLogColor(2.0f, -1.0f, 0.0f, 1.0f), 0xFFFF0000u);
}

// Hands each call over as it happens, so that the order of the reads shows.
struct RecordingRenderer : ScreenLogRenderer {
    std::vector<std::wstring> calls;
    void SetScreenLogPlacement(int x, int y, float ttl) override {
        calls.push_back(L"place " + std::to_wstring(x) + L" " + std::to_wstring(y) + L" " +
                        common::ValueToText(ttl));
    }
    void SetScreenLogColor(int index, std::uint32_t) override {
        calls.push_back(L"color " + std::to_wstring(index));
    }
    void EnableScreenLog(bool enable) override {
        calls.push_back(enable ? L"on" : L"off");
    }
};

TEST(GameSettings, ScreenLogColoursAreHandedOverAsTheyAreRead) {
    TempDir dir;
    common::IniFile ini(
        dir.Write("VHT.ini", "[ScreenLogs]\nUserColor1=1,1,1\nDebugLog=yes\n").wstring());
    RecordingRenderer renderer;
    bool debugLog = false;
    EXPECT_THROW(LoadScreenLogSettings(ini, renderer, debugLog),
                 common::IniFile::getarray_exception);
    EXPECT_EQ(renderer.calls,
              (std::vector<std::wstring>{L"place 10 -20 3", L"color 0", L"color 4", L"color 5"}));

    common::IniFile fixed(dir.Write("b.ini", "[ScreenLogs]\nDebugLog=yes\n").wstring());
    renderer.calls.clear();
    EXPECT_THROW(LoadScreenLogSettings(fixed, renderer, debugLog), common::bad_cast);
    EXPECT_EQ(renderer.calls.back(), L"on");
}

TEST(GameSettings, CaptureKeysAreReadOnlyWhenCapturing) {
    // Unreadable capture keys prove that they are left alone.
    const std::string captureKeys = "CaptureFrom=x\nCaptureTo=x\nFPS=x\nFolder=Frames\n";
    const ReplaySettings idle = LoadFrom("[Replay]\nType=1\nCapture=1\n" + captureKeys).replay;
    EXPECT_EQ(idle.mode, 1);
    EXPECT_EQ(idle.networkMode, 1);
    EXPECT_EQ(idle.captureStep, 0.04f);
    EXPECT_EQ(idle.captureFolder, L"");
    EXPECT_EQ(idle.actionsName, L"");  // read only for Type 2 and 4

    EXPECT_THROW(LoadFrom("[Replay]\nType=3\nCapture=1\n" + captureKeys), common::bad_cast);

    const ReplaySettings timed = LoadFrom("[Replay]\nType=3\nCapture=1\nCaptureFrom=5\n").replay;
    EXPECT_EQ(timed.mode, 5);
    EXPECT_EQ(timed.networkMode, 3);
    EXPECT_EQ(timed.captureFrom, 5.0f);
    EXPECT_EQ(timed.captureTo, -1.0f);
    EXPECT_EQ(timed.captureStep, 1.0f / 25.0f);
    EXPECT_EQ(timed.captureFolder, L"Capture");

    const ReplaySettings playback =
        LoadFrom("[Replay]\nType=4\nCapture=1\nFPS=50\nFolder=Frames\n").replay;
    EXPECT_EQ(playback.mode, 6);
    EXPECT_EQ(playback.networkMode, 0);
    EXPECT_EQ(playback.actionsName, L"actions.replay");
    EXPECT_EQ(playback.captureStep, 1.0f / 50.0f);
    EXPECT_EQ(playback.captureFolder, L"Frames");

    EXPECT_TRUE(LoadFrom("[Replay]\nType=4\nCapture=2\n").replay.noRender);

    for (const char* rate : {"FPS=0\n", "FPS=-10\n"}) {
        EXPECT_EQ(LoadFrom(std::string("[Replay]\nType=3\nCapture=1\n") + rate).replay.captureStep,
                  1.0f / 25.0f)
            << rate;
    }
}

TEST(GameSettings, BadValuesEndTheReading) {
    EXPECT_THROW(LoadFrom("[Video]\nFullscreen=true\n"), common::bad_cast);
    EXPECT_THROW(LoadFrom("[Video]\nMaxFPS=60fps\n"), common::bad_cast);
    EXPECT_THROW(LoadFrom("[ScreenLogs]\nPosition=1,2,3\n"), common::IniFile::getarray_exception);
}

}  // namespace
