/*
 * Moves the battlefield camera and derives its view and cull frustums. Update first places the
 * camera for a flight or a followed object, then adjusts the scroll inertia, applies the scroll
 * directions, rebuilds the frustums if the pose changed and finally runs the front command.
 * Commands set the direction bits and flags through StartMove and StopMove, and the following
 * Updates turn these into motion. The relative moves only alter the pose and set Changed, while
 * rotations also pass through the pitch clamp.
 */
#include "GameComponents/map/MapCamera.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Matrix.h"
#include "Engine/DirLight.h"
#include "Engine/Renderer.h"

namespace map {

namespace {

// Inertia: full speed after 1/3 s, full stop after 2/9 s.
constexpr float kAcceleration = 3.0f;
constexpr float kDeceleration = 4.5f;
// The cull frustum's margin, and how much more of it lies toward the light.
constexpr float kCullMargin = 10.0f;
constexpr float kCullLightMargin = 30.0f;
constexpr float kCullLightFacing = 0.2f;

// The rotation whose matrix has the rows Dir, Up and -Right.
math::quaternion Orientation(const math::vec3& dir, const math::vec3& up,
                             const math::vec3& right) {
    // Right is Up x Dir, so Dir x Up is -Right: with this sign the rows form a proper rotation,
    // which a quaternion can hold. With Right itself they would form a mirror image.
    const math::vec3 rows[3] = {dir, up, -right};
    math::mat4x4 m;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            m.m[r][c] = rows[r][c];
        }
    }
    math::quaternion q;
    q.FromMatrix(m);
    return q;
}

void ReadOrientation(const math::quaternion& q, math::vec3& dir, math::vec3& up) {
    math::mat4x4 m;
    m.SetRotationQuaternion(q);
    dir = math::Normalize(math::vec3(m.m[0][0], m.m[0][1], m.m[0][2]));
    up = math::Normalize(math::vec3(m.m[1][0], m.m[1][1], m.m[1][2]));
}

}  // namespace

MapCamera::MapCamera() {
    SetPerspective(Settings.FovY, Settings.MinZ, Settings.MaxZ);
    SetAspect(1.0f);
    // Looking along -y, the view cannot take world y as its up vector: the two are parallel and
    // leave no right vector.
    SetViewVectors(math::vec3(0.0f, 10.0f, 0.0f), math::AxisNegY, math::AxisZ);
}

// ---- View and pose ----------------------------------------------------------------------------

void MapCamera::JumpTo(const math::vec3& eye, const math::vec3& dir, const math::vec3& up) {
    SetViewVectors(eye, math::Normalize(dir), math::Normalize(up));
    Changed = true;
    UpdateFrustum();
    Mode = ModeFree;
}

void MapCamera::FlyTo(const math::vec3& eye, const math::vec3& dir, const math::vec3& up,
                      float duration) {
    const math::vec3 d = math::Normalize(dir);
    const math::vec3 u = math::Normalize(up);
    FlightDuration = duration;
    FlightTime = 0.0f;
    // A flight starts from the present pose, so it can take over from a follow or from another
    // flight midway.
    FlightStartRotation = Orientation(Dir, Up, Right);
    FlightStartEye = Eye;
    FlightEye = eye;
    FlightEndRotation = Orientation(d, u, math::Normalize(math::Cross(u, d)));
    Mode = ModeFlight;
    if (!(duration > 0.0f)) {
        FlightStep(0.0f);
    }
}

void MapCamera::FlightStep(float dt) {
    // A duration of zero or less ends here at once, so the division by FlightDuration below is
    // never reached with zero.
    const bool ends = !(FlightTime + dt < FlightDuration);
    FlightTime = ends ? std::max(FlightDuration, FlightTime) : FlightTime + dt;
    // The last step uses the target pose itself, not an interpolated one, so the flight ends
    // exactly there.
    math::vec3 eye = FlightEye;
    math::quaternion rotation = FlightEndRotation;
    if (!ends) {
        // Slow at both ends: a quarter of the way through the time s is 0.146, at half 0.5, at
        // three quarters 0.854.
        const float s = 0.5f - 0.5f * std::cos(math::Pi * FlightTime / FlightDuration);
        eye = FlightStartEye + (FlightEye - FlightStartEye) * s;
        math::quaternion::Slerp(rotation, FlightStartRotation, FlightEndRotation, s);
    }
    math::vec3 dir;
    math::vec3 up;
    ReadOrientation(rotation, dir, up);
    SetViewVectors(eye, dir, up);
    Changed = true;
    UpdateFrustum();
    if (ends) {
        Mode = ModeFree;
    }
}

void MapCamera::Follow(MapObjectPtr object) {
    Followed = std::move(object);
    FollowDistance =
        Followed ? (Eye - Followed->CurrentState().Transformation.GetPosition()).Length() : 0.0f;
    // A null object is accepted: the next Update finds nothing to follow and returns to free mode.
    // StopFollow relies on the same step.
    Mode = ModeFollow;
}

void MapCamera::StopFollow() { Followed.reset(); }

void MapCamera::SetSettings(const MapCameraSettings& settings, float aspect) {
    // NearDistance and FarDistance keep their old range until SetDistanceBlend is called again.
    Settings = settings;
    SetPerspective(Settings.FovY, Settings.MinZ, Settings.MaxZ);
    SetAspect(aspect);
}

void MapCamera::SavePose() { GetPose(SavedPose); }

void MapCamera::RestorePose() {
    Eye = SavedPose.Eye;
    Dir = SavedPose.Dir;
    Up = SavedPose.Up;
    Right = SavedPose.Right;
}

void MapCamera::GetPose(CameraPose& out) const {
    out.Eye = Eye;
    out.Dir = Dir;
    out.Up = Up;
    out.Right = Right;
}

// ---- Relative moves ---------------------------------------------------------------------------

float MapCamera::ScrollStep(float dt) const {
    // At altitude 50 with MoveSpeed 200, full inertia and dt 0.02 the step is 200 * 1 * 0.5 * 0.02
    // = 2 units.
    return Settings.MoveSpeed * MoveFactor * (std::fabs(Eye.y) * 0.01f) * dt;
}

void MapCamera::Turn(math::vec3& v, const math::vec3& axis, float angle) {
    math::mat4x4 rotation;
    rotation.SetRotationAxis(axis, angle);
    v.TransformNormal(rotation);
    // Keeps rounding errors from building up over many small turns.
    v.Normalize();
}

void MapCamera::Strafe(std::uint32_t bits, float dt) {
    const float s = ScrollStep(dt);
    Eye += Right * (bits == MoveRight ? s : -s);
    Changed = true;
}

void MapCamera::MoveForward(std::uint32_t bits, float dt) {
    // Looking straight down or up the heading is the screen's up.
    math::vec3 heading =
        std::fabs(1.0f - std::fabs(math::Dot(Dir, math::AxisY))) <= math::Epsilon ? Up : Dir;
    // Renormalised after flattening, so the pitch does not affect the speed: looking 60 degrees
    // down, the flat part of Dir is only 0.5 long.
    heading.y = 0.0f;
    heading.Normalize();
    const float s = ScrollStep(dt);
    Eye += heading * (bits == MoveAhead ? s : -s);
    Changed = true;
}

void MapCamera::Zoom(std::uint32_t bits, float dt) {
    // Grows with the root of the altitude: with ZoomSpeed 20 and dt 0.1 the step is 10 units at
    // altitude 100 and 5 at 25. Inertia plays no part.
    const float s = Settings.ZoomSpeed * std::sqrt(std::fabs(Eye.y)) * 0.5f * dt;
    Eye += Dir * (bits == MoveAhead ? s : -s);
    Changed = true;
}

void MapCamera::Pitch(std::uint32_t bits, float dt) {
    const float a = Settings.RotateSpeed * dt;
    const float angle = bits == 1 ? -a : a;
    Turn(Up, Right, angle);
    Turn(Dir, Right, angle);
    Changed = true;
    ClampPitch();
}

void MapCamera::RotateAround(std::uint32_t bits, const math::vec3& axis, float dt) {
    const float a = Settings.RotateSpeed * dt;
    const float angle = bits == 64 ? a : -a;
    // All three vectors turn, as the axis need not be one of the camera's own.
    Turn(Dir, axis, angle);
    Turn(Up, axis, angle);
    Turn(Right, axis, angle);
    Changed = true;
    ClampPitch();
}

void MapCamera::Yaw(std::uint32_t bits, float dt) {
    RotateAround(bits != MoveLeft ? 64 : 0, math::AxisY, dt);
}

void MapCamera::OrbitYaw(std::uint32_t bits, const math::vec3& centre, float dt) {
    const float r = (Eye - centre).Length();
    // The turn is reversed against the plain Yaw; the eye is then set back along the new Dir,
    // which puts the centre in the middle of the view.
    Yaw(bits == MoveLeft ? MoveRight : MoveLeft, dt);
    Eye = centre - Dir * r;
}

void MapCamera::OrbitPitch(std::uint32_t bits, const math::vec3& centre, float dt) {
    const float r = (Eye - centre).Length();
    Pitch(bits == 1 ? 2 : 1, dt);
    // The clamp within Pitch may have rebuilt the frustum with the old eye, so it has to be
    // rebuilt after this.
    Eye = centre - Dir * r;
}

// ---- Scrolling --------------------------------------------------------------------------------

void MapCamera::StartMove(std::uint32_t bits, CameraCommand& command) {
    command.Status = CameraCommand::StatusDone;
    if (bits != 0) {
        Moving = true;
        Accelerating = true;
        // Drops the directions of an earlier release, or the camera would go on drifting along
        // them.
        CoastMoves = 0;
        HeldMoves |= bits;
    }
}

void MapCamera::StopMove(std::uint32_t bits, CameraCommand& command) {
    command.Status = CameraCommand::StatusDone;
    // With left and ahead held (4 | 16), releasing 16 leaves 4 and the camera keeps moving;
    // releasing 4 as well starts the coasting, for which CoastMoves remembers the direction.
    if ((HeldMoves & ~bits) == 0) {
        Moving = false;
        Accelerating = false;
        CoastMoves = bits;
    }
    HeldMoves &= ~bits;
}

void MapCamera::ClearMovementInput() {
    // HeldMoves stays, as it gives the direction to coast in; Update clears it once the inertia
    // reaches 0.
    Moving = false;
    Accelerating = false;
}

void MapCamera::StopMovement() {
    Accelerating = false;
    MoveFactor = 0.0f;
}

// ---- Distance model ---------------------------------------------------------------------------

void MapCamera::SetDistanceBlend(float t) {
    // t is not clamped: values outside 0..1 extrapolate. With maxima of 110 and 150, t = 0.5 gives
    // a FarDistance of 130.
    NearDistance = Settings.MinDistance + (Settings.MinDistance2 - Settings.MinDistance) * t;
    FarDistance = Settings.MaxDistance + (Settings.MaxDistance2 - Settings.MaxDistance) * t;
}

void MapCamera::SetZoomFromPoint(const math::vec3& point) {
    Smoothing = false;
    const float range = FarDistance - NearDistance;
    // For a range of 60..110 a distance of 85 gives 0.5; distances outside the range give
    // fractions below 0 or above 1.
    ZoomFraction = range != 0.0f ? ((Eye - point).Length() - NearDistance) / range : 0.0f;
}

float MapCamera::SmoothDistance(float distance) {
    const float range = FarDistance - NearDistance;
    const float target = NearDistance + range * ZoomFraction;
    if (std::fabs(distance - target) <= range * 0.05f) {
        Smoothing = false;
        return distance;
    }
    Smoothing = true;
    // Closes 40 % of the gap per call, whatever the frame time. With range 60..110 and target 85,
    // 110 becomes 100, 94, 90.4, 88.24, 86.944 and then stays, being within 2.5.
    return distance + (target - distance) * 0.4f;
}

// ---- Per frame --------------------------------------------------------------------------------

bool MapCamera::Update(float dt) {
    if (Mode == ModeFlight) {
        FlightStep(dt);
    } else if (Mode == ModeFollow) {
        if (!Followed) {
            Mode = ModeFree;
        } else {
            const math::vec3 p = Followed->CurrentState().Transformation.GetPosition();
            SetView(p - Dir * FollowDistance, Dir, Up);
            Changed = true;
            UpdateFrustum();
        }
    }

    if (Accelerating) {
        if (MoveFactor < 1.0f) {
            MoveFactor += kAcceleration * dt;
        }
        MoveFactor = std::min(MoveFactor, 1.0f);
    } else if (MoveFactor > 0.0f) {
        MoveFactor -= kDeceleration * dt;
        if (MoveFactor < 0.0f) {
            MoveFactor = 0.0f;
            HeldMoves = 0;
            CoastMoves = 0;
        }
    }

    bool moved = false;
    if (Moving || MoveFactor > 0.0f) {
        moved = true;
        // Opposite directions held together cancel out, as both steps are applied.
        const std::uint32_t moves = HeldMoves | CoastMoves;
        if ((moves & MoveLeft) != 0) {
            Strafe(MoveLeft, dt);
        }
        if ((moves & MoveRight) != 0) {
            Strafe(MoveRight, dt);
        }
        if ((moves & MoveAhead) != 0) {
            MoveForward(MoveAhead, dt);
        }
        if ((moves & MoveBack) != 0) {
            MoveForward(MoveBack, dt);
        }
    }
    if (Changed) {
        UpdateFrustum();
    }
    if (!Commands.empty()) {
        // Finishing takes the command off the queue, which may hold its last reference.
        const CameraCommandPtr front = Commands.front();
        // At most one command runs per Update, after the scrolling, so a move it starts shows from
        // the next Update on.
        front->Run(*this);
    }
    return moved || Smoothing;
}

void MapCamera::ClampPitch() {
    if ((Settings.Bounds & MapCameraSettings::ClampPitchBit) == 0 ||
        (Settings.Bounds & MapCameraSettings::Unconstrained) != 0) {
        return;
    }
    math::vec3 axis;
    // The tilt of Up from world y equals the angle of Dir below the horizon: 0 for a level view,
    // 90 degrees straight down. The sign comes from the side of Right on which the axis lies.
    float depression = math::AngleAxisBetween(axis, math::AxisY, Up);
    if (math::Dot(axis, Right) < 0.0f) {
        depression = -depression;
    }
    float limit = 0.0f;
    if (depression > Settings.MaxAngle) {
        limit = Settings.MaxAngle;
    } else if (depression < Settings.MinAngle) {
        limit = Settings.MinAngle;
    } else {
        return;
    }
    // Starts again from the level view with the same Right and tilts it by the limit: at 85
    // degrees with a MaxAngle of 80 the view ends at 80, its heading kept.
    Up = math::AxisY;
    Dir = math::Cross(Right, Up);
    Turn(Up, Right, limit);
    Turn(Dir, Right, limit);
    Changed = true;
    UpdateFrustum();
}

void MapCamera::UpdateFrustum() {
    // The base goes first, because the cull frustum is built from its planes.
    render::Camera::UpdateFrustum();
    UpdateCullFrustum();
}

void MapCamera::UpdateCullFrustum() {
    CullFrustum = static_cast<const math::frustrum&>(*this);
    math::vec3 toLight;
    const render::Light* light =
        render::g_renderer != nullptr ? render::g_renderer->GetLight() : nullptr;
    if (const auto* sun = dynamic_cast<const render::DirLight*>(light)) {
        toLight = -sun->Dir;
    }
    for (std::int32_t i = 0; i < 6; ++i) {
        const math::vec3& normal = Planes[i].Normal;
        // Only the horizontal part of the normal counts; a plane facing straight up or down has
        // none and gets the plain margin.
        const float d = math::Dot(math::Normalize(math::vec3(normal.x, 0.0f, normal.z)), toLight);
        // A d of 1 gives 40 units, 0.5 gives 25, and 0.2 or less gives 10.
        const float f = d > kCullLightFacing ? kCullMargin + kCullLightMargin * d : kCullMargin;
        CullFrustum.Planes[i].Point -= normal * f;
    }
}

}  // namespace map
