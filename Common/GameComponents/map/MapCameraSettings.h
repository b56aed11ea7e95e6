#pragma once
// The map camera's settings: projection, speeds, the pitch and distance limits and the
// constraints the mission's camera checks apply. Saved with the camera.

#include <boost/serialization/version.hpp>

#include <cstdint>

namespace map {

class MapCameraSettings {
public:
    // Bounds bits.
    enum : std::int32_t {
        Unconstrained = 1,     // no pitch clamp, and the mission accepts every pose
        ClampPitchBit = 2,     // the pitch clamp after rotations
        CheckDistance = 8,     // the eye keeps NearDistance..FarDistance from its ground point
        CheckBounds = 16,      // the view point stays BorderSize inside the map
        SmoothDistanceBit = 32,  // with CheckDistance: the distance eases toward the zoom level
    };

    void SetProjection(float fovY, float minZ, float maxZ);
    void SetSpeeds(float move, float rotate, float zoom);

    // Version 1 (version 0 has no second distance pair: it loads as the first); the angles are
    // stored before the distances.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    float FovY = 0.7853982f;
    float MinZ = 1.0f;
    float MaxZ = 512.0f;
    float MoveSpeed = 200.0f;  // units per second at altitude 100 and full inertia
    float RotateSpeed = 1.5707964f;
    float ZoomSpeed = 20.0f;
    float MinAltitude = 0.0f;  // stored, read by no camera operation
    float MaxAltitude = 1000.0f;
    float MinDistance = 60.0f;  // eye-to-ground distance range at distance blend 0
    float MaxDistance = 110.0f;
    float MinDistance2 = 60.0f;  // ... and at distance blend 1
    float MaxDistance2 = 110.0f;
    float MinAngle = 0.7853982f;  // 45 degrees: depression of the view below the horizon
    float MaxAngle = 1.3962634f;  // 80 degrees
    float RealMaxAngle = 1.3962634f;  // stored, read by no camera operation
    float BorderSize = 10.0f;
    std::int32_t Bounds = ClampPitchBit | CheckDistance | CheckBounds;
};

}  // namespace map

BOOST_CLASS_VERSION(map::MapCameraSettings, 1)
