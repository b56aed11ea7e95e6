/*
 * Reads the program's settings from an ini file into plain structs; a number or flag that can't be
 * converted is reported and replaced by its default. ReadSetting and ReadSettingList do that work,
 * while strings are taken from the ini object directly. GameSettings::Load runs the group readers
 * in turn. They all share ini.section, which each reader changes and does not restore, so the
 * section must be set again before reading further keys.
 */
#include "Game/GameApplication/GameSettings.h"

#include <algorithm>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/FileName.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/StringUtils.h"

namespace {

// Clamping before the cast keeps the result within 8 bits, so packed channels can't spill into
// each other. The fraction is cut off: 0.5 gives 127.5 and so 127, and 2.0 gives 255.
std::uint32_t Channel(float value) {
    const float scaled = std::clamp(value * 255.0f, 0.0f, 255.0f);
    return static_cast<std::uint32_t>(static_cast<int>(scaled));
}

// The argument is never used; its type alone picks the overload, which lets the templates below
// call TypeName(T{}).
const wchar_t* TypeName(int) { return L"integer"; }
const wchar_t* TypeName(float) { return L"number"; }
const wchar_t* TypeName(bool) { return L"bool (0 or 1)"; }

const wchar_t* TypeNames(int) { return L"integers"; }
const wchar_t* TypeNames(float) { return L"numbers"; }

void ReportBadValue(const common::IniFile& ini, const std::wstring& key, const std::wstring& type,
                    const std::wstring& defaultText) {
    // Fetches the raw text again, since the failed conversion left nothing to show. ini.section
    // must still be the one the key was read from.
    std::wstring value;
    ini.GetString(value, key, std::wstring());
    debug::ReportProblem(
        (common::format(L"%s: [%s] %s: \"%s\" is not a valid %s; using %s") %
         common::GetFileName(ini.FileName()) % ini.section % key %
         common::AbbreviateForMessage(value) % type % defaultText)
            .str());
}

}  // namespace

// T is deduced from `out` alone, and the default converts to it. Only a failed conversion is
// handled here; other exceptions reach the caller.
template <class T>
void ReadSetting(const common::IniFile& ini, const std::wstring& key, T& out,
                 const std::type_identity_t<T>& defaultValue) {
    try {
        ini.GetValue(key, out, defaultValue);
    } catch (const common::bad_cast&) {
        ReportBadValue(ini, key, TypeName(T{}), common::ValueToText(defaultValue));
        // Callers pass variables they have not initialized, so `out` must be given a value on this
        // path.
        out = defaultValue;
    }
}

template <class T>
void ReadSettingList(const common::IniFile& ini, const std::wstring& key, T* out, int count,
                     const T* defaults) {
    bool read = false;
    try {
        ini.GetArray(key, out, count, defaults);
        read = true;
    } catch (const common::bad_cast&) {
    } catch (const common::IniFile::getarray_exception&) {
    }
    // Both kinds of failure end here. The list is replaced as a whole, so elements converted
    // before the failure never mix with defaults.
    if (!read) {
        ReportBadValue(ini, key,
                       (common::format(L"list of %d %s") % count % TypeNames(T{})).str(),
                       common::ValuesToText(defaults, count));
        std::copy(defaults, defaults + count, out);
    }
}

// The template bodies live in this file, so other files can use just the types instantiated here.
// Another type needs a line here and a TypeName or TypeNames overload.
template void ReadSetting<int>(const common::IniFile&, const std::wstring&, int&, const int&);
template void ReadSetting<float>(const common::IniFile&, const std::wstring&, float&,
                                 const float&);
template void ReadSetting<bool>(const common::IniFile&, const std::wstring&, bool&, const bool&);
template void ReadSettingList<int>(const common::IniFile&, const std::wstring&, int*, int,
                                   const int*);
template void ReadSettingList<float>(const common::IniFile&, const std::wstring&, float*, int,
                                     const float*);

// Takes red, green, blue, alpha but puts alpha in the top byte: the default warning colour 1, 1,
// 0, 1 becomes 0xFFFFFF00.
std::uint32_t PackScreenLogColor(float r, float g, float b, float a) {
    return (Channel(a) << 24) | (Channel(r) << 16) | (Channel(g) << 8) | Channel(b);
}

void LoadScreenLogSettings(common::IniFile& ini, ScreenLogRenderer& renderer, bool& debugLog) {
    ini.section = L"ScreenLogs";
    const int defaultPosition[2] = {10, -20};
    int position[2];
    ReadSettingList(ini, L"Position", position, 2, defaultPosition);
    float timeToLive;
    ReadSetting(ini, L"TimeToLive", timeToLive, 3.0f);
    renderer.SetScreenLogPlacement(position[0], position[1], timeToLive);

    struct Colour {
        const wchar_t* key;
        int index;
        float defaults[4];
    };
    // The index is the renderer's colour slot and does not follow the order of the rows: the
    // warning and error colours use 4 and 5, the user colours 1 to 3.
    static const Colour colours[] = {
        {L"Color", 0, {1, 1, 1, 1}},      {L"WarningColor", 4, {1, 1, 0, 1}},
        {L"ErrorColor", 5, {1, 0, 0, 1}}, {L"UserColor1", 1, {1, 1, 1, 1}},
        {L"UserColor2", 2, {1, 1, 1, 1}}, {L"UserColor3", 3, {1, 1, 1, 1}},
    };
    for (const Colour& colour : colours) {
        float c[4];
        ReadSettingList(ini, colour.key, c, 4, colour.defaults);
        renderer.SetScreenLogColor(colour.index, PackScreenLogColor(c[0], c[1], c[2], c[3]));
    }
    bool enable;
    ReadSetting(ini, L"Enable", enable, true);
    renderer.EnableScreenLog(enable);
    ReadSetting(ini, L"DebugLog", debugLog, false);
}

void ScreenLogSettings::SetScreenLogPlacement(int newX, int newY, float newTimeToLive) {
    x = newX;
    y = newY;
    timeToLive = newTimeToLive;
}

void ScreenLogSettings::SetScreenLogColor(int index, std::uint32_t argb) {
    // An index outside the array is ignored without a report.
    if (index >= 0 && index < static_cast<int>(colors.size())) {
        colors[static_cast<size_t>(index)] = argb;
    }
}

void ScreenLogSettings::EnableScreenLog(bool enable) { enabled = enable; }

VideoSettings ReadVideoSettings(common::IniFile& ini) {
    VideoSettings video;
    ini.section = L"Video";
    ReadSetting(ini, L"VSync", video.vsync, false);
    ReadSetting(ini, L"Fullscreen", video.fullscreen, false);
    ReadSetting(ini, L"MaxFPS", video.maxFps, 0);
    // Milliseconds per frame, cut to a whole number: 60 gives 16. The result is 0 for a MaxFPS of
    // 0 or less, and also above 1000, where the quotient is below 1.
    video.frameTime = video.maxFps > 0 ? static_cast<int>(1000.0 / video.maxFps) : 0;
    // Both display modes take VSync: one reading serves them, and a bad value is told once.
    return video;
}

ReplaySettings ReadReplaySettings(common::IniFile& ini) {
    ReplaySettings replay;
    ini.section = L"Replay";
    ReadSetting(ini, L"Type", replay.mode, 0);
    ini.GetValue(L"Name", replay.name, L"replay.replay");
    // networkMode is settled here, before capture can rewrite mode. Types 2 and 4 become 1 and 0;
    // any other type is copied, so type 3 keeps networkMode 3 even when mode later turns into 5.
    if (replay.mode == 2 || replay.mode == 4) {
        ini.GetValue(L"ActionsName", replay.actionsName, L"actions.replay");
        replay.networkMode = replay.mode == 2 ? 1 : 0;
    } else {
        replay.networkMode = replay.mode;
    }
    ReadSetting(ini, L"Capture", replay.capture, 0);
    // Capture 1 takes effect only with types 3 and 4, which become modes 5 and 6 below; with other
    // types the capture keys are not read.
    if (replay.capture == 1 && (replay.mode == 3 || replay.mode == 4)) {
        ReadSetting(ini, L"CaptureFrom", replay.captureFrom, -1.0f);
        ReadSetting(ini, L"CaptureTo", replay.captureTo, -1.0f);
        float fps;
        // The default rate is derived from the struct's initial captureStep, so that step is kept
        // when the default is used. An FPS of 50 gives a step of 0.02, and 0 or -5 gives 1 / 25 =
        // 0.04.
        ReadSetting(ini, L"FPS", fps, 1.0f / replay.captureStep);
        // A rate of 0 or less would make the capture step infinite or negative.
        replay.captureStep = 1.0f / (fps > 0.0f ? fps : 25.0f);
        ini.GetValue(L"Folder", replay.captureFolder, L"Capture");
        replay.mode = replay.mode == 3 ? 5 : 6;
    } else if (replay.capture == 2) {
        replay.noRender = true;
    }
    ReadSetting(ini, L"Mouse", replay.mouse, false);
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
    // Set again because the readers above have moved the section on.
    ini.section = L"Game";
    ReadSetting(ini, L"UseJoystick", settings.useJoystick, false);
    ReadSetting(ini, L"NoSound", settings.noSound, false);
    ini.section = L"Network";
    ini.GetValue(L"HostAddr", settings.hostAddr, std::wstring());
    return settings;
}
