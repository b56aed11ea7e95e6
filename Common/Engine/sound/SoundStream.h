#pragma once
// PCM streams of the sound files. A stream holds the whole decoded file in memory (samples) or,
// for Ogg files opened for streaming (music), decodes on demand. Opening never throws: a file
// that cannot be read or parsed is logged and leaves the stream closed, with size 0.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "BaseComponents/poly/PolyStream.h"

namespace sound {

// The layout of a wave file's "fmt " chunk; samples and music use channels, rate and bits.
struct SoundFormat {
    std::uint16_t FormatTag = 0;
    std::uint16_t Channels = 0;
    std::uint32_t SamplesPerSec = 0;
    std::uint32_t AvgBytesPerSec = 0;
    std::uint16_t BlockAlign = 0;
    std::uint16_t BitsPerSample = 0;
    std::uint8_t Extra[4] = {};
};

// The OpenAL format of mono or stereo 8- or 16-bit PCM; 0 for every other layout.
int FormatCode(const SoundFormat& format);
// Bytes per frame of a layout FormatCode accepts.
int FrameBytes(const SoundFormat& format);

class SoundStream {
public:
    virtual ~SoundStream() = default;

    // Closes, then opens and prepares "Sounds/" + the file name.
    virtual void Open(const std::wstring& fileName, bool streaming) = 0;
    // Releases the data; the size becomes 0.
    virtual void Close() = 0;
    virtual void Rewind() = 0;
    // Zeroes `bytes` bytes of the destination, then fills it with up to that many PCM bytes from
    // the position on; returns how many it read.
    virtual int Read(void* destination, int bytes) = 0;
    // Total PCM bytes.
    virtual int GetSize() const = 0;
    virtual const SoundFormat& GetFormat() const = 0;
    virtual int GetPosition() const = 0;
    // The whole PCM data, GetSize() bytes, where the stream holds it in memory, for a reader
    // that takes it in place; null where it decodes on demand. Valid until the stream closes or
    // opens again.
    virtual const void* GetData() const { return nullptr; }
};

// A new stream over the file, opened at once: Ogg Vorbis for the extension ".ogg" (any case),
// a wave file otherwise. Never null; a file that fails gives a closed stream.
std::unique_ptr<SoundStream> OpenSoundStream(const std::wstring& fileName, bool streaming);

// Opens the file inside the virtual folder "Sounds/": a name from data cannot leave it ("..",
// absolute and drive forms are refused by the folder as common::io_error).
poly::PolyStream OpenSoundFile(const std::wstring& fileName);

// Runs a stream's opening and logs what fails: a file-system error as "Error loading file",
// a bad file as "Invalid file data". Returns whether `open` ran through.
bool OpenLogged(const std::wstring& fileName, const std::function<void()>& open);

// Throws common::failure unless FormatCode accepts the layout.
void CheckLayout(const SoundFormat& format);

}  // namespace sound
