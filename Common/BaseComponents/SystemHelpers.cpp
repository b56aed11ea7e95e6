#include "BaseComponents/SystemHelpers.h"

#include <cstring>
#include <vector>

#include "Platform/win32/System.h"

namespace common {

std::wstring GetCurrentDirectory() {
    // The size is asked first; the folder may change in between, so ask until it fits.
    win32::DWORD size = win32::GetCurrentDirectoryW(0, nullptr);
    while (size != 0) {
        std::vector<wchar_t> buffer(size);
        const win32::DWORD length = win32::GetCurrentDirectoryW(size, buffer.data());
        if (length < size) {
            return std::wstring(buffer.data(), length);
        }
        size = length;
    }
    return std::wstring();
}

namespace {

std::uint16_t AddSaturated(std::uint16_t value, std::uint16_t offset) {
    const unsigned sum = unsigned(value) + offset;
    return static_cast<std::uint16_t>(sum > 0xFFFFu ? 0xFFFFu : sum);
}

}  // namespace

void AddSaturated16(std::uint16_t* destination, const std::uint16_t* source,
                    std::uint16_t offset, std::size_t count) {
    // Blocks of eight through a local copy, which the compiler turns into vector additions;
    // then the rest one at a time.
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint16_t block[8];
        std::memcpy(block, source + i, sizeof block);
        for (std::uint16_t& value : block) {
            value = AddSaturated(value, offset);
        }
        std::memcpy(destination + i, block, sizeof block);
    }
    for (; i < count; ++i) {
        destination[i] = AddSaturated(source[i], offset);
    }
}

void BindToFirstProcessor() {
    win32::SYSTEM_INFO info;
    win32::GetSystemInfo(&info);
    if (info.dwNumberOfProcessors < 2) {
        return;
    }
    win32::DWORD_PTR processMask = 0;
    win32::DWORD_PTR systemMask = 0;
    if (!win32::GetProcessAffinityMask(win32::GetCurrentProcess(), &processMask, &systemMask) ||
        processMask == 0) {
        return;
    }
    win32::SetThreadAffinityMask(win32::GetCurrentThread(), processMask & (~processMask + 1));
}

}  // namespace common
