#pragma once
// The program's settings from VHT.ini, section by section, in the order start-up reads them.
// Missing keys take the defaults below. A mistake in the file must not end the game: a value
// that does not convert, or a list with the wrong number of items, is reported (ReadSetting)
// and the key takes its default.

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>

#include "BaseComponents/IniFile.h"
#include "Game/GameApplication/ScreenLogRenderer.h"

// The typed getters of common::IniFile on the current section, for the player's own file: a
// value that does not convert is reported once through the log, as
//   VHT.ini: [Video] MaxFPS: "abc" is not a valid integer; using 0
// and the key takes its default. Instances for int, float and bool.
template <class T>
void ReadSetting(const common::IniFile& ini, const std::wstring& key, T& out,
                 const std::type_identity_t<T>& defaultValue);
// The same for a list of exactly `count` items; a wrong count is reported the same way.
template <class T>
void ReadSettingList(const common::IniFile& ini, const std::wstring& key, T* out, int count,
                     const T* defaults);

// 0xAARRGGBB from colour channels in [0, 1]; each product with 255 is truncated (and held to
// 0..255, so that a stray value cannot spill into its neighbour's bits).
std::uint32_t PackScreenLogColor(float r, float g, float b, float a);

// Section ScreenLogs, in the order Position, TimeToLive (then the placement), Color,
// WarningColor, ErrorColor, UserColor1..3 (each colour handed over as soon as it is read),
// Enable, DebugLog (the script interface's debug-log switch).
void LoadScreenLogSettings(common::IniFile& ini, ScreenLogRenderer& renderer, bool& debugLog);

struct VideoSettings {
    bool vsync = false;
    bool fullscreen = false;
    int maxFps = 0;
    // Minimum frame duration in milliseconds: 1000 / MaxFPS truncated; 0 means no cap.
    int frameTime = 0;
};

// The screen-log settings as values, recorded through the renderer interface.
struct ScreenLogSettings : ScreenLogRenderer {
    int x = 10;
    int y = -20;
    float timeToLive = 3.0f;
    std::array<std::uint32_t, 6> colors{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                        0xFFFFFFFF, 0xFFFFFF00, 0xFFFF0000};
    bool enabled = true;
    bool debugLog = false;

    void SetScreenLogPlacement(int x, int y, float timeToLive) override;
    void SetScreenLogColor(int index, std::uint32_t argb) override;
    void EnableScreenLog(bool enable) override;
};

struct ReplaySettings {
    // Application mode 0-6: Type, turned from 3 into 5 and from 4 into 6 by frame capture.
    int mode = 0;
    std::wstring name = L"replay.replay";
    // Read only when Type is 2 or 4.
    std::wstring actionsName;
    // 1 records (Type 2), 0 for Type 4, else Type.
    int networkMode = 0;
    int capture = 0;
    // The capture keys are read only with Capture 1 and Type 3 or 4.
    float captureFrom = -1.0f;
    float captureTo = -1.0f;
    float captureStep = 0.04f;
    std::wstring captureFolder;
    // Capture 2: playback frames draw nothing.
    bool noRender = false;
    bool mouse = false;
};

VideoSettings ReadVideoSettings(common::IniFile& ini);
ReplaySettings ReadReplaySettings(common::IniFile& ini);

struct GameSettings {
    std::wstring profileName;
    std::wstring logFile;
    VideoSettings video;
    ScreenLogSettings screenLog;
    ReplaySettings replay;
    bool useJoystick = false;
    bool noSound = false;
    std::wstring hostAddr;

    // Every section in start-up order: PlayerProfile, Game (LogFile), Video, ScreenLogs,
    // Replay, Game (UseJoystick, NoSound), Network. Mounts belongs to the file system.
    static GameSettings Load(common::IniFile& ini);
};
