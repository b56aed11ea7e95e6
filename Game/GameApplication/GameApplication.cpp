/*
 * Starts the game, shuts it down and marks where missions begin and end. Init runs Initialize,
 * which calls Setup for folders and profile before it creates the window, and then LoadSettings,
 * which brings up log, video, input, sound and interface. Later steps use what earlier ones leave
 * in members such as m_window, m_mode, m_renderer and m_input, so their order matters. Exit and
 * Fail both go through Shutdown, but of the two only Exit saves the profile. OnMissionStarted and
 * OnMissionEnded bracket m_missionRunning and drive the replayer according to m_mode.
 */
#include "Game/GameApplication/GameApplication.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "BaseComponents/Exception.h"
#include "BaseComponents/IniFile.h"
#include "BaseComponents/IoError.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/Singleton.h"
#include "BaseComponents/StringTable.h"
#include "BaseComponents/SystemHelpers.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/Mounts.h"
#include "Engine/Renderer.h"
#include "Engine/sound/AudioDevice.h"
#include "Engine/sound/Listener.h"
#include "Engine/sound/SoundManager.h"
#include "GUI/ResourceManager.h"
#include "GUI/WindowManager.h"
#include "Game/GameApplication/CrashDump.h"
#include "Game/GameApplication/GameSettings.h"
#include "Game/Input/UserInput.h"
#include "Game/Interface/StartDialog.h"
#include "Game/Undo/BaseAction.h"
#include "GameCommon/Mission.h"
#include "GameComponents/managers/SelectionManager.h"
#include "GameComponents/managers/TimeManager.h"
#include "Network/Network.h"
#include "Platform/win32/ConsoleControl.h"
#include "Platform/win32/Error.h"
#include "Platform/win32/Fiber.h"
#include "Platform/win32/Float.h"
#include "Platform/win32/InstanceLock.h"
#include "Platform/win32/MessageBox.h"
#include "Platform/win32/MessageQueue.h"
#include "Platform/win32/Messages.h"
#include "Platform/win32/Resources.h"
#include "Platform/win32/Window.h"
#include "Platform/win32/WindowDisplay.h"

namespace {

// The application's own folders, mounted after the standard media folders.
const std::vector<poly::FolderMount>& ApplicationFolderTable() {
    static const std::vector<poly::FolderMount> rows{
        {L"GUI/", L"Media/GUI/"},
        {L"Replays/", L"Media/Replays/"},
        {L"Cursors/", L"Media/Cursors/"},
        {L"Players/", L"Players/"},
        // Where scripts save their data ("SaveToXml"); made on the first save.
        {L"ScriptData/", L"ScriptData/"},
    };
    return rows;
}

// The application's key bindings; action 100 (quit) comes with the player's key bindings.
const input::UserInput::ActionBinding kApplicationActions[] = {
    {GameApplication::ActionReloadEffects, L"^_CTRL+_R+\\E"},
    {GameApplication::ActionToggleFullscreen, L"^_ALT+\\ENTER"},
    {GameApplication::ActionF5, L"^\\F5"},
    {GameApplication::ActionToggleFps, L"^_CTRL+\\T"},
    {GameApplication::ActionToggleScreenLog, L"^_CTRL+\\L"},
    {GameApplication::ActionToggleInterfaceDebug, L"^_CTRL+_SHIFT+\\S"},
    {GameApplication::ActionToggleDebugDrawing, L"^_CTRL+\\D"},
};

// LoadStringW returns the length without the terminator and 0 for a missing id, so a missing
// string comes back empty. Text beyond 1023 characters is cut.
std::wstring LoadResourceString(win32::HINSTANCE instance, win32::UINT id) {
    wchar_t buffer[1024] = {};
    const int length = win32::LoadStringW(instance, id, buffer, 1024);
    return std::wstring(buffer, static_cast<std::size_t>(std::max(length, 0)));
}

// Ctrl+C and a termination request close the game as its window's close button does.
win32::BOOL CloseOnStopRequest(win32::DWORD /*controlType*/) {
    // The close message is posted, not sent, so the handler returns without waiting for the
    // window. TRUE marks the request as handled; otherwise the default handler would end the
    // process without a shutdown.
    debug::WriteLogLine(L"Asked to stop: closing the window");
    if (const win32::HWND window = GameApplication::Instance().GetWindow()) {
        win32::PostMessageW(window, win32::WM_CLOSE, 0, 0);
    } else {
        win32::PostQuitMessage(0);
    }
    return win32::TRUE;
}

// The whole value must be a number that is not negative: "300" gives 300, while an unset or empty
// variable, "30x" and "-5" all give -1, which means no limit.
long FramesBeforeClose() {
    const char* value = std::getenv("VHT_QUIT_AFTER_FRAMES");
    if (!value || !*value) {
        return -1;
    }
    char* end = nullptr;
    const long frames = std::strtol(value, &end, 10);
    return *end == '\0' && frames >= 0 ? frames : -1;
}

}  // namespace

GameApplication& GameApplication::Instance() {
    return common::Singleton<GameApplication>::Instance();
}

// The clock exists from construction on, so GetClock can dereference it before Init; Initialize
// then replaces it with a fresh one.
GameApplication::GameApplication() { m_clock.emplace(true); }

// Defined here because the unique_ptr members need the complete UserInput and StartDialog types,
// which the header only declares.
GameApplication::~GameApplication() = default;

// Only failures of LoadSettings get the hint about the media folder; those of Initialize leave as
// they were thrown.
void GameApplication::Init(win32::HINSTANCE instance, int showCommand) {
    Initialize(instance, showCommand);
    try {
        LoadSettings();
    } catch (const common::exception& failure) {
        // Started from another folder, the game finds none of its media: the user is told
        // where it looked.
        if (!GetWorkingFolder().DirExists(poly::PolyPath(L"Media/"))) {
            throw common::failure(L"%s\nthe game reads Media/ from its working folder %s and the [Mounts] of its "
                                  L"VHT.ini; start it from the folder that holds Media/, as scripts/run does") %
                failure.GetMessage() % m_workingDirectory;
        }
        // With Media/ present the cause lies elsewhere, so the exception goes on with its own type
        // and text.
        throw;
    }
    debug::WriteLogLine(L"Start-up done");
}

void GameApplication::Initialize(win32::HINSTANCE instance, int showCommand) {
    m_clock.emplace(true);
    m_instance = instance;
    m_framesBeforeClose = FramesBeforeClose();
    // Must come before the window is created: it loads the profile that holds the resolution, and
    // it stops a second copy before any window shows.
    Setup();

    m_revision = LoadResourceString(instance, 103);
    // Prepares the dump again under its new name, since the revision is the file name's prefix.
    CrashDump::SetText(m_revision.c_str());

    m_title = LoadResourceString(instance, 101);
    const std::wstring className = LoadResourceString(instance, 102);
    RegisterWindowClass(className);

    int width = static_cast<int>(m_profile.Resolution.X);
    int height = static_cast<int>(m_profile.Resolution.Y);
    const int screenWidth = win32::GetSystemMetrics(win32::SM_CXSCREEN);
    const int screenHeight = win32::GetSystemMetrics(win32::SM_CYSCREEN);
    // One side too large replaces both: a 1600 x 900 profile on a 1280 x 1024 screen opens at 1280
    // x 1024, not at 1280 x 900.
    if (width > screenWidth || height > screenHeight) {
        width = screenWidth;
        height = screenHeight;
    }
    CreateMainWindow(className, width, height);
    if (!m_window) {
        throw common::failure(common::SourceLocation(std::wstring(L"Game/GameApplication"), 232),
                              L"Unable to create Window");
    }
    win32::ShowWindow(m_window, showCommand);
    win32::UpdateWindow(m_window);
    // Installed once the window exists, so that a stop request has a window to post WM_CLOSE to.
    // UnregisterWindowClass takes the handler out again.
    win32::SetConsoleCtrlHandler(&CloseOnStopRequest, win32::TRUE);

    // The presence of string 104 is the switch; its text is not used.
    m_fullscreenOnly = !LoadResourceString(instance, 104).empty();
    // Zero in these two fields of the control word selects 64-bit mantissas and rounding to
    // nearest. The mask leaves the other bits, such as the exception masks, alone.
    win32::_control87(0, win32::_MCW_PC | win32::_MCW_RC);
    math::RandomNG::Local().SetSeed(static_cast<std::int32_t>(std::clock()));
}

void GameApplication::Setup() {
    // A thread must be a fiber itself before it can switch to other fibers.
    win32::ConvertThreadToFiber(nullptr);
    undo::RegisterArchiveKeys();
    m_workingDirectory = common::GetCurrentDirectory();
    std::replace(m_workingDirectory.begin(), m_workingDirectory.end(), L'\\', L'/');
    poly::MountStandardFolders(m_workingDirectory);
    // Taken before Players/ is made, so a second copy stops without having created anything there.
    // The window check that follows stops the start-up equally early.
    LockWorkingFolder();
    RequireVisibleWindow();
    poly::MountFolderTable(m_workingDirectory, ApplicationFolderTable());
    poly::ReadMounts(m_workingDirectory, L"VHT.ini");
    const poly::PolyContext root = GetWorkingFolder();
    // Asked before the next call creates the folder; afterwards a new folder could not be told
    // from an old one, and RemoveMadePlayersFolder must only touch a new one.
    const bool playersFolderWasThere = root.DirExists(poly::PolyPath(L"Players/"));
    try {
        root.GetContext(poly::PolyPath(L"Players/"), true);
    } catch (const common::io_error& e) {
        // A code of 0 means there is no system error to describe, so the kind of failure is named
        // instead.
        throw common::failure(L"Can't create the folder %s: %s") %
            (m_workingDirectory + L"/Players/") %
            (e.GetCode() != 0 ? win32::SystemErrorText(e.GetCode()) : e.GetKindText());
    }
    m_madePlayersFolder = !playersFolderWasThere;

    common::IniFile ini(GetIniPath());
    ini.section = L"PlayerProfile";
    // Without a Name entry the profile name is empty.
    ini.GetValue(L"Name", m_profileName, std::wstring());
    m_profile.LoadAtStartup(m_profileName);
}

poly::PolyContext GameApplication::GetWorkingFolder() const {
    return poly::GetVFS().GetContext(poly::PolyPath(L"."), false);
}

void GameApplication::LockWorkingFolder() {
    // Two copies in one folder would write one log and each other's profiles.
    const std::wstring lockFile = GetWorkingFolder().GetFilePath(poly::PolyPath(L"VHT.lock"));
    // The lock lives in m_folderLock and so is held beyond this method. A holder of 0 means the
    // other process is not known, and the message then leaves its number out.
    switch (m_folderLock.Take(lockFile)) {
    case win32::InstanceLock::Taken:
        return;
    case win32::InstanceLock::HeldByOther:
        if (m_folderLock.GetHolder() == 0) {
            throw common::failure(L"The game already runs in %s") % m_workingDirectory;
        }
        throw common::failure(L"The game already runs in %s (process %u)") % m_workingDirectory %
            m_folderLock.GetHolder();
    case win32::InstanceLock::Unavailable:
        // Mostly a folder the game cannot write to, which stops it at Players/ anyway; where it
        // can go on, it runs unlocked.
        debug::ReportProblem(L"Can't lock " + m_workingDirectory + L"/VHT.lock: " +
                             win32::SystemErrorText(m_folderLock.GetError()) +
                             L"; a second copy started in this folder would not be stopped");
        return;
    }
}

void GameApplication::RequireVisibleWindow() {
    const char* headless = std::getenv("VHT_HEADLESS");
    // Any text that is not empty counts, so even VHT_HEADLESS=0 turns the check off.
    if (headless && *headless) {
        return;
    }
    // SDL falls back to a driver that draws nowhere: the game would run unseen until killed.
    const win32::WindowDisplay display = win32::CheckWindowDisplay();
    if (!display.visible) {
        throw common::failure(L"Can't open a window on display \"%s\": %s") % display.name % display.reason;
    }
}

void GameApplication::RemoveMadePlayersFolder() {
    if (!m_madePlayersFolder) {
        return;
    }
    // Cleared before the work, so a later call does not try again even if the removal throws.
    m_madePlayersFolder = false;
    const poly::PolyContext root = GetWorkingFolder();
    const poly::PolyContext players = root.GetContext(poly::PolyPath(L"Players/"), false);
    // The context is false when the folder is already gone. A folder with any entry stays, as it
    // may hold a player's data.
    if (players && players.EnumEntries() == poly::PolyContext::EnumEnd()) {
        root.RemoveDir(poly::PolyPath(L"Players/"));
    }
}

void GameApplication::LoadSettings() {
    common::BindToFirstProcessor();
    common::IniFile ini(GetIniPath());

    ini.section = L"Game";
    std::wstring logFile;
    ini.GetValue(L"LogFile", logFile, std::wstring());
    debug::LogFile& log = debug::LogFile::Instance();
    // Set first: the problems kept until now are written as the file opens.
    log.stampFlags = debug::LogFile::FileOutput;
    // Without a LogFile entry no file is opened.
    if (!logFile.empty()) {
        try {
            log.Reopen(logFile);
        } catch (const common::failure& e) {
            // The game can run without its log; the reason goes to standard error.
            debug::ReportProblem(L"VHT.ini: [Game] LogFile: " + e.GetMessage() +
                                 L"; running without a log file");
        }
    }

    common::StringTable& strings = common::StringTable::Instance();
    strings.Open(m_workingDirectory + L"/Locale.lng");
    strings.language = L"English";

    // The order carries dependencies: the replay settings come before InitSound, which tests
    // m_mode, and LoadGuiResources comes last because it uses the renderer's viewport and m_input,
    // and makes the m_startDialog that receives the host address below.
    LoadVideoSettings(ini);
    LoadScreenLogSettings(ini);
    LoadReplaySettings(ini);
    InitInput(ini);
    InitSound(ini);
    LoadCursors();
    LoadGuiResources();

    ini.section = L"Network";
    ini.GetValue(L"HostAddr", m_startDialog->HostAddress, std::wstring());
    Mission::Instance().Initialize();
}

void GameApplication::InitInput(common::IniFile& ini) {
    ini.section = L"Game";
    bool joystick = false;
    ReadSetting(ini, L"UseJoystick", joystick, false);
    m_input = std::make_unique<input::UserInput>(m_window, true);
    // Needs the main window, which Initialize has created by now; the joystick is used only when
    // the settings ask for it, and the default is off.
    m_input->SetHandler(m_window, input::UserInput::DirectInputReader, m_window, joystick);
    m_input->AddBindings(std::begin(kApplicationActions), std::end(kApplicationActions));
}

void GameApplication::InitSound(common::IniFile& ini) {
    ini.section = L"Game";
    bool noSound = false;
    ReadSetting(ini, L"NoSound", noSound, false);
    // NoSound and the modes that record actions or capture a replay leave the device closed. The
    // sound manager is still initialised and given its volumes, so the rest of the start-up is the
    // same with or without sound.
    if (!noSound && m_mode != ModeRecordActions && m_mode != ModeCaptureReplay) {
        sound::AudioDevice::Instance().Open(m_window, 2, 44100, 16);
    }
    sound::Listener::Instance();
    // The sound worker asks the game clock whether the game is paused (which holds the
    // positional sounds); the clock is made first so that it outlives the sound manager.
    const managers::TimeManager* clock = &managers::TimeManager::Instance();
    sound::SoundManager& sounds = sound::SoundManager::Instance();
    sounds.SetGamePausedQuery([clock] { return clock->GetTimer().GetState() == common::Timer::Paused; });
    sounds.Init();
    sounds.SetVolume(1, m_profile.MusicVolume);
    sounds.SetVolume(0, m_profile.SoundVolume);
    sounds.SetVolume(2, m_profile.VoiceVolume);
}

void GameApplication::LoadGuiResources() {
    const render::Viewport& viewport = m_renderer->GetViewport();
    // Both sides must reach the limit: 1920 x 1080 counts as large, 1280 x 960 does not.
    const bool large = viewport.Width >= 1280 && viewport.Height >= 1024;
    const float height = static_cast<float>(viewport.Height);
    // The factors are 1/1024 and about 1/768, so the scale is 1 at the height each set is drawn
    // for. 1920 x 1080 gives 1080 / 1024, about 1.05; 1280 x 960 uses the small set at 960 / 768 =
    // 1.25.
    gui::InterfaceScale = large ? height * 0.0009765625f : height * 0.0013020834f;
    gui::ResourceManager& resources = gui::ResourceManager::Instance();
    resources.ResolutionSet = large ? 1 : 0;
    const wchar_t* const set = large ? L"mainMenu_1280" : L"mainMenu";
    const poly::PolyContext gui = poly::GetVFS().GetContext(poly::PolyPath(L"GUI/"), false);
    // A missing GUI/ folder and a missing set inside it both end in a false context, and so in the
    // same message.
    const poly::PolyContext folder = gui ? gui.GetContext(poly::PolyPath(set), false) : poly::PolyContext();
    if (!folder) {
        throw common::failure(L"The interface resource folder GUI/%s/ is missing") % set;
    }
    // A file that cannot be read ends the start-up through Fail, naming the file.
    resources.Load(L"IDmap.xml", folder);

    // Made only after the scale and the resources are set, since opening the dialog builds on
    // them.
    m_startDialog = std::make_unique<StartDialog>();
    m_startDialog->Open();
    m_startDialog->OnResize();

    gui::WindowManager& windows = gui::WindowManager::Instance();
    windows.GetQuadBatcher().Init();
    // The window manager gets a pointer to a member of this object; Shutdown sets it back to null.
    windows.SetFrameCallback(&m_frameUpdate);
    m_input->Reset();
    // No profile could be named at start-up, so the player is asked for one before the first
    // mission.
    if (m_profile.Name.empty()) {
        m_startDialog->ChooseProfile();
    }
}

int GameApplication::Exit() {
    Shutdown();
    m_profile.Save();
    UnregisterWindowClass();
    return m_exitCode;
}

int GameApplication::Fail(const common::exception& failure) {
    // Goes first, so that a fullscreen game does not cover the message box below.
    OnUnhandledException();
    const std::wstring text = failure.GetMessage();
    debug::ReportProblem(L"Error: " + text);
    win32::MessageBoxW(nullptr, text.c_str(), L"Error", win32::MB_ICONERROR);
    // What started is stopped as at exit; the profile is not saved over by a failed run.
    try {
        Shutdown();
    } catch (const common::exception& e) {
        debug::ReportProblem(L"Error while shutting down: " + e.GetMessage());
    }
    UnregisterWindowClass();
    try {
        RemoveMadePlayersFolder();
    } catch (const common::exception& e) {
        debug::ReportProblem(L"Error while shutting down: " + e.GetMessage());
    }
    return 1;
}

void GameApplication::UnregisterWindowClass() {
    win32::SetConsoleCtrlHandler(&CloseOnStopRequest, win32::FALSE);
    // UnregisterClassW accepts the class atom in place of a name pointer, hence the cast. An atom
    // of 0 means nothing is registered, and clearing it makes a second call skip this step.
    if (m_classAtom != 0) {
        win32::UnregisterClassW(reinterpret_cast<const wchar_t*>(static_cast<std::uintptr_t>(m_classAtom)),
                                m_instance);
        m_classAtom = 0;
    }
}

// Takes things down from their users to what they use: dialogs before the window manager's
// windows, the sound manager before the audio device, and cursors and selection while the renderer
// still exists. The null checks let it run after a start-up that stopped early, and the members
// are reset so that it can run twice.
void GameApplication::Shutdown() {
    network::Network::Instance().Close();
    Mission::Instance().Clear();
    if (m_startDialog) {
        m_startDialog->Destroy();
        m_startDialog.reset();
    }
    gui::WindowManager& windows = gui::WindowManager::Instance();
    windows.DestroyAll();
    windows.GetQuadBatcher().Release();
    windows.SetFrameCallback(nullptr);
    m_windowReady = false;
    m_input.reset();
    sound::SoundManager::Instance().Shutdown(true);
    sound::AudioDevice::Instance().Close();
    if (m_renderer) {
        UnloadCursors();
    }
    managers::SelectionManager::Instance().Release();
    delete m_renderer;
    m_renderer = nullptr;
    // The global points to the same renderer, so it must not outlive the delete.
    render::g_renderer = nullptr;
}

void GameApplication::OnUnhandledException() {
    // A failure before the window was created has no mouse tracking to cancel.
    if (m_window) {
        win32::TRACKMOUSEEVENT track{sizeof(win32::TRACKMOUSEEVENT), win32::TME_CANCEL | win32::TME_LEAVE,
                                     m_window, 0};
        win32::TrackMouseEvent(&track);
    }
    render::LeaveFullscreen();
}

// Valid only after Setup has stored the working folder; before that the path would be just
// "/VHT.ini".
std::wstring GameApplication::GetIniPath() const { return m_workingDirectory + L"/VHT.ini"; }

// Recording starts in mode 2 and loading happens in modes 4 and 6; the other modes only set the
// flag and reset the clock.
void GameApplication::OnMissionStarted() {
    if (m_mode == ModeRecordActions) {
        m_replayer.StartRecording();
    } else if (m_mode == ModePlayActions || m_mode == ModeCaptureReplay) {
        m_replayer.Load(m_replayFolder, m_actionsName);
        m_startDialog->SetActionPlayback();
    }
    m_missionRunning = true;
    // A capture advances game time by fixed steps only: switched first, no real time enters it.
    if (m_mode == ModeCaptureReplay) {
        m_clock->SetFixedMode(true);
    }
    // Comes last, after the recorded actions have been read and the clock has its mode.
    m_clock->Reset();
}

void GameApplication::OnMissionEnded() {
    // An end without a start, or one reported twice, must not save again over the replay files.
    if (!m_missionRunning) {
        return;
    }
    // Called in every mode, whereas the recorded actions are written in mode 2 alone.
    network::Network::Instance().SaveReplay(m_replayName);
    if (m_mode == ModeRecordActions) {
        m_replayer.Save(m_replayFolder, m_actionsName);
    }
    m_missionRunning = false;
}

// The message is only queued: the code after the call still runs, and the shutdown waits until the
// message loop has ended.
void GameApplication::Quit() { win32::PostQuitMessage(0); }
