/*
 * Checks how the text of VHT.ini becomes a GameSettings, including the values used for missing or
 * refused keys. LoadFrom writes the text to a temporary file, opens it as an IniFile and returns
 * what GameSettings::Load makes of it. PackScreenLogColor and LoadScreenLogSettings are also
 * called directly, the latter with a renderer that records the order of its calls. Where a refused
 * value matters, a LogCapture is opened before loading, so that the test sees both the default
 * taken and the message reported.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "Game/GameApplication/GameSettings.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using testsupport::TempDir;

// The folder is local to the call, so the settings are returned after the file's owner has gone.
// The file name matters too: the reports compared further down begin with "VHT.ini".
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
    // A limit of 0 gives a frame time of 0 and not the quotient 1000 / 0.
    EXPECT_EQ(s.video.frameTime, 0);
    EXPECT_EQ(s.screenLog.x, 10);
    EXPECT_EQ(s.screenLog.y, -20);
    EXPECT_EQ(s.screenLog.timeToLive, 3.0f);
    // Slot 0 comes from Color, slot 2 from UserColor2, slot 4 from WarningColor and slot 5 from
    // ErrorColor. Alpha is the top byte, so the last two defaults are opaque yellow and opaque
    // red.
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
    // Blue 1 gives FF in the lowest byte, and alpha 0.5 gives 127.5, cut to 127 or 7F, in the
    // highest. The values are separated by spaces here and by commas in other tests; both forms
    // are accepted.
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
    // Green 0.5 * 255 is 127.5 and is cut down to 7F; rounding up would give 80.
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
    // The colour value is dropped on purpose: the test using this compares only which slots are
    // set and when.
    void SetScreenLogColor(int index, std::uint32_t) override {
        calls.push_back(L"color " + std::to_wstring(index));
    }
    void EnableScreenLog(bool enable) override {
        calls.push_back(enable ? L"on" : L"off");
    }
};

TEST(GameSettings, ScreenLogColoursAreHandedOverAsTheyAreRead) {
    TempDir dir;
    common::IniFile ini(dir.Write("VHT.ini", "[ScreenLogs]\nUserColor1=1,1,1\nEnable=0\n").wstring());
    RecordingRenderer renderer;
    // Starts as true so that the false expected at the end proves the function wrote to it, the
    // key being absent from the file.
    bool debugLog = true;
    LoadScreenLogSettings(ini, renderer, debugLog);
    // The colour with too few values takes its default and the reading goes on.
    EXPECT_EQ(renderer.calls,
              (std::vector<std::wstring>{L"place 10 -20 3", L"color 0", L"color 4", L"color 5",
                                         L"color 1", L"color 2", L"color 3", L"off"}));
    EXPECT_FALSE(debugLog);
}

TEST(GameSettings, CaptureKeysAreReadOnlyWhenCapturing) {
    // Unreadable capture keys prove that they are left alone: they would be reported.
    TempDir logDir;
    const std::string captureKeys = "CaptureFrom=x\nCaptureTo=x\nFPS=x\nFolder=Frames\n";
    {
        testsupport::LogCapture log(logDir / "idle.log");
        // Type 1 ignores Capture=1: the mode stays 1 and the step keeps its default of 0.04.
        const ReplaySettings idle = LoadFrom("[Replay]\nType=1\nCapture=1\n" + captureKeys).replay;
        EXPECT_EQ(idle.mode, 1);
        EXPECT_EQ(idle.networkMode, 1);
        EXPECT_EQ(idle.captureStep, 0.04f);
        EXPECT_EQ(idle.captureFolder, L"");
        EXPECT_EQ(idle.actionsName, L"");  // read only for Type 2 and 4
        EXPECT_EQ(log.Contents(), "");
    }
    {
        testsupport::LogCapture log(logDir / "capture.log");
        // Type 3 does capture, so the same text now yields one report for each of the three bad
        // numbers, while the folder name is accepted.
        const ReplaySettings read = LoadFrom("[Replay]\nType=3\nCapture=1\n" + captureKeys).replay;
        EXPECT_EQ(read.captureFolder, L"Frames");
        EXPECT_EQ(log.Contents(),
                  " VHT.ini: [Replay] CaptureFrom: \"x\" is not a valid number; using -1\n"
                  " VHT.ini: [Replay] CaptureTo: \"x\" is not a valid number; using -1\n"
                  " VHT.ini: [Replay] FPS: \"x\" is not a valid number; using 25\n");
    }

    const ReplaySettings timed = LoadFrom("[Replay]\nType=3\nCapture=1\nCaptureFrom=5\n").replay;
    // Capturing raises the mode by two, from Type 3 to 5 here and from Type 4 to 6 below. The
    // network mode does not follow it: Type 3 gives 3 and Type 4 gives 0.
    EXPECT_EQ(timed.mode, 5);
    EXPECT_EQ(timed.networkMode, 3);
    EXPECT_EQ(timed.captureFrom, 5.0f);
    EXPECT_EQ(timed.captureTo, -1.0f);
    // With no FPS key the rate is 25, so the step is 1 / 25 = 0.04 seconds.
    EXPECT_EQ(timed.captureStep, 1.0f / 25.0f);
    EXPECT_EQ(timed.captureFolder, L"Capture");

    const ReplaySettings playback =
        LoadFrom("[Replay]\nType=4\nCapture=1\nFPS=50\nFolder=Frames\n").replay;
    EXPECT_EQ(playback.mode, 6);
    EXPECT_EQ(playback.networkMode, 0);
    // The file has no ActionsName, and Type 4 is one of the types that read it, so the default
    // name appears here where Type 1 left it empty.
    EXPECT_EQ(playback.actionsName, L"actions.replay");
    EXPECT_EQ(playback.captureStep, 1.0f / 50.0f);
    EXPECT_EQ(playback.captureFolder, L"Frames");

    // Capture is more than a switch: the value 2 also turns rendering off.
    EXPECT_TRUE(LoadFrom("[Replay]\nType=4\nCapture=2\n").replay.noRender);

    // Both rates are valid numbers but useless as divisors: 0 has no finite step and -10 would
    // give -0.1, a step backwards. They fall back to 25.
    for (const char* rate : {"FPS=0\n", "FPS=-10\n"}) {
        EXPECT_EQ(LoadFrom(std::string("[Replay]\nType=3\nCapture=1\n") + rate).replay.captureStep,
                  1.0f / 25.0f)
            << rate;
    }
}

// A mistake in VHT.ini must not end the game: the key takes its default, and the user reads
// once which key and value were refused.
TEST(GameSettings, ValuesThatDoNotConvertAreReportedOnceAndTakeTheirDefaults) {
    // One faulty file: its text, the report expected without the common " VHT.ini: " start, and a
    // check that the affected setting kept its default.
    struct Case {
        std::string ini;
        std::string report;
        std::function<bool(const GameSettings&)> tookDefault;
    };
    // Both texts begin with the quote that closes the refused value. The default for a bool is
    // added by each case, since Enable falls back to 1 and the others to 0.
    const std::string notBool = "\" is not a valid bool (0 or 1); using ";
    const std::string notInteger = "\" is not a valid integer; using 0";
    // A value is refused whole and never partly used: 60.5 is not cut to 60, and three colour
    // channels are not completed with a fourth. Numbers too large for their type are refused as
    // well, such as 99999999999 for an int or 1e39 for a float. A key present with no value is
    // reported, and the last case shows that a long value is cut to 120 characters with its full
    // length added.
    const std::vector<Case> cases = {
        {"[Video]\nFullscreen=yes\n", "[Video] Fullscreen: \"yes" + notBool + "0",
         [](const GameSettings& s) { return !s.video.fullscreen; }},
        // Read for both display modes, told once.
        {"[Video]\nVSync=true\n", "[Video] VSync: \"true" + notBool + "0",
         [](const GameSettings& s) { return !s.video.vsync; }},
        {"[Video]\nMaxFPS=abc\n", "[Video] MaxFPS: \"abc" + notInteger,
         [](const GameSettings& s) { return s.video.maxFps == 0 && s.video.frameTime == 0; }},
        {"[Video]\nMaxFPS=60.5\n", "[Video] MaxFPS: \"60.5" + notInteger,
         [](const GameSettings& s) { return s.video.frameTime == 0; }},
        {"[Video]\nMaxFPS=99999999999\n", "[Video] MaxFPS: \"99999999999" + notInteger,
         [](const GameSettings& s) { return s.video.frameTime == 0; }},
        {"[Video]\nMaxFPS=\n", "[Video] MaxFPS: \"" + notInteger,
         [](const GameSettings& s) { return s.video.frameTime == 0; }},
        {"[ScreenLogs]\nTimeToLive=abc\n",
         "[ScreenLogs] TimeToLive: \"abc\" is not a valid number; using 3",
         [](const GameSettings& s) { return s.screenLog.timeToLive == 3.0f; }},
        {"[ScreenLogs]\nTimeToLive=1e39\n",
         "[ScreenLogs] TimeToLive: \"1e39\" is not a valid number; using 3",
         [](const GameSettings& s) { return s.screenLog.timeToLive == 3.0f; }},
        {"[ScreenLogs]\nColor=red\n",
         "[ScreenLogs] Color: \"red\" is not a valid list of 4 numbers; using 1, 1, 1, 1",
         [](const GameSettings& s) { return s.screenLog.colors[0] == 0xFFFFFFFFu; }},
        {"[ScreenLogs]\nWarningColor=nan,inf,1,1\n",
         "[ScreenLogs] WarningColor: \"nan,inf,1,1\" is not a valid list of 4 numbers; "
         "using 1, 1, 0, 1",
         [](const GameSettings& s) { return s.screenLog.colors[4] == 0xFFFFFF00u; }},
        {"[ScreenLogs]\nErrorColor=1 0 0\n",
         "[ScreenLogs] ErrorColor: \"1 0 0\" is not a valid list of 4 numbers; using 1, 0, 0, 1",
         [](const GameSettings& s) { return s.screenLog.colors[5] == 0xFFFF0000u; }},
        {"[ScreenLogs]\nPosition=1,2,3\n",
         "[ScreenLogs] Position: \"1,2,3\" is not a valid list of 2 integers; using 10, -20",
         [](const GameSettings& s) { return s.screenLog.x == 10 && s.screenLog.y == -20; }},
        {"[ScreenLogs]\nEnable=on\n", "[ScreenLogs] Enable: \"on" + notBool + "1",
         [](const GameSettings& s) { return s.screenLog.enabled; }},
        {"[Replay]\nType=two\n", "[Replay] Type: \"two" + notInteger,
         [](const GameSettings& s) { return s.replay.mode == 0 && s.replay.networkMode == 0; }},
        {"[Replay]\nType=3\nCapture=1\nFPS=-\n",
         "[Replay] FPS: \"-\" is not a valid number; using 25",
         [](const GameSettings& s) { return s.replay.captureStep == 1.0f / 25.0f; }},
        {"[Game]\nNoSound=yes\n", "[Game] NoSound: \"yes" + notBool + "0",
         [](const GameSettings& s) { return !s.noSound; }},
        {"[Game]\nUseJoystick=2\n", "[Game] UseJoystick: \"2" + notBool + "0",
         [](const GameSettings& s) { return !s.useJoystick; }},
        {"[Video]\nMaxFPS=" + std::string(300, '9') + "\n",
         "[Video] MaxFPS: \"" + std::string(120, '9') + "... (300 characters)" + notInteger,
         [](const GameSettings& s) { return s.video.frameTime == 0; }},
    };
    TempDir logDir;
    for (const Case& c : cases) {
        // The trace is cut to 60 characters so that the case with 300 digits does not flood a
        // failure message.
        SCOPED_TRACE(c.ini.substr(0, 60));
        // Opened anew for each case and before loading, so that the comparison below sees the
        // messages of this case alone.
        testsupport::LogCapture log(logDir / "game.log");
        const GameSettings settings = LoadFrom(c.ini);
        // The whole log is compared, so a second report of the same key fails the test, and so
        // would any message about the many keys that are simply absent.
        EXPECT_EQ(log.Contents(), " VHT.ini: " + c.report + "\n");
        EXPECT_TRUE(c.tookDefault(settings));
    }
}

}  // namespace
