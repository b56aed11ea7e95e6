/*
 * Turns the bytes of a .dds file into an Image and an Image back into such bytes, with one set of
 * field offsets and format tables serving both directions. ReadDds checks the magic, the header
 * sizes, the extents, the mip count and the cube shape, has PixelFormat find the Direct3D format,
 * and adds up the bytes needed before it allocates the image and copies the surfaces. WriteDds
 * fills a zeroed header in place and then appends the surfaces. Both take image.surfaces in
 * sequence, so its order has to be the order of the data in the file.
 */
#include "Platform/d3d9/d3dx/DdsCodec.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "Platform/d3d9/Formats.h"
#include "Platform/d3d9/d3dx/PixelConversion.h"

namespace d3d9::d3dx {

namespace {

// The four characters as a little-endian word, 0x20534444. Word copies bytes as they stand, so the
// comparison counts on a little-endian machine.
constexpr std::uint32_t kMagic = MakeFourCC('D', 'D', 'S', ' ');
constexpr std::size_t kHeaderBytes = 128;  // the magic and the 124-byte header

// Header flags, pixel-format flags and capabilities of the file format.
constexpr std::uint32_t DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PITCH = 0x8,
                        DDSD_PIXELFORMAT = 0x1000, DDSD_MIPMAPCOUNT = 0x20000,
                        DDSD_LINEARSIZE = 0x80000, DDSD_DEPTH = 0x800000;
constexpr std::uint32_t DDPF_ALPHAPIXELS = 0x1, DDPF_ALPHA = 0x2, DDPF_FOURCC = 0x4, DDPF_RGB = 0x40,
                        DDPF_LUMINANCE = 0x20000, DDPF_BUMPDUDV = 0x80000;
constexpr std::uint32_t DDSCAPS_COMPLEX = 0x8, DDSCAPS_TEXTURE = 0x1000, DDSCAPS_MIPMAP = 0x400000;
constexpr std::uint32_t DDSCAPS2_CUBEMAP = 0x200, DDSCAPS2_ALLFACES = 0xFC00, DDSCAPS2_VOLUME = 0x200000;

// Largest image, all surfaces together, that a file may describe.
constexpr std::uint64_t kMaxImageBytes = 1ull << 30;

// One row ties a Direct3D format to the flags, bit count and channel masks that describe it in a
// header.
struct MaskedFormat {
    D3DFORMAT format;
    std::uint32_t flags;  // DDPF_RGB, DDPF_LUMINANCE, DDPF_ALPHA or DDPF_BUMPDUDV
    // Bits per pixel, then the channel masks. Luminance rows keep their mask in r, and a mask of 0
    // means the format lacks that channel.
    std::uint32_t bits, r, g, b, a;
};

// PixelFormat takes the first row that fits, and WriteDds looks rows up by format. Pairs such as
// A8R8G8B8 and X8R8G8B8 differ in the alpha mask alone, so that mask has to be compared too.
const MaskedFormat kMasked[] = {
    {D3DFMT_A8R8G8B8, DDPF_RGB, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
    {D3DFMT_X8R8G8B8, DDPF_RGB, 32, 0xFF0000, 0xFF00, 0xFF, 0},
    {D3DFMT_A8B8G8R8, DDPF_RGB, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
    {D3DFMT_X8B8G8R8, DDPF_RGB, 32, 0xFF, 0xFF00, 0xFF0000, 0},
    {D3DFMT_A2R10G10B10, DDPF_RGB, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000},
    {D3DFMT_A2B10G10R10, DDPF_RGB, 32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000},
    {D3DFMT_G16R16, DDPF_RGB, 32, 0xFFFF, 0xFFFF0000, 0, 0},
    {D3DFMT_R8G8B8, DDPF_RGB, 24, 0xFF0000, 0xFF00, 0xFF, 0},
    {D3DFMT_R5G6B5, DDPF_RGB, 16, 0xF800, 0x7E0, 0x1F, 0},
    {D3DFMT_A1R5G5B5, DDPF_RGB, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
    {D3DFMT_X1R5G5B5, DDPF_RGB, 16, 0x7C00, 0x3E0, 0x1F, 0},
    {D3DFMT_A4R4G4B4, DDPF_RGB, 16, 0xF00, 0xF0, 0xF, 0xF000},
    {D3DFMT_X4R4G4B4, DDPF_RGB, 16, 0xF00, 0xF0, 0xF, 0},
    {D3DFMT_A8R3G3B2, DDPF_RGB, 16, 0xE0, 0x1C, 0x3, 0xFF00},
    {D3DFMT_R3G3B2, DDPF_RGB, 8, 0xE0, 0x1C, 0x3, 0},
    {D3DFMT_L8, DDPF_LUMINANCE, 8, 0xFF, 0, 0, 0},
    {D3DFMT_A8L8, DDPF_LUMINANCE, 16, 0xFF, 0, 0, 0xFF00},
    {D3DFMT_A4L4, DDPF_LUMINANCE, 8, 0xF, 0, 0, 0xF0},
    {D3DFMT_L16, DDPF_LUMINANCE, 16, 0xFFFF, 0, 0, 0},
    {D3DFMT_A8, DDPF_ALPHA, 8, 0, 0, 0, 0xFF},
    {D3DFMT_V8U8, DDPF_BUMPDUDV, 16, 0xFF, 0xFF00, 0, 0},
};

// Formats a file names by their Direct3D number in the FourCC field.
const D3DFORMAT kNumbered[] = {D3DFMT_A16B16G16R16, D3DFMT_R16F, D3DFMT_G16R16F, D3DFMT_A16B16G16R16F,
                               D3DFMT_R32F, D3DFMT_G32R32F, D3DFMT_A32B32G32R32F};

// These enum values are themselves the FourCC codes, so they can be compared with the header word
// and written to it directly.
const D3DFORMAT kCompressed[] = {D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5};

// Copies the four bytes out because the caller's data may have no particular alignment.
std::uint32_t Word(const std::uint8_t* header, std::size_t byteOffset) {
    std::uint32_t v;
    std::memcpy(&v, header + byteOffset, 4);
    return v;
}

// Overwrites four bytes in place and does not grow the vector: `out` must already reach byteOffset
// + 4.
void PutWord(std::vector<std::uint8_t>& out, std::size_t byteOffset, std::uint32_t v) {
    std::memcpy(out.data() + byteOffset, &v, 4);
}

// Byte offsets in the file (after the magic) of the header fields.
enum : std::size_t {
    // Counted from the start of the file with the magic at 0, so the header's own first field is
    // at 4 and one base pointer serves for all reads.
    kSize = 4, kFlags = 8, kHeight = 12, kWidth = 16, kPitch = 20, kDepth = 24, kMipCount = 28,
    kPfSize = 76, kPfFlags = 80, kFourCC = 84, kBitCount = 88, kRMask = 92, kGMask = 96,
    kBMask = 100, kAMask = 104, kCaps = 108, kCaps2 = 112,
};

// Finds the format the header describes, by code if the FourCC flag is set and by masks otherwise.
// Returns false with `error` set when nothing fits; `format` is then left as it was.
bool PixelFormat(const std::uint8_t* h, D3DFORMAT& format, std::string& error) {
    const std::uint32_t flags = Word(h, kPfFlags);
    if (flags & DDPF_FOURCC) {
        const std::uint32_t fourcc = Word(h, kFourCC);
        for (D3DFORMAT f : kCompressed)
            if (fourcc == f) return format = f, true;
        for (D3DFORMAT f : kNumbered)
            if (fourcc == f) return format = f, true;
        // This code means that a second header with the real format follows, so it gets a message
        // of its own instead of the general one.
        if (fourcc == MakeFourCC('D', 'X', '1', '0')) {
            error = "DDS files with the extended (DX10) header are not supported";
            return false;
        }
        error = "unsupported DDS FourCC format";
        return false;
    }
    // The alpha-pixels bit is kept out of `kind` because it only accompanies RGB or luminance; the
    // rows of kMasked do not carry it.
    const std::uint32_t kind = flags & (DDPF_RGB | DDPF_LUMINANCE | DDPF_ALPHA | DDPF_BUMPDUDV);
    const bool alpha = (flags & (DDPF_ALPHAPIXELS | DDPF_ALPHA)) != 0;
    for (const MaskedFormat& m : kMasked) {
        if (m.flags != kind || m.bits != Word(h, kBitCount)) continue;
        // The alpha mask counts only if a flag says there is alpha. A 32-bit RGB header with mask
        // 0xFF000000 but no alpha flag gives a = 0, passes over A8R8G8B8 and matches X8R8G8B8.
        const std::uint32_t a = alpha ? Word(h, kAMask) : 0;
        // Alpha-only files are matched without looking at the colour masks, and luminance files by
        // the red mask alone, whatever green and blue hold.
        const bool colours = kind == DDPF_ALPHA ||
                             (Word(h, kRMask) == m.r && (kind == DDPF_LUMINANCE || (Word(h, kGMask) == m.g && Word(h, kBMask) == m.b)));
        if (colours && a == m.a) return format = m.format, true;
    }
    error = "unsupported DDS pixel format";
    return false;
}

}  // namespace

// The size is tested first, so data shorter than the magic is never read.
bool IsDds(const void* data, std::size_t size) {
    return size >= 4 && Word(static_cast<const std::uint8_t*>(data), 0) == kMagic;
}

// `image` is touched only after the last check has passed, so a failed read leaves the caller's
// image as it was.
bool ReadDds(const void* data, std::size_t size, Image& image, std::string& error) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (!IsDds(data, size)) {
        error = "not a DDS file";
        return false;
    }
    if (size < kHeaderBytes) {
        error = "truncated DDS header";
        return false;
    }
    if (Word(bytes, kSize) != 124 || Word(bytes, kPfSize) != 32) {
        error = "bad DDS header";
        return false;
    }
    const std::uint32_t flags = Word(bytes, kFlags), caps = Word(bytes, kCaps), caps2 = Word(bytes, kCaps2);
    const std::uint32_t width = Word(bytes, kWidth), height = Word(bytes, kHeight);
    const bool volume = (caps2 & DDSCAPS2_VOLUME) != 0;
    const bool cube = (caps2 & DDSCAPS2_CUBEMAP) != 0;
    // The depth field is meaningful only for volumes; elsewhere it is ignored and taken as 1.
    const std::uint32_t depth = volume ? Word(bytes, kDepth) : 1;
    const std::uint32_t mipCount = Word(bytes, kMipCount);
    // Either the header flag or the capability bit is enough to believe the mip count. A count of
    // 0 still means the one level that is there.
    const UINT levels = ((flags & DDSD_MIPMAPCOUNT) || (caps & DDSCAPS_MIPMAP)) && mipCount > 0 ? mipCount : 1;
    if (width == 0 || height == 0 || depth == 0 || width > kMaxImageExtent || height > kMaxImageExtent ||
        depth > kMaxVolumeDepth) {
        error = "DDS image size " + std::to_string(width) + " x " + std::to_string(height) + " x " +
                std::to_string(depth) + " out of range";
        return false;
    }
    // A 256 x 64 image halves to 1 x 1 in 9 levels, so a header that claims 10 is refused. This
    // also bounds the loop over the levels below.
    if (levels > FullMipCount(width, height, depth)) {
        error = "DDS file has more mip levels than its size allows";
        return false;
    }
    if (cube && ((caps2 & DDSCAPS2_ALLFACES) != DDSCAPS2_ALLFACES || width != height || volume)) {
        error = "DDS cube maps need six square faces";
        return false;
    }
    D3DFORMAT format;
    if (!PixelFormat(bytes, format, error)) return false;

    // Check the sizes before allocating anything.
    const UINT faces = cube ? 6 : 1;
    // 64 bits are needed: 16384 x 16384 x 2048 pixels of 16 bytes pass the extent check and come
    // to 2^43 bytes for the first level alone.
    std::uint64_t total = 0;
    for (UINT level = 0; level < levels; ++level) {
        UINT pitch = 0, rows = 0;
        SurfaceLayout(format, MipExtent(width, level), MipExtent(height, level), pitch, rows);
        total += std::uint64_t(pitch) * rows * MipExtent(depth, level);
    }
    total *= faces;
    if (total > kMaxImageBytes) {
        error = "DDS image too large";
        return false;
    }
    // The subtraction cannot wrap, as size is known to be at least kHeaderBytes. Extra bytes after
    // the image are accepted.
    if (total > size - kHeaderBytes) {
        error = "truncated DDS data (" + std::to_string(size - kHeaderBytes) + " of " + std::to_string(total) +
                " bytes)";
        return false;
    }
    image.Allocate(cube ? ImageKind::Cube : volume ? ImageKind::Volume : ImageKind::Plain, format, width,
                   height, depth, levels);
    const std::uint8_t* at = bytes + kHeaderBytes;
    // No bounds are checked here: the surfaces Allocate makes must add up to the `total` tested
    // above, so its sizes have to agree with SurfaceLayout.
    for (ImageSurface& s : image.surfaces) {
        std::memcpy(s.bytes.data(), at, s.bytes.size());
        at += s.bytes.size();
    }
    return true;
}

// Replaces whatever `out` held. The header starts as zeros, so fields that are not written below
// read as 0.
void WriteDds(const Image& image, std::vector<std::uint8_t>& out) {
    out.assign(kHeaderBytes, 0);
    PutWord(out, 0, kMagic);
    PutWord(out, kSize, 124);
    const bool compressed =
        std::find(std::begin(kCompressed), std::end(kCompressed), image.format) != std::end(kCompressed);
    std::uint32_t flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    // The pitch field has two meanings, chosen by this flag: the size of the whole first level for
    // block-compressed formats, the bytes of one row for the others.
    flags |= compressed ? DDSD_LINEARSIZE : DDSD_PITCH;
    if (image.levels > 1) flags |= DDSD_MIPMAPCOUNT;
    if (image.kind == ImageKind::Volume) flags |= DDSD_DEPTH;
    PutWord(out, kFlags, flags);
    PutWord(out, kHeight, image.height);
    PutWord(out, kWidth, image.width);
    const ImageSurface& first = image.Surface(0, 0);
    PutWord(out, kPitch, compressed ? first.slicePitch : first.rowPitch);
    PutWord(out, kDepth, image.kind == ImageKind::Volume ? image.depth : 0);
    PutWord(out, kMipCount, image.levels);
    PutWord(out, kPfSize, 32);
    const bool byCode =
        compressed || std::find(std::begin(kNumbered), std::end(kNumbered), image.format) != std::end(kNumbered);
    if (byCode) {
        PutWord(out, kPfFlags, DDPF_FOURCC);
        PutWord(out, kFourCC, image.format);
    } else {
        for (const MaskedFormat& m : kMasked) {
            if (m.format != image.format) continue;
            // The alpha bit goes with rows that have both colour and alpha: A8R8G8B8 gets 0x41,
            // X8R8G8B8 0x40 and A8 just 0x2. Without it PixelFormat would read A8R8G8B8 back as
            // X8R8G8B8.
            PutWord(out, kPfFlags, m.flags | (m.a && m.flags != DDPF_ALPHA ? DDPF_ALPHAPIXELS : 0));
            PutWord(out, kBitCount, m.bits);
            PutWord(out, kRMask, m.r);
            PutWord(out, kGMask, m.g);
            PutWord(out, kBMask, m.b);
            PutWord(out, kAMask, m.a);
            break;
        }
    }
    // Anything beyond a single surface, be it mip levels, cube faces or volume slices, is marked
    // complex. The cube and volume bits in caps2 are what ReadDds goes by.
    std::uint32_t caps = DDSCAPS_TEXTURE, caps2 = 0;
    if (image.levels > 1) caps |= DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
    if (image.kind == ImageKind::Cube) {
        caps |= DDSCAPS_COMPLEX;
        caps2 = DDSCAPS2_CUBEMAP | DDSCAPS2_ALLFACES;
    } else if (image.kind == ImageKind::Volume) {
        caps |= DDSCAPS_COMPLEX;
        caps2 = DDSCAPS2_VOLUME;
    }
    PutWord(out, kCaps, caps);
    PutWord(out, kCaps2, caps2);
    for (const ImageSurface& s : image.surfaces) out.insert(out.end(), s.bytes.begin(), s.bytes.end());
}

}  // namespace d3d9::d3dx
