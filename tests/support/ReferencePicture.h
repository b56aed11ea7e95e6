#pragma once
// Pictures read back from the renderer (0xAARRGGBB rows from the top) against reference PNG files
// under tests/data: all but 0.5 % of the pixels within 16 in every channel. With
// VHT_UPDATE_REFERENCE=1 the drawn picture is written over the reference instead, for review; a
// picture that differs is written to the temp folder beside it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/d3d9/d3dx/ImageCodecs.h"
#include "support/TempDir.h"

namespace testsupport {

inline bool Within(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) {
            return false;
        }
    }
    return true;
}

inline void WritePng(const std::filesystem::path& file, const std::vector<std::uint32_t>& pixels, int width,
                     int height) {
    d3d9::d3dx::Image image;
    ASSERT_TRUE(image.Allocate(d3d9::d3dx::ImageKind::Plain, d3d9::D3DFMT_A8R8G8B8, width, height, 1, 1));
    std::memcpy(image.surfaces[0].bytes.data(), pixels.data(), pixels.size() * 4);
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(d3d9::d3dx::EncodeImageFile(d3d9::D3DXIFF_PNG, image, bytes, error)) << error;
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<std::uint32_t> ReadPng(const std::filesystem::path& file, int width, int height) {
    const std::string bytes = ReadFileBytes(file);
    d3d9::d3dx::Image image;
    d3d9::D3DXIMAGE_FILEFORMAT type{};
    std::string error;
    if (!d3d9::d3dx::DecodeImageFile(bytes.data(), bytes.size(), image, type, error) || int(image.width) != width ||
        int(image.height) != height) {
        ADD_FAILURE() << "cannot read " << file << ": " << error;
        return {};
    }
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
    std::memcpy(pixels.data(), image.surfaces[0].bytes.data(), pixels.size() * 4);
    return pixels;
}

// Call last in a test: on an update it ends the test as skipped.
inline void ExpectLooksAsReference(const std::filesystem::path& reference, const std::vector<std::uint32_t>& pixels,
                                   int width, int height) {
    if (std::getenv("VHT_UPDATE_REFERENCE") && std::string(std::getenv("VHT_UPDATE_REFERENCE")) == "1") {
        WritePng(reference, pixels, width, height);
        GTEST_SKIP() << "wrote " << reference;
    }
    const std::vector<std::uint32_t> expected = ReadPng(reference, width, height);
    ASSERT_EQ(expected.size(), pixels.size());
    std::size_t off = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        off += !Within(pixels[i], expected[i], 16);
    }
    EXPECT_LE(off * 200, pixels.size()) << off << " pixels differ; VHT_UPDATE_REFERENCE=1 rewrites the reference";
    if (off * 200 > pixels.size()) {
        WritePng(std::filesystem::temp_directory_path() / (reference.stem().string() + ".actual.png"), pixels, width,
                 height);
    }
}

}  // namespace testsupport
