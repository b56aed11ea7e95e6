#pragma once
// An Ogg Vorbis file decoded to 16-bit little-endian PCM through vorbisfile: whole into memory,
// or on demand while streaming. A whole decode keeps what decoded, never more than the file
// declares nor than MaxDecodedBytes, so a small file cannot make it allocate a declared length.

#include <memory>
#include <vector>

#include "Engine/sound/SoundStream.h"

struct OggVorbis_File;

namespace sound {

class OggStream : public SoundStream {
public:
    // About 25 minutes of 44.1 kHz stereo.
    static constexpr int MaxDecodedBytes = 256 * 1024 * 1024;

    OggStream();
    ~OggStream() override;

    void Open(const std::wstring& fileName, bool streaming) override;
    void Close() override;
    void Rewind() override;
    int Read(void* destination, int bytes) override;
    int GetSize() const override { return m_total; }
    const SoundFormat& GetFormat() const override { return m_format; }
    int GetPosition() const override { return m_position; }
    const void* GetData() const override { return IsStreaming() || m_pcm.empty() ? nullptr : m_pcm.data(); }

    bool IsStreaming() const { return m_decoder != nullptr; }

private:
    struct DecoderDeleter {
        void operator()(OggVorbis_File* file) const;
    };

    // Decodes the whole stream into m_pcm; the decoder is gone afterwards.
    void DecodeWhole();

    std::vector<char> m_pcm;
    int m_position = 0;
    int m_total = 0;
    SoundFormat m_format;
    std::unique_ptr<OggVorbis_File, DecoderDeleter> m_decoder;
};

}  // namespace sound
