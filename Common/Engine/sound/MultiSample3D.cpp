/*
 * Plays a sound of numbered parts by feeding their buffers to one OpenAL source and switching
 * AL_LOOPING as the queue moves. CreateSource fills the buffers, SetLoopPart queues them, and
 * repeated UpdateQueue calls take finished ones off and count them. That count tells when the loop
 * part has become the current one.
 */
#include "Engine/sound/MultiSample3D.h"

#include <algorithm>

#include "Engine/sound/SoundStream.h"

namespace sound {

MultiSample3D::~MultiSample3D() { MultiSample3D::Release(); }

void MultiSample3D::CreateSource(const StreamList& streams) {
    Release();
    // Zeros stay where no buffer was generated, and the fill below skips them; a null stream keeps
    // its place, so part numbers match stream numbers.
    m_parts.assign(streams.size(), 0);
    if (!m_parts.empty()) {
        alGenBuffers(static_cast<ALsizei>(m_parts.size()), m_parts.data());
    }
    for (std::size_t i = 0; i < streams.size(); ++i) {
        if (streams[i] != nullptr && m_parts[i] != 0) {
            streams[i]->Rewind();
            FillBuffer(m_parts[i], *streams[i], streams[i]->GetSize());
            streams[i]->Rewind();
        }
    }
    MakeSource(false);
}

void MultiSample3D::Init(const StreamList& streams) {
    CreateSource(streams);
    m_playedParts = m_loopPart;
    ApplyGain();
    SetPitch(m_pitch);
    ApplyPlacement();
    SetLoopPart(m_loopPart);
}

void MultiSample3D::Release() {
    // The source goes first: OpenAL refuses to delete buffers still attached to one.
    DeleteSource(m_source);
    if (!m_parts.empty()) {
        alDeleteBuffers(static_cast<ALsizei>(m_parts.size()), m_parts.data());
        m_parts.clear();
    }
}

void MultiSample3D::SetLooping(bool looping) { m_looping = looping; }

void MultiSample3D::Queue(int first, int last) {
    const int end = std::min(last, static_cast<int>(m_parts.size()) - 1);
    if (m_source == 0 || first > end) {
        return;
    }
    alSourceQueueBuffers(m_source, end - first + 1, m_parts.data() + first);
}

void MultiSample3D::SetLoopPart(int part) {
    if (part >= 0) {
        if (m_source != 0) {
            // With loop part 1 a fresh sound queues parts 0 and 1 and leaves looping to
            // UpdateQueue; after Init the count is already 1, so part 1 goes in alone.
            Queue(m_playedParts == 0 ? 0 : part, part);
            if (part == m_playedParts) {
                alSourcei(m_source, AL_LOOPING, m_looping ? AL_TRUE : AL_FALSE);
            }
        }
        m_loopPart = part;
        return;
    }
    if (IsPlaying()) {
        if (part == EndNow) {
            alSourceStop(m_source);
            // Detaching empties the queue, which OpenAL refuses on a playing source, hence the
            // stop.
            alSourcei(m_source, AL_BUFFER, 0);
        }
        if (m_loopPart >= 0) {
            Queue(m_loopPart + 1, static_cast<int>(m_parts.size()) - 1);
        }
        alSourcei(m_source, AL_LOOPING, m_looping ? AL_TRUE : AL_FALSE);
        if (part == EndNow) {
            alSourcePlay(m_source);
        }
    }
    m_loopPart = part;
}

void MultiSample3D::UpdateQueue() {
    if (!m_looping || !IsPlaying()) {
        return;
    }
    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_source, 1, &buffer);
        ++m_playedParts;
        if (m_playedParts == m_loopPart) {
            alSourcei(m_source, AL_LOOPING, AL_TRUE);
        }
    }
}

}  // namespace sound
