/*
 * Recognises an image file in memory by its first bytes and decodes it, and encodes an image into
 * a file type the caller chooses. DecodeImageFile hands DDS and PFM files to their own readers and
 * the rest to DecodeWithStb; a packed DIB gets there too, once DecodeDib has put a file header
 * before it. DecodeWithStb compares the header's claims with the bytes at hand before it lets stb
 * decode the pixels. EncodeImageFile goes through floats except for DDS, and both directions
 * report failure by returning false with a text in `error`.
 */
#include "Platform/d3d9/d3dx/ImageCodecs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Platform/d3d9/d3dx/DdsCodec.h"
#include "Platform/d3d9/d3dx/PixelConversion.h"
#include "Platform/d3d9/d3dx/StbLibraries.h"

namespace d3d9::d3dx {

namespace {

// The length is tested first, so a file shorter than the signature is not read past its end.
bool StartsWith(const void* data, std::size_t size, const char* magic, std::size_t length) {
    return size >= length && std::memcmp(data, magic, length) == 0;
}

// The top byte is widened to unsigned before the shift; as an int it could be shifted into the
// sign bit.
std::uint32_t ReadU32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Low half first, and PutU16 puts the low byte first, which makes the result little-endian.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// A packed DIB is a bitmap file without its 14-byte file header.
bool LooksLikeDib(const std::uint8_t* p, std::size_t size) {
    if (size < 40) return false;
    const std::uint32_t header = ReadU32(p);
    return header == 40 || header == 52 || header == 56 || header == 108 || header == 124;
}

bool LooksLikePfm(const std::uint8_t* p, std::size_t size) {
    // The white space is part of the test: the header fields must be separate from the tag.
    return size >= 3 && p[0] == 'P' && (p[1] == 'F' || p[1] == 'f') && std::isspace(p[2]);
}

// PNG stores its chunk lengths with the high byte first.
std::uint32_t ReadU32Big(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

// The header of a P5 or P6 file: where its pixels start and the bytes of one sample; false for
// a header that is not whole or holds numbers too long to read.
bool PnmLayout(const std::uint8_t* p, std::size_t size, std::size_t& pixels, std::uint64_t& sampleBytes) {
    // Starts behind the two-character tag and reads width, height and largest sample value. For
    // "P6\n2 3\n255\n" the fields are 2, 3 and 255, `pixels` is 11 and a sample takes one byte.
    std::size_t at = 2;
    std::uint64_t fields[3] = {};
    for (std::uint64_t& field : fields) {
        // A '#' starts a comment up to the end of the line; the newline itself is then skipped as
        // white space.
        while (at < size && (std::isspace(p[at]) || p[at] == '#')) {
            if (p[at] == '#') {
                while (at < size && p[at] != '\n') ++at;
            } else {
                ++at;
            }
        }
        if (at >= size || !std::isdigit(p[at])) return false;
        // The decoder's own reading of the numbers would overflow past nine digits.
        for (int digits = 0; at < size && std::isdigit(p[at]); ++digits) {
            if (digits == 9) return false;
            field = field * 10 + (p[at++] - '0');
        }
    }
    // One white-space character separates the header from the pixels. If the file ends right after
    // the last digit, `pixels` is size + 1, which the caller's comparison with the file size
    // catches.
    pixels = at + 1;
    sampleBytes = fields[2] > 255 ? 2 : 1;
    return true;
}

// The decoder takes any number of fill bytes before the start marker.
bool IsJpeg(const std::uint8_t* p, std::size_t size) {
    std::size_t at = 0;
    while (at < size && p[at] == 0xFF) ++at;
    return at > 0 && at < size && p[at] == 0xD8;
}

// Whether every Huffman table of a JPEG file holds at most the 256 codes of its table; the
// decoder fills its tables from the counts before it checks them. Bytes past the end count as
// zeros, as the decoder reads them.
bool JpegTablesFit(const std::uint8_t* p, std::size_t size) {
    // Gives zero past the end, so the table counts can be read without a bounds test at each
    // place.
    auto byte = [&](std::size_t at) -> unsigned { return at < size ? p[at] : 0u; };
    for (std::size_t at = 1; at + 1 < size;) {
        const unsigned marker = p[at + 1];
        if (p[at] != 0xFF || marker == 0xFF) {
            ++at;  // entropy-coded data, or fill bytes before a marker
            continue;
        }
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;  // a stuffed byte, a restart or a marker without a length
            continue;
        }
        // The segment length is stored high byte first and includes its own two bytes, so it is
        // counted from behind the marker.
        const std::size_t end = at + 2 + ((byte(at + 2) << 8) | byte(at + 3));
        if (marker == 0xC4) {
            // One segment can hold several tables, each made of an id byte, 16 counts and one byte
            // per code. With a length of 31 and 12 codes the table takes 17 + 12 = 29 bytes from
            // at + 4, which ends exactly at `end`.
            for (std::size_t table = at + 4; table < end && table < size; ) {
                unsigned codes = 0;
                for (std::size_t i = 1; i <= 16; ++i) codes += byte(table + i);
                if (codes > 256) return false;
                table += 17 + codes;
            }
        }
        // Even a length of zero moves on by the two marker bytes, so the loop comes to an end.
        at = std::max(end, at + 2);
    }
    return true;
}

// The fewest bytes that the pixels an image's header declares can take in the file: exactly
// their size where they are stored plainly, a bound from the coding where they are compressed.
// Decoders read missing bytes as zeros, so a header alone would decode to a full, black image.
std::uint64_t DeclaredDataBytes(D3DXIMAGE_FILEFORMAT type, const std::uint8_t* p, std::size_t size, int w,
                                int h, std::uint64_t& headerBytes) {
    const std::uint64_t width = static_cast<std::uint64_t>(w), height = static_cast<std::uint64_t>(h);
    // A result of 0 demands no pixel data and leaves the judgement to the decoder. The caller
    // still checks `headerBytes` against the file size where a case has set it.
    headerBytes = 0;
    switch (type) {
    case D3DXIFF_BMP: {
        if (size < 30) return 0;
        const std::uint32_t info = ReadU32(p + 14);
        // The 12-byte info header has 16-bit width and height, so its bit count lies at offset 24
        // instead of 28, and it has no compression field.
        const std::uint32_t bits = info == 12 ? (p[24] | (p[25] << 8)) : (p[28] | (p[29] << 8));
        const std::uint32_t compression = info == 12 || size < 34 ? 0 : ReadU32(p + 30);
        headerBytes = 14 + std::uint64_t(info);
        // Run-length coded bitmaps have no fixed size; the reader refuses them anyway.
        if (compression != 0 && compression != 3 && compression != 6) return 0;
        // Rows are padded to 32 bits: 3 pixels of 24 bits are 72 bits, so 3 words or 12 bytes.
        return CeilDiv(width * bits, 32) * 4 * height;
    }
    case D3DXIFF_TGA: {
        if (size < 18) return 0;
        // Rounded up to whole bytes, so 15-bit pixels take 2. Run-length coded, 1000 pixels of 24
        // bits need at least 8 packets of 1 + 3 bytes, 32 bytes in all.
        const std::uint64_t pixelBytes = CeilDiv(p[16], 8);
        const std::uint64_t colourMap = p[1] ? std::uint64_t(p[5] | (p[6] << 8)) * CeilDiv(p[7], 8) : 0;
        // The pixels follow the 18-byte header, the id field of p[0] bytes and the colour map, if
        // there is one.
        headerBytes = 18 + std::uint64_t(p[0]) + colourMap;
        // A run-length packet holds at most 128 pixels.
        return p[2] >= 8 ? CeilDiv(width * height, 128) * (1 + pixelBytes) : width * height * pixelBytes;
    }
    case D3DXIFF_PPM: {
        std::size_t pixels = 0;
        std::uint64_t sampleBytes = 1;
        if (!PnmLayout(p, size, pixels, sampleBytes)) return 0;
        headerBytes = pixels;
        return width * height * (p[1] == '6' ? 3 : 1) * sampleBytes;
    }
    case D3DXIFF_PNG: {
        // Samples per pixel, indexed by the PNG colour type; the types 1 and 5, which PNG does not
        // define, have 0.
        static const std::uint64_t channels[] = {1, 0, 3, 1, 2, 0, 4};
        if (size < 33 || p[25] > 6) return 0;
        const std::uint64_t rowBytes = CeilDiv(width * p[24] * channels[p[25]], 8);
        std::uint64_t compressed = 0;
        for (std::size_t at = 8; at + 12 <= size;) {
            // A chunk has 12 bytes besides its data: length, type and checksum. The length is cut
            // to what the file still holds, so a large claim neither counts as data nor carries
            // `at` past the end.
            const std::uint64_t length = std::min<std::uint64_t>(ReadU32Big(p + at), size - at - 12);
            if (std::memcmp(p + at + 4, "IDAT", 4) == 0) compressed += length;
            at += 12 + static_cast<std::size_t>(length);
        }
        // Deflate expands one byte to 1032 at the most.
        headerBytes = size - compressed;
        // Each row has a filter byte before its pixels. 1000 x 1000 pixels of 8-bit RGBA are
        // 4001000 bytes unpacked, so at least 3877 in the file.
        return CeilDiv((rowBytes + 1) * height, 1032);
    }
    case D3DXIFF_JPG:
        // The DC code of every 8 x 8 block of the first component takes a bit at least.
        return CeilDiv(CeilDiv(width, 8) * CeilDiv(height, 8), 8);
    case D3DXIFF_HDR: {
        // A run of one colour channel holds at most 127 pixels in two bytes.
        const std::uint64_t flat = 4 * width;
        // Runs exist for these widths alone; such a row has 4 bytes of its own and then four
        // channels. A width of 200 takes 800 bytes flat but may take 4 + 8 * 2 = 20 in runs, and
        // the smaller number is the bound.
        const std::uint64_t runs = width >= 8 && width < 32768 ? 4 + 8 * CeilDiv(width, 127) : flat;
        return std::min(flat, runs) * height;
    }
    default:
        return 0;
    }
}

bool SetPlain(Image& image, D3DFORMAT format, UINT width, UINT height) {
    return image.Allocate(ImageKind::Plain, format, width, height, 1, 1);
}

bool DecodeWithStb(D3DXIMAGE_FILEFORMAT type, const std::uint8_t* data, std::size_t size, Image& image,
                   std::string& error) {
    // stb takes the length as an int, so larger files have to stop before the cast.
    if (size > static_cast<std::size_t>(INT32_MAX)) {
        error = "image file too large";
        return false;
    }
    const int length = static_cast<int>(size);
    // This has to come before the first stb call on the data, as do the two PNM checks below.
    if (type == D3DXIFF_JPG && !JpegTablesFit(data, size)) {
        error = "damaged JPEG file (Huffman table too large)";
        return false;
    }
    std::size_t pnmPixels = 0;
    std::uint64_t pnmSample = 0;
    if (type == D3DXIFF_PPM && !PnmLayout(data, size, pnmPixels, pnmSample)) {
        error = "damaged PNM header";
        return false;
    }
    // The decoder's 16-bit path overruns its buffer.
    if (type == D3DXIFF_PPM && pnmSample != 1) {
        error = "16-bit PNM images are not read";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // Reads the size from the header without decoding the pixels, so the range and length checks
    // can run before memory for the whole image is needed.
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) {
        error = std::string("not an image file we read (") + stbi_failure_reason() + ")";
        return false;
    }
    if (w <= 0 || h <= 0 || w > static_cast<int>(kMaxImageExtent) || h > static_cast<int>(kMaxImageExtent)) {
        error = "image size out of range";
        return false;
    }
    std::uint64_t headerBytes = 0;
    const std::uint64_t declared = DeclaredDataBytes(type, data, size, w, h, headerBytes);
    // The first comparison protects the second: with fewer bytes than the header takes, the
    // unsigned subtraction would wrap to a huge number.
    if (size < headerBytes || size - headerBytes < declared) {
        error = "truncated image data (" + std::to_string(size) + " bytes for an image of " + std::to_string(w) +
                " x " + std::to_string(h) + ")";
        return false;
    }
    if (stbi_is_hdr_from_memory(data, length)) {
        // Four channels are asked for, which gives 16 bytes per pixel in the order R, G, B, A,
        // just as the float format stores them. The surface is tightly packed, so a single copy is
        // enough. The unique_ptr frees stb's buffer on each way out.
        std::unique_ptr<float, void (*)(void*)> pixels(stbi_loadf_from_memory(data, length, &w, &h, &channels, 4),
                                                       stbi_image_free);
        if (!pixels) {
            error = std::string("damaged image file (") + stbi_failure_reason() + ")";
            return false;
        }
        if (!SetPlain(image, D3DFMT_A32B32G32R32F, static_cast<UINT>(w), static_cast<UINT>(h))) {
            error = "image too large";
            return false;
        }
        std::memcpy(image.surfaces[0].bytes.data(), pixels.get(), image.surfaces[0].bytes.size());
        return true;
    }
    // The pixels come back with four channels, but `channels` still tells how many the file has.
    // This is how alpha is recognised below.
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(stbi_load_from_memory(data, length, &w, &h, &channels, 4),
                                                           stbi_image_free);
    if (!pixels) {
        error = std::string("damaged image file (") + stbi_failure_reason() + ")";
        return false;
    }
    // Two channels are grey with alpha, four are colour with alpha.
    const bool alpha = channels == 2 || channels == 4;
    if (!SetPlain(image, alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8, static_cast<UINT>(w), static_cast<UINT>(h))) {
        error = "image too large";
        return false;
    }
    std::uint8_t* out = image.surfaces[0].bytes.data();
    const std::size_t count = std::size_t(w) * h;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* p = pixels.get() + i * 4;
        // A8R8G8B8 is a little-endian 32-bit word, so the bytes in memory are B, G, R, A while stb
        // delivers R, G, B, A.
        out[i * 4 + 0] = p[2];
        out[i * 4 + 1] = p[1];
        out[i * 4 + 2] = p[0];
        out[i * 4 + 3] = alpha ? p[3] : 0xFF;
    }
    return true;
}

// Needs the 40 bytes that LooksLikeDib has checked, since the header fields are read here without
// a further test.
bool DecodeDib(const std::uint8_t* data, std::size_t size, Image& image, std::string& error) {
    const std::uint32_t header = ReadU32(data);
    const std::uint32_t bits = data[14] | (data[15] << 8);
    const std::uint32_t compression = ReadU32(data + 16);
    std::uint32_t colours = ReadU32(data + 32);
    // Zero stands for a full palette: 256 colours at 8 bits, 16 at 4 bits.
    if (colours == 0 && bits <= 8) colours = 1u << bits;
    if (colours > 256) {
        error = "damaged DIB header";
        return false;
    }
    // Where the pixels start, counted from the new file header. A 40-byte header with 8 bits per
    // pixel and a full palette gives 14 + 40 + 256 * 4 = 1078.
    std::uint32_t offset = 14 + header + colours * 4;
    // The longer headers have the masks within their own size, so nothing is added for them.
    if (header == 40 && compression == 3) offset += 12;  // the three colour masks
    std::vector<std::uint8_t> bitmap;
    bitmap.reserve(size + 14);
    bitmap.push_back('B');
    bitmap.push_back('M');
    PutU32(bitmap, static_cast<std::uint32_t>(size + 14));
    // The two reserved 16-bit fields of the file header.
    PutU32(bitmap, 0);
    PutU32(bitmap, offset);
    bitmap.insert(bitmap.end(), data, data + size);
    return DecodeWithStb(D3DXIFF_BMP, bitmap.data(), bitmap.size(), image, error);
}

bool DecodePfm(const std::uint8_t* data, std::size_t size, Image& image, std::string& error) {
    const bool colour = data[1] == 'F';
    // Three header fields after the "PF" tag, each ended by white space.
    std::size_t at = 2;
    // A field is cut at 32 characters, so a file without white space is not copied into a string
    // as a whole.
    std::string fields[3];
    for (std::string& field : fields) {
        while (at < size && std::isspace(data[at])) ++at;
        while (at < size && !std::isspace(data[at]) && field.size() < 32) field += static_cast<char>(data[at++]);
    }
    // This can move `at` to size + 1 when the file ends with the header. The test `at > size`
    // below must therefore come before size - at is computed.
    ++at;  // the single white-space character before the pixels
    char* end = nullptr;
    // The check of `end` refuses trailing characters such as "12x". An empty field passes it with
    // the value 0 and is refused by the range check.
    const long w = std::strtol(fields[0].c_str(), &end, 10);
    const bool wOk = end && *end == '\0';
    const long h = std::strtol(fields[1].c_str(), &end, 10);
    const bool hOk = end && *end == '\0';
    const double scale = std::strtod(fields[2].c_str(), &end);
    if (!wOk || !hOk || !end || *end != '\0' || fields[2].empty() || scale == 0.0 || at > size) {
        error = "damaged PFM header";
        return false;
    }
    if (w <= 0 || h <= 0 || w > static_cast<long>(kMaxImageExtent) || h > static_cast<long>(kMaxImageExtent)) {
        error = "PFM image size out of range";
        return false;
    }
    // Decoded, every pixel takes four floats: the surface must stay within what an image holds.
    if (std::uint64_t(w) * std::uint64_t(h) * 16 > UINT32_MAX) {
        error = "PFM image too large";
        return false;
    }
    const std::size_t channels = colour ? 3 : 1;
    // The limits above keep this product small, so it can be compared directly with the bytes that
    // are left.
    const std::size_t needed = std::size_t(w) * std::size_t(h) * channels * 4;
    if (size - at < needed) {
        error = "truncated PFM data";
        return false;
    }
    // Allocate's limit on the slice size is already met through the check of w * h * 16 above.
    SetPlain(image, D3DFMT_A32B32G32R32F, static_cast<UINT>(w), static_cast<UINT>(h));
    float* out = reinterpret_cast<float*>(image.surfaces[0].bytes.data());
    // The sign of the scale gives the byte order, positive for big-endian; its magnitude is not
    // applied to the pixels.
    const bool bigEndian = scale > 0;
    for (long y = 0; y < h; ++y) {
        // Rows are stored from the bottom up.
        const std::uint8_t* row = data + at + std::size_t(h - 1 - y) * std::size_t(w) * channels * 4;
        for (long x = 0; x < w; ++x) {
            float c[3];
            for (std::size_t k = 0; k < channels; ++k) {
                std::uint8_t b[4];
                // The pixels may start at any offset in the file, so the floats are copied
                // bytewise instead of being read through a float pointer.
                std::memcpy(b, row + (std::size_t(x) * channels + k) * 4, 4);
                if (bigEndian) std::reverse(b, b + 4);
                std::memcpy(&c[k], b, 4);
            }
            float* p = out + (std::size_t(y) * w + x) * 4;
            p[0] = c[0];
            // A grey file has one value per pixel, which is repeated in green and blue.
            p[1] = colour ? c[1] : c[0];
            p[2] = colour ? c[2] : c[0];
            p[3] = 1.0f;
        }
    }
    return true;
}

// The callback stb's writers hand their output to. It may come in several pieces, so each one is
// added at the end of the vector that `context` points to.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// The first surface as 8-bit RGB(A) in file order (R, G, B[, A]), or as RGB floats.
std::vector<std::uint8_t> ToBytes(const FloatImage& f, int channels) {
    std::vector<std::uint8_t> bytes(std::size_t(f.width) * f.height * channels);
    for (std::size_t i = 0; i < std::size_t(f.width) * f.height; ++i)
        for (int c = 0; c < channels; ++c) {
            const float v = f.rgba[i * 4 + c];
            // NaN is unequal to itself and becomes 0 before the clamp. The result is rounded, not
            // cut: 0.5 gives 127.5 and is stored as 128.
            bytes[i * channels + c] = static_cast<std::uint8_t>(std::lround(std::clamp(v == v ? v : 0.0f, 0.0f, 1.0f) * 255.0f));
        }
    return bytes;
}

// Nothing is clamped here, so HDR and PFM files keep values above 1 and below 0.
std::vector<float> ToRgbFloats(const FloatImage& f) {
    std::vector<float> rgb(std::size_t(f.width) * f.height * 3);
    for (std::size_t i = 0; i < std::size_t(f.width) * f.height; ++i)
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = f.rgba[i * 4 + c];
    return rgb;
}

void WriteDib(const FloatImage& f, bool alpha, std::vector<std::uint8_t>& out) {
    const std::uint32_t bytesPerPixel = alpha ? 4 : 3;
    // Rows are padded to 4 bytes: 5 pixels of 3 bytes make 15, so the pitch is 16.
    const std::uint32_t pitch = (f.width * bytesPerPixel + 3) & ~3u;
    PutU32(out, 40);
    PutU32(out, f.width);
    PutU32(out, f.height);  // positive: rows from the bottom up
    PutU16(out, 1);
    PutU16(out, bytesPerPixel * 8);
    PutU32(out, 0);
    PutU32(out, pitch * f.height);
    // Resolution in both directions, colours used and colours important can all stay zero, as
    // there is no palette.
    for (int i = 0; i < 4; ++i) PutU32(out, 0);
    const std::vector<std::uint8_t> rgba = ToBytes(f, 4);
    for (UINT y = f.height; y-- > 0;) {
        const std::size_t rowStart = out.size();
        for (UINT x = 0; x < f.width; ++x) {
            const std::uint8_t* p = rgba.data() + (std::size_t(y) * f.width + x) * 4;
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
            if (alpha) out.push_back(p[3]);
        }
        // Fills the row up to the pitch with zeros; without this the following rows would be
        // shifted.
        out.resize(rowStart + pitch, 0);
    }
}

void WritePfm(const FloatImage& f, std::vector<std::uint8_t>& out) {
    // The negative scale marks little-endian floats, which is how they lie in memory here, so the
    // rows can be copied as bytes. Three channels are written even for a grey image.
    const std::string header = "PF\n" + std::to_string(f.width) + " " + std::to_string(f.height) + "\n-1.0\n";
    out.assign(header.begin(), header.end());
    const std::vector<float> rgb = ToRgbFloats(f);
    for (UINT y = f.height; y-- > 0;) {
        const auto* row = reinterpret_cast<const std::uint8_t*>(rgb.data() + std::size_t(y) * f.width * 3);
        out.insert(out.end(), row, row + std::size_t(f.width) * 12);
    }
}

}  // namespace

// `type` is set before the decoding starts, so it names the recognised format even if decoding
// then fails. For empty input it stays as it was.
bool DecodeImageFile(const void* data, std::size_t size, Image& image, D3DXIMAGE_FILEFORMAT& type,
                     std::string& error) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (!data || size == 0) {
        error = "empty image file";
        return false;
    }
    if (IsDds(data, size)) {
        type = D3DXIFF_DDS;
        return ReadDds(data, size, image, error);
    }
    if (LooksLikePfm(bytes, size)) {
        type = D3DXIFF_PFM;
        return DecodePfm(bytes, size, image, error);
    }
    if (LooksLikeDib(bytes, size)) {
        type = D3DXIFF_DIB;
        return DecodeDib(bytes, size, image, error);
    }
    // TGA has no signature at the start of the file, so it is what remains when nothing else
    // matches; data of an unknown kind is then refused in DecodeWithStb.
    type = StartsWith(data, size, "BM", 2)                   ? D3DXIFF_BMP
           : StartsWith(data, size, "\x89PNG", 4)            ? D3DXIFF_PNG
           : IsJpeg(bytes, size)                             ? D3DXIFF_JPG
           : StartsWith(data, size, "#?", 2)                 ? D3DXIFF_HDR
           : (StartsWith(data, size, "P6", 2) || StartsWith(data, size, "P5", 2)) ? D3DXIFF_PPM
                                                             : D3DXIFF_TGA;
    return DecodeWithStb(type, bytes, size, image, error);
}

bool EncodeImageFile(D3DXIMAGE_FILEFORMAT type, const Image& image, std::vector<std::uint8_t>& out,
                     std::string& error) {
    out.clear();
    if (image.surfaces.empty()) {
        error = "no image to write";
        return false;
    }
    // DDS is handed the whole image in its own format. It needs no conversion to floats, so it
    // comes before the test for convertible formats.
    if (type == D3DXIFF_DDS) {
        WriteDds(image, out);
        return true;
    }
    if (!IsConvertibleFormat(image.format)) {
        error = "surface format cannot be written as an image file";
        return false;
    }
    // From here on one slice is written: a cube is reduced to its first face, a volume to its
    // first slice, both at level 0.
    const FloatImage f = DecodeFirstSlice(image);
    const bool alpha = FormatHasAlpha(image.format);
    const int w = static_cast<int>(f.width), h = static_cast<int>(f.height);
    // The writers in this file have no failure to report, so `ok` changes only where stb does the
    // writing.
    int ok = 1;
    switch (type) {
    case D3DXIFF_BMP: {
        const std::vector<std::uint8_t> px = ToBytes(f, alpha ? 4 : 3);
        ok = stbi_write_bmp_to_func(AppendBytes, &out, w, h, alpha ? 4 : 3, px.data());
        break;
    }
    case D3DXIFF_TGA: {
        const std::vector<std::uint8_t> px = ToBytes(f, alpha ? 4 : 3);
        ok = stbi_write_tga_to_func(AppendBytes, &out, w, h, alpha ? 4 : 3, px.data());
        break;
    }
    case D3DXIFF_PNG: {
        const std::vector<std::uint8_t> px = ToBytes(f, alpha ? 4 : 3);
        // The last argument is the distance between rows in bytes; ToBytes leaves no padding
        // between them.
        ok = stbi_write_png_to_func(AppendBytes, &out, w, h, alpha ? 4 : 3, px.data(), w * (alpha ? 4 : 3));
        break;
    }
    case D3DXIFF_PPM: {
        const std::string header = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
        out.assign(header.begin(), header.end());
        // PPM has no alpha channel, so three channels are taken whatever the format; JPEG below
        // does the same.
        const std::vector<std::uint8_t> px = ToBytes(f, 3);
        out.insert(out.end(), px.begin(), px.end());
        break;
    }
    case D3DXIFF_DIB:
        WriteDib(f, alpha, out);
        break;
    case D3DXIFF_HDR: {
        const std::vector<float> rgb = ToRgbFloats(f);
        ok = stbi_write_hdr_to_func(AppendBytes, &out, w, h, 3, rgb.data());
        break;
    }
    case D3DXIFF_PFM:
        WritePfm(f, out);
        break;
    case D3DXIFF_JPG: {
        const std::vector<std::uint8_t> px = ToBytes(f, 3);
        ok = stbi_write_jpg_to_func(AppendBytes, &out, w, h, 3, px.data(), 90);
        break;
    }
    default:
        error = "unknown image file format";
        return false;
    }
    // On failure `out` may already hold a part of the file, so its contents count only after a
    // true return.
    if (!ok) {
        error = "image encoder failed";
        return false;
    }
    return true;
}

}  // namespace d3d9::d3dx
