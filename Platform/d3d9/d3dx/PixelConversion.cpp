/*
 * Converts pixel rectangles between Direct3D 9 formats and a tightly packed array of four floats
 * per texel in R, G, B, A order. DecodePixels and EncodePixels branch to the DXT block routines
 * first, then look the format up in one table of packed words and one of wide channels, with V8U8
 * handled inline. The tables are constant and there is no other shared state, so calls do not
 * depend on one another. An unsupported format raises no error from either function, so callers
 * can ask IsConvertibleFormat beforehand.
 */
#include "Platform/d3d9/d3dx/PixelConversion.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "Platform/d3d9/d3dx/StbLibraries.h"

namespace d3d9::d3dx {

namespace {

// Unsigned normalised channel of `bits` bits at `shift` in a packed word.
struct Channel {
    unsigned shift;
    unsigned bits;
};

// A packed format of 1, 2, 3 or 4 bytes; a channel with 0 bits is absent.
struct Packed {
    D3DFORMAT format;
    unsigned bytes;
    Channel r, g, b, a;
    bool luminance;  // r is the luminance of r, g and b
};

// Shifts count from the least significant bit of the little-endian word, so A8R8G8B8 with blue at
// shift 0 lies in memory as B, G, R, A. X formats give alpha 0 bits, which makes decoding return
// an opaque 1.0. A new row here is picked up by the lookup, decode, encode and alpha query alike.
const Packed kPacked[] = {
    {D3DFMT_A8R8G8B8, 4, {16, 8}, {8, 8}, {0, 8}, {24, 8}, false},
    {D3DFMT_X8R8G8B8, 4, {16, 8}, {8, 8}, {0, 8}, {0, 0}, false},
    {D3DFMT_A8B8G8R8, 4, {0, 8}, {8, 8}, {16, 8}, {24, 8}, false},
    {D3DFMT_X8B8G8R8, 4, {0, 8}, {8, 8}, {16, 8}, {0, 0}, false},
    {D3DFMT_R8G8B8, 3, {16, 8}, {8, 8}, {0, 8}, {0, 0}, false},
    {D3DFMT_R5G6B5, 2, {11, 5}, {5, 6}, {0, 5}, {0, 0}, false},
    {D3DFMT_X1R5G5B5, 2, {10, 5}, {5, 5}, {0, 5}, {0, 0}, false},
    {D3DFMT_A1R5G5B5, 2, {10, 5}, {5, 5}, {0, 5}, {15, 1}, false},
    {D3DFMT_A4R4G4B4, 2, {8, 4}, {4, 4}, {0, 4}, {12, 4}, false},
    {D3DFMT_X4R4G4B4, 2, {8, 4}, {4, 4}, {0, 4}, {0, 0}, false},
    {D3DFMT_A8R3G3B2, 2, {5, 3}, {2, 3}, {0, 2}, {8, 8}, false},
    {D3DFMT_R3G3B2, 1, {5, 3}, {2, 3}, {0, 2}, {0, 0}, false},
    {D3DFMT_A2R10G10B10, 4, {20, 10}, {10, 10}, {0, 10}, {30, 2}, false},
    {D3DFMT_A2B10G10R10, 4, {0, 10}, {10, 10}, {20, 10}, {30, 2}, false},
    {D3DFMT_A8, 1, {0, 0}, {0, 0}, {0, 0}, {0, 8}, false},
    {D3DFMT_L8, 1, {0, 8}, {0, 0}, {0, 0}, {0, 0}, true},
    {D3DFMT_A8L8, 2, {0, 8}, {0, 0}, {0, 0}, {8, 8}, true},
    {D3DFMT_A4L4, 1, {0, 4}, {0, 0}, {0, 0}, {4, 4}, true},
    {D3DFMT_L16, 2, {0, 16}, {0, 0}, {0, 0}, {0, 0}, true},
};

const Packed* FindPacked(D3DFORMAT format) {
    for (const Packed& p : kPacked)
        if (p.format == format) return &p;
    return nullptr;
}

// Formats of 16- or 32-bit channels in R, G, B, A order.
struct Wide {
    D3DFORMAT format;
    unsigned channels;
    // Unorm16 and Half both take two bytes per channel and Float takes four, so the pixel loops
    // choose their stride by testing for Float alone.
    enum { Unorm16, Half, Float } kind;
};

const Wide kWide[] = {
    {D3DFMT_G16R16, 2, Wide::Unorm16},        {D3DFMT_A16B16G16R16, 4, Wide::Unorm16},
    {D3DFMT_R16F, 1, Wide::Half},             {D3DFMT_G16R16F, 2, Wide::Half},
    {D3DFMT_A16B16G16R16F, 4, Wide::Half},    {D3DFMT_R32F, 1, Wide::Float},
    {D3DFMT_G32R32F, 2, Wide::Float},         {D3DFMT_A32B32G32R32F, 4, Wide::Float},
};

const Wide* FindWide(D3DFORMAT format) {
    for (const Wide& w : kWide)
        if (w.format == format) return &w;
    return nullptr;
}

bool IsDxt(D3DFORMAT f) {
    return f == D3DFMT_DXT1 || f == D3DFMT_DXT2 || f == D3DFMT_DXT3 || f == D3DFMT_DXT4 || f == D3DFMT_DXT5;
}

std::uint32_t ReadLE(const std::uint8_t* p, unsigned bytes) {
    std::uint32_t v = 0;
    for (unsigned i = 0; i < bytes; ++i) v |= std::uint32_t(p[i]) << (8 * i);
    return v;
}

void WriteLE(std::uint8_t* p, unsigned bytes, std::uint32_t v) {
    for (unsigned i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Scales the field to 0..1 by its largest value: red of the R5G6B5 word 0xF800 is 31 / 31 = 1.0.
// The channel must have at least one bit, since 0 bits would divide zero by zero; DecodePixels
// tests for that before calling.
float Unpack(std::uint32_t word, Channel c) {
    const std::uint32_t max = (c.bits == 32) ? 0xFFFFFFFFu : ((1u << c.bits) - 1);
    return static_cast<float>((word >> c.shift) & max) / static_cast<float>(max);
}

// Inverse of Unpack, rounding to nearest: 0.5 in a 5-bit channel at shift 11 is 15.5, stored as 16
// << 11 = 0x8000. An absent channel yields 0, so the results of several calls can be ORed together
// without testing each one.
std::uint32_t Pack(float v, Channel c) {
    if (c.bits == 0) return 0;
    const std::uint32_t max = (1u << c.bits) - 1;
    // NaN fails comparison with itself. It has to be replaced before the clamp, which would let it
    // through to lround, where the result is unspecified.
    if (!(v == v)) v = 0.0f;
    const float clamped = std::clamp(v, 0.0f, 1.0f);
    return static_cast<std::uint32_t>(std::lround(clamped * static_cast<float>(max))) << c.shift;
}

float HalfToFloat(std::uint16_t h) {
    const std::uint32_t sign = (h & 0x8000u) << 16;
    const std::uint32_t exponent = (h >> 10) & 0x1F;
    std::uint32_t mantissa = h & 0x3FF;
    std::uint32_t bits;
    if (exponent == 0) {
        if (mantissa == 0) {
            bits = sign;
        } else {  // subnormal: normalise
            // Each shift of the mantissa towards bit 10 costs one power of two, counted in e. The
            // smallest half, 0x0001, needs ten shifts, so e ends at 9 and the float exponent is
            // 127 - 15 - 9 = 103, which is 2^-24.
            int e = -1;
            do {
                ++e;
                mantissa <<= 1;
            } while (!(mantissa & 0x400));
            bits = sign | (static_cast<std::uint32_t>(127 - 15 - e) << 23) | ((mantissa & 0x3FF) << 13);
        }
    } else if (exponent == 31) {
        // A zero mantissa stays infinity and a non-zero one stays NaN, as the payload bits are
        // kept.
        bits = sign | 0x7F800000u | (mantissa << 13);
    } else {
        // Moves the exponent from bias 15 to bias 127; 0x3C00 has exponent 15, which becomes 127
        // and gives 1.0.
        bits = sign | ((exponent + 127 - 15) << 23) | (mantissa << 13);
    }
    return std::bit_cast<float>(bits);
}

std::uint16_t FloatToHalf(float f) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
    const std::uint32_t sign = (bits >> 16) & 0x8000u;
    // Signed, because small floats give zero or negative values here, and those select the
    // subnormal path below.
    const int exponent = static_cast<int>((bits >> 23) & 0xFF) - 127 + 15;
    std::uint32_t mantissa = bits & 0x7FFFFF;
    // NaN needs a non-zero mantissa in the result, or it would turn into infinity. This test must
    // come before the overflow test, which would also catch exponent 255.
    if (((bits >> 23) & 0xFF) == 0xFF) return static_cast<std::uint16_t>(sign | 0x7C00 | (mantissa ? 0x200 : 0));
    if (exponent >= 31) return static_cast<std::uint16_t>(sign | 0x7C00);
    if (exponent <= 0) {
        // Below 2^-25 even rounding up cannot reach the smallest subnormal, so a signed zero
        // remains. This also keeps the shift below at 24 or less.
        if (exponent < -10) return static_cast<std::uint16_t>(sign);
        // Subnormals have no implied leading one, so it is made explicit before shifting. For
        // 2^-15 the exponent is 0 and the shift 14, giving 0x800000 >> 14 = 0x200. Rounding 0x3FF
        // up to 0x400 is still right, as that is the smallest normal half.
        mantissa |= 0x800000;
        const unsigned shift = static_cast<unsigned>(14 - exponent);
        std::uint32_t half = mantissa >> shift;
        if ((mantissa >> (shift - 1)) & 1) ++half;  // round half up
        return static_cast<std::uint16_t>(sign | half);
    }
    std::uint32_t half = sign | (static_cast<std::uint32_t>(exponent) << 10) | (mantissa >> 13);
    if (mantissa & 0x1000) ++half;  // rounding may carry into the exponent, as it should
    return static_cast<std::uint16_t>(half);
}

// ---- DXT ---------------------------------------------------------------------------------------

void DecodeColorBlock(const std::uint8_t* block, bool fourColorsOnly, float out[16][4]) {
    const std::uint16_t c0 = static_cast<std::uint16_t>(ReadLE(block, 2));
    const std::uint16_t c1 = static_cast<std::uint16_t>(ReadLE(block + 2, 2));
    float palette[4][4];
    auto rgb565 = [](std::uint16_t c, float* p) {
        p[0] = static_cast<float>((c >> 11) & 31) / 31.0f;
        p[1] = static_cast<float>((c >> 5) & 63) / 63.0f;
        p[2] = static_cast<float>(c & 31) / 31.0f;
        p[3] = 1.0f;
    };
    rgb565(c0, palette[0]);
    rgb565(c1, palette[1]);
    // The order of the two packed 16-bit end colours, not their brightness, selects the DXT1 mode.
    // When c0 is not greater than c1, entry 2 is the midpoint and entry 3 is transparent black.
    // The other DXT formats use four colours whatever the order.
    const bool four = fourColorsOnly || c0 > c1;
    for (int k = 0; k < 3; ++k) {
        if (four) {
            palette[2][k] = (2 * palette[0][k] + palette[1][k]) / 3;
            palette[3][k] = (palette[0][k] + 2 * palette[1][k]) / 3;
        } else {
            palette[2][k] = (palette[0][k] + palette[1][k]) / 2;
            palette[3][k] = 0.0f;
        }
    }
    palette[2][3] = 1.0f;
    palette[3][3] = four ? 1.0f : 0.0f;
    // Two bits per texel, row by row with the first texel in the lowest bits.
    const std::uint32_t indices = ReadLE(block + 4, 4);
    for (int i = 0; i < 16; ++i) std::memcpy(out[i], palette[(indices >> (2 * i)) & 3], sizeof out[i]);
}

// Replaces just the alpha of texels that DecodeColorBlock has already filled. If the first end
// value is greater, six values are interpolated between the ends; otherwise four are, followed by
// exact 0 and 1. With end bytes 10 and 20, index 2 is (4 * 10 + 20) / 5 = 12, in byte units.
void DecodeAlphaBlock5(const std::uint8_t* block, float out[16][4]) {
    const float a0 = block[0] / 255.0f, a1 = block[1] / 255.0f;
    float alpha[8] = {a0, a1};
    for (int i = 0; i < 6; ++i)
        alpha[2 + i] = block[0] > block[1] ? ((6 - i) * a0 + (1 + i) * a1) / 7
                       : i < 4             ? ((4 - i) * a0 + (1 + i) * a1) / 5
                       : i == 4            ? 0.0f
                                           : 1.0f;
    // Sixteen 3-bit indices take 48 bits and straddle byte borders, hence one 64-bit word.
    std::uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= std::uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) out[i][3] = alpha[(bits >> (3 * i)) & 7];
}

// The pitch is the distance between rows of blocks, not rows of texels. DXT2 is read just like
// DXT3, and DXT4 like DXT5, with no change to the colours for alpha.
void DecodeDxt(D3DFORMAT format, const std::uint8_t* source, UINT pitch, UINT width, UINT height,
               float* rgba) {
    const bool dxt1 = format == D3DFMT_DXT1;
    const UINT blockBytes = dxt1 ? 8 : 16;
    for (UINT by = 0; by * 4 < height; ++by) {
        for (UINT bx = 0; bx * 4 < width; ++bx) {
            const std::uint8_t* block = source + by * pitch + bx * blockBytes;
            float texels[16][4];
            // Outside DXT1 the first 8 bytes hold alpha and the colours follow. This call sets
            // alpha too, so the alpha step has to come after it.
            DecodeColorBlock(dxt1 ? block : block + 8, !dxt1, texels);
            if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3) {
                // Four bits per texel, low nibble first: texel 5 is the high nibble of byte 2.
                for (int i = 0; i < 16; ++i)
                    texels[i][3] = static_cast<float>((block[i / 2] >> (4 * (i & 1))) & 15) / 15.0f;
            } else if (!dxt1) {
                DecodeAlphaBlock5(block, texels);
            }
            // Drops block texels beyond the image edge. At width 5 the second block supplies just
            // its first column, so the output row stays exactly width texels long.
            for (UINT y = 0; y < 4 && by * 4 + y < height; ++y)
                for (UINT x = 0; x < 4 && bx * 4 + x < width; ++x)
                    std::memcpy(rgba + 4 * ((by * 4 + y) * width + bx * 4 + x), texels[y * 4 + x], 4 * sizeof(float));
        }
    }
}

void EncodeDxt(D3DFORMAT format, const float* rgba, UINT width, UINT height, std::uint8_t* dest,
               UINT pitch) {
    const bool dxt1 = format == D3DFMT_DXT1;
    const bool explicitAlpha = format == D3DFMT_DXT2 || format == D3DFMT_DXT3;
    const UINT blockBytes = dxt1 ? 8 : 16;
    for (UINT by = 0; by * 4 < height; ++by) {
        for (UINT bx = 0; bx * 4 < width; ++bx) {
            unsigned char texels[16 * 4];
            // Blocks past the edge repeat the last row and column.
            for (UINT y = 0; y < 4; ++y) {
                for (UINT x = 0; x < 4; ++x) {
                    // A zero width or height never gets here, as the block loops do not run, so
                    // the subtraction cannot wrap.
                    const UINT sx = std::min(bx * 4 + x, width - 1), sy = std::min(by * 4 + y, height - 1);
                    for (int c = 0; c < 4; ++c)
                        texels[(y * 4 + x) * 4 + c] = static_cast<unsigned char>(
                            std::lround(std::clamp(rgba[4 * (sy * width + sx) + c], 0.0f, 1.0f) * 255.0f));
                }
            }
            std::uint8_t* block = dest + by * pitch + bx * blockBytes;
            // Explicit alpha is packed here, rounding 8 bits to 4: 128 becomes (128 * 15 + 127) /
            // 255 = 8. stb is then asked for the colour half alone. Its own alpha mode writes the
            // interpolated kind, which suits DXT4 and DXT5.
            if (explicitAlpha) {
                for (int i = 0; i < 16; i += 2)
                    block[i / 2] = static_cast<std::uint8_t>(((texels[i * 4 + 3] * 15 + 127) / 255) |
                                                             (((texels[(i + 1) * 4 + 3] * 15 + 127) / 255) << 4));
                stb_compress_dxt_block(block + 8, texels, 0, STB_DXT_HIGHQUAL);
            } else {
                stb_compress_dxt_block(block, texels, dxt1 ? 0 : 1, STB_DXT_HIGHQUAL);
            }
        }
    }
}

}  // namespace

bool IsConvertibleFormat(D3DFORMAT format) {
    return FindPacked(format) || FindWide(format) || IsDxt(format) || format == D3DFMT_V8U8;
}

// Tells whether the format can carry alpha, not whether an image uses it. V8U8 and unknown formats
// give false.
bool FormatHasAlpha(D3DFORMAT format) {
    if (const Packed* p = FindPacked(format)) return p->a.bits != 0;
    if (const Wide* w = FindWide(format)) return w->channels == 4;
    return IsDxt(format);  // DXT1 blocks may hold transparent texels
}

bool IsFloatFormat(D3DFORMAT format) {
    const Wide* w = FindWide(format);
    return w && w->kind != Wide::Unorm16;
}

// Absent colour channels of packed formats read as 0 and absent alpha as 1, so A8 gives black with
// its alpha. Rows of source are pitch bytes apart, while rgba needs room for width * height * 4
// floats. An unsupported format fills the output with zeros.
void DecodePixels(D3DFORMAT format, const std::uint8_t* source, UINT pitch, UINT width, UINT height,
                  float* rgba) {
    if (IsDxt(format)) return DecodeDxt(format, source, pitch, width, height, rgba);
    const Packed* p = FindPacked(format);
    const Wide* d = FindWide(format);
    for (UINT y = 0; y < height; ++y) {
        const std::uint8_t* row = source + static_cast<std::size_t>(y) * pitch;
        float* out = rgba + static_cast<std::size_t>(y) * width * 4;
        for (UINT x = 0; x < width; ++x, out += 4) {
            if (p) {
                const std::uint32_t w = ReadLE(row + x * p->bytes, p->bytes);
                if (p->luminance) {
                    out[0] = out[1] = out[2] = Unpack(w, p->r);
                } else {
                    out[0] = p->r.bits ? Unpack(w, p->r) : 0.0f;
                    out[1] = p->g.bits ? Unpack(w, p->g) : 0.0f;
                    out[2] = p->b.bits ? Unpack(w, p->b) : 0.0f;
                }
                out[3] = p->a.bits ? Unpack(w, p->a) : 1.0f;
            } else if (d) {
                // Channels the format lacks stay at 1.0, so R32F decodes to (r, 1, 1, 1).
                float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
                for (unsigned k = 0; k < d->channels; ++k) {
                    if (d->kind == Wide::Float) {
                        c[k] = std::bit_cast<float>(ReadLE(row + x * 4 * d->channels + 4 * k, 4));
                    } else {
                        const std::uint16_t h = static_cast<std::uint16_t>(ReadLE(row + x * 2 * d->channels + 2 * k, 2));
                        c[k] = d->kind == Wide::Half ? HalfToFloat(h) : h / 65535.0f;
                    }
                }
                std::memcpy(out, c, sizeof c);
            } else if (format == D3DFMT_V8U8) {
                // A signed byte reaches -128, which would give about -1.008, so it is held at
                // -1.0; -127 and -128 therefore decode alike.
                out[0] = std::max(-1.0f, static_cast<std::int8_t>(row[x * 2]) / 127.0f);
                out[1] = std::max(-1.0f, static_cast<std::int8_t>(row[x * 2 + 1]) / 127.0f);
                out[2] = out[3] = 1.0f;
            } else {
                out[0] = out[1] = out[2] = out[3] = 0.0f;
            }
        }
    }
}

// Writes the texels of each row and leaves padding up to the pitch untouched. With an unsupported
// format nothing is written to dest.
void EncodePixels(D3DFORMAT format, const float* rgba, UINT width, UINT height, std::uint8_t* dest,
                  UINT pitch) {
    if (IsDxt(format)) return EncodeDxt(format, rgba, width, height, dest, pitch);
    const Packed* p = FindPacked(format);
    const Wide* d = FindWide(format);
    for (UINT y = 0; y < height; ++y) {
        std::uint8_t* row = dest + static_cast<std::size_t>(y) * pitch;
        const float* in = rgba + static_cast<std::size_t>(y) * width * 4;
        for (UINT x = 0; x < width; ++x, in += 4) {
            if (p) {
                std::uint32_t w = 0;
                if (p->luminance) {
                    // Rec. 601 luma, as image libraries convert colour to grey.
                    w |= Pack(0.299f * in[0] + 0.587f * in[1] + 0.114f * in[2], p->r);
                } else {
                    w |= Pack(in[0], p->r) | Pack(in[1], p->g) | Pack(in[2], p->b);
                }
                // Formats with an unused X channel store it as ones.
                if (p->a.bits) w |= Pack(in[3], p->a);
                else if (p->bytes == 4 && p->r.bits == 8) w |= 0xFF000000u;
                else if (p->format == D3DFMT_X1R5G5B5) w |= 0x8000u;
                else if (p->format == D3DFMT_X4R4G4B4) w |= 0xF000u;
                WriteLE(row + x * p->bytes, p->bytes, w);
            } else if (d) {
                for (unsigned k = 0; k < d->channels; ++k) {
                    if (d->kind == Wide::Float) {
                        // Float channels are stored bit for bit, so values outside 0..1,
                        // infinities and NaN survive, unlike in the normalised formats.
                        WriteLE(row + x * 4 * d->channels + 4 * k, 4, std::bit_cast<std::uint32_t>(in[k]));
                    } else {
                        const float v = in[k];
                        const std::uint16_t h = d->kind == Wide::Half
                                                    ? FloatToHalf(v)
                                                    : static_cast<std::uint16_t>(std::lround(std::clamp(v == v ? v : 0.0f, 0.0f, 1.0f) * 65535.0f));
                        WriteLE(row + x * 2 * d->channels + 2 * k, 2, h);
                    }
                }
            } else if (format == D3DFMT_V8U8) {
                // Scaling by 127 keeps the result within -127..127, so it fits a signed byte; NaN
                // is stored as 0. The third and fourth inputs are ignored.
                for (int k = 0; k < 2; ++k)
                    row[x * 2 + k] = static_cast<std::uint8_t>(static_cast<std::int8_t>(
                        std::lround(std::clamp(in[k] == in[k] ? in[k] : 0.0f, -1.0f, 1.0f) * 127.0f)));
            }
        }
    }
}

}  // namespace d3d9::d3dx
