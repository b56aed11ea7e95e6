/*
 * Decodes Ogg Vorbis to PCM behind the SoundStream interface, in one of two modes chosen in Open.
 * While m_decoder exists, Read decodes on demand; once DecodeWhole has dropped it, Read copies
 * from m_pcm. m_total and m_position count decoded bytes in both modes. The file itself belongs to
 * the decoder, which deletes it through CloseCallback when ov_clear runs.
 */
#include "Engine/sound/OggStream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "BaseComponents/Exception.h"

namespace sound {
namespace {

constexpr int kDecodeChunk = 65536;

// vorbisfile reads the file through these; the stream is the callbacks' data source.
std::size_t ReadCallback(void* buffer, std::size_t size, std::size_t count, void* source) {
    if (size == 0 || count == 0) {
        return 0;
    }
    // The caller expects whole items, as from fread: 10 bytes read at size 4 count as 2.
    return static_cast<poly::PolyStream*>(source)->Read(buffer, size * count) / size;
}

int SeekCallback(void* source, ogg_int64_t offset, int origin) {
    return static_cast<poly::PolyStream*>(source)->Seek(offset, origin) < 0 ? -1 : 0;
}

int CloseCallback(void* source) {
    delete static_cast<poly::PolyStream*>(source);
    return 0;
}

long TellCallback(void* source) { return static_cast<long>(static_cast<poly::PolyStream*>(source)->Tell()); }

// One ov_read of signed 16-bit little-endian words into `destination`.
long DecodeInto(OggVorbis_File* file, char* destination, int bytes) {
    int link = 0;
    return ov_read(file, destination, bytes, 0, 2, 1, &link);
}

}  // namespace

void OggStream::DecoderDeleter::operator()(OggVorbis_File* file) const {
    ov_clear(file);
    delete file;
}

OggStream::OggStream() = default;

OggStream::~OggStream() = default;

void OggStream::Open(const std::wstring& fileName, bool streaming) {
    Close();
    OpenLogged(fileName, [&] {
        auto source = std::make_unique<poly::PolyStream>(OpenSoundFile(fileName));
        auto decoder = std::make_unique<OggVorbis_File>();
        const ov_callbacks callbacks = {ReadCallback, SeekCallback, CloseCallback, TellCallback};
        if (ov_open_callbacks(source.get(), decoder.get(), nullptr, 0, callbacks) < 0) {
            // On failure the data source stays ours to close.
            throw common::failure(COMMON_HERE, L"not an Ogg Vorbis file");
        }
        // From here ov_clear deletes the stream through CloseCallback; a unique_ptr still holding
        // it would delete it twice.
        source.release();
        m_decoder.reset(decoder.release());

        const vorbis_info* info = ov_info(m_decoder.get(), -1);
        m_format = SoundFormat();
        m_format.FormatTag = 1;
        m_format.Channels = static_cast<std::uint16_t>(info != nullptr ? info->channels : 0);
        m_format.SamplesPerSec = static_cast<std::uint32_t>(info != nullptr ? info->rate : 0);
        m_format.BitsPerSample = 16;
        CheckLayout(m_format);
        // The length comes from the last page's position, which a damaged file sets to anything:
        // compared before it is multiplied.
        const ogg_int64_t frames = std::max<ogg_int64_t>(ov_pcm_total(m_decoder.get(), -1), 0);
        const ogg_int64_t frameBytes = std::max(m_format.Channels * 2, 1);
        // Stereo frames take 4 bytes, so more than 536870911 of them would overflow an int and are
        // held at INT_MAX.
        m_total = frames > INT_MAX / frameBytes ? INT_MAX : static_cast<int>(frames * frameBytes);

        if (streaming) {
            Rewind();
        } else {
            DecodeWhole();
        }
    });
    // A negative error from ov_pcm_total was raised to 0 above, so an unknown length can end here
    // too, as a closed stream without a decoder.
    if (m_total == 0) {
        Close();
    }
}

void OggStream::DecodeWhole() {
    const int limit = std::min(m_total, MaxDecodedBytes);
    m_pcm.clear();
    // Only a starting capacity: a declared 200 MiB reserves 16, and the rest is allocated as data
    // really decodes.
    m_pcm.reserve(static_cast<std::size_t>(std::min(limit, 16 * 1024 * 1024)));
    while (static_cast<int>(m_pcm.size()) < limit) {
        const std::size_t at = m_pcm.size();
        const int want = std::min(kDecodeChunk, limit - static_cast<int>(at));
        m_pcm.resize(at + static_cast<std::size_t>(want));
        const long got = DecodeInto(m_decoder.get(), m_pcm.data() + at, want);
        // ov_read often gives less than asked: with 65536 bytes wanted and 4096 got, the block is
        // cut back to 4096, and a negative error adds nothing.
        m_pcm.resize(at + static_cast<std::size_t>(std::max(got, 0L)));
        if (got <= 0) {
            break;
        }
    }
    m_decoder.reset();
    // The decoded length replaces the declared one, so Read does not copy past the end of m_pcm.
    m_total = static_cast<int>(m_pcm.size());
    m_position = 0;
}

void OggStream::Close() {
    m_decoder.reset();
    m_pcm.clear();
    m_pcm.shrink_to_fit();
    m_position = 0;
    m_total = 0;
    m_format = SoundFormat();
}

void OggStream::Rewind() {
    m_position = 0;
    if (m_decoder) {
        ov_raw_seek(m_decoder.get(), 0);
    }
}

int OggStream::Read(void* destination, int bytes) {
    if (bytes <= 0) {
        return 0;
    }
    char* out = static_cast<char*>(destination);
    // A short read leaves silence after the bytes it counts.
    std::memset(out, 0, static_cast<std::size_t>(bytes));
    // With 100000 bytes in total and 88200 read, a request for 88200 is cut to 11800.
    const int wanted = std::min(bytes, m_total - m_position);
    int count = 0;
    if (m_decoder) {
        while (count < wanted) {
            const long got = DecodeInto(m_decoder.get(), out + count, wanted - count);
            if (got <= 0) {
                break;
            }
            count += static_cast<int>(got);
        }
    } else if (wanted > 0) {
        std::memcpy(out, m_pcm.data() + m_position, static_cast<std::size_t>(wanted));
        count = wanted;
    }
    m_position += count;
    return count;
}

}  // namespace sound
