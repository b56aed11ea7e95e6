// What a unit adds to drawing and animating an object once a frame: the members it carries
// drawn and animated at their locators, its exhausts and traces kept at their model locators,
// its path and bounds for debugging, its drawn placement between two epochs, and its debug dump.

#include <algorithm>
#include <cmath>

#include "BaseComponents/Format.h"
#include "BaseComponents/math/Angles.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/SameBits.h"
#include "Engine/LineBatch.h"
#include "Engine/Renderer.h"
#include "GameComponents/GameObjects/core/DrawSwitches.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/managers/TimeManager.h"

namespace objects {
namespace {

constexpr std::uint32_t kPathColor = 0xFFFFFFFF;
constexpr std::uint32_t kFreeBoundsColor = 0xFF00FF00;
constexpr std::uint32_t kBlockedBoundsColor = 0xFFFF0000;

// The moving states as the debug dump names them.
constexpr const wchar_t* kMovingStateEnumerators[Unit::MovingStateCount] = {
    L"UMS_Stopped",   L"UMS_Pathfinding", L"UMS_PathfindingFailed", L"UMS_PathBlocked", L"UMS_ReachedGoal",
    L"UMS_Accelerating", L"UMS_Slowdown", L"UMS_NewCommand",        L"UMS_Braking",     L"UMS_Suspended",
    L"UMS_Suspending", L"UMS_Turning",    L"UMS_TurningOnPlace",    L"UMS_Moving",      L"UMS_NotMovable",
};

// A wake or a trail on water stays on the surface.
void KeepAboveWater(math::mat4x4& matrix) {
    if (matrix.m[3][1] < 0.0f) {
        matrix.m[3][1] = 0.0f;
    }
}

// Crew, passengers or a unit driving in or out: most units (every soldier) carry nothing, and
// the frame's passes skip them at once.
bool CarriesAnything(const Unit& unit) {
    return !unit.Crew.IsEmpty() || !unit.Passengers.IsEmpty() || unit.AttachedUnit;
}

// The members at their locators and the unit driving in or out, each drawn by its own pass.
void DrawCarried(Unit& unit, void (objects::Cargo::*atLocators)(const objects::Cargo::Places&),
                 void (GameObject::*draw)()) {
    if (!CarriesAnything(unit)) {
        return;
    }
    const UnitDesc& desc = unit.GetUnitDesc();
    (unit.Crew.*atLocators)(desc.CrewDescriptors);
    (unit.Passengers.*atLocators)(desc.PassengersDescriptors);
    if (unit.IsAttachedUnitFree()) {
        ((*unit.AttachedUnit).*draw)();
    }
}

// After the unit's own animation step: its effects at their locators, then what it carries
// animated at its drawn placement, rebuilt when the unit's was or when forced.
void AnimateCarried(Unit& unit, bool force) {
    if (!unit.Exhausts.empty() || !unit.Traces.empty()) {
        const bool effectsOn = unit.EffectsVisible();
        unit.PlaceExhausts(effectsOn);
        unit.PlaceTraces(effectsOn);
    }
    if (!CarriesAnything(unit)) {
        return;
    }
    const bool placed = force || (unit.Flags & (GameObject::PlacementChanged | GameObject::RenderPlacementStale)) != 0;
    const UnitDesc& desc = unit.GetUnitDesc();
    unit.Crew.UpdateAnimationAtLocators(unit.RenderMatrix, desc.CrewDescriptors, placed);
    unit.Passengers.UpdateAnimationAtLocators(unit.RenderMatrix, desc.PassengersDescriptors, placed);
    if (unit.IsAttachedUnitFree()) {
        unit.AttachedUnit->UpdateAnimationAt(unit.RenderMatrix, placed);
        unit.AttachedUnit->Flags |= GameObject::RenderPlacementStale;
    }
}

// Whether a turret or a gun's stock turns between the states, as InterpolateGunMotion turns
// them (it needs the armament's desc).
bool GunsMoving(const Unit& unit) {
    const ArmamentDesc& desc = *unit.Armament.Desc;
    const std::size_t turrets = std::min({desc.TurretDescs.size(), unit.TurretFrames.size(), unit.Armament.Turrets.size()});
    for (std::size_t i = 0; i < turrets; ++i) {
        const Armament::Turret& turret = unit.Armament.Turrets[i];
        if (desc.TurretDescs[i].BaseLocator != -1 && std::fabs(turret.CurrentAngle - turret.NextAngle) > math::Epsilon) {
            return true;
        }
    }
    const std::size_t guns = std::min({desc.GunDescs.size(), unit.StockFrames.size(), unit.Armament.Guns.size()});
    for (std::size_t i = 0; i < guns; ++i) {
        const Armament::Gun& gun = unit.Armament.Guns[i];
        if (desc.GunDescs[i].StockLocator != -1 && std::fabs(gun.Current.Elevation - gun.Next.Elevation) > math::Epsilon) {
            return true;
        }
    }
    return false;
}

// What a frame's step moves by itself at every run: InterpolateGunMotion's turns (the guns'
// motion is the epoch's), AnimateModel's rotations, and the timed effects that
// UpdateVisibleState lets die.
bool StepTurnsOrTimes(const Unit& unit) {
    const bool gunMotion = !(unit.TurretFrames.empty() && unit.StockFrames.empty()) && unit.Armament.Desc &&
                           unit.Model.Model && GunsMoving(unit);
    return gunMotion || (unit.Model.Model && !unit.Desc->Rotations.empty()) || !unit.Effects.empty();
}

}  // namespace

void Unit::Render() {
    GameObject::Render();
    if (IsDrawable()) {
        DrawCarried(*this, &objects::Cargo::RenderAtLocators, &GameObject::Render);
    }
}

void Unit::RenderShadow() {
    // The game object's shadow is its model drawn; its Render would draw the members twice.
    GameObject::Render();
    if (IsDrawable()) {
        DrawCarried(*this, &objects::Cargo::RenderShadowAtLocators, &GameObject::RenderShadow);
    }
}

void Unit::RenderEditor() {
    GameObject::RenderEditor();
    DrawCarried(*this, &objects::Cargo::RenderEditorAtLocators, &GameObject::RenderEditor);
}

void Unit::RenderDebug(render::LineBatch& lines) {
    GameObject::RenderDebug(lines);
    if ((debug::g_DrawSwitches & debug::SwitchBounds) == 0 || !Path) {
        return;
    }
    for (std::size_t i = 0; i < Path->GetPointCount(); ++i) {
        const math::vec3& point = Path->GetPoint(i).Position;
        lines.AddPoint(point, kPathColor);
        lines.AddCircle16(Radius, kPathColor, point);
    }
    if ((MovingFlags & MoveShowBlockers) != 0) {
        lines.AddBox(GetLocalBounds(), 1.0f, Blockers.Empty() ? kFreeBoundsColor : kBlockedBoundsColor,
                     CurrentState().Transformation.Matrix);
    }
}

void Unit::DoUpdateAnimation(float t) {
    // The turrets first, so that this frame's bone update draws them where they are now.
    InterpolateGunMotion(t);
    GameObject::DoUpdateAnimation(t);
    AnimateCarried(*this, false);
}

void Unit::UpdateAnimation(float t, const math::mat4x4& carrier, bool force) {
    InterpolateGunMotion(t);
    GameObject::UpdateAnimation(t, carrier, force);
    AnimateCarried(*this, force);
}

void Unit::UpdateAnimationNow() {
    const float time = managers::TimeManager::Instance().GetTime();
    const bool placing = (Flags & (PlacementChanged | RenderPlacementStale)) != 0;
    if (RestsThisFrame(placing, time)) {
        Flags &= ~RenderPlacementStale;
        return;
    }
    DoUpdateAnimation(GetInterpolationFactor());
    m_frameRest = FrameStepRepeats() ? FrameRest{SeatRecords::Revision(), Flags, placing, time} : FrameRest{};
}

bool Unit::RestsThisFrame(bool placing, float time) {
    const FrameRest& rest = m_frameRest;
    // The interpolation factor is a function of the states' epochs, which only counted writes
    // change, of the flags and of the game time.
    if (rest.Revision != SeatRecords::Revision() || (Flags & ~RenderPlacementStale) != rest.Flags ||
        (placing && !(rest.Placed && math::SameBits(rest.Time, time))) ||
        (Model.State.ChangedFlags & (models::ModelState::BonesChanged | models::ModelState::FramesChanged)) != 0 || AttachedUnit) {
        return false;
    }
    const UnitDesc& desc = GetUnitDesc();
    return Passengers.AnimateAtRest(desc.PassengersDescriptors) && Crew.AnimateAtRest(desc.CrewDescriptors);
}

bool Unit::UnitStepRepeats() const {
    return (Flags & (Seen | Cargo | RenderPlacementStale)) == Seen && !AttachedUnit && !StepTurnsOrTimes(*this);
}

void Unit::InterpolateRenderTransformation(float t) {
    const RenderTransformation& c = CurrentUnitState().RenderTransform;
    const RenderTransformation& n = NextUnitState().RenderTransform;
    const math::vec3 from(c.Matrix.m[3][0], c.Matrix.m[3][1], c.Matrix.m[3][2]);
    const math::vec3 to(n.Matrix.m[3][0], n.Matrix.m[3][1], n.Matrix.m[3][2]);
    // Standing still, or at the end of the epoch: the next placement is built already.
    if (t >= 1.0f || (from == to && c.Normal == n.Normal && c.Angle == n.Angle)) {
        RenderMatrix = n.Matrix;
        Model.State.World = RenderMatrix;
        return;
    }
    ComposeRenderPlacement(from + (to - from) * t, c.Normal + (n.Normal - c.Normal) * t,
                           math::LerpAngle(c.Angle, n.Angle, t));
}

void Unit::InterpolateAt(float t, const math::mat4x4& carrier) {
    InterpolateRenderTransformation(t);
    math::MultiplyMatrix(RenderMatrix, RenderMatrix, carrier);
    Model.State.World = RenderMatrix;
}

void Unit::PlaceExhausts(bool effectsOn) {
    const std::vector<UnitDesc::ExhaustDescriptor>& entries = GetUnitDesc().Exhausts;
    const std::size_t count = std::min(Exhausts.size(), entries.size());
    // A model changed since the set-up may lack the locator: the effect stays where it is.
    if (count == 0 || !Model.Model) {
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!Model.IsValidLocator(entries[i].Locator)) {
            continue;
        }
        math::mat4x4 locator;
        Model.GetLocatorTransform(entries[i].Locator, locator);
        partsys::ParticleSystem& exhaust = *Exhausts[i];
        math::MultiplyMatrix(exhaust.Transform, locator, RenderMatrix);
        exhaust.SetEnabled(effectsOn);
    }
}

void Unit::PlaceTraces(bool effectsOn) {
    const UnitDesc& desc = GetUnitDesc();
    const std::size_t count = std::min(Traces.size(), desc.Traces.size());
    const bool water = (Flags & Water) != 0;
    const bool reverse = (MovingFlags & MoveBackwards) != 0 && water && count == 2;
    for (std::size_t i = 0; i < count; ++i) {
        const partsys::ParticleSystemPtr& trace = Traces[i];
        // Backing, the wake runs from the other end: the first effect at the last locator.
        const std::size_t entry = reverse ? count - 1 - i : i;
        if (!trace || !Model.Model || !Model.IsValidLocator(desc.Traces[entry].Locator)) {
            continue;
        }
        math::mat4x4 matrix;
        Model.GetLocatorTransform(desc.Traces[entry].Locator, matrix);
        matrix = matrix * RenderMatrix;
        if (reverse) {
            // Turned half round about the vertical, a radius further along the old heading.
            for (int column = 0; column < 3; ++column) {
                matrix.m[3][column] += matrix.m[0][column] * desc.BoundingRadius;
                matrix.m[0][column] = -matrix.m[0][column];
                matrix.m[2][column] = -matrix.m[2][column];
            }
        }
        if (water) {
            KeepAboveWater(matrix);
        }
        trace->Transform = matrix;
        trace->SetEnabled(effectsOn);
    }
}

void Unit::PlaceEffectsUnseen(bool effectsOn) {
    // Only the drawn placement is written, from the state: nothing simulated reads it.
    RenderMatrix = CurrentState().Transformation.Matrix;
    Model.State.World = RenderMatrix;
    Flags |= RenderPlacementStale;
    PlaceTraces(effectsOn);
    PlaceExhausts(effectsOn);
}

void Unit::UpdateVisibleState() {
    GameObject::UpdateVisibleState();
    // In a view the frame's animation places and switches them.
    if ((Flags & Seen) != 0 || (Exhausts.empty() && Traces.empty())) {
        return;
    }
    const bool effectsOn = EffectsVisible();
    if (effectsOn) {
        PlaceEffectsUnseen(true);
    } else {
        // Where the unit was drawn last; hidden, they leave no puff behind.
        PlaceTraces(false);
        PlaceExhausts(false);
    }
}

bool Unit::RidesPlainly(math::mat4x4& seat) const {
    constexpr std::uint32_t kSeated = Cargo | PlacementChanged;
    if (!DrawsAtSeatAsAUnit() || (Flags & kSeated) != kSeated || (Flags & Water) != 0) {
        return false;
    }
    // What each frame's step would do besides placing it (every epoch re-files a seated member):
    // its own motions and AnimateCarried's.
    const bool traces = std::any_of(Traces.begin(), Traces.end(), [](const partsys::ParticleSystemPtr& t) { return t != nullptr; });
    if (StepTurnsOrTimes(*this) || !Exhausts.empty() || traces || CarriesAnything(*this)) {
        return false;
    }
    // InterpolateRenderTransformation's test of a placement that stays put.
    const RenderTransformation& c = CurrentUnitState().RenderTransform;
    const RenderTransformation& n = NextUnitState().RenderTransform;
    const math::vec3 from(c.Matrix.m[3][0], c.Matrix.m[3][1], c.Matrix.m[3][2]);
    const math::vec3 to(n.Matrix.m[3][0], n.Matrix.m[3][1], n.Matrix.m[3][2]);
    if (!(from == to && c.Normal == n.Normal && c.Angle == n.Angle)) {
        return false;
    }
    seat = n.Matrix;
    return true;
}

void Unit::FixPlacement() {
    GameObject::FixPlacement();
    SyncRenderPlacement();
    PlaceCargo();
}

void Unit::DebugDump() {
    GameObject::DebugDump();
    if (render::g_renderer == nullptr) {
        return;
    }
    render::Renderer& renderer = *render::g_renderer;
    if (CanFire()) {
        renderer.AddDebugLogLine((common::format(L"UnitAmmo: %d/%d") % GetAmmo1() % GetAmmo2()).str());
        renderer.AddDebugLogLine((common::format(L"AttackTimer = %d") % AttackTimer).str());
        const Armament::Gun* first = Armament.Guns.empty() ? nullptr : &Armament.Guns.front();
        const std::int32_t state = first != nullptr ? first->State() : -1;
        renderer.AddDebugLogLine(L"Gun state: " + Armament::GetGunStateEnumerator(state));
        if (first != nullptr && first->Target && first->Target->Id != 0) {
            renderer.AddDebugLogLine((common::format(L"TargetObject Id: %d") % first->Target->Id).str());
        }
    } else {
        renderer.AddDebugLogLine(L"Can't fire");
    }
    const std::int32_t moving = NextUnitState().MovingState;
    renderer.AddDebugLogLine(std::wstring(L"Moving state: ") +
                             (moving >= 0 && moving < MovingStateCount ? kMovingStateEnumerators[moving] : L""));
    renderer.AddDebugLogLine((common::format(L"MovingFlags: 0x%08x") % MovingFlags).str());
    renderer.AddDebugLogLine((common::format(L"GameObjectFlags: 0x%08x") % Flags).str());
    renderer.AddDebugLogLine((common::format(L"AimingWholeUnitState: %d") % AimingWholeUnitState).str());
}

}  // namespace objects
