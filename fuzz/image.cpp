// Image files of every kind the texture loader reads.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/d3d9/d3dx/ImageCodecs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    d3d9::d3dx::Image image;
    d3d9::D3DXIMAGE_FILEFORMAT type;
    std::string error;
    d3d9::d3dx::DecodeImageFile(data, size, image, type, error);
    return 0;
}
