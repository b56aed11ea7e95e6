/*
 * Checks the system's display mode list and the way Direct3D 9 presents it. Enumerate collects
 * modes until the system call fails; the first test inspects the default list, and the second
 * installs its own and compares both views. The installed list is shared state, so that test ends
 * by setting an empty one, after which a mode 640 wide comes first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/d3d9/d3d9.h"
#include "Platform/win32/DisplaySettings.h"

namespace {

using win32::DEVMODEW;

std::vector<DEVMODEW> Enumerate() {
    std::vector<DEVMODEW> modes;
    DEVMODEW mode{};
    for (win32::DWORD i = 0; win32::EnumDisplaySettingsW(nullptr, i, &mode); ++i)
        modes.push_back(mode);
    return modes;
}

TEST(DisplaySettings, HeadlessDisplaysOfferCommon32BitModes) {
    const std::vector<DEVMODEW> modes = Enumerate();
    ASSERT_FALSE(modes.empty());
    for (const DEVMODEW& mode : modes) {
        EXPECT_EQ(mode.dmBitsPerPel, 32u);
        EXPECT_EQ(mode.dmDisplayFrequency, 60u);
        EXPECT_EQ(mode.dmSize, sizeof(DEVMODEW));
    }
    EXPECT_EQ(win32::EnumDisplaySettingsW(nullptr, 0, nullptr), win32::FALSE);
}

TEST(DisplaySettings, Direct3DListsTheSystemsModesOncePerSizeAndRateForEveryDisplayFormat) {
    win32::test::SetDisplayModes({{0, 0, 32, 640, 480, 60},
                                  {0, 0, 16, 640, 480, 60},
                                  {0, 0, 32, 800, 600, 75},
                                  {0, 0, 32, 800, 600, 60}});
    ASSERT_EQ(Enumerate().size(), 4u);
    EXPECT_EQ(Enumerate()[1].dmBitsPerPel, 16u);

    d3d9::IDirect3D9* d3d = d3d9::Direct3DCreate9(d3d9::D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    for (d3d9::D3DFORMAT format : {d3d9::D3DFMT_X8R8G8B8, d3d9::D3DFMT_R5G6B5}) {
        // The 16-bit and 32-bit entries for 640x480 at 60 merge, so four system modes give three.
        ASSERT_EQ(d3d->GetAdapterModeCount(0, format), 3u);
        d3d9::D3DDISPLAYMODE mode{};
        // With the duplicate dropped, the last index is 800x600 at 60.
        ASSERT_EQ(d3d->EnumAdapterModes(0, format, 2, &mode), d3d9::D3D_OK);
        EXPECT_EQ(mode.Width, 800u);
        EXPECT_EQ(mode.RefreshRate, 60u);
        EXPECT_EQ(mode.Format, format);
    }
    d3d->Release();

    win32::test::SetDisplayModes({});
    EXPECT_EQ(Enumerate().front().dmPelsWidth, 640u);
}

}  // namespace
