#include "Game/GameApplication/GameSettings.h"

#include <algorithm>

namespace {

std::uint32_t Channel(float value) {
    const float scaled = std::clamp(value * 255.0f, 0.0f, 255.0f);
    return static_cast<std::uint32_t>(static_cast<int>(scaled));
}

}  // namespace

std::uint32_t PackScreenLogColor(float r, float g, float b, float a) {
    return (Channel(a) << 24) | (Channel(r) << 16) | (Channel(g) << 8) | Channel(b);
}

void LoadScreenLogSettings(common::IniFile& ini, ScreenLogRenderer& renderer, bool& debugLog) {
    ini.section = L"ScreenLogs";
    const int defaultPosition[2] = {10, -20};
    int position[2];
    ini.GetArray(L"Position", position, 2, defaultPosition);
    float timeToLive;
    ini.GetValue(L"TimeToLive", timeToLive, 3.0f);
    renderer.SetScreenLogPlacement(position[0], position[1], timeToLive);

    struct Colour {
        const wchar_t* key;
        int index;
        float defaults[4];
    };
    static const Colour colours[] = {
        {L"Color", 0, {1, 1, 1, 1}},      {L"WarningColor", 4, {1, 1, 0, 1}},
        {L"ErrorColor", 5, {1, 0, 0, 1}}, {L"UserColor1", 1, {1, 1, 1, 1}},
        {L"UserColor2", 2, {1, 1, 1, 1}}, {L"UserColor3", 3, {1, 1, 1, 1}},
    };
    for (const Colour& colour : colours) {
        float c[4];
        ini.GetArray(colour.key, c, 4, colour.defaults);
        renderer.SetScreenLogColor(colour.index, PackScreenLogColor(c[0], c[1], c[2], c[3]));
    }
    bool enable;
    ini.GetValue(L"Enable", enable, true);
    renderer.EnableScreenLog(enable);
    ini.GetValue(L"DebugLog", debugLog, false);
}

void ScreenLogSettings::SetScreenLogPlacement(int newX, int newY, float newTimeToLive) {
    x = newX;
    y = newY;
    timeToLive = newTimeToLive;
}

void ScreenLogSettings::SetScreenLogColor(int index, std::uint32_t argb) {
    if (index >= 0 && index < static_cast<int>(colors.size())) {
        colors[static_cast<size_t>(index)] = argb;
    }
}

void ScreenLogSettings::EnableScreenLog(bool enable) { enabled = enable; }

VideoSettings ReadVideoSettings(common::IniFile& ini) {
    VideoSettings video;
    ini.section = L"Video";
    ini.GetValue(L"VSync", video.vsync, false);
    ini.GetValue(L"Fullscreen", video.fullscreen, false);
    ini.GetValue(L"MaxFPS", video.maxFps, 0);
    video.frameTime = video.maxFps > 0 ? static_cast<int>(1000.0 / video.maxFps) : 0;
    // The fullscreen mode takes its own reading of the same key.
    ini.GetValue(L"VSync", video.vsync, false);
    return video;
}

ReplaySettings ReadReplaySettings(common::IniFile& ini) {
    ReplaySettings replay;
    ini.section = L"Replay";
    ini.GetValue(L"Type", replay.mode, 0);
    ini.GetValue(L"Name", replay.name, L"replay.replay");
    if (replay.mode == 2 || replay.mode == 4) {
        ini.GetValue(L"ActionsName", replay.actionsName, L"actions.replay");
        replay.networkMode = replay.mode == 2 ? 1 : 0;
    } else {
        replay.networkMode = replay.mode;
    }
    ini.GetValue(L"Capture", replay.capture, 0);
    if (replay.capture == 1 && (replay.mode == 3 || replay.mode == 4)) {
        ini.GetValue(L"CaptureFrom", replay.captureFrom, -1.0f);
        ini.GetValue(L"CaptureTo", replay.captureTo, -1.0f);
        float fps;
        ini.GetValue(L"FPS", fps, 1.0f / replay.captureStep);
        // A rate of 0 or less would make the capture step infinite or negative.
        replay.captureStep = 1.0f / (fps > 0.0f ? fps : 25.0f);
        ini.GetValue(L"Folder", replay.captureFolder, L"Capture");
        replay.mode = replay.mode == 3 ? 5 : 6;
    } else if (replay.capture == 2) {
        replay.noRender = true;
    }
    ini.GetValue(L"Mouse", replay.mouse, false);
    return replay;
}

GameSettings GameSettings::Load(common::IniFile& ini) {
    GameSettings settings;
    ini.section = L"PlayerProfile";
    ini.GetValue(L"Name", settings.profileName, std::wstring());
    ini.section = L"Game";
    ini.GetValue(L"LogFile", settings.logFile, std::wstring());
    settings.video = ReadVideoSettings(ini);
    LoadScreenLogSettings(ini, settings.screenLog, settings.screenLog.debugLog);
    settings.replay = ReadReplaySettings(ini);
    ini.section = L"Game";
    ini.GetValue(L"UseJoystick", settings.useJoystick, false);
    ini.GetValue(L"NoSound", settings.noSound, false);
    ini.section = L"Network";
    ini.GetValue(L"HostAddr", settings.hostAddr, std::wstring());
    return settings;
}
