#pragma once
// Images in memory as the image codecs read and write them and the texture loaders fill
// textures from them: a plain, cube or volume image of one format with its mip levels, each
// surface tightly packed (rows of 4 x 4 blocks for DXT). FloatImage is the RGBA-float form in
// which images are converted, resampled and reduced to mip levels.

#include <cstdint>
#include <vector>

#include "Platform/d3d9/Types.h"

namespace d3d9::d3dx {

enum class ImageKind { Plain, Cube, Volume };

struct ImageSurface {
    UINT width = 0;
    UINT height = 0;
    UINT depth = 1;
    UINT rowPitch = 0;    // bytes from one row (of blocks) to the next
    UINT slicePitch = 0;  // bytes of one depth slice
    std::vector<std::uint8_t> bytes;
};

struct Image {
    ImageKind kind = ImageKind::Plain;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    UINT width = 0;
    UINT height = 0;
    UINT depth = 1;
    UINT levels = 0;
    std::vector<ImageSurface> surfaces;  // face after face, each with all its levels

    UINT Faces() const { return kind == ImageKind::Cube ? 6 : 1; }
    ImageSurface& Surface(UINT face, UINT level) { return surfaces[face * levels + level]; }
    const ImageSurface& Surface(UINT face, UINT level) const { return surfaces[face * levels + level]; }

    // Zero-filled surfaces for the shape; false for a format without a known layout or a surface
    // slice of more than 4 GiB.
    bool Allocate(ImageKind kind, D3DFORMAT format, UINT width, UINT height, UINT depth, UINT levels);
};

// Bytes of one row (of blocks) and the number of rows of a surface; false for unknown formats.
bool SurfaceLayout(D3DFORMAT format, UINT width, UINT height, UINT& rowPitch, UINT& rows);

struct FloatImage {
    UINT width = 0;
    UINT height = 0;
    UINT depth = 1;
    std::vector<float> rgba;  // four floats per pixel, rows, then slices

    FloatImage() = default;
    FloatImage(UINT w, UINT h, UINT d = 1) : width(w), height(h), depth(d), rgba(std::size_t(w) * h * d * 4) {}
    float* Pixel(UINT x, UINT y, UINT z = 0) { return rgba.data() + ((std::size_t(z) * height + y) * width + x) * 4; }
    const float* Pixel(UINT x, UINT y, UINT z = 0) const {
        return rgba.data() + ((std::size_t(z) * height + y) * width + x) * 4;
    }
};

FloatImage DecodeSurface(D3DFORMAT format, const ImageSurface& surface);
void EncodeSurface(const FloatImage& image, D3DFORMAT format, ImageSurface& surface);
// The first slice of the image's first surface (the first face of a cube, the first slice of a
// volume, at level 0).
FloatImage DecodeFirstSlice(const Image& image);

// D3DX filters: D3DX_FILTER_NONE, POINT, LINEAR, TRIANGLE and BOX (the low byte of the filter
// word; the flag bits above it are ignored).
enum : DWORD {
    kFilterNone = 1,
    kFilterPoint = 2,
    kFilterLinear = 3,
    kFilterTriangle = 4,
    kFilterBox = 5,
};

// The part [left, right) x [top, bottom) of `source` scaled to `width` x `height`. With
// D3DX_FILTER_NONE nothing is scaled: what falls outside the source is transparent black.
FloatImage Resample(const FloatImage& source, const RECT& part, UINT width, UINT height, DWORD filter);
// The next mip level: each dimension halved (to no less than 1) with a box filter.
FloatImage HalfSize(const FloatImage& source);
// Fills levels 1 .. levels - 1 of every face from level 0.
void BuildMipLevels(Image& image);

}  // namespace d3d9::d3dx
