#pragma once
// Image files in memory to Image and back: DDS through our own codec, PFM and packed DIB written
// and read by us, the rest through stb_image and stb_image_write.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/d3d9/d3dx/D3DXTexture.h"
#include "Platform/d3d9/d3dx/Image.h"

namespace d3d9::d3dx {

// The file's kind is found from its content. Non-DDS images come back as one plain level in
// A8R8G8B8 (with alpha) or X8R8G8B8, HDR and PFM images in A32B32G32R32F.
bool DecodeImageFile(const void* data, std::size_t size, Image& image, D3DXIMAGE_FILEFORMAT& type,
                     std::string& error);

// DDS writes the whole image; the other formats write the first surface.
bool EncodeImageFile(D3DXIMAGE_FILEFORMAT type, const Image& image, std::vector<std::uint8_t>& out,
                     std::string& error);

}  // namespace d3d9::d3dx
