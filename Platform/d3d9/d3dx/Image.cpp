/*
 * Converts images between their packed surfaces and RGBA floats, and does the scaling in the float
 * form. Image::Allocate must have shaped the surfaces before anything is encoded into them; it
 * takes their pitches from SurfaceLayout, and the decoders and encoders step by the same pitches.
 * BuildMipLevels joins the parts: it decodes level 0 of a face, halves it again and again through
 * HalfSize and Resample, and encodes each result into its level.
 */
#include "Platform/d3d9/d3dx/Image.h"

#include <algorithm>
#include <cmath>

#include "Platform/d3d9/Formats.h"
#include "Platform/d3d9/d3dx/PixelConversion.h"

namespace d3d9::d3dx {

// Sizes are rounded up to whole blocks: a 5 x 5 DXT1 surface (4 x 4 blocks of 8 bytes) has a pitch
// of 16 and 2 rows. An extent of zero still counts as one block.
bool SurfaceLayout(D3DFORMAT format, UINT width, UINT height, UINT& rowPitch, UINT& rows) {
    FormatLayout layout;
    if (!GetFormatLayout(format, &layout)) return false;
    const UINT blocksWide = (width + layout.blockWidth - 1) / layout.blockWidth;
    rowPitch = std::max(1u, blocksWide) * layout.blockBytes;
    rows = std::max(1u, (height + layout.blockHeight - 1) / layout.blockHeight);
    return true;
}

// The shape is stored first because Faces() and Surface() compute from `kind` and `levels`. After
// a false return the image keeps the new shape while some surfaces may be empty, so it must not be
// used.
bool Image::Allocate(ImageKind newKind, D3DFORMAT newFormat, UINT w, UINT h, UINT d, UINT newLevels) {
    kind = newKind;
    format = newFormat;
    width = w;
    height = h;
    // `d` counts for volumes alone; the other kinds have a depth of 1 whatever is passed.
    depth = newKind == ImageKind::Volume ? d : 1;
    levels = newLevels;
    surfaces.clear();
    surfaces.resize(static_cast<std::size_t>(Faces()) * levels);
    for (UINT face = 0; face < Faces(); ++face) {
        for (UINT level = 0; level < levels; ++level) {
            ImageSurface& s = Surface(face, level);
            s.width = MipExtent(w, level);
            s.height = MipExtent(h, level);
            s.depth = MipExtent(depth, level);
            UINT rows = 0;
            if (!SurfaceLayout(format, s.width, s.height, s.rowPitch, rows)) return false;
            // Slices beyond 32 bits would wrap the pitch and leave the surface too small.
            if (std::uint64_t(s.rowPitch) * rows > UINT32_MAX) return false;
            s.slicePitch = s.rowPitch * rows;
            // The product is formed in size_t: the 32-bit limit above holds for one slice, not for
            // all slices of a volume together.
            s.bytes.assign(static_cast<std::size_t>(s.slicePitch) * s.depth, 0);
        }
    }
    return true;
}

FloatImage DecodeSurface(D3DFORMAT format, const ImageSurface& surface) {
    FloatImage out(surface.width, surface.height, surface.depth);
    for (UINT z = 0; z < surface.depth; ++z)
        DecodePixels(format, surface.bytes.data() + std::size_t(z) * surface.slicePitch, surface.rowPitch,
                     surface.width, surface.height, out.Pixel(0, 0, z));
    return out;
}

// Decodes a single slice, so a large volume does not have to be expanded to floats as a whole.
FloatImage DecodeFirstSlice(const Image& image) {
    const ImageSurface& first = image.Surface(0, 0);
    FloatImage out(first.width, first.height);
    DecodePixels(image.format, first.bytes.data(), first.rowPitch, first.width, first.height, out.rgba.data());
    return out;
}

// The surface must already be allocated, and the image must have its width and height: the encoder
// is told the surface's width and no separate row length for the floats. In depth the smaller of
// the two decides.
void EncodeSurface(const FloatImage& image, D3DFORMAT format, ImageSurface& surface) {
    for (UINT z = 0; z < surface.depth && z < image.depth; ++z)
        EncodePixels(format, image.Pixel(0, 0, z), surface.width, surface.height,
                     surface.bytes.data() + std::size_t(z) * surface.slicePitch, surface.rowPitch);
}

namespace {

// Area-weighted average of the source over each destination pixel, separably per axis.
struct Span {
    // Source index of weights[0]; weights[k] belongs to sample first + k.
    int first;
    std::vector<float> weights;
};

// Splits [start, start + length) into `out` equal spans and weights each source sample by how much
// of it a span covers. Reducing 5 samples to 2 gives steps of 2.5: the first span takes samples 0
// to 2 with 0.4, 0.4 and 0.2, the second samples 2 to 4 with 0.2, 0.4 and 0.4.
std::vector<Span> AreaSpans(double start, double length, UINT out, int limit) {
    std::vector<Span> spans(out);
    const double step = length / out;
    for (UINT i = 0; i < out; ++i) {
        const double a = start + i * step, b = a + step;
        Span& s = spans[i];
        s.first = static_cast<int>(std::floor(a));
        // A span that ends exactly on a sample's border leaves out the next sample, which would
        // have weight 0.
        const int last = static_cast<int>(std::ceil(b)) - 1;
        double total = 0;
        for (int k = s.first; k <= last; ++k) {
            const double w = std::min<double>(b, k + 1) - std::max<double>(a, k);
            s.weights.push_back(static_cast<float>(w));
            total += w;
        }
        // Weights that add up to one keep the brightness, whatever the step.
        for (float& w : s.weights) w = static_cast<float>(w / total);
        // Samples outside the image repeat its edge.
        if (s.first < 0 || last >= limit) {
            // Weights of outside samples are added to the nearest edge sample. A span over samples
            // -1, 0 and 1 with a third each becomes first = 0 with weights 2/3 and 1/3.
            std::vector<float> clamped(static_cast<std::size_t>(std::max(limit, 1)), 0.0f);
            int lo = limit, hi = -1;
            for (std::size_t k = 0; k < s.weights.size(); ++k) {
                const int x = std::clamp(s.first + static_cast<int>(k), 0, limit - 1);
                clamped[static_cast<std::size_t>(x)] += s.weights[k];
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
            s.first = lo;
            s.weights.assign(clamped.begin() + lo, clamped.begin() + hi + 1);
        }
    }
    return spans;
}

}  // namespace

FloatImage Resample(const FloatImage& source, const RECT& part, UINT width, UINT height, DWORD filter) {
    FloatImage out(width, height);
    const int partWidth = part.right - part.left, partHeight = part.bottom - part.top;
    // Only the low byte picks the filter. Values other than none, point and linear reach the area
    // average at the end, so box and triangle give the same result.
    filter &= 0xFF;
    auto sample = [&](int x, int y) -> const float* {
        x = std::clamp(x, 0, static_cast<int>(source.width) - 1);
        y = std::clamp(y, 0, static_cast<int>(source.height) - 1);
        return source.Pixel(static_cast<UINT>(x), static_cast<UINT>(y));
    };
    // Equal sizes take this path under any filter, as a plain copy. Pixels outside the source are
    // then zeros too, whereas the scaling paths below repeat the edge.
    if (filter == kFilterNone || (static_cast<UINT>(partWidth) == width && static_cast<UINT>(partHeight) == height)) {
        for (UINT y = 0; y < height; ++y) {
            for (UINT x = 0; x < width; ++x) {
                const int sx = part.left + static_cast<int>(x), sy = part.top + static_cast<int>(y);
                const bool inside = static_cast<int>(x) < partWidth && static_cast<int>(y) < partHeight &&
                                    sx >= 0 && sy >= 0 && sx < static_cast<int>(source.width) &&
                                    sy < static_cast<int>(source.height);
                float* p = out.Pixel(x, y);
                if (inside) std::copy_n(source.Pixel(static_cast<UINT>(sx), static_cast<UINT>(sy)), 4, p);
                else std::fill_n(p, 4, 0.0f);
            }
        }
        return out;
    }
    const double sx = static_cast<double>(partWidth) / width, sy = static_cast<double>(partHeight) / height;
    if (filter == kFilterPoint || filter == kFilterLinear) {
        for (UINT y = 0; y < height; ++y) {
            for (UINT x = 0; x < width; ++x) {
                // Pixel centres are mapped onto each other, hence the halves. Going from 4 pixels
                // to 2, x = 0 gives u = 0.5, midway between source pixels 0 and 1.
                const double u = part.left + (x + 0.5) * sx - 0.5, v = part.top + (y + 0.5) * sy - 0.5;
                float* p = out.Pixel(x, y);
                if (filter == kFilterPoint) {
                    std::copy_n(sample(static_cast<int>(std::floor(u + 0.5)), static_cast<int>(std::floor(v + 0.5))), 4, p);
                    continue;
                }
                // std::floor is needed because u can be negative, where a cast would round towards
                // zero. From 2 pixels to 4, x = 0 gives u = -0.25, so x0 = -1 and fx = 0.75;
                // `sample` clamps x0 to the edge.
                const int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
                const float fx = static_cast<float>(u - x0), fy = static_cast<float>(v - y0);
                const float *a = sample(x0, y0), *b = sample(x0 + 1, y0), *c = sample(x0, y0 + 1), *d = sample(x0 + 1, y0 + 1);
                for (int k = 0; k < 4; ++k)
                    p[k] = (a[k] * (1 - fx) + b[k] * fx) * (1 - fy) + (c[k] * (1 - fx) + d[k] * fx) * fy;
            }
        }
        return out;
    }
    // The weights of a column or row are the same all over the image, so they are computed once
    // per axis and multiplied per pixel.
    const std::vector<Span> xs = AreaSpans(part.left, partWidth, width, static_cast<int>(source.width));
    const std::vector<Span> ys = AreaSpans(part.top, partHeight, height, static_cast<int>(source.height));
    for (UINT y = 0; y < height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            float sum[4] = {};
            const Span &sxSpan = xs[x], &sySpan = ys[y];
            for (std::size_t j = 0; j < sySpan.weights.size(); ++j) {
                for (std::size_t i = 0; i < sxSpan.weights.size(); ++i) {
                    const float w = sxSpan.weights[i] * sySpan.weights[j];
                    const float* s = sample(sxSpan.first + static_cast<int>(i), sySpan.first + static_cast<int>(j));
                    for (int k = 0; k < 4; ++k) sum[k] += s[k] * w;
                }
            }
            std::copy_n(sum, 4, out.Pixel(x, y));
        }
    }
    return out;
}

FloatImage HalfSize(const FloatImage& source) {
    const UINT w = std::max(1u, source.width / 2), h = std::max(1u, source.height / 2),
               d = std::max(1u, source.depth / 2);
    FloatImage out(w, h, d);
    const RECT all{0, 0, static_cast<LONG>(source.width), static_cast<LONG>(source.height)};
    for (UINT z = 0; z < d; ++z) {
        // Each slice of the result averages the two source slices it covers.
        const UINT z0 = std::min(z * 2, source.depth - 1), z1 = std::min(z * 2 + 1, source.depth - 1);
        for (UINT s : {z0, z1}) {
            // Resample reads slice 0 of its source, so each slice of a volume is first copied into
            // an image of its own.
            FloatImage slice(source.width, source.height);
            std::copy_n(source.Pixel(0, 0, s), slice.rgba.size(), slice.rgba.begin());
            const FloatImage half = Resample(slice, all, w, h, kFilterBox);
            float* target = out.Pixel(0, 0, z);
            const float weight = (z0 == z1) ? 1.0f : 0.5f;
            for (std::size_t i = 0; i < half.rgba.size(); ++i) target[i] += half.rgba[i] * weight;
            // With one source slice z0 equals z1: it is added once with full weight instead of
            // twice.
            if (z0 == z1) break;
        }
    }
    return out;
}

// Level 0 of each face must be filled before the call. Each level is made from the floats of the
// level above, not from its encoded surface, so rounding or block compression losses do not add up
// down the chain.
void BuildMipLevels(Image& image) {
    for (UINT face = 0; face < image.Faces(); ++face) {
        FloatImage current = DecodeSurface(image.format, image.Surface(face, 0));
        for (UINT level = 1; level < image.levels; ++level) {
            current = HalfSize(current);
            EncodeSurface(current, image.format, image.Surface(face, level));
        }
    }
}

}  // namespace d3d9::d3dx
