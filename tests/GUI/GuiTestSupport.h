#pragma once
// Shared pieces of the interface tests: a device-less renderer that records the meshes queued
// for drawing, with the built fonts of Media and a screen of a given size; windows that log the
// hooks the toolkit calls on them; and input events.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "BaseComponents/VIBuffers/MeshSubset.h"
#include "Engine/ConsoleRenderer.h"
#include "Engine/RenderMesh.h"
#include "Engine/Texture.h"
#include "Engine/TextureDesc.h"
#include "Engine/WindowModeSwitcher.h"
#include "GUI/Message.h"
#include "GUI/UVRect.h"
#include "GUI/Window.h"
#include "GUI/WindowManager.h"

namespace guitest {

inline poly::PolyContext MediaFolder(const char* name) {
    return poly::PolyContext(
        new poly::PolyContext_Impl_CRT((std::filesystem::path(VHT_SOURCE_DIR) / "Media" / name).wstring() + L"/"));
}

// A dynamic A8R8G8B8 texture of that size, as the global renderer makes it.
inline render::TexturePtr MakeTexture(int width, int height) {
    return render::TexturePtr(new render::Texture(render::TextureDesc{
        render::TexturePlain, render::UsageDynamic, width, height, 1, 1, render::FormatA8R8G8B8}));
}

// One draw handed to the renderer.
struct QueuedDraw {
    render::MeshPtr Mesh;
    geometry::MeshSubset Subset;
    render::EffectInstance* Instance;
};

class RecordingRenderer : public render::ConsoleRenderer {
public:
    void QueueMesh(render::MeshPtr mesh, const geometry::MeshSubset* subset, render::EffectInstance* instance) override {
        queued.push_back({std::move(mesh), *subset, instance});
    }

    std::vector<QueuedDraw> queued;
};

// The vertices of format V that a queued draw holds.
template <class V>
std::vector<V> VerticesOf(const QueuedDraw& draw) {
    auto* mesh = dynamic_cast<render::RenderMesh*>(draw.Mesh.get());
    const render::VertexLock lock = mesh->LockVertices(0, 0);
    const V* first = static_cast<const V*>(lock.Data);
    std::vector<V> vertices(first, first + draw.Subset.VertexCount);
    mesh->UnlockVertices();
    return vertices;
}

inline std::vector<std::uint16_t> IndicesOf(const QueuedDraw& draw) {
    auto* mesh = dynamic_cast<render::RenderMesh*>(draw.Mesh.get());
    const render::IndexLock lock = mesh->LockIndices(0, 0);
    std::vector<std::uint16_t> indices(
        lock.Data, lock.Data + geometry::MeshSubset::IndexCountFor(draw.Subset.Type, draw.Subset.PrimitiveCount));
    mesh->UnlockIndices();
    return indices;
}

// The recording renderer as the global renderer, a 640 x 480 screen, "Fonts/" from Media.
class ConsoleGuiTest : public testing::Test {
protected:
    ConsoleGuiTest() {
        poly::CreateVFS();
        poly::GetVFS().Mount(L"Fonts/", MediaFolder("Fonts"));
        render::g_renderer = &renderer;
        render::WindowModeSwitcher window;
        renderer.SetActiveView(renderer.CreateView(window, render::VideoMode(640, 480, 1, 3, render::VideoMode::SwapDiscard, true, 51, 60)), true);
    }
    ~ConsoleGuiTest() override {
        gui::WindowManager::Instance().GetQuadBatcher().Release();
        render::g_renderer = nullptr;
    }

    gui::WindowManager& Manager() { return gui::WindowManager::Instance(); }

    RecordingRenderer renderer;
};

// A window that writes the hooks called on it into a shared log, as "<name> <hook>".
class LoggingWindow : public gui::Window {
public:
    LoggingWindow(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    ~LoggingWindow() override { Destroy(); }

    GUI_DECLARE_MESSAGE_MAP();

    void OnKillFocus() override { Add("KillFocus"); }
    void OnSetFocus() override { Add("SetFocus"); }
    void OnCaptureLost() override { Add("CaptureLost"); }
    void OnShow(bool show) override { Add(show ? "Show" : "Hide"); }
    void SetHover(bool hover) override { Add(hover ? "Hover" : "Unhover"); }
    void OnActivate() override { Add("Activate"); }
    void OnDeactivate() override { Add("Deactivate"); }
    void OnDeactivated() override { Add("Deactivated"); }
    bool OnCreate() override { return acceptCreate; }
    void OnTimer(const gui::Message& m) override { Add("Timer " + std::to_string(m.Get<gui::DefTimerData>()->TimerId)); }
    void OnLButtonDown(const gui::Message& m) override {
        Add("LDown");
        Window::OnLButtonDown(m);
    }
    void OnLButtonUp(const gui::Message&) { Add("LUp"); }
    void OnLButtonDblClk(const gui::Message&) { Add("LDblClk"); }
    void OnRButtonUp(const gui::Message&) { Add("RUp"); }
    void OnMouseMove(const gui::Message& m) override {
        const auto* mouse = m.Get<gui::DefMouseData>();
        Add("Move " + std::to_string(int(mouse->X)) + "," + std::to_string(int(mouse->Y)));
    }
    void OnWheel(const gui::Message& m) { Add("Wheel " + std::to_string(m.Get<gui::DefMouseData>()->Delta)); }
    void OnKey(const gui::Message& m) {
        Add((m.Type == gui::MsgKeyDown ? "KeyDown " : "KeyUp ") + std::to_string(m.Get<gui::DefKeyData>()->Key));
    }
    void OnChar(const gui::Message& m) { Add("Char " + std::to_string(m.Get<gui::DefCharData>()->Char)); }
    void OnContextMenu(const gui::Message&) { Add("ContextMenu"); }

    bool acceptCreate = true;

    void Add(const std::string& what) { m_log.push_back(m_name + " " + what); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

// A window that logs the notifications of its child with the id kChildId ("27 <code>", with
// " kind <k>" for a scroll payload and " item <i>" for a list box's) and the broadcasts
// ("26 <code>") it receives, into `log`.
class NotificationLog : public gui::Window {
public:
    static constexpr int kChildId = 1;

    explicit NotificationLog(std::vector<std::string>& log) : m_log(log) {}
    ~NotificationLog() override { Destroy(); }

    GUI_DECLARE_MESSAGE_MAP();

    void OnMessage(const gui::Message& m);
    void OnContextMenu(const gui::Message&) { m_log.push_back("25"); }

private:
    std::vector<std::string>& m_log;
};

// One rectangle of the frame's triangles: its corners, depth and what it was drawn with (the
// texture and coordinates of textured quads, the colour of coloured and modulated ones).
struct DrawnQuad {
    enum Kind { Coloured, Textured, Modulated };
    Kind What;
    gui::Rect R;
    float Z;
    gui::UVRect UV;
    render::TexturePtr Texture;
    std::uint32_t Color = 0;
};

// The quads of the queued triangle runs, in queue order (lines and pattern runs are left out).
std::vector<DrawnQuad> QuadsOf(const std::vector<QueuedDraw>& queued);

// The rectangle that `quads` cover together and the texture coordinates they reach: a quad drawn
// larger than its texels comes in pieces (gui::CutSampledSpans).
gui::Rect CoveredBy(const std::vector<DrawnQuad>& quads);
gui::UVRect ReachedBy(const std::vector<DrawnQuad>& quads);
// What a quad with `uv` drawn larger than its texels on both axes reaches: its far corner one
// texel in, the centre of the area's last texel.
gui::UVRect MagnifiedReach(const gui::UVRect& uv, float textureWidth, float textureHeight);

// A top-level window at `r` with the given extra flags, visible.
inline void CreateTopLevel(gui::Window& w, const gui::Rect& r, std::uint32_t flags = 0) {
    w.Create(gui::WindowCreateParams{gui::WindowPopup | gui::WindowVisible | flags, r, nullptr, 0});
}

inline void CreateChild(gui::Window& w, gui::Window& parent, const gui::Rect& r, int id, std::uint32_t flags = 0) {
    w.Create(gui::WindowCreateParams{gui::WindowChild | gui::WindowVisible | flags, r, &parent, id});
}

inline input::GameAction Event(std::uint16_t kind, std::uint16_t key = 0, int x = 0, int y = 0) {
    input::GameAction e;
    e.ID = kind;
    e.Key = key;
    e.MPosX = x;
    e.MPosY = y;
    return e;
}

inline input::GameAction Pointer(int x, int y, int dx, int dy, int wheel = 0) {
    input::GameAction e = Event(input::GameAction::MouseMoved, 0, x, y);
    e.AxisX = dx;
    e.AxisY = dy;
    e.AxisZ = wheel;
    return e;
}

// The events of a left click at (x, y): the pointer moved there, pressed and released.
inline std::list<input::GameAction> LeftClick(int x, int y) {
    return {Pointer(x, y, 1, 0), Event(input::GameAction::KeyPressed, input::key::MBTN0, x, y),
            Event(input::GameAction::KeyReleased, input::key::MBTN0, x, y)};
}

// Runs one frame of input: the given events through ProcessInput; returns what stays.
inline std::list<input::GameAction> Frame(std::list<input::GameAction> events) {
    gui::WindowManager::Instance().ProcessInput(events);
    return events;
}

// The controls on the recording renderer: the batcher set up with "GUI/" from Media, the
// interface clock in fixed steps, a skin texture of the controls skin's size (this renderer
// describes a texture read from a file as one texel), and a top-level window (0, 0)-(400, 300)
// that logs what its child kChildId tells it.
class ControlsTest : public ConsoleGuiTest {
protected:
    ControlsTest() : parent(log) {
        poly::GetVFS().Mount(L"GUI/", MediaFolder("GUI"));
        skin = MakeTexture(128, 128);
        Manager().GetQuadBatcher().Init();
        Manager().GetTimer().SetFixedMode(true);
        CreateTopLevel(parent, {0, 0, 400, 300});
    }

    // The pointer moved to (x, y), and the left button pressed (with the modifier flags) or
    // released there.
    static void Press(int x, int y, std::uint32_t modifiers = 0) {
        input::GameAction press = Event(input::GameAction::KeyPressed, input::key::MBTN0, x, y);
        press.Flags = modifiers;
        Frame({Pointer(x, y, 1, 0), press});
    }
    static void Release(int x, int y) {
        Frame({Pointer(x, y, 1, 0), Event(input::GameAction::KeyReleased, input::key::MBTN0, x, y)});
    }

    // The clock advances, the timers fire, and the frame's queue is dispatched.
    void Step(float seconds) {
        Manager().AdvanceTimers(seconds);
        Frame({});
    }

    // Runs the clock for `seconds` in steps of 5 ms, calling `each` after every step with the
    // time reached in tenths of a second, rounded: the timers compare float sums, so a timer due
    // on a tenth may fire a step later.
    template <class F>
    void Run(float seconds, F each) {
        const int steps = static_cast<int>(seconds * 200.0f + 0.5f);
        for (int i = 1; i <= steps; ++i) {
            Step(0.005f);
            each(static_cast<int>(static_cast<float>(i) / 20.0f + 0.5f));
        }
    }

    // One frame drawn: the quads queued.
    std::vector<DrawnQuad> Draw() {
        renderer.queued.clear();
        Manager().Render();
        return QuadsOf(renderer.queued);
    }

    // Key events carrying the modifier flags; a key pressed and released in one frame; the
    // characters of a text typed, one frame each.
    static input::GameAction KeyEvent(std::uint16_t kind, int key, std::uint32_t flags = 0) {
        input::GameAction e = Event(kind, static_cast<std::uint16_t>(key));
        e.Flags = flags;
        return e;
    }
    static void Key(int key, std::uint32_t flags = 0) {
        Frame({KeyEvent(input::GameAction::KeyPressed, key, flags), KeyEvent(input::GameAction::KeyReleased, key, flags)});
    }
    static void Type(int character) { Frame({Event(input::GameAction::Character, static_cast<std::uint16_t>(character))}); }
    static void Type(const std::wstring& text) {
        for (const wchar_t c : text) {
            Type(static_cast<int>(c));
        }
    }

    // The texts queued in "Default" since the font was last cleared.
    render::Font::TextQueue& Texts() { return renderer.GetFontCache().GetFont(L"Default").Queue; }

    // What the parent logged since the last call.
    std::vector<std::string> Taken() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    NotificationLog parent;
    render::TexturePtr skin;
};

}  // namespace guitest
