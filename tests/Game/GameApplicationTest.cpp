/*
 * Starts the whole application from ini texts and saved profiles, then checks what the window,
 * renderer, sound, interface and descs were given. A test prepares its files first, calls Start,
 * reads the state from the application and the global managers, and calls Exit where the shutdown
 * matters. Because those managers are shared by the whole process, tests that try several
 * configurations mostly run each one in a child process and pass the result back as its exit code.
 * The display modes offered to the program are a fixed list, so the choice of resolution does not
 * depend on the machine's own modes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "ApplicationTestSupport.h"
#include "BaseComponents/IoError.h"
#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/sound/AudioDevice.h"
#include "Engine/sound/SoundManager.h"
#include "GUI/ResourceManager.h"
#include "GUI/WindowManager.h"
#include "Game/GameApplication/GameProfile.h"
#include "Game/Input/UserInput.h"
#include "Game/Interface/StartDialog.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/scripts/DebugLog.h"
#include "Network/Network.h"
#include "BaseComponents/CodePage.h"
#include "Platform/win32/DisplaySettings.h"
#include "Platform/win32/MessageBox.h"

namespace {

// `text` with the first `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // Without a match the text comes back unchanged. In the test of unreadable interface files
    // that would leave a valid file, and the start-up would succeed where an error is expected.
    const std::size_t at = text.find(from);
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

namespace fs = std::filesystem;
using apptest::Application;

// Modes differ only in size; all have 32 bits per pixel and 60 Hz. dmSize is filled in as the
// Windows structure requires.
win32::DEVMODEW Mode(int width, int height) {
    win32::DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmBitsPerPel = 32;
    mode.dmPelsWidth = static_cast<win32::DWORD>(width);
    mode.dmPelsHeight = static_cast<win32::DWORD>(height);
    mode.dmDisplayFrequency = 60;
    return mode;
}

// Each test sees a display that offers exactly three resolutions. 1000x700 is deliberately absent
// from them, which the fallback test depends on.
class ApplicationStart : public Application {
protected:
    void SetUp() override {
        Application::SetUp();
        win32::test::SetDisplayModes({Mode(800, 600), Mode(1024, 768), Mode(1280, 1024)});
    }
    void TearDown() override {
        // The application goes down first, while the modes it started with are still listed. The
        // list outlives the fixture, so it is emptied afterwards to keep it out of later tests.
        Application::TearDown();
        win32::test::SetDisplayModes({});
    }

    // A profile in Players/ as an earlier run saved it.
    void SaveProfile(const std::wstring& name, float width, float height) {
        // Runs before Start, when there is no application to set up the file system, so it creates
        // one and mounts Players/ itself. Save takes no path and depends on that mount.
        fs::create_directories(dir / "Players");
        poly::CreateVFS();
        poly::GetVFS().Mount(L"Players/", poly::PolyContext(new poly::PolyContext_Impl_CRT(
                                               (dir / "Players").wstring() + L"/")));
        GameProfile profile;
        profile.SetDefaults(name);
        profile.Resolution = gui::Point(width, height);
        // The detail level and the three volumes differ from one another, so a value that ends up
        // in the wrong place shows.
        profile.GraphDetail = 2;
        profile.MusicVolume = 0.25f;
        profile.SoundVolume = 0.75f;
        profile.VoiceVolume = 0.5f;
        profile.Save();
    }
};

// Follows one profile through start-up and shutdown: its resolution, detail and volumes must reach
// the window, the renderer and the sound manager, and Exit must undo the global state.
TEST_F(ApplicationStart, StartsEveryPartFromTheConfigurationAndShutsThemDownAgain) {
    SaveProfile(L"Alpha", 800, 600);
    Start("[PlayerProfile]\nName=Alpha\n[Game]\nLogFile=game.log\n[ScreenLogs]\nDebugLog=1\n"
          "[Network]\nHostAddr=10.0.0.7\n");

    GameApplication& app = App();
    EXPECT_EQ(app.GetProfile().Name, L"Alpha");
    EXPECT_EQ(app.GetWorkingDirectory(), dir.Path().wstring());
    EXPECT_EQ(app.GetIniPath(), (dir / "VHT.ini").wstring());
    EXPECT_TRUE(fs::is_directory(dir / "Players"));
    EXPECT_TRUE(fs::exists(dir / "game.log"));
    EXPECT_FALSE(app.GetRevision().empty());
    EXPECT_EQ(app.GetRevision()[0], L'r');

    // The window's client area is the profile's resolution; so is the windowed mode.
    const win32::RECT& client = app.GetClientRect();
    EXPECT_EQ(client.right - client.left, 800);
    EXPECT_EQ(client.bottom - client.top, 600);
    // The windowed and fullscreen modes share size, detail, swap and depth format. They differ in
    // the colour format, A8R8G8B8 against X8R8G8B8, and in the flag that follows the swap mode.
    EXPECT_EQ(app.GetWindowedMode(), render::VideoMode(800, 600, 2, render::FormatA8R8G8B8,
                                                       render::VideoMode::SwapFlip, true,
                                                       render::FormatD24S8, 0));
    EXPECT_EQ(app.GetFullscreenMode(), render::VideoMode(800, 600, 2, render::FormatX8R8G8B8,
                                                         render::VideoMode::SwapFlip, false,
                                                         render::FormatD24S8, 0));
    apptest::RecordingRenderer& renderer = Renderer();
    EXPECT_EQ(render::g_renderer, &renderer);
    EXPECT_TRUE(renderer.IsInitialized());
    render::VideoMode display;
    renderer.GetDisplayMode(display);
    // The renderer keeps the fullscreen mode as its display mode even though the program starts in
    // a window.
    EXPECT_EQ(display, app.GetFullscreenMode());
    EXPECT_EQ(renderer.GetGraphDetail(), 2);
    EXPECT_EQ(renderer.GetViewport().Height, 600u);
    EXPECT_NE(renderer.GetWarFogSource(), nullptr) << "the map fills the war-fog hook";
    EXPECT_TRUE(app.IsWindowReady());
    EXPECT_EQ(app.GetFrameTime(), 0);
    EXPECT_TRUE(scripts::IsDebugLogEnabled());

    // The application's own key bindings, in their order.
    std::vector<int> ids;
    for (const input::UserInput::Binding& binding : app.GetInput()->GetBindings()) {
        ids.push_back(binding.ActionId);
    }
    // The comparison covers the order as well as the ids, so adding or moving a binding means
    // changing this list.
    EXPECT_EQ(ids, (std::vector<int>{101, 102, 105, 103, 104, 106, 126}));

    EXPECT_TRUE(sound::AudioDevice::Instance().IsOpen());
    // The volume indexes do not follow the order of the profile's fields: 1 holds the music
    // volume, 0 the sound volume and 2 the voice volume.
    EXPECT_EQ(sound::SoundManager::Instance().GetVolume(1), 0.25f);
    EXPECT_EQ(sound::SoundManager::Instance().GetVolume(0), 0.75f);
    EXPECT_EQ(sound::SoundManager::Instance().GetVolume(2), 0.5f);
    EXPECT_EQ(network::Network::Instance().ReplayMode, 0);

    gui::WindowManager& windows = gui::WindowManager::Instance();
    EXPECT_NE(windows.GetFrameCallback(), nullptr);
    EXPECT_TRUE(windows.GetQuadBatcher().IsInitialized());
    // Set 0 is laid out for a height of 768, so a 600 pixel high viewport gives 600 / 768 =
    // 0.78125.
    EXPECT_FLOAT_EQ(gui::InterfaceScale, 600.0f / 768.0f);
    EXPECT_EQ(gui::ResourceManager::Instance().ResolutionSet, 0);
    ASSERT_NE(app.GetStartDialog(), nullptr);
    // The root screen is built from resource 1 of the set and shown.
    EXPECT_TRUE(app.GetStartDialog()->IsCreated());
    EXPECT_TRUE(app.GetStartDialog()->IsVisible());
    EXPECT_NE(app.GetStartDialog()->FindChild(StartDialog::kExitButton), nullptr);
    EXPECT_EQ(app.GetStartDialog()->HostAddress, L"10.0.0.7");

    // What the player changed is saved when the program ends.
    app.GetProfile().GameSpeed = 2.0f;
    // The new speed so far exists only in memory and nothing here saves it, so Exit has to. The
    // reference to the application is still used afterwards, which means Exit shuts down the parts
    // but leaves the object usable.
    EXPECT_EQ(Exit(), 0);
    EXPECT_EQ(render::g_renderer, nullptr);
    EXPECT_EQ(app.GetInput(), nullptr);
    EXPECT_EQ(app.GetStartDialog(), nullptr);
    EXPECT_FALSE(app.IsWindowReady());
    EXPECT_EQ(windows.GetFrameCallback(), nullptr);
    EXPECT_FALSE(windows.GetQuadBatcher().IsInitialized());
    EXPECT_FALSE(sound::AudioDevice::Instance().IsOpen());
    // A fresh profile object reads the file back, so the check cannot be met by the value still
    // held in memory.
    GameProfile saved;
    saved.Load(L"Alpha");
    EXPECT_EQ(saved.GameSpeed, 2.0f);
}

// No key is set at all: the window comes up at 1024x768, uncapped and not toggled to fullscreen,
// with the screen log on and the debug log off.
TEST_F(ApplicationStart, AnEmptyConfigurationStartsWithTheDefaults) {
    Start();
    GameApplication& app = App();
    // No name configured: the root screen takes the profile that is there.
    EXPECT_EQ(app.GetProfile().Name, L"Golden");
    EXPECT_EQ(app.GetClientRect().right - app.GetClientRect().left, 1024);
    EXPECT_EQ(app.GetClientRect().bottom - app.GetClientRect().top, 768);
    EXPECT_EQ(app.GetMode(), GameApplication::ModeNormal);
    EXPECT_EQ(app.GetFrameTime(), 0);
    EXPECT_EQ(Renderer().toggles, 0);
    EXPECT_TRUE(Renderer().IsScreenLogEnabled());
    EXPECT_FALSE(scripts::IsDebugLogEnabled());
    EXPECT_FLOAT_EQ(gui::InterfaceScale, 1.0f);
    // No log file was named.
    EXPECT_FALSE(fs::exists(dir / "VHT.log"));
}

// No profile called Gone is saved, so the start-up has to settle on Beta, the one saved here.
TEST_F(ApplicationStart, AProfileThatCannotBeLoadedGivesWayToTheFirstOneThere) {
    SaveProfile(L"Beta", 800, 600);
    Start("[PlayerProfile]\nName=Gone\n");
    EXPECT_EQ(App().GetProfile().Name, L"Beta");
}

TEST_F(ApplicationStart, AProfileLargerThanTheScreenGivesAWindowOfTheScreensSize) {
    SaveProfile(L"Wide", 1280, 1024);
    Start("[PlayerProfile]\nName=Wide\n");
    const int screenWidth = win32::GetSystemMetrics(win32::SM_CXSCREEN);
    const int screenHeight = win32::GetSystemMetrics(win32::SM_CYSCREEN);
    // The case only means something on a screen smaller than 1280x1024 in at least one direction.
    // On a larger one the profile would fit and the window would not be cut down.
    ASSERT_TRUE(screenWidth < 1280 || screenHeight < 1024) << "the screen is too large";
    EXPECT_EQ(App().GetClientRect().right - App().GetClientRect().left, screenWidth);
    EXPECT_EQ(App().GetClientRect().bottom - App().GetClientRect().top, screenHeight);
    // The fullscreen mode keeps the profile's resolution.
    EXPECT_EQ(App().GetFullscreenMode().Width, 1280);
}

// The scale is the viewport height divided by the height of the chosen set, 1024 for set 1 and 768
// for set 0. 1280x1000 is wide enough for set 1 but 24 rows short, so it takes set 0 at 1000 /
// 768, about 1.302.
TEST_F(ApplicationStart, TheViewportChoosesTheInterfaceSetAndScale) {
    struct Case {
        std::uint32_t width, height;
        int set;
        float scale;
    };
    const Case cases[] = {{1280, 1024, 1, 1.0f},
                          {1600, 1200, 1, 1200.0f / 1024.0f},
                          {1280, 1000, 0, 1000.0f / 768.0f},
                          {1024, 768, 0, 1.0f}};
    for (const Case& c : cases) {
        // Each size needs a start-up of its own, and a child process keeps the managers of one
        // case from reaching the next. Only the exit code and the output come back.
        const testsupport::ChildResult child = testsupport::RunInChild([&] {
            // Must be set before Start, since the interface set and scale are chosen during the
            // start-up.
            forcedViewport = render::Viewport::Full(c.width, c.height);
            Start();
            // The set's root screen fills a screen of its set's size.
            const float width = (c.set == 1 ? 1280.0f : 1024.0f) * c.scale;
            // The root's width follows the scale taken from the height, not the viewport's width.
            // At 1600x1200 it is 1280 * 1.171875 = 1500, narrower than the screen.
            const bool ok = gui::ResourceManager::Instance().ResolutionSet == c.set &&
                            std::abs(gui::InterfaceScale - c.scale) < 1e-5f &&
                            std::abs(App().GetStartDialog()->GetLocalRect().Width() - width) < 1e-3f;
            Exit();
            return ok ? 0 : 1;
        });
        EXPECT_EQ(child.exitCode, 0) << c.width << "x" << c.height << child.output;
    }
}

TEST_F(ApplicationStart, SoundStaysOffWhenSwitchedOffOrWhileRecordingAndCapturing) {
    struct Case {
        const char* ini;
        bool open;
    };
    // Type=2, which records actions, keeps the device shut, while Type=1 leaves it open.
    const Case cases[] = {
        {"[Game]\nNoSound=1\n", false},
        {"[Replay]\nType=2\n", false},
        {"[Replay]\nType=1\n", true},
    };
    for (const Case& c : cases) {
        const testsupport::ChildResult child = testsupport::RunInChild([&] {
            Start(c.ini);
            const bool open = sound::AudioDevice::Instance().IsOpen();
            // The manager is set up all the same, with the profile's volumes.
            const bool volumes = sound::SoundManager::Instance().GetVolume(0) == 1.0f;
            Exit();
            // Packs both answers into the exit code: bit 0 for an open device, bit 1 for the right
            // volume. A case with sound must give 3 and one without 2, so the volume bit is
            // required in both.
            return (open ? 1 : 0) | (volumes ? 2 : 0);
        });
        EXPECT_EQ(child.exitCode, (c.open ? 1 : 0) | 2) << c.ini << child.output;
    }
}

TEST_F(ApplicationStart, AResolutionTheDisplayDoesNotOfferFallsBackTo1024x768) {
    struct Case {
        float width, height;
        bool message;
        int fullscreenWidth, fullscreenHeight;
    };
    // 800x600 is on the display's list and is kept without a message. 1000x700 is not, so the
    // player is told once and gets 1024x768.
    const Case cases[] = {{800, 600, false, 800, 600}, {1000, 700, true, 1024, 768}};
    for (const Case& c : cases) {
        const testsupport::ChildResult child = testsupport::RunInChild([&] {
            SaveProfile(L"Screen", c.width, c.height);
            int boxes = 0;
            // Installed before Start because the message appears during the start-up. Besides
            // counting the boxes, it checks their text and caption.
            win32::SetMessageBoxObserver([&](const win32::MessageBoxRecord& box) {
                ++boxes;
                EXPECT_EQ(box.text,
                          L"The current video mode is not supported. Switched to default mode.");
                EXPECT_EQ(box.caption, L"Error!");
            });
            Start("[PlayerProfile]\nName=Screen\n");
            const render::VideoMode& mode = App().GetFullscreenMode();
            // The profile's resolution is checked as well: the fallback is written back into the
            // profile, not just into the video mode.
            const bool ok = (boxes == 1) == c.message && mode.Width == c.fullscreenWidth &&
                            mode.Height == c.fullscreenHeight &&
                            App().GetProfile().Resolution.X == c.fullscreenWidth;
            Exit();
            // Expectations that fail inside the observer are recorded in the child, where the
            // parent cannot see them, so they have to be turned into the exit code.
            return ok && !::testing::Test::HasFailure() ? 0 : 1;
        });
        EXPECT_EQ(child.exitCode, 0) << c.width << "x" << c.height << child.output;
    }
}

// The program comes up through exactly one toggle, which leaves the renderer out of windowed mode.
// VSync reaches both video modes, not only the one in use.
TEST_F(ApplicationStart, FullscreenAtStartUpGoesThroughTheToggle) {
    Start("[Video]\nFullscreen=1\nMaxFPS=30\nVSync=1\n");
    EXPECT_EQ(Renderer().toggles, 1);
    EXPECT_FALSE(Renderer().windowed);
    EXPECT_TRUE(App().IsWindowReady());
    EXPECT_EQ(App().GetFrameTime(), 33);
    EXPECT_TRUE(App().GetWindowedMode().VSync);
    EXPECT_TRUE(App().GetFullscreenMode().VSync);
    // Fullscreen: the client rectangle is the viewport.
    EXPECT_EQ(App().GetClientRect().right, static_cast<win32::LONG>(Renderer().GetViewport().Width));
}

// Neither word is a number, so both settings fall back to 0: the window stays windowed and the
// frame rate has no cap.
TEST_F(ApplicationStart, ABadValueTakesItsDefaultAndTheStartUpGoesOn) {
    Start("[Video]\nFullscreen=yes\nMaxFPS=fast\n");
    EXPECT_EQ(Renderer().toggles, 0);
    EXPECT_TRUE(Renderer().windowed);
    EXPECT_EQ(App().GetFrameTime(), 0);
    EXPECT_TRUE(App().IsWindowReady());
}

// The desc set-up runs at start-up, with the format that Common.ini of the working folder
// chooses; without the desc folders start-up fails.
TEST_F(ApplicationStart, SetsUpTheDescsAndEndsWithoutTheirFolders) {
    // Written before Start, which reads it while setting up the descs. The registry must then
    // report the non-XML format.
    dir.Write("Common.ini", "[Common]\nXmlFiles=0\n");
    Start();
    const descs::DescRegistry& registry = descs::DescRegistry::Instance();
    EXPECT_FALSE(registry.IsXmlFiles());
    EXPECT_EQ(registry.GetCreators().size(), 25u);
    // The first run has to be shut down before the second Start, since both happen in the same
    // process.
    Exit();
    fs::create_directories(dir / "NoDescs");
    try {
        // The fonts stay: the root screen lays out its texts before the descs are read.
        Start("[Mounts]\nDescs=NoDescs\nFonts=!" + std::string(VHT_SOURCE_DIR) + "/Media/Fonts/\n");
        ADD_FAILURE() << "started";
    } catch (const common::path_not_found_error& e) {
        // NoDescs exists but is empty, so the error has to name the Detonations folder missing
        // inside it and not the mount itself.
        EXPECT_NE(e.GetPath().find(L"Detonations"), std::wstring::npos) << common::ToAnsi(e.GetPath());
    }
}

TEST_F(ApplicationStart, AnInterfaceFileThatCannotBeReadEndsTheStartUpNamingIt) {
    // The first text opens its root element and never closes it. The second stays well formed and
    // changes only a class name to one that is not known, so it gets past the XML parser and fails
    // later.
    const struct {
        const char* what;
        const char* file;
        std::string text;
    } cases[] = {
        {"malformed", "StartDialog.xml", "<?xml version=\"1.0\"?>\n<boost_serialization>"},
        {"unknown class", "MessageBox.xml",
         Replaced(testsupport::ReadFileBytes(fs::path(VHT_SOURCE_DIR) / "Media/GUI/mainMenu/MessageBox.xml"),
                  "class_name=\"Dialog\"", "class_name=\"Dialogue\"")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = std::string("Media/GUI/mainMenu/") + c.file;
        // Kept so that the file can be put back after the case. Otherwise the next start would
        // stop at this file and not at the one under test.
        const std::string shipped = testsupport::ReadFileBytes(dir / path);
        dir.Write(path, c.text);
        try {
            Start();
            ADD_FAILURE() << "started";
        } catch (const common::exception& e) {
            // main hands it to Fail, which tells the player and exits with 1.
            EXPECT_NE(common::ToAnsi(e.GetMessage()).find(c.file), std::string::npos) << common::ToAnsi(e.GetMessage());
        }
        // Called although Start threw, so that whatever was already set up is taken down before
        // the next case starts in the same process.
        Exit();
        dir.Write(path, shipped);
    }
}

}  // namespace
