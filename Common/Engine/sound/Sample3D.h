#pragma once
// A sample at a place in the world: its source is not relative to the listener, and it keeps
// position, velocity and distances for the source it may get later.

#include "Engine/sound/Sample.h"

namespace sound {

class Sample3D : public Sample {
public:
    void CreateSource(const StreamList& streams) override;
    void Init(const StreamList& streams) override;
    void SetPosition(const math::vec3& position) override;
    void SetVelocity(const math::vec3& velocity) override;
    void SetDistances(float reference, float maximum) override;

    const math::vec3& GetPosition() const { return m_position; }
    const math::vec3& GetVelocity() const { return m_velocity; }
    float GetReferenceDistance() const { return m_referenceDistance; }
    float GetMaxDistance() const { return m_maxDistance; }

protected:
    // Position, velocity and distances onto the source.
    void ApplyPlacement() const;

    math::vec3 m_position;
    math::vec3 m_velocity;
    float m_referenceDistance = 100.0f;
    float m_maxDistance = 200.0f;
};

}  // namespace sound
