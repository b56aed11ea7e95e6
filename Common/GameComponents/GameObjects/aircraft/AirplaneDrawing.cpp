// How an airplane is drawn: its frame groups by flight state, its drawn placement between two
// epochs (resting on its wheels while on its base), its shadow on the ground below it and the
// debug lines of its flight.

#include <algorithm>
#include <cmath>

#include "BaseComponents/math/Angles.h"
#include "BaseComponents/math/Constants.h"
#include "Engine/DirLight.h"
#include "Engine/LineBatch.h"
#include "Engine/Renderer.h"
#include "GameComponents/GameObjects/aircraft/Airplane.h"

namespace objects {
namespace {

constexpr std::uint32_t kAttackColor = 0xffff0000;
constexpr std::uint32_t kLegColor = 0xff8080ff;
constexpr float kLegHalfLength = 100.0f;
constexpr float kNoseLength = 20.0f;

void ShowGroup(models::ModelInstance& model, std::int32_t group, bool visible) {
    // The desc marks a group the model doesn't have with -1.
    if (group != -1) {
        model.SetFrameGroupVisible(group, visible);
    }
}

}  // namespace

// Chooses wheels and propellers from the flight state being entered. The defaults, wheels down and
// propeller turning, serve taxiing, the runs on the runway, the climb-out and the final approach.
void Airplane::UpdateFrameGroups(bool destroyed) {
    if (!Model.Model) {
        return;
    }
    const AirplaneDesc& desc = GetDesc();
    const std::int32_t flight = NextState().FlightState;
    bool wheels = true;
    bool started = true;
    bool stopped = false;
    if (destroyed) {
        // `stopped` is false already, so a wreck shows neither propeller.
        wheels = started = false;
    } else if (flight == Parked) {
        started = false;
        stopped = true;
    } else if (flight == AttackRun || flight == Free || flight == Approach) {
        wheels = false;
    }
    ShowGroup(Model, desc.WheelsFrameGroup, wheels);
    ShowGroup(Model, desc.PropellerStartedFrameGroup, started);
    ShowGroup(Model, desc.PropellerStoppedFrameGroup, stopped);
    if (destroyed) {
        const std::int32_t body = Model.FindFrameGroup(L"body");
        const std::int32_t wreck = Model.FindFrameGroup(L"body_destroyed");
        // Swapped only when the model has both groups; hiding the body without a wreck to show
        // would leave a hole.
        if (body != -1 && wreck != -1) {
            Model.SetFrameGroupVisible(body, false);
            Model.SetFrameGroupVisible(wreck, true);
        }
    }
}

// At t 0 this is the current epoch's placement, at 1 the next one's. The result goes to
// RenderMatrix, from which the drawing methods take it.
void Airplane::InterpolateRenderTransformation(float t) {
    const RenderTransformation& from = CurrentState().RenderTransform;
    const RenderTransformation& to = NextState().RenderTransform;
    const math::vec3 a(from.Matrix.m[3][0], from.Matrix.m[3][1], from.Matrix.m[3][2]);
    const math::vec3 b(to.Matrix.m[3][0], to.Matrix.m[3][1], to.Matrix.m[3][2]);
    const math::vec3 position = a + (b - a) * t;
    math::vec3 normal = from.Normal + (to.Normal - from.Normal) * t;
    const GameObjectDesc& desc = *Desc;
    // Two pivots are needed for a line between the wheels; with fewer the blended normal is used
    // as it is.
    if (((Flags & Cargo) != 0 || HasBase()) && Model.Model && desc.PivotCount >= 2) {
        // On the base the airplane rests on its pivots, and levels out as it gathers speed.
        const math::mat4x4& m = from.Matrix;
        // The line from the first pivot to the second in the world; its cross product with the
        // side axis is the normal of an airplane standing on both.
        const math::vec3 u = math::TransformCoord(Model.GetLocatorPosition(desc.PivotLocators[1]), m) -
                             math::TransformCoord(Model.GetLocatorPosition(desc.PivotLocators[0]), m);
        const math::vec3 side(m.m[2][0], m.m[2][1], m.m[2][2]);
        math::vec3 rest = math::Normalize(math::Cross(u, side));
        // Turned by pi about the vertical.
        rest = math::vec3(-rest.x, rest.y, -rest.z);
        // The sign of the cross product depends on the order of the pivots, so a normal pointing
        // down is turned over.
        if (rest.y < 0.0f) {
            rest = rest * -1.0f;
        }
        const float runway = GetTerrainSpeed(2);
        // With no runway speed the share counts as 1: the airplane is drawn level and nothing is
        // divided by zero.
        const float s = runway > math::Epsilon ? std::min(CurrentState().Speed / runway, 1.0f) : 1.0f;
        // The share is squared, so levelling starts slowly: at half the runway speed the normal
        // has gone a quarter of the way to the vertical, at full speed all of it.
        normal = math::Normalize(rest + (math::vec3(0.0f, 1.0f, 0.0f) - rest) * (s * s));
    }
    Transformation::Compose(RenderMatrix, position, normal, math::LerpAngle(from.Angle, to.Angle, t));
    Model.State.World = RenderMatrix;
}

// ---- Drawing --------------------------------------------------------------------------------

void Airplane::Render() {
    // The shadow passes leave their own placement in the model, so each of these methods puts the
    // drawn one back first.
    Model.State.World = RenderMatrix;
    Unit::Render();
}

void Airplane::RenderEditor() {
    Model.State.World = RenderMatrix;
    Unit::RenderEditor();
}

void Airplane::RenderHighlight() {
    Model.State.World = RenderMatrix;
    Unit::RenderHighlight();
}

// Moves `placement` into the light's shadow frustum and tells whether there is a shadow to draw;
// on false the callers draw nothing.
bool Airplane::ProjectShadow(math::mat4x4& placement) const {
    if ((Flags & (Visible | Cargo | Drawable)) == 0 || (Flags & Removed) != 0 || !Model.Model ||
        render::g_renderer == nullptr) {
        return false;
    }
    // The cast gives null both for no light and for one that isn't directional.
    const auto* light = dynamic_cast<const render::DirLight*>(render::g_renderer->GetLight());
    return light != nullptr && light->ClampIntoShadowFrustum(placement, GetLocalBounds());
}

void Airplane::RenderShadow() {
    // A copy, as the projection changes it and RenderMatrix must stay where the airplane is drawn.
    math::mat4x4 placement = RenderMatrix;
    if (ProjectShadow(placement)) {
        Model.State.World = placement;
        Model.RenderNotCached();
    }
}

void Airplane::RenderOverlay() {
    math::mat4x4 placement = RenderMatrix;
    if (ProjectShadow(placement)) {
        Model.State.World = placement;
        Model.Render();
    }
}

void Airplane::RenderDebug(render::LineBatch& lines) {
    Unit::RenderDebug(lines);
    lines.AddPoint(AttackPoint, kAttackColor);
    lines.AddCircle16(Radius, kAttackColor, AttackPoint);
    const AirplaneState& state = CurrentState();
    const math::vec3& leg = state.LegDirection;
    // The leg is zero when the path has fewer than two points or they lie above one another, so
    // there is no line to show.
    if (state.FlightState == Parked || math::Dot(leg, leg) <= math::Epsilon) {
        return;
    }
    // The same point UpdateTurning steers by, so its offset from the waypoint shows the sideways
    // correction.
    const math::vec3 steering = GetSteeringPoint(state);
    const math::vec3& goal = state.Waypoint;
    lines.AddCircle16(Radius, kLegColor, steering);
    lines.AddLine(goal, steering, kLegColor);
    lines.AddLine(goal - leg * kLegHalfLength, goal + leg * kLegHalfLength, kLegColor);
    const math::mat4x4& m = state.Transformation.Matrix;
    const math::vec3 position = state.Transformation.GetPosition();
    lines.AddLine(position, position + math::vec3(m.m[0][0], m.m[0][1], m.m[0][2]) * kNoseLength, kLegColor);
}

}  // namespace objects
