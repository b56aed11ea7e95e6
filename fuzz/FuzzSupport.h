#pragma once
// What the fuzz programs share: a folder of their own for the files they read back, and the
// catch of the failures a damaged input may end in.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "BaseComponents/poly/PolyContext_Impl_CRT.h"

namespace fuzz {

// A folder in the temporary folder, made once per process.
inline const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("vht-fuzz-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

inline poly::PolyContext FolderContext() {
    static const poly::PolyContext context(new poly::PolyContext_Impl_CRT(Folder().wstring() + L"/"));
    return context;
}

// Writes the input to `name` in the folder.
inline void WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::ofstream(Folder() / name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Runs `read`; a failure it reports by an exception is the expected end of a damaged input.
template <class Read>
void Expecting(Read read) {
    try {
        read();
    } catch (const std::exception&) {
    }
}

}  // namespace fuzz
