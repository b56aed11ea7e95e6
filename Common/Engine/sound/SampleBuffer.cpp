/*
 * Moves PCM from a sound stream into OpenAL buffers, and frees sources and buffers. Load fills one
 * buffer with a whole stream, while FillBuffer takes the next block from where the stream stands.
 */
#include "Engine/sound/SampleBuffer.h"

#include <vector>

#include "Engine/sound/SoundStream.h"

namespace sound {

void DeleteSource(ALuint& source) {
    if (source != 0) {
        alSourceStop(source);
        // Lets go of the buffers, which OpenAL would otherwise refuse to delete.
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
        source = 0;
    }
}

namespace {

void BufferData(ALuint buffer, const SoundFormat& format, const void* data, int bytes) {
    // OpenAL refuses a block that ends inside a frame (a truncated file): the last part frame goes.
    const int whole = bytes - bytes % FrameBytes(format);
    // With 4-byte frames, 4099 bytes go over as 4096.
    alBufferData(buffer, FormatCode(format), data, whole, static_cast<ALsizei>(format.SamplesPerSec));
}

}  // namespace

int FillBuffer(ALuint buffer, SoundStream& stream, int bytes) {
    const int code = FormatCode(stream.GetFormat());
    if (buffer == 0 || code == 0 || bytes <= 0) {
        return 0;
    }
    std::vector<char> block(static_cast<std::size_t>(bytes));
    const int read = stream.Read(block.data(), bytes);
    BufferData(buffer, stream.GetFormat(), block.data(), read);
    // Bytes taken from the stream, a dropped part frame included.
    return read;
}

void SampleBuffer::Load(SoundStream& stream) {
    Delete();
    const int frameBytes = FrameBytes(stream.GetFormat());
    if (stream.GetSize() <= 0 || FormatCode(stream.GetFormat()) == 0) {
        return;
    }
    alGenBuffers(1, &Id);
    Bytes = stream.GetSize();
    // A part frame at the end is not counted, in step with what BufferData hands over.
    Frames = Bytes / frameBytes;
    stream.Rewind();
    // A stream that holds its data hands it over in place.
    if (const void* data = stream.GetData()) {
        BufferData(Id, stream.GetFormat(), data, Bytes);
    } else {
        FillBuffer(Id, stream, Bytes);
    }
    stream.Rewind();
}

void SampleBuffer::Delete() {
    if (Id != 0) {
        alDeleteBuffers(1, &Id);
    }
    Id = 0;
    Bytes = 0;
    Frames = 0;
}

}  // namespace sound
