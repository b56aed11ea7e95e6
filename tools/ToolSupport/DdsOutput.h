#pragma once
// The plain textures of the drawing tools that link the platform layer: A8R8G8B8 DDS files,
// encoded by the image codec the game reads them with. A file of one level has its chain of
// levels made each time the game loads it; one written with its full chain, reduced by the same
// code, loads as it is, converting nothing.

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/d3d9/Formats.h"
#include "Platform/d3d9/d3dx/Image.h"
#include "Platform/d3d9/d3dx/ImageCodecs.h"
#include "ToolSupport/ToolOutput.h"

namespace tools {

enum class DdsLevels { One, FullChain };

// `texels` holds width x height colours, rows from the top.
inline void WriteArgbDds(const std::filesystem::path& path, int width, int height, const std::vector<Colour>& texels,
                         DdsLevels levels = DdsLevels::One) {
    const auto w = d3d9::UINT(width);
    const auto h = d3d9::UINT(height);
    d3d9::d3dx::Image image;
    if (!image.Allocate(d3d9::d3dx::ImageKind::Plain, d3d9::D3DFMT_A8R8G8B8, w, h, 1,
                        levels == DdsLevels::FullChain ? d3d9::FullMipCount(w, h, 1) : 1)) {
        throw std::runtime_error("cannot lay out a texture");
    }
    d3d9::d3dx::ImageSurface& surface = image.Surface(0, 0);
    surface.bytes.clear();
    AppendBgra(surface.bytes, texels);
    if (surface.bytes.size() != surface.slicePitch) {
        throw std::runtime_error("the texels of " + path.string() + " do not fill the texture");
    }
    if (levels == DdsLevels::FullChain) {
        d3d9::d3dx::BuildMipLevels(image);
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!d3d9::d3dx::EncodeImageFile(d3d9::D3DXIFF_DDS, image, bytes, error)) {
        throw std::runtime_error("cannot encode " + path.string() + ": " + error);
    }
    WriteFile(path, bytes);
}

// `texel` gives the colour at each texel centre, u and v in 0 to 1, rows from the top.
inline void WriteArgbDds(const std::filesystem::path& path, int width, int height,
                         const std::function<Colour(float u, float v)>& texel, DdsLevels levels = DdsLevels::One) {
    std::vector<Colour> texels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            texels.push_back(texel((float(x) + 0.5f) / float(width), (float(y) + 0.5f) / float(height)));
        }
    }
    WriteArgbDds(path, width, height, texels, levels);
}

}  // namespace tools
