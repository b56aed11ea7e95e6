/*
 * Feeds cursor positions and key states in through the Note functions and reads them back through
 * the Win32-style calls, without creating a window.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "Platform/win32/VirtualKeys.h"
#include "Platform/win32/WindowInput.h"

using namespace win32;

TEST(WindowInput, CursorIsWhatTheMainThreadLastSawInEachWindowsClientSpace) {
    HWND const window = reinterpret_cast<HWND>(0x10);
    SetClientOrigin(window, 100, 50);
    NoteCursorPos(300, 200);
    POINT p{};
    ASSERT_TRUE(GetCursorPos(&p));
    // Screen (300, 200) less the client origin (100, 50) gives (200, 150); the way back adds the
    // origin again.
    ASSERT_TRUE(ScreenToClient(window, &p));
    EXPECT_EQ(p.x, 200);
    EXPECT_EQ(p.y, 150);
    ASSERT_TRUE(ClientToScreen(window, &p));
    EXPECT_EQ(p.x, 300);

    // A noted position leaves no warp to take. SetCursorPos leaves one, and taking it clears it
    // while the cursor stays at the new place.
    EXPECT_FALSE(TakeCursorWarp(&p));
    SetCursorPos(310, 205);
    ASSERT_TRUE(TakeCursorWarp(&p));
    EXPECT_EQ(p.x, 310);
    EXPECT_EQ(p.y, 205);
    EXPECT_FALSE(TakeCursorWarp(&p));
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 310);
}

TEST(WindowInput, ModifierScanCodesMapToSidedVirtualKeys) {
    EXPECT_EQ(MapVirtualKeyW(0x2A, MAPVK_VSC_TO_VK_EX), VK_LSHIFT);
    EXPECT_EQ(MapVirtualKeyW(0x36, MAPVK_VSC_TO_VK_EX), VK_RSHIFT);
    // The 0xE0 prefix tells right Ctrl from left Ctrl, as both share the code 0x1D.
    EXPECT_EQ(MapVirtualKeyW(0xE01D, MAPVK_VSC_TO_VK_EX), VK_RCONTROL);
    EXPECT_EQ(MapVirtualKeyW(0x38, MAPVK_VSC_TO_VK_EX), VK_LMENU);

    BYTE keys[256] = {};
    NoteKeyState(VK_RMENU, true);
    GetKeyboardState(keys);
    EXPECT_EQ(keys[VK_RMENU], 0x80);
    EXPECT_EQ(static_cast<std::uint16_t>(GetAsyncKeyState(VK_RMENU)), 0x8000u);
    NoteKeyState(VK_RMENU, false);
    GetKeyboardState(keys);
    EXPECT_EQ(keys[VK_RMENU], 0);
    EXPECT_EQ(GetAsyncKeyState(VK_RMENU), 0);
    // Keys outside the table are never down.
    EXPECT_EQ(GetAsyncKeyState(-1), 0);
    EXPECT_EQ(GetAsyncKeyState(256), 0);
}
