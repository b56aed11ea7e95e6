// Draws the water's textures: "wasser.dds", the plain bump map of low detail (V8U8 slopes of
// two crossing swells); "WaterDepthColor3.tga", the water's colour by the angle of view (64 x 1,
// deep green-blue looking down to a pale, more opaque blue along the surface);
// "waterbump8.bmp", the grey height image from which the game derives its bump gradient; and
// "oceanY.dds", the sky as a cube map (16 x 16 faces, pale at the horizon, deep blue above,
// dark below). The swells repeat across every texture's edge, so that the water tiles.
//
// WaterTextureBuilder <output folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/d3d9/d3dx/ImageCodecs.h"
#include "ToolSupport/ToolOutput.h"

namespace {

using namespace d3d9;
using namespace d3d9::d3dx;

constexpr double kPi = 3.14159265358979323846;
constexpr UINT kBumpSize = 64;
constexpr UINT kSkySize = 16;

// Height of the swells in [0, 1] at texel (x, y) of a size x size tile.
double Swell(double x, double y, UINT size) {
    const double u = 2.0 * kPi * x / size;
    const double v = 2.0 * kPi * y / size;
    return 0.5 + 0.3 * std::sin(u * 2.0 + v) + 0.2 * std::cos(u - v * 3.0);
}

std::uint8_t Byte(double value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value * 255.0), 0L, 255L));
}

Image Plain(D3DFORMAT format, UINT width, UINT height) {
    Image image;
    if (!image.Allocate(ImageKind::Plain, format, width, height, 1, 1)) {
        throw std::runtime_error("cannot allocate an image");
    }
    return image;
}

void PutArgb(ImageSurface& surface, UINT x, UINT y, double r, double g, double b, double a) {
    std::uint8_t* texel = surface.bytes.data() + y * surface.rowPitch + x * 4;
    texel[0] = Byte(b);
    texel[1] = Byte(g);
    texel[2] = Byte(r);
    texel[3] = Byte(a);
}

Image PlainBump() {
    Image image = Plain(D3DFMT_V8U8, kBumpSize, kBumpSize);
    ImageSurface& surface = image.Surface(0, 0);
    for (UINT y = 0; y < kBumpSize; ++y) {
        for (UINT x = 0; x < kBumpSize; ++x) {
            const double du = (Swell(x + 1, y, kBumpSize) - Swell(x + kBumpSize - 1, y, kBumpSize)) * 0.5;
            const double dv = (Swell(x, y + 1, kBumpSize) - Swell(x, y + kBumpSize - 1, kBumpSize)) * 0.5;
            std::uint8_t* texel = surface.bytes.data() + y * surface.rowPitch + x * 2;
            texel[0] = static_cast<std::uint8_t>(static_cast<std::int8_t>(std::clamp(std::lround(du * 1270.0), -127L, 127L)));
            texel[1] = static_cast<std::uint8_t>(static_cast<std::int8_t>(std::clamp(std::lround(dv * 1270.0), -127L, 127L)));
        }
    }
    return image;
}

Image Gradient() {
    Image image = Plain(D3DFMT_A8R8G8B8, 64, 1);
    for (UINT x = 0; x < 64; ++x) {
        // x runs from along the surface (0) to straight down (63).
        const double t = x / 63.0;
        PutArgb(image.Surface(0, 0), x, 0, 0.45 - 0.4 * t, 0.6 - 0.3 * t, 0.75 - 0.25 * t, 0.95 - 0.35 * t);
    }
    return image;
}

Image Heights() {
    Image image = Plain(D3DFMT_X8R8G8B8, kBumpSize, kBumpSize);
    for (UINT y = 0; y < kBumpSize; ++y) {
        for (UINT x = 0; x < kBumpSize; ++x) {
            const double h = Swell(x, y, kBumpSize);
            PutArgb(image.Surface(0, 0), x, y, h, h, h, 1.0);
        }
    }
    return image;
}

// The direction through texel (x, y) of a cube face, in Direct3D's face order (+x, -x, +y, -y,
// +z, -z); only its height matters for the sky.
double FaceHeight(UINT face, double s, double t) {
    switch (face) {
    case 2:
        return 1.0 / std::sqrt(1.0 + s * s + t * t);
    case 3:
        return -1.0 / std::sqrt(1.0 + s * s + t * t);
    default:
        return -t / std::sqrt(1.0 + s * s + t * t);
    }
}

Image Sky() {
    Image image;
    if (!image.Allocate(ImageKind::Cube, D3DFMT_A8R8G8B8, kSkySize, kSkySize, 1, 1)) {
        throw std::runtime_error("cannot allocate the cube map");
    }
    for (UINT face = 0; face < 6; ++face) {
        for (UINT y = 0; y < kSkySize; ++y) {
            for (UINT x = 0; x < kSkySize; ++x) {
                const double s = (x + 0.5) / kSkySize * 2.0 - 1.0;
                const double t = (y + 0.5) / kSkySize * 2.0 - 1.0;
                const double up = FaceHeight(face, s, t);
                if (up >= 0.0) {
                    PutArgb(image.Surface(face, 0), x, y, 0.75 - 0.5 * up, 0.85 - 0.4 * up, 0.95 - 0.1 * up, 1.0);
                } else {
                    PutArgb(image.Surface(face, 0), x, y, 0.2, 0.25, 0.3, 1.0);
                }
            }
        }
    }
    return image;
}

void Write(const std::filesystem::path& path, D3DXIMAGE_FILEFORMAT type, const Image& image) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!EncodeImageFile(type, image, bytes, error)) {
        throw std::runtime_error(path.string() + ": " + error);
    }
    tools::WriteFile(path, bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: WaterTextureBuilder <output folder>\n";
        return 2;
    }
    try {
        const std::filesystem::path folder(argv[1]);
        Write(folder / "wasser.dds", D3DXIFF_DDS, PlainBump());
        Write(folder / "WaterDepthColor3.tga", D3DXIFF_TGA, Gradient());
        Write(folder / "waterbump8.bmp", D3DXIFF_BMP, Heights());
        Write(folder / "oceanY.dds", D3DXIFF_DDS, Sky());
    } catch (const std::exception& e) {
        std::cerr << "WaterTextureBuilder: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
