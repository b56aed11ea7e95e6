#pragma once
// One OpenAL buffer holding a whole decoded stream.

#include <AL/al.h>

namespace sound {

class SoundStream;

struct SampleBuffer {
    // Fills a new buffer from the whole stream and rewinds it. An empty stream, or a layout
    // OpenAL cannot take, leaves no buffer (the source then plays silence).
    void Load(SoundStream& stream);
    // Deletes the buffer, if any; detach it from its source first.
    void Delete();

    ALuint Id = 0;
    int Bytes = 0;
    int Frames = 0;
};

// Stops the source, detaches its buffers and deletes it; the id becomes 0.
void DeleteSource(ALuint& source);

// Reads up to `bytes` from the stream's position into an existing OpenAL buffer (whole frames
// only); returns the bytes read.
int FillBuffer(ALuint buffer, SoundStream& stream, int bytes);

}  // namespace sound
