#include "Engine/sound/SampleBuffer.h"

#include <vector>

#include "Engine/sound/SoundStream.h"

namespace sound {

void DeleteSource(ALuint& source) {
    if (source != 0) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
        source = 0;
    }
}

int FillBuffer(ALuint buffer, SoundStream& stream, int bytes) {
    const int code = FormatCode(stream.GetFormat());
    if (buffer == 0 || code == 0 || bytes <= 0) {
        return 0;
    }
    std::vector<char> block(static_cast<std::size_t>(bytes));
    const int read = stream.Read(block.data(), bytes);
    // OpenAL refuses a block that ends inside a frame (a truncated file): the last part frame goes.
    const int whole = read - read % FrameBytes(stream.GetFormat());
    alBufferData(buffer, code, block.data(), whole, static_cast<ALsizei>(stream.GetFormat().SamplesPerSec));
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
    Frames = Bytes / frameBytes;
    stream.Rewind();
    FillBuffer(Id, stream, Bytes);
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
