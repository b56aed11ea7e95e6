/*
 * Wraps one OpenAL source and keeps its gain, pitch and looping beside it, so that they outlive
 * the source. Setters store first and touch OpenAL only when m_source is not 0; Init makes a new
 * source and puts the stored values onto it. The positional hooks are empty here and filled in by
 * derived classes.
 */
#include "Engine/sound/Sample.h"

#include "Engine/sound/SoundStream.h"

namespace sound {

Sample::~Sample() { Sample::Release(); }

void Sample::MakeSource(bool relative) {
    // alGenSources leaves the variable alone when it fails, so 0 is what later checks see as no
    // source.
    m_source = 0;
    alGenSources(1, &m_source);
    if (m_source != 0) {
        alSourcei(m_source, AL_SOURCE_RELATIVE, relative ? AL_TRUE : AL_FALSE);
    }
}

void Sample::ApplyGain() const {
    if (m_source != 0) {
        alSourcef(m_source, AL_GAIN, m_gainFactor * m_gain);
    }
}

void Sample::CreateSource(const StreamList& streams) {
    Release();
    if (!streams.empty() && streams.front() != nullptr) {
        m_buffer.Load(*streams.front());
    }
    MakeSource(true);
    if (m_source != 0 && m_buffer.Id != 0) {
        alSourcei(m_source, AL_BUFFER, static_cast<ALint>(m_buffer.Id));
    }
}

void Sample::CreateFromStream(SoundStream& stream) { CreateSource(StreamList{&stream}); }

void Sample::Init(const StreamList& streams) {
    // Virtual: a derived class's own CreateSource runs here, before the settings that need its
    // source.
    CreateSource(streams);
    ApplyGain();
    SetLooping(m_looping);
    SetPitch(m_pitch);
}

void Sample::Release() {
    // OpenAL will not delete a buffer that a source still holds, so the source goes first.
    DeleteSource(m_source);
    m_buffer.Delete();
}

void Sample::Play() {
    if (m_source != 0) {
        alSourcePlay(m_source);
    }
}

void Sample::Stop() {
    if (m_source != 0) {
        alSourceStop(m_source);
    }
}

void Sample::Pause() {
    if (m_source != 0) {
        alSourcePause(m_source);
    }
}

void Sample::SetLooping(bool looping) {
    m_looping = looping;
    if (m_source != 0) {
        alSourcei(m_source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    }
}

void Sample::SetLoopPart(int /*part*/) {}

void Sample::SetPosition(const math::vec3& /*position*/) {}

void Sample::SetVelocity(const math::vec3& /*velocity*/) {}

void Sample::SetDistances(float /*reference*/, float /*maximum*/) {}

void Sample::UpdateQueue() {}

void Sample::SetGain(float gain) {
    m_gain = gain;
    ApplyGain();
}

void Sample::SetGainFactor(float factor) {
    m_gainFactor = factor;
    ApplyGain();
}

void Sample::SetPitch(float pitch) {
    m_pitch = pitch;
    if (m_source != 0) {
        alSourcef(m_source, AL_PITCH, pitch);
    }
}

bool Sample::IsPlaying() const {
    if (m_source == 0) {
        return false;
    }
    // Stands if the query fails, which then reads as not playing.
    ALint state = AL_STOPPED;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

int Sample::RemainingFrames() const {
    ALint offset = 0;
    if (m_source != 0) {
        alGetSourcei(m_source, AL_SAMPLE_OFFSET, &offset);
    }
    // 44100 frames with the source at 11025 leave 33075.
    return m_buffer.Frames - offset;
}

}  // namespace sound
