/*
 * Pushes made-up SDL events and checks which window messages come out, in which order and with
 * which parameters. The fixture's Create makes the window and keeps its SDL id, the event helpers
 * queue events for that id, and Pump fetches and dispatches until the queue is empty. The window
 * procedures append what they receive to g_seen, which the tests read through Significant and Ids
 * and clear between steps. Time comes from g_milliseconds, so time limits can be met or missed by
 * one millisecond.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Platform/dinput/DInput.h"
#include "Platform/win32/Error.h"
#include "Platform/win32/MessageQueue.h"
#include "Platform/win32/Messages.h"
#include "Platform/win32/Time.h"
#include "Platform/win32/VirtualKeys.h"
#include "Platform/win32/Window.h"
#include "Platform/win32/WindowInput.h"
#include "Platform/win32/WindowTesting.h"

namespace {

using namespace win32;

// One call of a window procedure. The arguments are kept raw, so an lParam that was a pointer must
// not be followed when the log is read later.
struct Seen {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Filled by both procedures in the order of the calls; a test clears it before the step whose
// messages it wants to compare.
std::vector<Seen> g_seen;
// The clock that tests move by hand. It is not set back between tests, so only differences between
// readings mean anything.
std::int64_t g_milliseconds = 100000;
// The creation record lives only while WM_CREATE is handled.
int g_createdWidth = 0;

// Logs before it passes the message on, because DefWindowProcW can send further messages from
// inside the call: WM_SYSCOMMAND with SC_CLOSE leads to WM_CLOSE and that to WM_DESTROY. Logging
// afterwards would list them in reverse.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    g_seen.push_back({window, message, wParam, lParam});
    if (message == WM_CREATE) {
        // The width is that of the whole window with its frame, as it was given to
        // CreateWindowExW, and not that of the client area.
        g_createdWidth = reinterpret_cast<CREATESTRUCTW*>(lParam)->cx;
    }
    // Destroying a window therefore leaves WM_QUIT with code 0 behind, which Pump returns.
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// What the game's window procedure does with the system commands it swallows.
LRESULT SwallowingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The two menu commands are logged but never reach DefWindowProcW. SC_CLOSE is not among them,
    // so Alt+F4 still closes the window through RecordingProc.
    if (message == WM_SYSCOMMAND && (wParam == SC_KEYMENU || wParam == SC_MOUSEMENU)) {
        g_seen.push_back({window, message, wParam, lParam});
        return 0;
    }
    return RecordingProc(window, message, wParam, lParam);
}

// Create must run before the event helpers are used, since they address their events to m_id.
class WindowMessages : public ::testing::Test {
protected:
    void SetUp() override {
        // A frequency of 1000 counts a second makes one count of the source one millisecond.
        SetPerformanceCounterSource([] { return g_milliseconds; }, 1000);
    }
    void TearDown() override { SetPerformanceCounterSource(nullptr, 0); }

    // Registers the class GAME and shows a window of it with a 640 x 480 client area; the log is
    // empty on return. Registration fails while the name is taken, so a test that calls this twice
    // must destroy the first window and unregister its class in between.
    HWND Create(DWORD style = WS_CAPTION | WS_SYSMENU, UINT classStyle = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                WNDPROC procedure = RecordingProc) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = classStyle;
        windowClass.lpfnWndProc = procedure;
        windowClass.lpszClassName = L"GAME";
        EXPECT_NE(RegisterClassExW(&windowClass), 0);
        // The rectangle starts as the client area and is grown by the frame. For the default style
        // it becomes (-3, -22, 643, 483), which makes a window of 646 x 505.
        RECT rect{0, 0, 640, 480};
        AdjustWindowRect(&rect, style, FALSE);
        const HWND window = CreateWindowExW(0, L"GAME", L"Test", style, 0, 0, rect.right - rect.left,
                                            rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(window, nullptr);
        ShowWindow(window, SW_SHOW);
        m_id = test::SdlWindowId(window);
        EXPECT_NE(m_id, 0u);
        // Showing the window sends messages at once and leaves others waiting. Pumping before the
        // log is cleared keeps both kinds out of what the test compares.
        Pump();
        g_seen.clear();
        return window;
    }

    // Fetches and dispatches every waiting message, as the game's loop does; returns WM_QUIT's
    // exit code when it came.
    int Pump() {
        // Stands for no WM_QUIT, so that an exit code of 0 can be told from none at all.
        int quit = -1;
        MSG msg;
        // A paint request comes back until the window is validated, so this loop ends only because
        // DefWindowProcW validates the window when it handles WM_PAINT.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = static_cast<int>(msg.wParam);
                // WM_QUIT belongs to no window and is not dispatched. The loop goes on after it,
                // so nothing that still waits is left for the next call.
                continue;
            }
            // Translating may queue character messages for a key press; the loop fetches them
            // later, after the key message itself has been dispatched.
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        return quit;
    }

    // The messages seen, without the cursor and paint requests that accompany most others.
    static std::vector<Seen> Significant() {
        std::vector<Seen> out;
        for (const Seen& seen : g_seen) {
            // The remaining messages keep their order, so a test can pick them by index.
            if (seen.message != WM_SETCURSOR && seen.message != WM_PAINT && seen.message != WM_ERASEBKGND) {
                out.push_back(seen);
            }
        }
        return out;
    }

    // Message numbers alone, so that a whole sequence can be compared at once.
    static std::vector<UINT> Ids() {
        std::vector<UINT> ids;
        for (const Seen& seen : Significant()) {
            ids.push_back(seen.message);
        }
        return ids;
    }

    // Queues the event and no more; messages appear when the queue is pumped. A pushed event does
    // not change SDL's own keyboard state, so a held Shift or Alt has to be known from the key
    // events pushed before.
    void Key(bool down, SDL_Scancode code, SDL_Keycode sym, bool repeat = false) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = m_id;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = code;
        event.key.keysym.sym = sym;
        SDL_PushEvent(&event);
    }

    void Text(const char* utf8) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = m_id;
        // The event was zeroed and its last byte is never written, so the text stays terminated;
        // longer text is cut.
        std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
        SDL_PushEvent(&event);
    }

    // The position is relative to the client area, as SDL reports it; the relative motion fields
    // stay 0.
    void Motion(int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = m_id;
        event.motion.x = x;
        event.motion.y = y;
        SDL_PushEvent(&event);
    }

    // The click count of the event stays 0, so a double click can be recognized only from the time
    // and place of the presses.
    void Button(bool down, Uint8 button, int x, int y) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = m_id;
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }

    // The two data values are a position for a move and a size for a resize; focus, close, enter
    // and leave events need neither.
    void WindowEvent(Uint8 what, int data1 = 0, int data2 = 0) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = m_id;
        event.window.event = what;
        event.window.data1 = data1;
        event.window.data2 = data2;
        SDL_PushEvent(&event);
    }

    // SDL's number for the window, which is not the HWND. It is 0 until Create has run.
    std::uint32_t m_id = 0;
};

TEST_F(WindowMessages, CreatingAndShowingSendTheStartMessagesInOrder) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = 48;  // the size the original layout gives is accepted too
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.lpszClassName = L"GAME";
    const ATOM atom = RegisterClassExW(&windowClass);
    ASSERT_NE(atom, 0);
    // The class was registered as GAME and is found as game, because class names are compared
    // without regard to case.
    const HWND window = CreateWindowExW(0, L"game", L"Title", WS_CAPTION | WS_SYSMENU, 10, 20, 400, 300, nullptr,
                                        nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Both messages are sent from inside CreateWindowExW: nothing has been pumped yet.
    ASSERT_GE(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].message, WM_NCCREATE);
    EXPECT_EQ(g_seen[1].message, WM_CREATE);
    EXPECT_EQ(g_createdWidth, 400);
    g_seen.clear();

    ShowWindow(window, SW_SHOW);
    // These too are sent directly by ShowWindow. The application is activated before the window,
    // the focus follows, and size and position come last.
    EXPECT_EQ(Ids(), (std::vector<UINT>{WM_SHOWWINDOW, WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS, WM_SIZE, WM_MOVE}));
    const std::vector<Seen> seen = Significant();
    EXPECT_EQ(seen[1].wParam, 1u);
    EXPECT_EQ(LOWORD(seen[2].wParam), WA_ACTIVE);
    EXPECT_EQ(seen[4].wParam, SIZE_RESTORED);
    EXPECT_EQ(seen[4].lParam, MAKELPARAM(400 - 6, 300 - 25));  // fixed frame 3, caption 19
    // The client area begins 3 to the right of the window's left edge and 3 + 19 below its top, so
    // a window at (10, 20) gives (13, 42).
    EXPECT_EQ(seen[5].lParam, MAKELPARAM(13, 42));
    EXPECT_EQ(GetForegroundWindow(), window);
    EXPECT_EQ(GetFocus(), window);

    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 394);
    EXPECT_EQ(client.bottom, 275);
    POINT point{5, 6};
    ClientToScreen(window, &point);
    EXPECT_EQ(point.x, 18);
    EXPECT_EQ(point.y, 48);

    // A shown window needs painting until it is validated; WM_PAINT stays in the queue till then.
    MSG msg;
    // The fetched message is not dispatched, so nothing validates the window and the next call
    // finds WM_PAINT again even with PM_REMOVE. BeginPaint then ends the requests.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));

    EXPECT_EQ(RegisterClassExW(&windowClass), 0);  // the name is taken, whatever its case
    EXPECT_FALSE(UnregisterClassW(L"GAME", nullptr));
    EXPECT_EQ(GetLastError(), 1412u);  // windows of it remain
    DestroyWindow(window);
    // The atom from the registration serves as the name here. The call succeeds only now that the
    // last window of the class is gone.
    EXPECT_TRUE(UnregisterClassW(MAKEINTRESOURCEW(atom), nullptr));
    EXPECT_EQ(CreateWindowExW(0, L"GAME", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

// The offscreen driver, like an X server without a window manager, draws no frame and puts the
// client area where it is asked to: a window as large as the screen, placed at 0, 0, would
// reach past the screen's edges by its frame, and is moved up and left so that its client area
// starts at 0, 0. A window that fits stays where it was put.
TEST_F(WindowMessages, WithoutAWindowManagerTheClientAreaIsKeptOnTheScreen) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.lpszClassName = L"GAME";
    ASSERT_NE(RegisterClassExW(&windowClass), 0);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        int width, height;  // of the client area
        int x, y;           // where the window is created
        POINT client;       // where its client area ends up on the screen
    };
    // In the third case the client area would start at screenWidth - 597 and end 43 past the right
    // edge, so it moves left to screenWidth - 640, while its top, 100 + 22, stays. The fixed sizes
    // need a screen of at least 643 x 602; on a smaller one more of the cases would be moved.
    const Case cases[] = {
        {screenWidth, screenHeight, 0, 0, {0, 0}},
        {640, 480, 0, 0, {3, 22}},
        {640, 480, screenWidth - 600, 100, {screenWidth - 640, 122}},
        {screenWidth + 100, 480, 0, 0, {0, 22}},  // wider than the screen: its left edge shows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.x);
        RECT rect{0, 0, c.width, c.height};
        AdjustWindowRect(&rect, WS_CAPTION | WS_SYSMENU, FALSE);
        const HWND window =
            CreateWindowExW(0, L"GAME", L"Test", WS_CAPTION | WS_SYSMENU, c.x, c.y,
                            rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                            nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // Drops the creation messages, so that what follows comes from showing the window.
        g_seen.clear();
        ShowWindow(window, SW_SHOW);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        EXPECT_EQ(origin.x, c.client.x);
        EXPECT_EQ(origin.y, c.client.y);
        RECT placed{};
        GetWindowRect(window, &placed);
        EXPECT_EQ(placed.left, c.client.x - 3);  // the frame keeps its place around the client
        EXPECT_EQ(placed.top, c.client.y - 22);
        const std::vector<Seen> seen = Significant();
        ASSERT_FALSE(seen.empty());
        // The last word on the position must be the corrected one. A program that tracks WM_MOVE
        // would otherwise keep the place it asked for.
        EXPECT_EQ(seen.back().message, static_cast<UINT>(WM_MOVE));
        EXPECT_EQ(seen.back().lParam, MAKELPARAM(c.client.x, c.client.y));
        // The class stays registered for all cases, so only the window is removed.
        DestroyWindow(window);
    }
}

TEST(AdjustWindowRect, GrowsTheClientByTheFrameOfTheStyles) {
    struct Case {
        DWORD style;
        DWORD exStyle;
        BOOL menu;
        RECT expected;
    };
    // The fixed frame takes 3 on each side and the caption 19 more on top, hence -22. The sizable
    // frame takes 4, hence -23 on top, and a menu bar adds another 19, hence -41. A thin border of
    // 1 with a client edge of 2 makes 3. WS_SYSMENU and WS_VISIBLE add nothing to a popup.
    const Case cases[] = {
        {WS_CAPTION | WS_SYSMENU, 0, FALSE, {-3, -22, 1027, 771}},       // the game's window
        {WS_POPUP, 0, FALSE, {0, 0, 1024, 768}},                         // fullscreen placement
        {WS_POPUP | WS_VISIBLE | WS_SYSMENU, 0, FALSE, {0, 0, 1024, 768}},
        {WS_OVERLAPPEDWINDOW, 0, FALSE, {-4, -23, 1028, 772}},
        {WS_CAPTION | WS_SYSMENU, 0, TRUE, {-3, -41, 1027, 771}},
        {WS_POPUP | WS_BORDER, WS_EX_CLIENTEDGE, FALSE, {-3, -3, 1027, 771}},
    };
    for (const Case& c : cases) {
        RECT rect{0, 0, 1024, 768};
        ASSERT_TRUE(AdjustWindowRectEx(&rect, c.style, c.menu, c.exStyle));
        EXPECT_EQ(rect.left, c.expected.left) << std::hex << c.style;
        EXPECT_EQ(rect.top, c.expected.top) << std::hex << c.style;
        EXPECT_EQ(rect.right, c.expected.right) << std::hex << c.style;
        EXPECT_EQ(rect.bottom, c.expected.bottom) << std::hex << c.style;
    }
}

TEST_F(WindowMessages, KeysCarryTheirVirtualKeysAndLParamBits) {
    const HWND window = Create();
    struct Case {
        const char* name;
        SDL_Scancode code;
        SDL_Keycode sym;
        bool down;
        bool repeat;
        UINT message;
        WPARAM virtualKey;
        LPARAM lParam;
    };
    // In 0x401E0001 the low word is the repeat count 1, 0x1E is the scan code and bit 30 says the
    // key was already down; a release adds bit 31 and gives 0xC01E0001. Bit 24 marks extended keys
    // such as right Ctrl, bit 29 a held Alt. The cases run in order on one window and build on
    // each other: X is a system key only because left Alt is still down, and the release of Alt no
    // longer has bit 29.
    const Case cases[] = {
        {"a down", SDL_SCANCODE_A, SDLK_a, true, false, WM_KEYDOWN, 'A', 0x001E0001},
        {"a repeat", SDL_SCANCODE_A, SDLK_a, true, true, WM_KEYDOWN, 'A', 0x401E0001},
        {"a up", SDL_SCANCODE_A, SDLK_a, false, false, WM_KEYUP, 'A', 0xC01E0001},
        {"right ctrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, true, false, WM_KEYDOWN, VK_CONTROL, 0x011D0001},
        {"right ctrl up", SDL_SCANCODE_RCTRL, SDLK_RCTRL, false, false, WM_KEYUP, VK_CONTROL, 0xC11D0001},
        {"left shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, true, false, WM_KEYDOWN, VK_SHIFT, 0x002A0001},
        {"right shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, true, false, WM_KEYDOWN, VK_SHIFT, 0x00360001},
        {"up arrow", SDL_SCANCODE_UP, SDLK_UP, true, false, WM_KEYDOWN, VK_UP, 0x01480001},
        {"pad 7", SDL_SCANCODE_KP_7, SDLK_KP_7, true, false, WM_KEYDOWN, VK_NUMPAD7, 0x00470001},
        {"grave", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, true, false, WM_KEYDOWN, VK_OEM_3, 0x00290001},
        {"F10 alone", SDL_SCANCODE_F10, SDLK_F10, true, false, WM_SYSKEYDOWN, VK_F1 + 9, 0x00440001},
        {"left alt", SDL_SCANCODE_LALT, SDLK_LALT, true, false, WM_SYSKEYDOWN, VK_MENU, 0x20380001},
        {"x with alt", SDL_SCANCODE_X, SDLK_x, true, false, WM_SYSKEYDOWN, 'X', 0x202D0001},
        {"left alt up", SDL_SCANCODE_LALT, SDLK_LALT, false, false, WM_SYSKEYUP, VK_MENU, 0xC0380001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_seen.clear();
        Key(c.down, c.code, c.sym, c.repeat);
        Pump();
        std::vector<Seen> seen = Significant();
        ASSERT_FALSE(seen.empty());
        // Only the first message is compared, because a key message may be followed by others that
        // it gives rise to.
        EXPECT_EQ(seen[0].window, window);
        EXPECT_EQ(seen[0].message, c.message);
        // The message carries the key without its side, so both Shift keys arrive as VK_SHIFT; the
        // scan code or the extended bit tells them apart.
        EXPECT_EQ(seen[0].wParam, c.virtualKey);
        EXPECT_EQ(seen[0].lParam, c.lParam);
    }
    // The sided keys are in the key state table, for the readers that ask for them.
    BYTE state[256];
    GetKeyboardState(state);
    // Both Shift keys were pressed above and never released, while right Ctrl and left Alt went up
    // again.
    EXPECT_TRUE(state[VK_LSHIFT] & 0x80);
    EXPECT_TRUE(state[VK_SHIFT] & 0x80);
    EXPECT_FALSE(state[VK_RCONTROL] & 0x80);
    EXPECT_FALSE(state[VK_LMENU] & 0x80);
}

TEST_F(WindowMessages, TextAndControlKeysBecomeCharactersInUtf16) {
    Create();
    // The key press and the text event both stand for the letter a, yet only one character may
    // come of them. Backspace and Return have no text event, so their characters, 8 and 13, must
    // come from the key press.
    Key(true, SDL_SCANCODE_A, SDLK_a);
    Text("a\xC3\xA9\xF0\x9F\x98\x80");  // a, e acute, and a character beyond 16 bits
    Key(true, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
    Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN);
    Pump();
    std::vector<WPARAM> characters;
    for (const Seen& seen : g_seen) {
        if (seen.message == WM_CHAR) {
            characters.push_back(seen.wParam);
            // The low word is the repeat count.
            EXPECT_EQ(seen.lParam & 0xFFFF, 1);
        }
    }
    // The last character of the text is U+1F600. Less 0x10000 that is 0xF600, whose upper ten bits
    // 0x3D and lower ten bits 0x200 give the surrogates 0xD83D and 0xDE00, sent as two messages.
    EXPECT_EQ(characters, (std::vector<WPARAM>{'a', 0xE9, 0xD83D, 0xDE00, 0x08, 0x0D}));
    EXPECT_EQ(Ids()[0], WM_KEYDOWN);
    EXPECT_EQ(Ids()[1], WM_CHAR);  // the characters follow the key that typed them
}

TEST_F(WindowMessages, AltF4ClosesAndALoneAltAsksForTheMenu) {
    const HWND window = Create(WS_CAPTION | WS_SYSMENU, CS_DBLCLKS, SwallowingProc);
    Key(true, SDL_SCANCODE_LALT, SDLK_LALT);
    // No other key comes between press and release, which is what makes the release ask for the
    // menu.
    Key(false, SDL_SCANCODE_LALT, SDLK_LALT);
    Pump();
    EXPECT_EQ(Ids(), (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCOMMAND}));
    EXPECT_EQ(Significant().back().wParam, SC_KEYMENU);

    g_seen.clear();
    Key(true, SDL_SCANCODE_LALT, SDLK_LALT);
    Key(true, SDL_SCANCODE_F4, SDLK_F4);
    // The 0 is the code posted on WM_DESTROY; -1 would mean that the window did not close.
    EXPECT_EQ(Pump(), 0);
    // The two key messages are Alt and F4. WM_CLOSE then destroys the window, which loses
    // activation and focus before it receives WM_DESTROY.
    EXPECT_EQ(Ids(), (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_ACTIVATE,
                                        WM_ACTIVATEAPP, WM_KILLFOCUS, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GetForegroundWindow(), nullptr);
}

TEST_F(WindowMessages, ClosingTheWindowDestroysItAndQuitsWithZero) {
    const HWND window = Create();
    WindowEvent(SDL_WINDOWEVENT_CLOSE);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_SYSCOMMAND);
    EXPECT_EQ(msg.wParam, SC_CLOSE);
    // This one call closes the window completely: WM_CLOSE and WM_DESTROY are sent from within it
    // and never wait in the queue.
    DispatchMessageW(&msg);
    EXPECT_FALSE(IsWindow(window));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 0u);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));  // still there after a peek
    EXPECT_EQ(msg.message, WM_QUIT);
    // Once removed, the quit message does not come back.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PostMessageW(window, WM_USER, 0, 0));  // the window is gone
}

TEST_F(WindowMessages, PostedMessagesComeBeforeTheQuitMessageWithItsCode) {
    const HWND window = Create();
    // Posted first and yet delivered last: WM_QUIT is held back while posted messages wait.
    PostQuitMessage(3);
    PostMessageW(window, WM_USER, 1, 2);
    PostMessageW(nullptr, WM_USER + 1, 0, 0);
    MSG msg;
    // The handle -1 selects messages that were posted without a window, so WM_USER is passed over
    // although it was posted earlier.
    ASSERT_TRUE(PeekMessageW(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));  // the thread's own
    EXPECT_EQ(msg.message, WM_USER + 1u);
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER);
    EXPECT_EQ(msg.lParam, 2);
    // GetMessageW returns false for WM_QUIT but still fills in the message, and the exit code is
    // read from there.
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(WindowMessages, MouseMessagesCarryButtonsAndClientCoordinates) {
    Create();
    // Shift has to go down before the mouse events, since their MK_SHIFT flag comes from this
    // press.
    Key(true, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
    Motion(10, 20);
    Motion(11, 21);  // coalesced with the move still in the queue
    Button(true, SDL_BUTTON_LEFT, 11, 21);
    Button(true, SDL_BUTTON_X1, 11, 21);
    Pump();
    std::vector<Seen> seen;
    for (const Seen& s : Significant()) {
        // Leaves out the Shift press, so that the mouse messages can be counted and indexed.
        if (s.message != WM_KEYDOWN) {
            seen.push_back(s);
        }
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(seen[0].wParam, MK_SHIFT);
    EXPECT_EQ(seen[0].lParam, MAKELPARAM(11, 21));
    EXPECT_EQ(seen[1].message, WM_LBUTTONDOWN);
    EXPECT_EQ(seen[1].wParam, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(seen[2].message, WM_XBUTTONDOWN);
    // The low word holds the buttons and keys that are down, including the button just pressed;
    // the high word says which X button it was.
    EXPECT_EQ(seen[2].wParam, MAKEWPARAM(MK_LBUTTON | MK_SHIFT | MK_XBUTTON1, XBUTTON1));
    // The cursor position follows, in screen coordinates (client origin (3, 22)).
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 14);
    EXPECT_EQ(cursor.y, 43);
    // The cursor is asked for before the move and before the press.
    int cursorRequests = 0;
    for (const Seen& s : g_seen) {
        // The low word is the hit-test code, so requests for places outside the client area are
        // not counted.
        cursorRequests += s.message == WM_SETCURSOR && LOWORD(s.lParam) == HTCLIENT;
    }
    EXPECT_EQ(cursorRequests, 4);
}

TEST_F(WindowMessages, DoubleClicksNeedTheClassStyleTheTimeAndTheDistance) {
    struct Case {
        const char* name;
        UINT classStyle;
        std::int64_t delay;  // milliseconds between the first two presses
        int dx;
        UINT second;
        UINT third;  // 10 ms after the second, where it was: a press after a double starts anew
    };
    // 500 milliseconds and a distance of 2 still make a double click; 501 or 3 do not. A press
    // that misses a limit counts as a new first press, so the third one, 10 ms later at the same
    // place, completes the pair.
    const Case cases[] = {
        {"quick and close", CS_DBLCLKS, 200, 1, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN},
        {"at the time limit", CS_DBLCLKS, 500, 2, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN},
        {"too slow", CS_DBLCLKS, 501, 0, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK},
        {"too far", CS_DBLCLKS, 100, 3, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK},
        {"class without double clicks", 0, 100, 0, WM_LBUTTONDOWN, WM_LBUTTONDOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND window = Create(WS_CAPTION | WS_SYSMENU, c.classStyle);
        Button(true, SDL_BUTTON_LEFT, 50, 50);
        Button(false, SDL_BUTTON_LEFT, 50, 50);
        Pump();
        // The clock moves only after the first click has been pumped, so the delay lies wholly
        // between the two presses.
        g_milliseconds += c.delay;
        Button(true, SDL_BUTTON_LEFT, 50 + c.dx, 50);
        Button(false, SDL_BUTTON_LEFT, 50 + c.dx, 50);
        Pump();
        g_milliseconds += 10;
        Button(true, SDL_BUTTON_LEFT, 50 + c.dx, 50);
        Pump();
        std::vector<UINT> presses;
        for (const UINT id : Ids()) {
            if (id == WM_LBUTTONDOWN || id == WM_LBUTTONDBLCLK) {
                presses.push_back(id);
            }
        }
        EXPECT_EQ(presses, (std::vector<UINT>{WM_LBUTTONDOWN, c.second, c.third}));
        // The window must go before its class, which cannot be unregistered while windows of it
        // remain, and the next Create needs the name free. The WM_QUIT left by the destruction is
        // taken by the Pump inside that Create.
        DestroyWindow(window);
        UnregisterClassW(L"GAME", nullptr);
        g_seen.clear();
    }
}

TEST_F(WindowMessages, TheWheelTurnsInNotchesOfOneHundredTwenty) {
    Create();
    // The wheel event below sets no position, so the place in its message has to come from this
    // move: (100 + 3, 100 + 22).
    Motion(100, 100);
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = m_id;
    event.wheel.y = -2;
    SDL_PushEvent(&event);
    Pump();
    const Seen wheel = Significant().back();
    EXPECT_EQ(wheel.message, WM_MOUSEWHEEL);
    // Two notches of 120 towards the user make -240, which the unsigned high word holds as 0xFF10;
    // the cast brings the sign back.
    EXPECT_EQ(static_cast<short>(HIWORD(wheel.wParam)), -240);
    EXPECT_EQ(wheel.lParam, MAKELPARAM(103, 122));  // where the cursor is, on the screen
}

TEST_F(WindowMessages, ActivationFollowsTheFocusAndDeactivatesOnce) {
    const HWND window = Create();
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // The second loss finds the window inactive already and must add no messages.
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Pump();
    EXPECT_EQ(Ids(), (std::vector<UINT>{WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS}));
    EXPECT_EQ(LOWORD(Significant()[0].wParam), WA_INACTIVE);
    EXPECT_EQ(Significant()[1].wParam, 0u);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);

    g_seen.clear();
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Pump();
    // The order differs between the directions: on gaining the focus the application comes before
    // the window, on losing it the window comes first.
    EXPECT_EQ(Ids(), (std::vector<UINT>{WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS}));
    EXPECT_EQ(Significant()[0].wParam, 1u);
    EXPECT_EQ(GetForegroundWindow(), window);

    g_seen.clear();
    // Minimizing sends everything from inside the call, so the log is complete without a Pump. The
    // size is reported as 0 x 0.
    ShowWindow(window, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(window));
    EXPECT_EQ(Ids(), (std::vector<UINT>{WM_SIZE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS}));
    EXPECT_EQ(Significant()[0].wParam, SIZE_MINIMIZED);
    EXPECT_EQ(Significant()[0].lParam, 0);
}

TEST_F(WindowMessages, MovesAndResizesOfTheUserAreBracketedAsOneSizeMoveLoop) {
    const HWND window = Create();
    WindowEvent(SDL_WINDOWEVENT_MOVED, 50, 60);
    WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
    Pump();
    g_milliseconds += 100;
    WindowEvent(SDL_WINDOWEVENT_MOVED, 55, 65);
    Pump();
    // The second move started the wait again: 349 ms after the first events, but only 249 after
    // the last one, the loop is still open. One more millisecond makes 250 and closes it.
    g_milliseconds += 249;
    Pump();
    EXPECT_EQ(Ids(), (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_MOVE, WM_SIZE, WM_MOVE}));
    g_milliseconds += 1;
    // No event was pushed here, so the end of the loop is noticed by looking at the clock while
    // the queue is read.
    Pump();
    EXPECT_EQ(Ids().back(), WM_EXITSIZEMOVE);
    const std::vector<Seen> seen = Significant();
    EXPECT_EQ(seen[1].lParam, MAKELPARAM(50, 60));
    EXPECT_EQ(seen[2].lParam, MAKELPARAM(800, 600));
    RECT rect{};
    GetWindowRect(window, &rect);
    // The event gave the client origin (55, 65). The window reaches 3 further left and 22 further
    // up, hence (52, 43).
    EXPECT_EQ(rect.left, 52);
    EXPECT_EQ(rect.top, 43);
    EXPECT_EQ(rect.right, 55 + 800 + 3);

    // The program's own placing sends size and move at once, without a loop.
    g_seen.clear();
    SetWindowPos(window, nullptr, 0, 0, 406, 325, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(Ids(), (std::vector<UINT>{WM_SIZE, WM_MOVE}));
    EXPECT_EQ(Significant()[0].lParam, MAKELPARAM(400, 300));
    // Events that SDL may raise for this placing must not be reported as a second change or open a
    // size-move loop.
    Pump();
    EXPECT_EQ(Ids().size(), 2u);
}

TEST_F(WindowMessages, MouseLeaveIsPostedOnceWhenTracked) {
    const HWND window = Create();
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window, 0};
    ASSERT_TRUE(TrackMouseEvent(&track));  // the mouse is not inside yet: at once
    Pump();
    EXPECT_EQ(Ids(), (std::vector<UINT>{WM_MOUSELEAVE}));

    g_seen.clear();
    Motion(5, 5);
    Pump();
    // One request yields one WM_MOUSELEAVE and is then used up. The second leave stays silent
    // because nobody asked again after the mouse came back.
    TrackMouseEvent(&track);
    WindowEvent(SDL_WINDOWEVENT_LEAVE);
    WindowEvent(SDL_WINDOWEVENT_ENTER);
    WindowEvent(SDL_WINDOWEVENT_LEAVE);
    Pump();
    EXPECT_EQ(Ids(), (std::vector<UINT>{WM_MOUSEMOVE, WM_MOUSELEAVE}));

    g_seen.clear();
    Motion(6, 6);
    Pump();
    TrackMouseEvent(&track);
    // Cancelling names the same kind of tracking that was requested, and the leave that follows
    // goes unreported.
    track.dwFlags = TME_LEAVE | TME_CANCEL;
    TrackMouseEvent(&track);
    WindowEvent(SDL_WINDOWEVENT_LEAVE);
    Pump();
    EXPECT_EQ(Ids(), (std::vector<UINT>{WM_MOUSEMOVE}));
}

TEST_F(WindowMessages, StylesAndProceduresCanBeSwappedForFullscreenAndBack) {
    const HWND window = Create();
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    // WS_VISIBLE was not passed to Create; showing the window added it. The saved value includes
    // it, so writing it back later does not mark the window hidden.
    EXPECT_EQ(static_cast<DWORD>(style), WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    // The call returns the procedure it replaces, which is kept so that it can be put back below.
    const LONG_PTR procedure = SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SwallowingProc));
    EXPECT_EQ(procedure, reinterpret_cast<LONG_PTR>(RecordingProc));

    // The style is changed before the window is placed, because the client size depends on the
    // frame of the style in force. A popup has none, so the client area fills the whole screen.
    SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>(WS_POPUP | WS_VISIBLE | WS_SYSMENU));
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, width, height, SWP_SHOWWINDOW);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, width);
    EXPECT_EQ(client.bottom, height);
    EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);

    // The same order on the way back: with the caption style in force again, 646 x 505 less the
    // frame of 6 x 25 leaves 640 x 480.
    SetWindowLongPtrW(window, GWL_STYLE, style);
    SetWindowLongPtrW(window, GWLP_WNDPROC, procedure);
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 646, 505, SWP_SHOWWINDOW);
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    // A slot may rightly hold 0, so the error code is what tells an index that does not exist.
    EXPECT_EQ(GetWindowLongPtrW(window, 12345), 0);
    EXPECT_EQ(GetLastError(), 1413u);
}

TEST_F(WindowMessages, PumpedEventsReachDirectInputButCursorWarpsDoNot) {
    const HWND window = Create();
    void* raw = nullptr;
    ASSERT_EQ(dinput::DirectInput8Create(nullptr, dinput::DIRECTINPUT_VERSION, dinput::IID_IDirectInput8W, &raw,
                                         nullptr),
              dinput::DI_OK);
    dinput::ComPtr<dinput::IDirectInput8W> input(static_cast<dinput::IDirectInput8W*>(raw));
    auto open = [&](const dinput::GUID& guid, const dinput::DIDATAFORMAT& format) {
        dinput::IDirectInputDevice8W* device = nullptr;
        EXPECT_EQ(input->CreateDevice(guid, &device, nullptr), dinput::DI_OK);
        dinput::DIPROPDWORD buffer{};
        buffer.diph.dwSize = sizeof buffer;
        buffer.diph.dwHeaderSize = sizeof buffer.diph;
        buffer.diph.dwHow = dinput::DIPH_DEVICE;
        // Room for 32 items. A DirectInput device buffers nothing by default, and GetDeviceData
        // would then have nothing to hand out.
        buffer.dwData = 32;
        // Format, buffer size and cooperative level are set before Acquire, because DirectInput
        // refuses to change them on an acquired device. Foreground access also needs the window to
        // be active, which Create has seen to.
        device->SetDataFormat(&format);
        device->SetProperty(dinput::DIPROP_BUFFERSIZE, &buffer.diph);
        device->SetCooperativeLevel(window, dinput::DISCL_FOREGROUND | dinput::DISCL_NONEXCLUSIVE);
        EXPECT_EQ(device->Acquire(), dinput::DI_OK);
        return dinput::ComPtr<dinput::IDirectInputDevice8W>(device);
    };
    auto keyboard = open(dinput::GUID_SysKeyboard, dinput::c_dfDIKeyboard);
    auto mouse = open(dinput::GUID_SysMouse, dinput::c_dfDIMouse2);
    auto items = [](dinput::IDirectInputDevice8W& device) {
        dinput::DIDEVICEOBJECTDATA data[32];
        // Holds the room in the array on entry and the number of items read on return. The flags
        // value 0 removes the items, so a second call returns only what is new.
        DWORD count = 32;
        device.GetDeviceData(sizeof data[0], data, &count, 0);
        return std::vector<dinput::DIDEVICEOBJECTDATA>(data, data + count);
    };

    Key(true, SDL_SCANCODE_A, SDLK_a);
    Pump();
    const auto keys = items(*keyboard);
    ASSERT_EQ(keys.size(), 1u);
    // For the keyboard the offset is the key's DirectInput code, which is the scan code 0x1E for
    // A; 0x80 marks a press.
    EXPECT_EQ(keys[0].dwOfs, 0x1Eu);
    EXPECT_EQ(keys[0].dwData, 0x80u);

    Motion(30, 40);
    Pump();
    // Throws away the data of the real motion, so that anything found at the end could only come
    // from the warp.
    items(*mouse);
    g_seen.clear();
    SetCursorPos(3 + 100, 22 + 120);  // client (100, 120)
    // Pumping twice gives a second report of the same warp the chance to show up; exactly one move
    // is expected.
    Pump();
    Pump();
    std::vector<Seen> moves;
    for (const Seen& seen : Significant()) {
        if (seen.message == WM_MOUSEMOVE) {
            moves.push_back(seen);
        }
    }
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].lParam, MAKELPARAM(100, 120));
    // The window hears of the warp but the mouse device does not. A program that keeps putting the
    // cursor back would otherwise read its own warps as movement of the mouse.
    EXPECT_TRUE(items(*mouse).empty());
}

}  // namespace
