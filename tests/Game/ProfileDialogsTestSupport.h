#pragma once
// The profile dialogs run modally on the real window manager with the shipped resources of
// "mainMenu" (scale 1, a 1024 x 768 screen), a device-less renderer that records gamma ramps and
// effect reloads, the display modes 640 x 480 to 1280 x 1024 and a Players/ folder of the test's
// own. The modal loops turn a script: each frame runs its next step (input actions, checks), and
// a script that runs out fails the test and quits the loops, so that no test can hang.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "ApplicationTestSupport.h"
#include "BaseComponents/CodePage.h"
#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/WindowModeSwitcher.h"
#include "GUI/FrameUpdateFunctor.h"
#include "GUI/InterfaceScale.h"
#include "GUI/MessageBoxDialog.h"
#include "GUI/ResourceManager.h"
#include "GUI/Slider.h"
#include "GUI/WindowManager.h"
#include "BaseComponents/input/GameAction.h"
#include "Game/GameApplication/GameApplication.h"
#include "Game/GameApplication/GameProfile.h"
#include "Platform/win32/DisplaySettings.h"
#include "support/TempDir.h"

namespace dialogtest {

class RecordingRenderer : public apptest::RecordingRenderer {
public:
    void ReloadEffects() override { ++reloads; }

    int reloads = 0;
};

// The message box that runs now, if one does.
inline gui::MessageBoxDialog* ActiveMessageBox() {
    return dynamic_cast<gui::MessageBoxDialog*>(gui::WindowManager::Instance().GetActiveWindow());
}

class Script : public gui::FrameUpdateFunctor {
public:
    void operator()() override {
        if (next == steps.size()) {
            // A message box that nobody expected says what it was.
            std::string box;
            if (gui::MessageBoxDialog* shown = ActiveMessageBox()) {
                box = ": a message box says \"" + common::WideToNarrow(shown->GetMessageText(), common::CodePageUtf8) + "\"";
            }
            ADD_FAILURE() << "the dialog still runs after the script's " << steps.size() << " steps" << box;
            gui::WindowManager::Instance().Quit = true;
            return;
        }
        steps[next++]();
    }

    std::vector<std::function<void()>> steps;
    std::size_t next = 0;
};

// Input as a player gives it, pushed into the window manager a frame at a time, and the
// answers to message boxes.
struct PlayerInput {
    static void Frame(std::list<input::GameAction> events) { gui::WindowManager::Instance().ProcessInput(events); }
    static input::GameAction Event(std::uint16_t kind, std::uint16_t key = 0, int x = 0, int y = 0) {
        input::GameAction e;
        e.ID = kind;
        e.Key = key;
        e.MPosX = x;
        e.MPosY = y;
        return e;
    }
    static void Press(float x, float y) {
        input::GameAction move = Event(input::GameAction::MouseMoved, 0, int(x), int(y));
        move.AxisX = 1;
        Frame({move, Event(input::GameAction::KeyPressed, input::key::MBTN0, int(x), int(y))});
    }
    static void Release(float x, float y) {
        input::GameAction move = Event(input::GameAction::MouseMoved, 0, int(x), int(y));
        move.AxisX = 1;
        Frame({move, Event(input::GameAction::KeyReleased, input::key::MBTN0, int(x), int(y))});
    }
    // A left click in the middle of the window.
    static void Click(const gui::Window& w) {
        const gui::Rect& r = w.GetScreenRect();
        Press((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        Release((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    static void Key(int key) {
        Frame({Event(input::GameAction::KeyPressed, std::uint16_t(key)),
               Event(input::GameAction::KeyReleased, std::uint16_t(key))});
    }
    static void Type(const std::wstring& text) {
        for (const wchar_t c : text) {
            Frame({Event(input::GameAction::Character, std::uint16_t(c))});
        }
    }
    // A press on the slider's line at `value` of its range, dragged nowhere, released.
    static void SlideTo(const gui::Slider& slider, float value) {
        const gui::Rect& r = slider.GetScreenRect();
        const float share = (value - slider.GetMinimum()) / (slider.GetMaximum() - slider.GetMinimum());
        const float x = r.Left + slider.GetLinePosition().X + share * slider.GetLineSize().CX;
        const float y = r.Top + slider.GetLinePosition().Y + slider.GetLineSize().CY / 2;
        Press(x, y);
        Release(x, y);
    }

    // The message box that runs now; null (and a failure) when none does.
    static gui::MessageBoxDialog* RunningMessageBox() {
        gui::MessageBoxDialog* box = ActiveMessageBox();
        EXPECT_NE(box, nullptr) << "no message box runs";
        return box;
    }
    // A step that notes the running message box's text into `text` and clicks its button.
    static std::function<void()> AnswerMessage(std::wstring& text, int button = gui::ResourceManager::IdMsgBoxOk) {
        return [&text, button] {
            if (gui::MessageBoxDialog* box = RunningMessageBox()) {
                text = box->GetMessageText();
                Click(*box->FindChild(button));
            }
        };
    }
};

class ProfileDialogTest : public testing::Test, public PlayerInput {
protected:
    ProfileDialogTest() {
        const std::filesystem::path media = std::filesystem::path(VHT_SOURCE_DIR) / "Media";
        std::filesystem::create_directories(players);
        poly::CreateVFS();
        poly::GetVFS().Mount(L"Fonts/", Folder(media / "Fonts"));
        poly::GetVFS().Mount(L"GUI/", Folder(media / "GUI"));
        poly::GetVFS().Mount(L"Players/", Folder(players));
        render::g_renderer = &renderer;
        render::WindowModeSwitcher window;
        renderer.SetActiveView(
            renderer.CreateView(window, render::VideoMode(1024, 768, 1, 3, render::VideoMode::SwapDiscard, true, 51, 60)),
            true);
        gui::InterfaceScale = 1.0f;
        gui::ResourceManager::Instance().Load(
            L"IDmap.xml", poly::GetVFS().GetContext(poly::PolyPath(L"GUI/mainMenu/"), false));
        gui::WindowManager::Instance().SetFrameCallback(&script);
        std::vector<win32::DEVMODEW> modes;
        for (auto [w, h] : {std::pair{1280u, 1024u}, {640u, 480u}, {1024u, 768u}, {800u, 600u}}) {
            modes.push_back(win32::DEVMODEW{0, 0, 32, w, h, 60});
        }
        win32::test::SetDisplayModes(modes);
    }
    ~ProfileDialogTest() override {
        gui::WindowManager::Instance().SetFrameCallback(nullptr);
        gui::WindowManager::Instance().DestroyAll();
        render::g_renderer = nullptr;
        win32::test::SetDisplayModes({});
    }

    static poly::PolyContext Folder(const std::filesystem::path& path) {
        return poly::PolyContext(new poly::PolyContext_Impl_CRT(path.wstring() + L"/"));
    }

    static GameProfile& Profile() { return GameApplication::Instance().GetProfile(); }

    // A profile saved in Players/ with the defaults, then `change`.
    static void SaveProfile(const std::wstring& name, const std::function<void(GameProfile&)>& change = {}) {
        GameProfile profile;
        profile.SetDefaults(name);
        if (change) {
            change(profile);
        }
        profile.Save();
    }

    // Steps of the script.
    void Steps(std::vector<std::function<void()>> steps) { script.steps = std::move(steps); }

    testsupport::TempDir dir;
    const std::filesystem::path players = dir / "Players";
    RecordingRenderer renderer;
    Script script;
};

}  // namespace dialogtest
