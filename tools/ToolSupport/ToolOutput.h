#pragma once
// How the data tools write their output: beside the target first, renamed over it once the
// write has succeeded, so that a failed run never leaves half a file for the game to read; and
// the uncompressed 32-bit TGA images of the drawing tools.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace tools {

inline void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out.flush()) {
            throw std::runtime_error("cannot write " + temporary.string());
        }
    }
    std::filesystem::rename(temporary, path);
}

struct Colour {
    std::uint8_t r, g, b, a;
};

// The texels in B, G, R, A order, one row after the other.
inline void AppendBgra(std::vector<std::uint8_t>& bytes, const std::vector<Colour>& pixels) {
    for (const Colour& c : pixels) {
        bytes.insert(bytes.end(), {c.b, c.g, c.r, c.a});
    }
}

// `pixels` holds width x height texels, rows from the top.
inline void WriteTga(const std::filesystem::path& path, int width, int height, const std::vector<Colour>& pixels) {
    std::vector<std::uint8_t> bytes(18, 0);
    bytes[2] = 2;  // uncompressed true colour
    bytes[12] = std::uint8_t(width);
    bytes[13] = std::uint8_t(width >> 8);
    bytes[14] = std::uint8_t(height);
    bytes[15] = std::uint8_t(height >> 8);
    bytes[16] = 32;
    bytes[17] = 0x28;  // 8 alpha bits, rows from the top
    AppendBgra(bytes, pixels);
    WriteFile(path, bytes);
}

}  // namespace tools
