#pragma once
// The display's modes as the system lists them: from SDL when its video subsystem runs, else a
// fixed list of common 32-bit modes at 60 Hz, so that headless runs still offer resolutions.
// Tests can set the list.

#include <vector>

#include "Platform/win32/Types.h"

namespace win32 {

constexpr DWORD DM_BITSPERPEL = 0x00040000;
constexpr DWORD DM_PELSWIDTH = 0x00080000;
constexpr DWORD DM_PELSHEIGHT = 0x00100000;
constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;

// Only the fields of a display mode that we read or write.
struct DEVMODEW {
    WORD dmSize;
    DWORD dmFields;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFrequency;
};

// Mode number `modeNum` of the display (`deviceName` null: the primary display); FALSE after the
// last mode, which ends an enumeration from 0.
BOOL EnumDisplaySettingsW(const wchar_t* deviceName, DWORD modeNum, DEVMODEW* mode);

namespace test {

// The display offers exactly these modes (width, height, bits and frequency are read) until the
// list is cleared with an empty one.
void SetDisplayModes(std::vector<DEVMODEW> modes);

}  // namespace test

}  // namespace win32
