#include "Engine/sound/Music.h"

#include "BaseComponents/Exception.h"
#include "Engine/sound/SampleBuffer.h"

namespace sound {

Music::Music(const std::wstring& fileName) : Music(OpenSoundStream(fileName, true)) {}

Music::Music(std::unique_ptr<SoundStream> stream) { Open(std::move(stream)); }

Music::~Music() { Release(); }

void Music::Open(std::unique_ptr<SoundStream> stream) {
    if (!stream || stream->GetSize() == 0) {
        throw common::failure(COMMON_HERE, L"Sound stream is empty, can't create sound sample from empty stream");
    }
    m_stream = std::move(stream);
    Prepare();
}

void Music::Prepare() {
    alGenBuffers(BufferCount, m_buffers);
    m_formatCode = FormatCode(m_stream->GetFormat());
    m_rate = static_cast<int>(m_stream->GetFormat().SamplesPerSec);
    for (ALuint buffer : m_buffers) {
        FillBuffer(buffer, *m_stream, BufferBytes);
    }
    alGenSources(1, &m_source);
    if (m_source != 0) {
        alSourceQueueBuffers(m_source, BufferCount, m_buffers);
    }
    m_queued = BufferCount;
}

void Music::Release() {
    DeleteSource(m_source);
    alDeleteBuffers(BufferCount, m_buffers);
    for (ALuint& buffer : m_buffers) {
        buffer = 0;
    }
    m_formatCode = 0;
    m_rate = 0;
    m_queued = 0;
    m_state = AL_STOPPED;
}

void Music::ApplyGain() const {
    if (m_source != 0) {
        alSourcef(m_source, AL_GAIN, m_volume * m_fadeGain);
    }
}

void Music::Start(std::uint32_t now) {
    if (m_source != 0) {
        // Playing a playing source would restart its queue: the music would jump back.
        ALint state = AL_STOPPED;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            alSourcePlay(m_source);
        }
    }
    if (m_state == AL_PAUSED) {
        m_fadeStep = FadeStep;
        m_lastFade = now;
    }
    m_state = AL_PLAYING;
}

void Music::FadeOut(std::uint32_t now) {
    if (m_state == AL_PLAYING) {
        m_fadeStep = -FadeStep;
        m_lastFade = now;
    }
    m_state = AL_PAUSED;
}

void Music::SetVolume(float volume) {
    m_volume = volume;
    ApplyGain();
}

void Music::AdvanceFade(std::uint32_t now) {
    const bool fading = m_fadeStep != 0.0f;
    while (m_fadeStep != 0.0f && now - m_lastFade >= FadeInterval) {
        m_lastFade += FadeInterval;
        m_fadeGain += m_fadeStep;
        // Fifty float steps of 0.02 miss 0 and 1 by a rounding error: half a step counts as there.
        if (m_fadeGain <= 0.5f * FadeStep || m_fadeGain >= 1.0f - 0.5f * FadeStep) {
            m_fadeGain = m_fadeGain <= 0.5f * FadeStep ? 0.0f : 1.0f;
            m_fadeStep = 0.0f;
        }
    }
    if (fading) {
        ApplyGain();
        if (m_fadeStep == 0.0f && m_fadeGain == 0.0f && m_source != 0) {
            alSourcePause(m_source);
        }
    }
}

void Music::Update(std::uint32_t now) {
    AdvanceFade(now);
    if (m_fadeGain == 0.0f || m_volume == 0.0f || (m_state != AL_PLAYING && m_fadeStep == 0.0f)) {
        return;
    }
    ALint state = AL_STOPPED;
    if (m_source != 0) {
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    }
    if (state == AL_PLAYING) {
        Refill();
        return;
    }
    // The ring ran dry (or OpenAL never started it): rebuild it from where the stream stands.
    if (m_stream->GetPosition() == m_stream->GetSize()) {
        m_stream->Rewind();
    }
    // A music fading out stays paused, so that Start fades it in again.
    const ALint kept = m_state == AL_PAUSED ? AL_PAUSED : AL_PLAYING;
    Release();
    Prepare();
    ApplyGain();
    if (m_source != 0) {
        alSourcePlay(m_source);
    }
    m_state = kept;
}

void Music::Refill() {
    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_source, 1, &buffer);
        const int remaining = m_stream->GetSize() - m_stream->GetPosition();
        if (remaining <= 0) {
            // The file ended while the ring was first filled: this buffer stays out.
            --m_queued;
            continue;
        }
        const int read = FillBuffer(buffer, *m_stream, remaining > BufferBytes ? BufferBytes : remaining);
        alSourceQueueBuffers(m_source, 1, &buffer);
        // The end of the file (or a decoder that gives nothing more): go on from the start.
        if (remaining <= BufferBytes || read == 0) {
            m_stream->Rewind();
        }
    }
}

}  // namespace sound
