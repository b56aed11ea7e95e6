/*
 * Adds placement to a sample: each setter stores its values and passes them on if a source exists,
 * and Init applies all of them to a source just made.
 */
#include "Engine/sound/Sample3D.h"

namespace sound {

void Sample3D::CreateSource(const StreamList& streams) {
    Sample::CreateSource(streams);
    if (m_source != 0) {
        // The base has just made the source relative to the listener; without this the position
        // would be an offset from the ear.
        alSourcei(m_source, AL_SOURCE_RELATIVE, AL_FALSE);
    }
}

void Sample3D::Init(const StreamList& streams) {
    Sample::Init(streams);
    // A new source starts with OpenAL's defaults, so values set earlier must be sent again.
    ApplyPlacement();
}

void Sample3D::ApplyPlacement() const {
    if (m_source == 0) {
        return;
    }
    alSource3f(m_source, AL_POSITION, m_position.x, m_position.y, m_position.z);
    alSource3f(m_source, AL_VELOCITY, m_velocity.x, m_velocity.y, m_velocity.z);
    alSourcef(m_source, AL_REFERENCE_DISTANCE, m_referenceDistance);
    alSourcef(m_source, AL_MAX_DISTANCE, m_maxDistance);
}

void Sample3D::SetPosition(const math::vec3& position) {
    m_position = position;
    if (m_source != 0) {
        alSource3f(m_source, AL_POSITION, position.x, position.y, position.z);
    }
}

void Sample3D::SetVelocity(const math::vec3& velocity) {
    m_velocity = velocity;
    if (m_source != 0) {
        alSource3f(m_source, AL_VELOCITY, velocity.x, velocity.y, velocity.z);
    }
}

void Sample3D::SetDistances(float reference, float maximum) {
    m_referenceDistance = reference;
    m_maxDistance = maximum;
    if (m_source != 0) {
        alSourcef(m_source, AL_REFERENCE_DISTANCE, reference);
        alSourcef(m_source, AL_MAX_DISTANCE, maximum);
    }
}

}  // namespace sound
