#pragma once
// Our reader and writer of .dds files: plain, cube and volume images with their mip levels, in
// the uncompressed formats we convert and DXT1-5. Every size in the header is checked against
// the limits of a texture and against the bytes present before anything is allocated.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/d3d9/d3dx/Image.h"

namespace d3d9::d3dx {

// Largest texture edge and volume depth the loaders accept.
constexpr UINT kMaxImageExtent = 16384;
constexpr UINT kMaxVolumeDepth = 2048;

bool IsDds(const void* data, std::size_t size);
// False with the reason in `error` for a file that is truncated, malformed or of an unsupported
// pixel format.
bool ReadDds(const void* data, std::size_t size, Image& image, std::string& error);
void WriteDds(const Image& image, std::vector<std::uint8_t>& out);

}  // namespace d3d9::d3dx
