/*
 * Reads a wave file into one buffer and locates the PCM bytes inside it without copying them out.
 * Open loads the file, ParseHeader walks the chunks to fill in the format, offset and size, and
 * CheckLayout then accepts or refuses the layout. Read and GetData serve that window of the
 * buffer, so the file is not needed after Open.
 */
#include "Engine/sound/WaveStream.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "BaseComponents/Exception.h"
#include "BaseComponents/IoError.h"
#include "BaseComponents/Log.h"

namespace sound {
namespace {

constexpr std::size_t kChunkHeader = 8;
constexpr std::size_t kFormatBytes = 20;

// Builds the little-endian value byte by byte, so the pointer needs no alignment; widening first
// keeps the top byte out of a sign bit.
std::uint32_t ReadU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t ReadU16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

}  // namespace

void WaveStream::Open(const std::wstring& fileName, bool /*streaming*/) {
    Close();
    const bool opened = OpenLogged(fileName, [&] {
        // The file's size comes with its opening: the whole read takes it from there, and a
        // file too large to hold is one that cannot be read.
        try {
            m_file = OpenSoundFile(fileName).ReadWhole(fileName);
        } catch (const std::bad_alloc&) {
            throw common::read_write_error(fileName, 0);
        }
        m_fileSize = m_file.GetSize();
        // Sizes and positions are ints, so this bound must hold before ParseHeader narrows the
        // data size.
        if (m_fileSize > INT_MAX) {
            throw common::read_write_error(fileName, 0);
        }
        ParseHeader(fileName);
        CheckLayout(m_format);
    });
    // A refused layout fails after the format and data size are already set; closing again clears
    // them.
    if (!opened) {
        Close();
    }
    Rewind();
}

void WaveStream::Close() {
    m_file = poly::PolyBuf();
    m_fileSize = 0;
    m_position = 0;
    m_dataSize = 0;
    m_dataOffset = 0;
    m_format = SoundFormat();
}

// With 1000 data bytes and the position at 900, a request for 200 copies 100, zeroes the other 100
// and returns 100.
int WaveStream::Read(void* destination, int bytes) {
    if (bytes <= 0) {
        return 0;
    }
    // What the data does not fill is silence.
    const int count = std::max(0, std::min(bytes, m_dataSize - m_position));
    auto* out = static_cast<std::uint8_t*>(destination);
    std::memset(out + count, 0, static_cast<std::size_t>(bytes - count));
    if (count == 0) {
        return 0;
    }
    std::memcpy(out, Bytes() + m_dataOffset + m_position, static_cast<std::size_t>(count));
    m_position += count;
    return count;
}

void WaveStream::ParseHeader(const std::wstring& fileName) {
    const auto fail = [&](const wchar_t* reason) {
        debug::LogFormatLine(common::format(L"%s: %s") % fileName % reason);
        throw common::failure(COMMON_HERE, reason);
    };

    Chunk riff{};
    // FindChunk vouches only for the eight header bytes, so the four of the WAVE tag need their
    // own length test.
    if (!FindChunk("RIFF", 0, riff) || m_fileSize < riff.header + kChunkHeader + 4 ||
        std::memcmp(Bytes() + riff.header + kChunkHeader, "WAVE", 4) != 0) {
        fail(L"RIFF signature not found");
    }
    const std::size_t body = riff.header + kChunkHeader + 4;

    Chunk fmt{};
    if (!FindChunk("fmt ", body, fmt)) {
        fail(L"fmt info not found");
    }
    // A short chunk, or one at the very end of the file, leaves the rest of the record zero.
    std::uint8_t record[kFormatBytes] = {};
    const std::size_t fmtData = fmt.header + kChunkHeader;
    const std::size_t copied = std::min({std::size_t(fmt.size), kFormatBytes, m_fileSize - fmtData});
    std::memcpy(record, Bytes() + fmtData, copied);
    m_format.FormatTag = ReadU16(record);
    m_format.Channels = ReadU16(record + 2);
    m_format.SamplesPerSec = ReadU32(record + 4);
    m_format.AvgBytesPerSec = ReadU32(record + 8);
    m_format.BlockAlign = ReadU16(record + 12);
    m_format.BitsPerSample = ReadU16(record + 14);
    std::memcpy(m_format.Extra, record + 16, 4);
    if (m_format.FormatTag != 1) {
        fail(L"not a PCM wave");
    }

    Chunk data{};
    // Searches from body again, not from the end of the format chunk, so the two may come in
    // either order.
    if (!FindChunk("data", body, data)) {
        fail(L"data chunk not found");
    }
    m_dataOffset = data.header + kChunkHeader;
    // A declared size of 5000 with 3000 bytes left gives 3000.
    m_dataSize = static_cast<int>(std::min<std::size_t>(data.size, m_fileSize - m_dataOffset));
}

bool WaveStream::FindChunk(const char* tag, std::size_t from, Chunk& found) const {
    std::size_t at = from;
    // Compares `at` first, because the unsigned subtraction would wrap once a declared size has
    // carried it past the end. A chunk of size 5 at offset 12 leads to 12 + 8 + 5 + 1 = 26.
    while (at <= m_fileSize && m_fileSize - at >= kChunkHeader) {
        const std::uint32_t size = ReadU32(Bytes() + at + 4);
        if (std::memcmp(Bytes() + at, tag, 4) == 0) {
            found = Chunk{at, size};
            return true;
        }
        // Chunks are padded to even sizes; 64-bit arithmetic so that no size wraps around.
        at += kChunkHeader + std::size_t(size) + (size & 1u);
    }
    return false;
}

}  // namespace sound
