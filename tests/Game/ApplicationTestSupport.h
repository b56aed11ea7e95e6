#pragma once
// The application started for real in a working folder of its own: its window on the platform
// layer, a device-less renderer that records what the application asks of it, the media the
// start-up needs (the interface folders, the fonts and descs of the source tree) and a VHT.ini
// per test.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/ConsoleRenderer.h"
#include "Engine/CursorDesc.h"
#include "Engine/Renderer.h"
#include "Game/GameApplication/GameApplication.h"
#include "Platform/win32/Resources.h"
#include "Platform/win32/Time.h"
#include "Platform/win32/Window.h"
#include "support/TempDir.h"

namespace apptest {

class RecordingRenderer : public render::ConsoleRenderer {
public:
    bool SetGammaRamp(const render::GammaRamp& ramp, bool /*calibrate*/) override {
        ramps.push_back(ramp);
        return true;
    }
    void SaveCaptureTarget(bool /*fromCapture*/, const std::wstring& file, int /*format*/,
                           poly::PolyContext /*folder*/) override {
        captures.push_back(file);
    }
    void Present() override { ++presents; }
    void ToggleWindowed() override {
        windowed = !windowed;
        ++toggles;
    }
    bool IsWindowed() const override { return windowed; }
    bool RegisterCursor(int id, const render::CursorDesc& description) override {
        softwareCursors.push_back(id);
        cursorDescriptions[id] = description;
        return true;
    }
    // A viewport of another size than the window's, when set.
    const render::Viewport& GetViewport() const override {
        return forcedViewport.Width != 0 ? forcedViewport : ConsoleRenderer::GetViewport();
    }

    std::vector<render::GammaRamp> ramps;
    std::vector<std::wstring> captures;
    std::vector<int> softwareCursors;
    std::map<int, render::CursorDesc> cursorDescriptions;
    int presents = 0;
    int toggles = 0;
    bool windowed = true;
    render::Viewport forcedViewport;
};

// A cursor description as the cursor files hold it.
inline std::string CursorDescription(int size) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
           "<!DOCTYPE boost_serialization>\n"
           "<boost_serialization signature=\"serialization::archive\" version=\"18\">\n"
           "<Cursor class_id=\"0\" tracking_level=\"0\" version=\"0\">\n"
           "<Size>" + std::to_string(size) + "</Size><HotSpotX>0</HotSpotX><HotSpotY>0</HotSpotY>"
           "<Texture>Cursors/none.tga</Texture><AnimationFrames>1</AnimationFrames>"
           "<AnimationSpeed>0</AnimationSpeed><AnimationPeriod>0</AnimationPeriod>"
           "<LoopAnimation>0</LoopAnimation>\n</Cursor>\n</boost_serialization>\n";
}

// Milliseconds that pass only when the program sleeps, by what it asked for unless `onSleep`
// says otherwise. Installed before the application is made, since its clocks take the
// counter's rate when they are constructed; the fixture owns it (Application::InstallClock), so
// that it goes only after the application's threads, which read the counter, have stopped.
class FakeClock {
public:
    FakeClock() {
        win32::SetPerformanceCounterSource([this] { return now.load(); }, 1000);
        win32::SetSleepHandler([this](win32::DWORD ms) {
            sleeps.push_back(ms);
            now += onSleep ? onSleep(ms) : ms;
        });
    }
    ~FakeClock() {
        win32::SetSleepHandler(nullptr);
        win32::SetPerformanceCounterSource(nullptr, 0);
    }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    std::atomic<std::int64_t> now{100000};
    std::vector<win32::DWORD> sleeps;
    std::function<std::int64_t(win32::DWORD)> onSleep;
};

class Application : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.Path());
        // The shipped interface resources of both sets (the skins are not needed).
        for (const char* set : {"mainMenu", "mainMenu_1280"}) {
            const std::filesystem::path shipped = std::filesystem::path(VHT_SOURCE_DIR) / "Media/GUI" / set;
            for (const auto& file : std::filesystem::directory_iterator(shipped)) {
                dir.Write(std::string("Media/GUI/") + set + "/" + file.path().filename().string(),
                          testsupport::ReadFileBytes(file.path()));
            }
        }
        GameApplication::SetRendererFactory([this] {
            m_renderer = new RecordingRenderer;
            m_renderer->forcedViewport = forcedViewport;
            render::g_renderer = m_renderer;
            return m_renderer;
        });
    }

    void TearDown() override {
        if (m_started) {
            App().Exit();
        }
        m_clock.reset();
        GameApplication::SetRendererFactory(nullptr);
        std::filesystem::current_path(m_previous);
    }

    // VHT.ini is `ini` followed by the mounts of the source tree's fonts and descs. Unless the
    // test made Players/ itself or asked for none, a profile waits there, so that the start-up
    // does not ask for a name.
    void Start(const std::string& ini = std::string()) {
        const std::string media = std::string(VHT_SOURCE_DIR) + "/Media/";
        if (withProfile && !std::filesystem::exists(dir / "Players")) {
            dir.Write("Players/Golden/settings.gpr",
                      testsupport::ReadFileBytes(std::filesystem::path(VHT_TEST_DATA_DIR) / "profiles/settings_v4.gpr"));
        }
        dir.Write("VHT.ini", ini + "\n[Mounts]\nFonts=!" + media + "Fonts/\nDescs=!" + media +
                                 "Descs/\n");
        m_started = true;
        App().Init(win32::GetModuleHandleW(nullptr), win32::SW_SHOW);
    }

    // Shut-down, once: TearDown does it when the test has not.
    int Exit() {
        m_started = false;
        return App().Exit();
    }

    FakeClock& InstallClock() {
        m_clock = std::make_unique<FakeClock>();
        return *m_clock;
    }

    static GameApplication& App() { return GameApplication::Instance(); }
    RecordingRenderer& Renderer() { return *m_renderer; }

    testsupport::TempDir dir;
    // Handed to the renderer when the application makes it.
    render::Viewport forcedViewport;
    // Whether Start gives the run a profile.
    bool withProfile = true;

private:
    std::filesystem::path m_previous;
    RecordingRenderer* m_renderer = nullptr;
    std::unique_ptr<FakeClock> m_clock;
    bool m_started = false;
};

}  // namespace apptest
