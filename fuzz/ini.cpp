// Ini text: the read-only parser of files in the virtual file system, and the profile-string
// service behind the configuration file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "BaseComponents/ROIniFile.h"
#include "FuzzSupport.h"
#include "Platform/win32/Profile.h"

// Feeds the same bytes to both readers: ROIniFile gets them straight from memory under a made-up
// name, the profile functions through a file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const common::ROIniFile parsed(L"fuzz.ini", bytes);
    std::vector<std::wstring> sections;
    parsed.GetSectionNames(sections);

    // The profile functions take a path, not bytes, so the input must be on disk before the first
    // call.
    fuzz::WriteInput("profile.ini", data, size);
    const std::wstring file = (fuzz::Folder() / "profile.ini").wstring();
    // One buffer serves every call, each overwriting the last result; its size is passed in
    // characters, not bytes.
    std::vector<wchar_t> buffer(4096);
    win32::GetPrivateProfileSectionNamesW(buffer.data(), static_cast<win32::DWORD>(buffer.size()), file.c_str());
    for (const wchar_t* section : {L"Mounts", L"Replay", L"a"}) {
        win32::GetPrivateProfileSectionW(section, buffer.data(), static_cast<win32::DWORD>(buffer.size()),
                                         file.c_str());
        win32::GetPrivateProfileStringW(section, L"a", L"", buffer.data(),
                                        static_cast<win32::DWORD>(buffer.size()), file.c_str());
    }
    return 0;
}
