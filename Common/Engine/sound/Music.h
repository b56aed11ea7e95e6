#pragma once
// Music streamed through a ring of three OpenAL buffers, looping its file without end, with
// fades in and out. Its state (AL_PLAYING, AL_PAUSED, AL_STOPPED) is the music's own, not the
// source's. The manager's worker calls Update about once a millisecond under its lock; times
// are the manager's milliseconds.

#include <AL/al.h>

#include <cstdint>
#include <memory>
#include <string>

#include "BaseComponents/Counted.h"
#include "Engine/sound/SoundStream.h"

namespace sound {

class Music : public common::basic_counted {
public:
    // Bytes per ring buffer: half a second of 44.1 kHz 16-bit stereo.
    static constexpr int BufferBytes = 88200;
    static constexpr int BufferCount = 3;
    // Gain change per fade step, and the step's length in milliseconds.
    static constexpr float FadeStep = 0.02f;
    static constexpr std::uint32_t FadeInterval = 25;

    // Opens the file for streaming and prepares the ring. An empty or unreadable file throws
    // common::failure "Sound stream is empty, can't create sound sample from empty stream".
    explicit Music(const std::wstring& fileName);
    explicit Music(std::unique_ptr<SoundStream> stream);
    ~Music() override;
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // Plays; fades in when it had been faded out.
    void Start(std::uint32_t now);
    // Fades to silence over 1.25 s, then pauses the source.
    void FadeOut(std::uint32_t now);
    void SetVolume(float volume);
    void Update(std::uint32_t now);
    // Deletes the source and the buffers; the stream stays.
    void Release();

    ALint GetState() const { return m_state; }
    float GetVolume() const { return m_volume; }
    float GetFadeGain() const { return m_fadeGain; }
    float GetFadeStep() const { return m_fadeStep; }
    ALuint GetSource() const { return m_source; }
    const ALuint* GetBuffers() const { return m_buffers; }
    const SoundStream& GetStream() const { return *m_stream; }

private:
    // Takes the stream, fills the ring from its position and queues it on a new source.
    void Open(std::unique_ptr<SoundStream> stream);
    void Prepare();
    void ApplyGain() const;
    void AdvanceFade(std::uint32_t now);
    // Refills each processed buffer; the stream rewinds as it ends, so the music loops.
    void Refill();

    std::unique_ptr<SoundStream> m_stream;
    ALuint m_buffers[BufferCount] = {};
    int m_queued = 0;
    ALuint m_source = 0;
    int m_formatCode = 0;
    int m_rate = 0;
    ALint m_state = AL_STOPPED;
    float m_fadeGain = 1.0f;
    float m_fadeStep = 0.0f;
    std::uint32_t m_lastFade = 0;
    float m_volume = 1.0f;
};

}  // namespace sound
