// Cursor files: animated cursors and static .cur / .ico files.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/win32/CursorFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    win32::CursorImage image;
    std::string error;
    win32::CursorFile::Parse(data, size, image, error);
    return 0;
}
