#pragma once
// A sample: one OpenAL source with the buffers of one sound, fully decoded in memory. The
// plain sample plays relative to the listener (interface sounds, voices, whole files); the
// positional ones (Sample3D.h, MultiSample3D.h) extend it. Setters may run before a source
// exists: the values are kept and Init applies them all when it makes the source. Samples have
// no lock of their own: every call runs under the sound manager's lock. The last reference's
// release stops the source and deletes every OpenAL object the sample owns.

#include <AL/al.h>

#include <vector>

#include "BaseComponents/Counted.h"
#include "BaseComponents/math/Vector.h"
#include "Engine/sound/SampleBuffer.h"

namespace sound {

class SoundStream;
using StreamList = std::vector<SoundStream*>;

class Sample : public common::basic_counted {
public:
    Sample() = default;
    ~Sample() override;
    Sample(const Sample&) = delete;
    Sample& operator=(const Sample&) = delete;

    // The buffer from the first stream, a new source relative to the listener, the buffer
    // attached.
    virtual void CreateSource(const StreamList& streams);
    // CreateSource, then every stored setting.
    virtual void Init(const StreamList& streams);
    // Stops and deletes the source and the buffers; the settings stay.
    virtual void Release();
    virtual void Play();
    virtual void Stop();
    virtual void Pause();
    virtual void SetLooping(bool looping);
    // Which part of a multi-part sound loops; nothing for other samples.
    virtual void SetLoopPart(int part);
    virtual void SetPosition(const math::vec3& position);
    virtual void SetVelocity(const math::vec3& velocity);
    virtual void SetDistances(float reference, float maximum);
    // Keeps a multi-part sound's queue moving; nothing for other samples.
    virtual void UpdateQueue();

    // AL_GAIN is always the gain factor times the gain.
    void SetGain(float gain);
    void SetGainFactor(float factor);
    void SetPitch(float pitch);
    bool IsPlaying() const;
    // The buffer's frames minus the source's offset; all of them without a source.
    int RemainingFrames() const;
    // CreateSource from this one stream.
    void CreateFromStream(SoundStream& stream);

    ALuint GetSource() const { return m_source; }
    const SampleBuffer& GetBuffer() const { return m_buffer; }
    float GetGain() const { return m_gain; }
    float GetGainFactor() const { return m_gainFactor; }
    float GetPitch() const { return m_pitch; }
    bool IsLooping() const { return m_looping; }

protected:
    // A new source with the given relativity.
    void MakeSource(bool relative);
    void ApplyGain() const;

    SampleBuffer m_buffer;
    ALuint m_source = 0;
    float m_gain = 1.0f;
    float m_gainFactor = 1.0f;
    float m_pitch = 1.0f;
    bool m_looping = false;
};

}  // namespace sound
