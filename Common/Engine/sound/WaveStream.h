#pragma once
// A RIFF/WAVE file of PCM data, read whole into memory. Chunk headers are trusted only as far
// as the file's bytes go: a chunk that would reach past the end is not found, and the PCM data
// is cut to the bytes that follow its header.

#include <cstddef>
#include <cstdint>

#include "BaseComponents/poly/PolyBuf.h"
#include "Engine/sound/SoundStream.h"

namespace sound {

class WaveStream : public SoundStream {
public:
    // The streaming flag is ignored: wave files are always read whole.
    void Open(const std::wstring& fileName, bool streaming) override;
    void Close() override;
    void Rewind() override { m_position = 0; }
    int Read(void* destination, int bytes) override;
    int GetSize() const override { return m_dataSize; }
    const SoundFormat& GetFormat() const override { return m_format; }
    int GetPosition() const override { return m_position; }
    const void* GetData() const override { return m_dataSize > 0 ? Bytes() + m_dataOffset : nullptr; }

    // Offset of the PCM data in the file.
    std::size_t GetDataOffset() const { return m_dataOffset; }

private:
    struct Chunk {
        std::size_t header;  // offset of the tag
        std::uint32_t size;  // as the header declares it
    };

    // Logs "<file>: <reason>" and throws the reason as common::failure.
    void ParseHeader(const std::wstring& fileName);
    // The first chunk with `tag` whose header lies inside the data, scanning from `from`.
    bool FindChunk(const char* tag, std::size_t from, Chunk& found) const;

    const std::uint8_t* Bytes() const { return reinterpret_cast<const std::uint8_t*>(m_file.GetData()); }

    // The file's bytes, read in one call where the file system can.
    poly::PolyBuf m_file;
    std::size_t m_fileSize = 0;
    int m_position = 0;
    int m_dataSize = 0;
    std::size_t m_dataOffset = 0;
    SoundFormat m_format;
};

}  // namespace sound
