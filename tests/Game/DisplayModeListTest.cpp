/*
 * Feeds a made-up set of display settings to the platform layer and checks which modes
 * DisplayModeList builds from it. Enumerate takes one of two routes depending on the global
 * renderer: through Direct3D, or from the system settings when a console renderer is installed.
 * The fixture sets the display first, each test then installs its renderer, and only after that is
 * a list enumerated. RemoveDuplicates and the mode texts are checked on the resulting lists, since
 * both take flags that decide which parts of a mode count.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/ConsoleRenderer.h"
#include "Engine/WindowModeSwitcher.h"
#include "Engine/d3dRenderer/d3dRenderer.h"
#include "Game/GameApplication/DisplayModeList.h"
#include "Platform/win32/DisplaySettings.h"

namespace {

using Mode = DisplayModeList::Mode;

// The arguments come in reading order, but the structure is filled positionally with the depth
// ahead of the size.
win32::DEVMODEW Setting(win32::DWORD width, win32::DWORD height, win32::DWORD bits, win32::DWORD hz) {
    return win32::DEVMODEW{0, 0, bits, width, height, hz};
}

// 640 x 480, 800 x 600 and 1024 x 768 at 32 bits, each at 60 and 75 Hz, and one 16-bit mode.
std::vector<win32::DEVMODEW> Display() {
    std::vector<win32::DEVMODEW> modes;
    for (auto [w, h] : {std::pair{640u, 480u}, {800u, 600u}, {1024u, 768u}})
        for (win32::DWORD hz : {60u, 75u})
            modes.push_back(Setting(w, h, 32, hz));
    // The only 16-bit setting, at one size and one rate, so a filter on depth or rate gives a
    // different count from one on size.
    modes.push_back(Setting(800, 600, 16, 60));
    return modes;
}

std::vector<std::wstring> Texts(const DisplayModeList& list, std::int32_t flags) {
    std::vector<std::wstring> texts;
    for (const Mode& mode : list.GetModes())
        texts.push_back(mode.ToString(flags));
    return texts;
}

class DisplayModes : public testing::Test {
protected:
    DisplayModes() { win32::test::SetDisplayModes(Display()); }
    ~DisplayModes() override {
        // The fixture owns whatever renderer a test put in the global, so tests must allocate it
        // with new. The destructor body runs before the members are destroyed, so the window
        // outlives the renderer that was initialised with it.
        delete render::g_renderer;
        render::g_renderer = nullptr;
        win32::test::SetDisplayModes({});
    }

    // The Direct3D renderer on a headless device as the global renderer.
    void UseDirect3D() {
        poly::CreateVFS();
        poly::GetVFS().Mount(L"Fonts/", poly::PolyContext(new poly::PolyContext_Impl_CRT(
                                            (std::filesystem::path(VHT_SOURCE_DIR) / "Media/Fonts/").wstring())));
        poly::GetVFS().Mount(L"Effects/", poly::PolyContext(new poly::PolyContext_Impl_CRT(
                                              (std::filesystem::path(VHT_SOURCE_DIR) / "Media/Effects/").wstring())));
        auto* renderer = new render::d3dRender::d3dRenderer();
        render::g_renderer = renderer;
        renderer->Init(window, render::VideoMode(32, 32, 1, 3, 0, true, 51, 60));
    }

    render::WindowModeSwitcher window{reinterpret_cast<win32::HWND>(0x400), true};
};

TEST_F(DisplayModes, SettingsScreenListThroughDirect3D) {
    UseDirect3D();
    DisplayModeList list;
    // The 640 x 480 settings are left out, being smaller than the mode passed in. Two sizes at two
    // rates in two formats make the eight entries.
    list.Enumerate(0x12, Mode(800, 600, 3, 0));
    // 800 x 600 and 1024 x 768, each at two rates in X8R8G8B8 and A8R8G8B8, rates dropped.
    ASSERT_EQ(list.size(), 8u);
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].Width, i < 4 ? 800 : 1024);
        EXPECT_EQ(list[i].RefreshRate, 0);
        EXPECT_TRUE(list[i].Format == 3 || list[i].Format == 1);
        EXPECT_EQ(list[i].BytesPerPixel, 0);
    }
    // With the rates already zero and the format ignored, the four entries of each size collapse
    // into one.
    list.RemoveDuplicates(0);
    EXPECT_EQ(Texts(list, 1), (std::vector<std::wstring>{L"800 x 600 ", L"1024 x 768 "}));
}

// The display has a 16-bit setting only at 800 x 600 and 60 Hz, yet this route lists 16-bit
// formats at every size and at 75 Hz.
TEST_F(DisplayModes, SameDepthThroughDirect3DAsksForTheFormatsOfThatDepth) {
    UseDirect3D();
    DisplayModeList list;
    list.Enumerate(DisplayModeList::SameDepth | DisplayModeList::SameRefresh, Mode(640, 480, 11, 75));
    ASSERT_EQ(list.size(), 9u);  // three sizes at 75 Hz in the three 16-bit formats
    for (const Mode& mode : list.GetModes()) {
        EXPECT_EQ(render::GetFormatBytesPerPixel(mode.Format), 2);
        EXPECT_EQ(mode.RefreshRate, 75);
    }
    // All nine entries have the same depth, so one per size remains.
    list.RemoveDuplicates(DisplayModeList::SameDepth);
    EXPECT_EQ(list.size(), 3u);

    list.Enumerate(DisplayModeList::SameFormat | DisplayModeList::SameSize, Mode(1024, 768, 1, 0));
    // The two entries differ only in rate, 60 and 75 Hz, which these text flags leave out, so the
    // texts are equal.
    EXPECT_EQ(Texts(list, 1 | 4), (std::vector<std::wstring>(2, L"1024 x 768 (A8R8G8B8 (32 bits)) ")));
    list.Enumerate(DisplayModeList::SameFormat, Mode(1024, 768, 2, 0));  // no display format
    // Zero also shows that Enumerate replaces the earlier contents, since the list held two modes
    // before.
    EXPECT_EQ(list.size(), 0u);
}

TEST_F(DisplayModes, SystemSettingsOfferTwoFormatsPerDepth) {
    render::g_renderer = new render::ConsoleRenderer();
    DisplayModeList list;
    // The size and rate of 0 do not filter, as only SameDepth is given. The single 16-bit setting
    // yields two entries, one per format, whose texts match because they show the depth and not
    // the format.
    list.Enumerate(DisplayModeList::SameDepth, Mode(0, 0, 12, 0));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Format, 12);
    EXPECT_EQ(list[1].Format, 11);
    EXPECT_EQ(Texts(list, 1 | 0x10), (std::vector<std::wstring>{L"800 x 600 x 16 ", L"800 x 600 x 16 "}));

    list.Enumerate(DisplayModeList::SameSize | DisplayModeList::SameRefresh, Mode(640, 480, 3, 75));
    EXPECT_EQ(Texts(list, 1 | 4 | 8),
              (std::vector<std::wstring>{L"640 x 480 (X8R8G8B8 (32 bits)) @ 75Hz", L"640 x 480 (A8R8G8B8 (32 bits)) @ 75Hz"}));

    // Sorted by width, height, depth, then rate; then one per size and depth.
    list.Enumerate(DisplayModeList::SameRefresh, Mode(0, 0, 3, 60));
    EXPECT_EQ(Texts(list, 1 | 0x10),
              (std::vector<std::wstring>{L"640 x 480 x 32 ", L"640 x 480 x 32 ", L"800 x 600 x 16 ", L"800 x 600 x 16 ",
                                         L"800 x 600 x 32 ", L"800 x 600 x 32 ", L"1024 x 768 x 32 ",
                                         L"1024 x 768 x 32 "}));
    list.RemoveDuplicates(DisplayModeList::SameDepth);
    EXPECT_EQ(list.size(), 4u);
    // Without the depth flag the 16-bit and 32-bit entries of 800 x 600 count as the same mode, so
    // four become three.
    list.RemoveDuplicates(0);
    EXPECT_EQ(list.size(), 3u);

    // No setting has this size, so the list is empty, and removing duplicates from an empty list
    // must leave it so.
    list.Enumerate(DisplayModeList::SameSize, Mode(320, 200, 3, 0));
    EXPECT_EQ(list.size(), 0u);
    list.RemoveDuplicates(0);
    EXPECT_EQ(list.size(), 0u);
}

TEST(DisplayModeListMode, DefaultsAndTextParts) {
    const Mode none;
    EXPECT_EQ(none.Format, 51);
    EXPECT_EQ(none.BytesPerPixel, 0);
    const Mode mode(1280, 720, 11, 60);
    // The constructor derives this from the format; 2 bytes is also where the "x 16 " below comes
    // from.
    EXPECT_EQ(mode.BytesPerPixel, 2);
    EXPECT_EQ(mode.ToString(1 | 4 | 8), L"1280 x 720 (R5G6B5 (16 bits)) @ 60Hz");
    // The format and depth flags cancel each other out: together they print neither part.
    EXPECT_EQ(mode.ToString(4 | 0x10), L"");
    EXPECT_EQ(mode.ToString(0x10), L"x 16 ");
    EXPECT_EQ(mode.ToString(0), L"");
}

}  // namespace
