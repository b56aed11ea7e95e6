/*
 * Checks the image code from single pixels up to whole files: pixel conversion, resampling and mip
 * levels, the DDS codec, then the other file types. The round trips encode known values, decode
 * the bytes and compare within a tolerance fitted to what the format can hold. Gradient supplies
 * the shared picture, and file types are compared as decoded float RGBA, whatever pixel format
 * each one returns. The refusal tests feed damaged, oversized or meaningless input and expect
 * failure together with a message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/d3d9/Formats.h"
#include "Platform/d3d9/d3dx/DdsCodec.h"
#include "Platform/d3d9/d3dx/ImageCodecs.h"
#include "Platform/d3d9/d3dx/PixelConversion.h"

namespace {

using namespace d3d9;
using namespace d3d9::d3dx;

// A small A8R8G8B8 image whose every pixel differs.
Image Gradient(UINT w, UINT h, D3DFORMAT format = D3DFMT_A8R8G8B8) {
    // The values are whole multiples of 1/255, so eight-bit channels hold them without loss; the
    // zero tolerances of the file round trips rest on that.
    Image image;
    image.Allocate(ImageKind::Plain, format, w, h, 1, 1);
    FloatImage f(w, h);
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x) {
            float* p = f.Pixel(x, y);
            p[0] = static_cast<float>(x * 40 % 256) / 255.0f;
            p[1] = static_cast<float>(y * 60 % 256) / 255.0f;
            p[2] = static_cast<float>((x + y) * 17 % 256) / 255.0f;
            p[3] = static_cast<float>((255 - x * 9) % 256) / 255.0f;
        }
    EncodeSurface(f, format, image.Surface(0, 0));
    return image;
}

// Rounding to the nearest step is off by half a step at most, so R5G6B5 is allowed 0.5/31, set by
// its 5-bit red and blue. For A2R10G10B10 the narrowest channel is the 2-bit alpha, which makes
// the bound on its colours loose.
TEST(PixelConversion, RoundTripsEveryFormatWithinItsPrecision) {
    struct Case {
        D3DFORMAT format;
        float tolerance;  // one step of the narrowest channel
        bool alpha;
    } cases[] = {
        {D3DFMT_A8R8G8B8, 0.5f / 255, true},     {D3DFMT_X8R8G8B8, 0.5f / 255, false},
        {D3DFMT_A8B8G8R8, 0.5f / 255, true},     {D3DFMT_R8G8B8, 0.5f / 255, false},
        {D3DFMT_R5G6B5, 0.5f / 31, false},       {D3DFMT_X1R5G5B5, 0.5f / 31, false},
        {D3DFMT_A1R5G5B5, 0.5f / 31, true},      {D3DFMT_A4R4G4B4, 0.5f / 15, true},
        {D3DFMT_A2R10G10B10, 0.5f / 3, true},    {D3DFMT_A16B16G16R16, 0.5f / 65535, true},
        {D3DFMT_A16B16G16R16F, 1e-3f, true},     {D3DFMT_A32B32G32R32F, 0.0f, true},
    };
    // Channels chosen so that 1-bit alpha survives: 0 and 1 only.
    const float colours[][4] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {0.2f, 0.5f, 0.8f, 1}, {0.9f, 0.1f, 0.4f, 0}};
    for (const Case& c : cases) {
        // Holds four pixels of the widest format here, A32B32G32R32F at 16 bytes each.
        std::vector<std::uint8_t> bytes(64);
        EncodePixels(c.format, &colours[0][0], 4, 1, bytes.data(), 64);
        float back[4][4];
        DecodePixels(c.format, bytes.data(), 64, 4, 1, &back[0][0]);
        for (int i = 0; i < 4; ++i) {
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[i][k], colours[i][k], c.tolerance + 1e-6f) << c.format;
            // Alpha gets no tolerance: 0 and 1 exist in every alpha width, and a format without
            // alpha must decode as 1.
            EXPECT_EQ(back[i][3], c.alpha ? colours[i][3] : 1.0f) << c.format;
        }
    }
    // Luminance formats keep grey; A8 keeps only alpha.
    const float grey[4] = {0.6f, 0.6f, 0.6f, 0.3f};
    std::uint8_t l[2];
    EncodePixels(D3DFMT_A8L8, grey, 1, 1, l, 2);
    float back[4];
    DecodePixels(D3DFMT_A8L8, l, 2, 1, 1, back);
    EXPECT_NEAR(back[2], 0.6f, 0.5f / 255);
    EXPECT_NEAR(back[3], 0.3f, 0.5f / 255);
    EncodePixels(D3DFMT_A8, grey, 1, 1, l, 1);
    DecodePixels(D3DFMT_A8, l, 1, 1, 1, back);
    EXPECT_EQ(back[0], 0.0f);
    EXPECT_NEAR(back[3], 0.3f, 0.5f / 255);
}

TEST(PixelConversion, DecodesDxtBlocks) {
    // DXT1: colour 0 pure red, colour 1 pure blue; the rows pick 0, 1, 2 (2/3 red) and 3.
    const std::uint8_t dxt1[8] = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0xAA, 0xFF};
    // Pixels lie row by row, so px[4] starts row 1 and px[12] row 3. Colour 0 is the larger 16-bit
    // value, which selects the mode with four opaque colours: row 2 is 2/3 red plus 1/3 blue, and
    // row 3 the reverse.
    float px[16][4];
    DecodePixels(D3DFMT_DXT1, dxt1, 8, 4, 4, &px[0][0]);
    EXPECT_EQ(px[0][0], 1.0f);
    EXPECT_EQ(px[4][2], 1.0f);
    EXPECT_NEAR(px[8][0], 2.0f / 3, 1e-6f);
    EXPECT_NEAR(px[12][2], 2.0f / 3, 1e-6f);
    // With colour 0 <= colour 1, index 3 is transparent black.
    const std::uint8_t punch[8] = {0x1F, 0x00, 0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF};
    DecodePixels(D3DFMT_DXT1, punch, 8, 4, 4, &px[0][0]);
    EXPECT_EQ(px[5][3], 0.0f);
    // DXT5 alpha: endpoints 255 and 0, index 1 everywhere, over a white colour block.
    std::uint8_t dxt5[16] = {255, 0, 0x49, 0x92, 0x24, 0x49, 0x92, 0x24, 0xFF, 0xFF, 0xFF, 0xFF};
    DecodePixels(D3DFMT_DXT5, dxt5, 16, 4, 4, &px[0][0]);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(px[i][3], 0.0f) << i;
    // Encoding a flat colour comes back as that colour.
    const std::vector<float> flat(16 * 4, 0.0f);
    std::vector<float> green(flat);
    for (int i = 0; i < 16; ++i) green[i * 4 + 1] = green[i * 4 + 3] = 1.0f;
    // Room for a 16-byte DXT3 or DXT5 block; DXT1 fills only 8. Opaque green uses just the ends of
    // each channel's range, so it must survive exactly.
    std::uint8_t block[16];
    for (D3DFORMAT f : {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5}) {
        EncodePixels(f, green.data(), 4, 4, block, 16);
        DecodePixels(f, block, 16, 4, 4, &px[0][0]);
        EXPECT_EQ(px[7][1], 1.0f) << f;
        EXPECT_EQ(px[7][0], 0.0f) << f;
        EXPECT_EQ(px[7][3], 1.0f) << f;
    }
}

TEST(ImageFilters, ResampleAndMipLevels) {
    FloatImage f(2, 2);
    const float values[4] = {0.0f, 0.25f, 0.5f, 1.0f};
    for (int i = 0; i < 4; ++i) std::fill_n(f.Pixel(i % 2, i / 2), 4, values[i]);
    const RECT all{0, 0, 2, 2};
    // Shrinking to one pixel weighs all four alike: (0 + 0.25 + 0.5 + 1) / 4 = 0.4375.
    EXPECT_FLOAT_EQ(Resample(f, all, 1, 1, kFilterBox).rgba[0], 0.4375f);
    EXPECT_FLOAT_EQ(Resample(f, all, 1, 1, kFilterTriangle).rgba[0], 0.4375f);
    // No filter: no scaling, and what lies outside the source is transparent black.
    const FloatImage none = Resample(f, RECT{1, 1, 2, 2}, 2, 2, kFilterNone);
    EXPECT_EQ(none.Pixel(0, 0)[0], 1.0f);
    EXPECT_EQ(none.Pixel(1, 0)[3], 0.0f);
    const FloatImage up = Resample(f, all, 4, 4, kFilterPoint);
    EXPECT_EQ(up.Pixel(3, 3)[0], 1.0f);
    EXPECT_EQ(up.Pixel(1, 0)[0], 0.0f);

    Image image = Gradient(5, 3);
    Image chain;
    // 5 x 3 halves, rounding down but not below 1, to 2 x 1 and 1 x 1: three levels.
    chain.Allocate(ImageKind::Plain, D3DFMT_A8R8G8B8, 5, 3, 1, FullMipCount(5, 3, 1));
    chain.Surface(0, 0).bytes = image.Surface(0, 0).bytes;
    BuildMipLevels(chain);
    ASSERT_EQ(chain.levels, 3u);
    EXPECT_EQ(chain.Surface(0, 1).width, 2u);
    EXPECT_EQ(chain.Surface(0, 2).height, 1u);
    // The last level is the average of the whole image.
    const FloatImage top = DecodeSurface(D3DFMT_A8R8G8B8, chain.Surface(0, 0));
    float mean = 0;
    // Red runs 0, 40, 80, 120, 160 over 255 along each row, so the mean is 80/255. The odd width
    // matters: averaging that dropped the fifth column would give 60/255.
    for (UINT i = 0; i < 15; ++i) mean += top.rgba[i * 4] / 15;
    EXPECT_NEAR(DecodeSurface(D3DFMT_A8R8G8B8, chain.Surface(0, 2)).rgba[0], mean, 1.0f / 255);
}

// Stored bytes are compared, not colours, so even the unused byte of X8R8G8B8 has to survive. The
// cases include cube faces, volume slices, odd sizes and compressed levels smaller than a block.
TEST(DdsCodec, WritesAndReadsPlainCubeAndVolumeImages) {
    struct Case {
        ImageKind kind;
        D3DFORMAT format;
        UINT w, h, d, levels;
    } cases[] = {
        {ImageKind::Plain, D3DFMT_A8R8G8B8, 8, 4, 1, 4},  {ImageKind::Plain, D3DFMT_DXT1, 8, 8, 1, 4},
        {ImageKind::Plain, D3DFMT_DXT5, 4, 4, 1, 1},      {ImageKind::Cube, D3DFMT_X8R8G8B8, 4, 4, 1, 3},
        {ImageKind::Volume, D3DFMT_A8R8G8B8, 4, 4, 4, 3}, {ImageKind::Plain, D3DFMT_R5G6B5, 3, 3, 1, 2},
        {ImageKind::Plain, D3DFMT_L8, 4, 2, 1, 1},        {ImageKind::Plain, D3DFMT_A32B32G32R32F, 2, 2, 1, 1},
        {ImageKind::Plain, D3DFMT_A8, 2, 2, 1, 1},        {ImageKind::Plain, D3DFMT_A8L8, 2, 2, 1, 1},
    };
    for (const Case& c : cases) {
        Image image;
        ASSERT_TRUE(image.Allocate(c.kind, c.format, c.w, c.h, c.d, c.levels));
        std::uint8_t n = 1;
        // The count is not restarted for each surface, which helps to tell surfaces of equal size,
        // such as cube faces, apart.
        for (ImageSurface& s : image.surfaces)
            for (std::uint8_t& b : s.bytes) b = n++;
        std::vector<std::uint8_t> file;
        WriteDds(image, file);
        Image back;
        std::string error;
        ASSERT_TRUE(ReadDds(file.data(), file.size(), back, error)) << c.format << ": " << error;
        EXPECT_EQ(back.kind, c.kind);
        EXPECT_EQ(back.format, c.format);
        EXPECT_EQ(back.depth, c.d);
        EXPECT_EQ(back.levels, c.levels);
        ASSERT_EQ(back.surfaces.size(), image.surfaces.size());
        for (std::size_t i = 0; i < back.surfaces.size(); ++i) EXPECT_EQ(back.surfaces[i].bytes, image.surfaces[i].bytes);
    }
}

TEST(DdsCodec, RefusesDamagedFiles) {
    Image image;
    image.Allocate(ImageKind::Plain, D3DFMT_DXT1, 8, 8, 1, 1);
    std::vector<std::uint8_t> good;
    // Four DXT1 blocks of 8 bytes follow 128 bytes of magic and header, so the cut at 100 ends
    // inside the header.
    WriteDds(image, good);
    // Offsets count from the start of the file, the four-byte magic included. The value is copied
    // in the host's byte order, which has to be little-endian to match DDS.
    auto patched = [&](std::size_t offset, std::uint32_t value) {
        std::vector<std::uint8_t> f = good;
        std::memcpy(f.data() + offset, &value, 4);
        return f;
    };
    struct Case {
        std::vector<std::uint8_t> file;
        // Part of the expected error, so that each case has to fail for its own reason.
        const char* message;
    } cases[] = {
        {std::vector<std::uint8_t>(good.begin(), good.begin() + 100), "truncated DDS header"},
        {std::vector<std::uint8_t>(good.begin(), good.end() - 1), "truncated DDS data"},
        {patched(4, 100), "bad DDS header"},
        {patched(16, 0x7FFFFFFF), "out of range"},
        {patched(12, 0), "out of range"},
        {patched(8, 0x21007), "more mip levels"},  // with a count of 0xFFFF below
        {patched(84, MakeFourCC('D', 'X', '1', '0')), "DX10"},
        {patched(84, MakeFourCC('A', 'T', 'I', '2')), "unsupported DDS FourCC"},
        {patched(112, 0x200), "six square faces"},
    };
    // Goes by position: a case added before the mip level one would shift this patch to another.
    // An 8 x 8 image has at most four levels: 8, 4, 2 and 1.
    std::memcpy(cases[5].file.data() + 28, "\xFF\xFF\x00\x00", 4);
    for (const Case& c : cases) {
        Image out;
        std::string error;
        EXPECT_FALSE(ReadDds(c.file.data(), c.file.size(), out, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // A volume whose slices would need gigabytes is refused before any allocation.
    std::vector<std::uint8_t> huge = patched(112, 0x200000);
    // The sizes become 16384 x 16384 x 2048. A slice takes 4096 x 4096 blocks of 8 bytes, 128 MiB,
    // and all slices 256 GiB. Each size has to pass its own range check, since the expected
    // complaint is about the total.
    std::memcpy(huge.data() + 12, "\x00\x40\x00\x00", 4);
    std::memcpy(huge.data() + 16, "\x00\x40\x00\x00", 4);
    std::memcpy(huge.data() + 24, "\x00\x08\x00\x00", 4);
    Image out;
    std::string error;
    EXPECT_FALSE(ReadDds(huge.data(), huge.size(), out, error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

// DecodeImageFile is not told the type; it has to recognise it from the bytes and report the one
// that was written. Only HDR, whose channels share an exponent, and lossy JPG are given room for
// error.
TEST(ImageCodecs, WritesEachFileFormatAndReadsItBack) {
    const Image image = Gradient(7, 5);
    const FloatImage source = DecodeSurface(D3DFMT_A8R8G8B8, image.Surface(0, 0));
    struct Case {
        D3DXIMAGE_FILEFORMAT type;
        bool alpha;       // the file keeps alpha
        float tolerance;  // per channel
    } cases[] = {
        {D3DXIFF_BMP, true, 0}, {D3DXIFF_PNG, true, 0}, {D3DXIFF_TGA, true, 0},  {D3DXIFF_DIB, true, 0},
        {D3DXIFF_DDS, true, 0}, {D3DXIFF_PPM, false, 0}, {D3DXIFF_PFM, false, 0}, {D3DXIFF_HDR, false, 0.02f},
        {D3DXIFF_JPG, false, 0.12f},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> file;
        std::string error;
        ASSERT_TRUE(EncodeImageFile(c.type, image, file, error)) << c.type << ": " << error;
        Image back;
        D3DXIMAGE_FILEFORMAT type;
        ASSERT_TRUE(DecodeImageFile(file.data(), file.size(), back, type, error)) << c.type << ": " << error;
        EXPECT_EQ(type, c.type);
        ASSERT_EQ(back.width, 7u);
        ASSERT_EQ(back.height, 5u);
        const FloatImage f = DecodeSurface(back.format, back.Surface(0, 0));
        float worst = 0;
        for (std::size_t i = 0; i < f.rgba.size(); ++i) {
            // Every fourth float is alpha; where the file type drops it, the pixel must read back
            // opaque.
            const float expected = (i % 4 == 3 && !c.alpha) ? 1.0f : source.rgba[i];
            worst = std::max(worst, std::fabs(f.rgba[i] - expected));
        }
        EXPECT_LE(worst, c.tolerance + 1e-6f) << c.type;
    }
}

TEST(ImageCodecs, RefusesWhatIsNoImage) {
    // The fourth case declares 2 x 2 pixels of three floats, 48 bytes, but brings 4. The last
    // keeps a whole PNG signature, so a recognised type alone must not be enough.
    const std::string cases[] = {"", "not an image at all", "PF\n-3 2\n-1.0\n", "PF\n2 2\n-1.0\n0123",
                                 std::string("\x89PNG\r\n\x1a\n", 8) + "broken"};
    for (const std::string& c : cases) {
        Image image;
        D3DXIMAGE_FILEFORMAT type;
        std::string error;
        EXPECT_FALSE(DecodeImageFile(c.data(), c.size(), image, type, error)) << c;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace

namespace {

// Overwrites in place and never grows the file, so at + bytes must lie within it. 16384 is 0x4000:
// two bytes become 00 40.
void PutLittle(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Highest byte first, as PNG and JPG store numbers: 16384 in two bytes becomes 40 00.
void PutBig(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<std::uint8_t>(value >> (8 * (bytes - 1 - i)));
}

// Changes the first match only, and longer text shifts all that follows. If nothing matches,
// ASSERT_NE leaves just this helper, but the test still counts as failed.
void ReplaceText(std::vector<std::uint8_t>& file, const std::string& from, const std::string& to) {
    const std::string text(file.begin(), file.end());
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    file.erase(file.begin() + at, file.begin() + at + from.size());
    file.insert(file.begin() + at, to.begin(), to.end());
}

// A small file of each kind whose header then claims 16384 x 16384: decoders read the missing
// pixels as zeros, so it decoded to a huge black image and counted as a success.
TEST(ImageCodecs, RefusesHeadersThatClaimMoreThanTheFileHolds) {
    const Image image = Gradient(7, 5);
    const std::uint32_t huge = 16384;
    struct Case {
        D3DXIMAGE_FILEFORMAT type;
        // Writes the false size into an encoded file. BMP and DIB hold the same fields 14 bytes
        // apart, the length of the BMP file header: 18 and 4, 22 and 8.
        void (*claim)(std::vector<std::uint8_t>&, std::uint32_t);
    } cases[] = {
        {D3DXIFF_BMP, [](std::vector<std::uint8_t>& f, std::uint32_t n) { PutLittle(f, 18, n, 4); PutLittle(f, 22, n, 4); }},
        {D3DXIFF_DIB, [](std::vector<std::uint8_t>& f, std::uint32_t n) { PutLittle(f, 4, n, 4); PutLittle(f, 8, n, 4); }},
        {D3DXIFF_TGA, [](std::vector<std::uint8_t>& f, std::uint32_t n) { PutLittle(f, 12, n, 2); PutLittle(f, 14, n, 2); }},
        {D3DXIFF_PNG, [](std::vector<std::uint8_t>& f, std::uint32_t n) { PutBig(f, 16, n, 4); PutBig(f, 20, n, 4); }},
        {D3DXIFF_PPM, [](std::vector<std::uint8_t>& f, std::uint32_t) { ReplaceText(f, "7 5", "16384 16384"); }},
        {D3DXIFF_HDR, [](std::vector<std::uint8_t>& f, std::uint32_t) { ReplaceText(f, "-Y 5 +X 7", "-Y 16384 +X 16384"); }},
        {D3DXIFF_JPG, [](std::vector<std::uint8_t>& f, std::uint32_t n) {
             const std::string text(f.begin(), f.end());
             // FF C0 marks a baseline frame. A two-byte length and one byte of precision follow
             // the marker, so the height is at +5 and the width at +7.
             const std::size_t sof = text.find("\xFF\xC0");
             ASSERT_NE(sof, std::string::npos);
             PutBig(f, sof + 5, n, 2);
             PutBig(f, sof + 7, n, 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::vector<std::uint8_t> file;
        std::string error;
        ASSERT_TRUE(EncodeImageFile(c.type, image, file, error)) << error;
        c.claim(file, huge);
        Image out;
        D3DXIMAGE_FILEFORMAT type;
        EXPECT_FALSE(DecodeImageFile(file.data(), file.size(), out, type, error));
        // A refusal for another reason would not show that the claimed size was compared with the
        // data.
        EXPECT_NE(error.find("truncated"), std::string::npos) << error;
        EXPECT_TRUE(out.surfaces.empty());
    }
}

}  // namespace

namespace {

// Reads raw bytes, white space included; a file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Inputs the fuzzer found to overrun the decoders' tables and buffers or to overflow their
// number parsing: refused before the decoders see them.
TEST(ImageCodecs, RefusesWhatTheFuzzerFound) {
    // Each file in the folder is one case, so a new input needs no change here.
    const std::filesystem::path folder = std::filesystem::path(VHT_TEST_DATA_DIR) / "fuzz/crashes/image";
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::vector<std::uint8_t> file = ReadBytes(entry.path());
        Image image;
        D3DXIMAGE_FILEFORMAT type;
        std::string error;
        EXPECT_FALSE(DecodeImageFile(file.data(), file.size(), image, type, error));
        EXPECT_FALSE(error.empty());
        ++count;
    }
    // Without a minimum, an empty folder would pass.
    EXPECT_GE(count, 4u);
}

}  // namespace
