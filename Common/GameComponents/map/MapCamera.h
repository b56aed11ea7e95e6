#pragma once
// The camera through which the player sees the battlefield: a perspective camera that scrolls
// with inertia on queued move commands, moves, zooms and rotates on the player's input within a
// pitch clamp, flies to a pose (replays) or follows an object (scripts), keeps the model of the
// allowed eye-to-ground distance that the mission's checks use, and keeps a widened copy of its
// frustum with which the map decides which sectors cast shadows into view. Saved with the
// mission; main thread only; nothing is thrown.
//
// World y is up and the ground is x-z; distances in map units, angles in radians, time steps in
// seconds. Directions whose length is within the shared epsilon become zero rather than fail.

#include <boost/serialization/version.hpp>

#include <cstdint>
#include <list>

#include "BaseComponents/math/Frustrum.h"
#include "BaseComponents/math/Quaternion.h"
#include "BaseComponents/math/Vector.h"
#include "Engine/Camera.h"
#include "GameComponents/map/CameraCommand.h"
#include "GameComponents/map/MapCameraSettings.h"
#include "GameComponents/map/MapObject.h"

namespace map {

struct CameraPose {
    math::vec3 Eye;
    math::vec3 Dir;
    math::vec3 Up;
    math::vec3 Right;
};

class MapCamera : public render::Camera {
public:
    // Direction bits of the scroll commands and of the relative moves.
    enum : std::uint32_t {
        MoveLeft = 4,    // against Right
        MoveRight = 8,   // along Right
        MoveAhead = 16,  // along the horizontal heading
        MoveBack = 32,
    };
    enum : std::int32_t { ModeFree = 0, ModeFlight = 1, ModeFollow = 2 };

    // Default settings, aspect 1, straight down from 10 units above the origin with +z at the
    // top of the screen; view id -1 until the map registers the camera.
    MapCamera();
    MapCamera(const MapCamera&) = delete;
    MapCamera& operator=(const MapCamera&) = delete;

    // The pose at once: free mode.
    void JumpTo(const math::vec3& eye, const math::vec3& dir, const math::vec3& up);
    // Eases the pose to the given one over `duration` seconds; one of no duration is there at
    // once.
    void FlyTo(const math::vec3& eye, const math::vec3& dir, const math::vec3& up,
               float duration);
    // Keeps the eye's present distance to the object while the object moves.
    void Follow(MapObjectPtr object);
    void StopFollow();
    void SetSettings(const MapCameraSettings& settings, float aspect);
    // Restoring does not rebuild the frustum: the caller calls UpdateFrustum.
    void SavePose();
    void RestorePose();
    void GetPose(CameraPose& out) const;

    // Relative moves; each marks the camera changed and leaves the frustum to the caller or the
    // next Update. Moves scale with the altitude: at 100 and full inertia the camera scrolls
    // MoveSpeed units per second.
    void Strafe(std::uint32_t bits, float dt);       // to the right for MoveRight
    void MoveForward(std::uint32_t bits, float dt);  // ahead for MoveAhead
    void Zoom(std::uint32_t bits, float dt);         // in for MoveAhead
    void Pitch(std::uint32_t bits, float dt);        // bits 1 turns the other way
    void RotateAround(std::uint32_t bits, const math::vec3& axis, float dt);  // 64 positive
    void Yaw(std::uint32_t bits, float dt);          // MoveLeft turns the other way
    // Yaw and Pitch about a centre, keeping the eye's distance to it.
    void OrbitYaw(std::uint32_t bits, const math::vec3& centre, float dt);
    void OrbitPitch(std::uint32_t bits, const math::vec3& centre, float dt);

    // The scroll commands' operations; both mark the command done.
    void StartMove(std::uint32_t bits, CameraCommand& command);
    void StopMove(std::uint32_t bits, CameraCommand& command);
    // The camera coasts to a stop.
    void ClearMovementInput();
    // The camera stops at once.
    void StopMovement();

    // The allowed distance range between its two settings pairs.
    void SetDistanceBlend(float t);
    // The zoom level from the distance to the ground point; 0 for an empty range.
    void SetZoomFromPoint(const math::vec3& point);
    // A distance eased toward the zoom level; within 5 % of the range it stays as it is.
    float SmoothDistance(float distance);

    // The frame's step: flight or follow, inertia, scrolling, frustum, the front command. True
    // when the camera scrolled or its distance is still easing: the player moved it.
    bool Update(float dt);

    void ClampPitch() override;
    // The view frustum, then the cull frustum.
    void UpdateFrustum() override;
    // The view frustum pushed out by 10 units on every side, more on the side the light
    // comes from, so that shadow casters outside the view are kept.
    void UpdateCullFrustum();

    // "RenderCamera", "Settings", "Id"; reading rebuilds projection and both frustums.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    float ZoomFraction = 0.0f;  // 0 at NearDistance, 1 at FarDistance
    bool Smoothing = false;     // SmoothDistance is still converging
    float NearDistance = 0.0f;
    float FarDistance = 0.0f;
    MapCameraSettings Settings;
    std::int32_t Id = -1;  // the map's view id of this camera
    math::frustrum CullFrustum;
    std::int32_t Mode = ModeFree;
    math::vec3 FlightEye;
    math::quaternion FlightEndRotation;
    float FlightDuration = 0.0f;
    float FlightTime = 0.0f;
    math::vec3 FlightStartEye;
    math::quaternion FlightStartRotation;
    MapObjectPtr Followed;
    float FollowDistance = 0.0f;
    CameraPose SavedPose;
    float MoveFactor = 0.0f;  // scroll inertia: 0 still .. 1 full speed
    bool Accelerating = false;
    std::list<CameraCommandPtr> Commands;  // front first
    bool Moving = false;          // a move command is active
    std::uint32_t HeldMoves = 0;  // directions held now
    std::uint32_t CoastMoves = 0;  // directions released last, moving while the camera coasts

private:
    void FlightStep(float dt);
    float ScrollStep(float dt) const;
    // Turns the vector about the axis and renormalises it.
    static void Turn(math::vec3& v, const math::vec3& axis, float angle);
};

}  // namespace map

BOOST_CLASS_VERSION(map::MapCamera, 0)
