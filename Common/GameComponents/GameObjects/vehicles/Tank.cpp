/*
 * Keeps two placements for a hull: the logic one, which follows the cell under it, and the drawn
 * one, laid over the ground heights at four pivots. FixHullPlacement computes both for a unit on
 * its own and PlaceHullRelative for one on a carrier's plane. Between epochs the drawn placement
 * is interpolated, tilted by a rock that a change of moving state can start, and composed into the
 * render matrix, in that order. These helpers take a plain Unit, and Tank's overrides pass their
 * own settings to them.
 */
#include "GameComponents/GameObjects/vehicles/Tank.h"

#include <cmath>
#include <cstdint>

#include "BaseComponents/math/Angles.h"
#include "BaseComponents/math/Compare.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Plane.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/math/SameBits.h"
#include "Engine/Renderer.h"
#include "GameComponents/GameObjects/units/UnitSerialization.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/TerrainType.h"

// The key strings are what an archive stores to find the class behind a polymorphic pointer, so
// changing one makes existing saves unreadable.
BOOST_CLASS_EXPORT_KEY2(objects::Tank, "Tank")
BOOST_CLASS_EXPORT_KEY2(objects::TankSaveState, "TankSave")
BOOST_CLASS_VERSION(objects::TankState, 1)

namespace objects {
namespace {

constexpr std::int32_t kWater = 9;
// The logic placement follows the cell only beyond these.
constexpr float kHeightTolerance = 0.03f;
constexpr float kNormalTolerance = 0.0001f;
const math::vec3 kUp(0.0f, 1.0f, 0.0f);

bool SameNormal(const math::vec3& a, const math::vec3& b) {
    // The dot product of two unit normals is the cosine of the angle between them, so the
    // tolerance lets a tilt of about 0.8 degrees pass as equal.
    return math::IsEqual(math::Dot(a, b), 1.0f, kNormalTolerance);
}

// The logic placement on the cell under it. False without a cell.
bool SettleOnCell(Transformation& placement, const math::vec3& position, float& height) {
    map::GameMap& gameMap = map::GameMap::Instance();
    math::vec3 normal;
    if (!gameMap.GetCellHeight(position, height) || !gameMap.GetCellNormal(position, normal)) {
        return false;
    }
    SettlePlacement(placement, height, normal);
    return true;
}

// Where the vertical through the point meets the plane; the point itself for a plane that
// stands vertical.
math::vec3 OnPlane(const math::ray& plane, const math::vec3& point) {
    const math::plane surface(plane.Origin, plane.Direction, math::AsGiven);
    float t = 0.0f;
    // The parameter counts along kUp, so x and z stay as they are: a level plane at height 5 over
    // a point at height 2 gives t = 3.
    if (surface.LineParameter(t, point, kUp) != math::plane::LineCrosses) {
        return point;
    }
    return point + kUp * t;
}

void CopyPlacementToRender(Unit& unit) { unit.NextUnitState().RenderTransform = unit.NextUnitState().Transformation; }

void SetRenderMatrix(Unit& unit, const math::mat4x4& matrix) {
    RenderTransformation& render = unit.NextUnitState().RenderTransform;
    render.Matrix = matrix;
    // Has to follow the assignment: InterpolateDrawn reads the normal and angle beside the matrix,
    // and they must agree with it.
    render.UpdateFromMatrix();
}

// The four pivots on the ground under the placement, and on the plane when one is given: false
// when a pivot has no patch under it. The heights' sum and the render normal come back.
bool PlacePivots(Unit& unit, const HullGround& ground, const Transformation& placement, std::int32_t terrainType,
                 const math::ray* plane, float& heightSum, math::vec3& normal) {
    map::GameMap& gameMap = map::GameMap::Instance();
    const UnitDesc& desc = unit.GetUnitDesc();
    const bool jitter = ground.JitterPower != 0.0f && IsDetailedDrawing();
    const float shake = jitter ? ground.JitterPower * GetTerrainRoughness(terrainType) : 0.0f;
    math::vec3 pivots[4];
    heightSum = 0.0f;
    for (std::int32_t i = 0; i < 4; ++i) {
        math::vec3& w = pivots[i];
        w = math::TransformCoord(unit.Model.GetLocatorPosition(desc.PivotLocators[i]), placement.Matrix);
        if (!gameMap.GetGroundHeight(w, w.y)) {
            return false;
        }
        if (plane != nullptr) {
            w.y = std::max(w.y, OnPlane(*plane, w).y);
        }
        if (jitter) {
            const std::int32_t r = math::RandomNG::Local().Next(32767);
            // Maps the draw to -1 .. 1 before scaling: 0 gives the full shake downwards, 16383
            // almost none.
            w.y += (static_cast<float>(r) * 2.0f / 32767.0f - 1.0f) * shake;
        }
        if (desc.IsAmphibian) {
            float surface = w.y;
            gameMap.GetSurfaceHeight(w, surface);
            // An amphibian's pivot floats when the water is deep enough: ground at -3, surface at
            // 0 and a waterline of 1 give -1. Coming after the jitter, this keeps the shake from
            // pushing it below that level.
            w.y = std::max(w.y, surface - unit.WaterlineHeight);
        }
        heightSum += w.y;
    }
    // The diagonals pivot_c - pivot_a and pivot_d - pivot_b, upwards whichever way the model
    // orders its pivots; four coincident pivots keep the logic normal.
    const math::vec3 across = math::Cross(pivots[2] - pivots[0], pivots[3] - pivots[1]);
    normal = math::Normalize(across);
    if (normal == math::vec3()) {
        normal = placement.Normal;
    } else if (normal.y < 0.0f) {
        normal = -normal;
    }
    return true;
}

// Clears the pending mark, so FixHullPlacement does not repeat the work until a new placement is
// requested.
void MarkPlaced(Unit& unit) {
    unit.Flags = (unit.Flags | GameObject::PlacementChanged | GameObject::NextStateChanged) &
                 ~GameObject::PlacementPending;
    unit.PlaceCargo();
}

}  // namespace

// With the hull at 1.00, a cell at 1.02 leaves the height alone, while one at 1.05 moves it there.
// The normal is compared by itself, so a slope can change without a new height.
void SettlePlacement(Transformation& placement, float height, const math::vec3& normal) {
    math::vec3 position = placement.GetPosition();
    const bool same = SameNormal(placement.Normal, normal);
    if (std::fabs(height - position.y) <= kHeightTolerance) {
        if (!same) {
            placement.SetNormal(normal);
        }
        return;
    }
    position.y = height;
    if (same) {
        placement.SetPosition(position);
    } else {
        placement.SetPositionAndNormal(position, normal);
    }
}

bool IsDetailedDrawing() { return render::g_renderer != nullptr && render::g_renderer->GetGraphDetail() != 0; }

// Must run while next still holds the old moving state, since it looks for the change itself;
// asking for the state already held starts nothing. Going into braking needs some speed, going
// into moving a standstill. With 0.2 for both powers a brake rocks with 0.1 and a start with 0.2.
void StartMoveRock(Unit& unit, const UnitState& next, std::int32_t movingState, float brakePower,
                   float startPower) {
    const float speed = std::fabs(next.GetSpeed());
    if (movingState == Unit::UMS_Braking && next.MovingState != Unit::UMS_Braking && speed > math::Epsilon) {
        unit.SetStateTimer(-1, brakePower * 0.5f);
    } else if (movingState == Unit::UMS_Moving && next.MovingState != Unit::UMS_Moving && speed <= math::Epsilon) {
        unit.SetStateTimer(-1, startPower);
    }
}

// An epoch of 0 means no rock. One begun at epoch 100 with 5 epochs counts as running through 104.
bool IsRocking(const Unit& unit, std::int32_t epochs) {
    return unit.RockEpoch != 0 && unit.NextState().Epoch < unit.RockEpoch + epochs;
}

DrawnPlacement InterpolateDrawn(const Unit& unit, float t) {
    const RenderTransformation& c = unit.CurrentUnitState().RenderTransform;
    const RenderTransformation& n = unit.NextUnitState().RenderTransform;
    const math::vec3 from(c.Matrix.m[3][0], c.Matrix.m[3][1], c.Matrix.m[3][2]);
    const math::vec3 to(n.Matrix.m[3][0], n.Matrix.m[3][1], n.Matrix.m[3][2]);
    // t runs from the current record at 0 to the next at 1: heights of 2 and 4 give 2.5 at 0.25.
    // The blended normal is not brought back to unit length here.
    return {from + (to - from) * t, c.Normal + (n.Normal - c.Normal) * t, math::LerpAngle(c.Angle, n.Angle, t)};
}

bool ApplyRock(const Unit& unit, std::int32_t epochs, math::vec3& normal, float& elapsed) {
    if (unit.RockEpoch == 0 || !IsDetailedDrawing() ||
        !(static_cast<float>(unit.RockEpoch) + static_cast<float>(epochs) > static_cast<float>(unit.NextState().Epoch))) {
        return false;
    }
    // An epoch counts as 0.1 s, so a rock of 5 epochs begun at epoch 100 starts at 10.0 s and
    // lasts 0.5 s. At 10.25 s elapsed is 0.25 and the envelope 0.5.
    elapsed = managers::TimeManager::Instance().GetTime() - static_cast<float>(unit.RockEpoch) * 0.1f;
    const float duration = 0.1f * static_cast<float>(epochs);
    const float envelope = (duration - elapsed) / duration;
    // The simulated placement, never the drawn matrix this very rock tilts.
    const math::mat4x4& placement = unit.CurrentState().Transformation.Matrix;
    math::mat4x4 frame = placement;
    if (unit.RockLocator >= 0) {
        math::mat4x4 local;
        unit.Model.GetLocatorTransform(unit.RockLocator, local);
        frame = local * placement;
    }
    // The second sine swings once a second while the first fades the swing out towards the end.
    // For the values above, sin(45 degrees) * sin(90 degrees) gives about 0.71 of RockPower.
    const float theta =
        std::sin(math::Pi * 0.5f * envelope) * std::sin(2.0f * math::Pi * elapsed) * unit.RockPower;
    math::mat4x4 rotation;
    // The axis is the frame's third row. The tilt goes into the normal alone; position and angle
    // stay.
    rotation.SetRotationAxis(math::vec3(frame.m[2][0], frame.m[2][1], frame.m[2][2]), theta);
    normal = math::TransformNormal(normal, rotation);
    return true;
}

void SetDrawnMatrix(Unit& unit, const math::vec3& position, const math::vec3& normal, float angle) {
    Unit::ComposedPlacement& composed = unit.DrawnComposed;
    // Composing is skipped when position, normal and angle match the last ones bit for bit, so a
    // unit at rest reuses its matrix.
    if (!composed.Valid || !math::SameBits(composed.Angle, angle) || !math::SameBits(composed.Position, position) ||
        !math::SameBits(composed.Normal, normal)) {
        Transformation::Compose(composed.Matrix, position, normal, angle);
        composed.Position = position;
        composed.Normal = normal;
        composed.Angle = angle;
        composed.Valid = true;
    }
    unit.RenderMatrix = composed.Matrix;
    unit.Model.State.World = composed.Matrix;
}

// Works only when UpdatePendingPlacement leaves the request set. The logic placement comes first
// because the pivots are projected through it.
void FixHullPlacement(Unit& unit, const HullGround& ground) {
    unit.UpdatePendingPlacement();
    if ((unit.Flags & GameObject::PlacementPending) == 0) {
        return;
    }
    SeatRecords::Changed();
    map::GameMap& gameMap = map::GameMap::Instance();
    const UnitDesc& desc = unit.GetUnitDesc();
    Transformation& placement = unit.NextUnitState().Transformation;
    const math::vec3 position = placement.GetPosition();
    const std::int32_t terrainType = gameMap.GetTerrainType(position);
    if (desc.IsAmphibian && terrainType == kWater) {
        // Afloat with the waterline at height 0.
        placement.Matrix.m[3][1] = -unit.WaterlineHeight;
        placement.Normal = kUp;
        placement.Rebuild();
    } else {
        float height = 0.0f;
        SettleOnCell(placement, position, height);
    }
    // A model without four pivots is drawn at its logic placement.
    float heightSum = 0.0f;
    math::vec3 normal;
    if (desc.PivotCount < 4) {
        CopyPlacementToRender(unit);
        MarkPlaced(unit);
        return;
    }
    if (!PlacePivots(unit, ground, placement, terrainType, nullptr, heightSum, normal)) {
        // Tried again on the next request: the fix stays pending.
        CopyPlacementToRender(unit);
        unit.Flags |= GameObject::PlacementChanged | GameObject::NextStateChanged;
        unit.PlaceCargo();
        return;
    }
    // The drawn height is the mean of the pivots: 1, 1, 2 and 2 give 1.5. Map position and angle
    // come from the logic placement.
    unit.NextUnitState().RenderTransform.Set(math::vec3(position.x, heightSum * 0.25f, position.z), normal,
                                             placement.Angle);
    MarkPlaced(unit);
}

// The higher of plane and cell carries the hull: a plane at 2.5 over a cell at 2 puts it on the
// plane, a cell at 3 on the cell. Without a cell the plane is taken. The logic placement stays in
// world space; the render transform is stored relative to the carrier.
void PlaceHullRelative(Unit& unit, const HullGround& ground, const math::ray& plane,
                       const math::mat4x4& carrierInverse) {
    map::GameMap& gameMap = map::GameMap::Instance();
    const UnitDesc& desc = unit.GetUnitDesc();
    Transformation& placement = unit.NextUnitState().Transformation;
    const math::vec3 position = placement.GetPosition();
    const math::vec3 hit = OnPlane(plane, position);
    float height = 0.0f;
    math::vec3 cellNormal;
    bool onCell = false;
    if (gameMap.GetCellHeight(position, height) && gameMap.GetCellNormal(position, cellNormal)) {
        if (hit.y > height) {
            placement.SetPositionAndNormal(hit, plane.Direction);
        } else {
            onCell = true;
            placement.Matrix.m[3][1] = height;
            placement.Normal = cellNormal;
            placement.Rebuild();
        }
    } else {
        placement.Matrix.m[3][0] = hit.x;
        placement.Matrix.m[3][1] = hit.y;
        placement.Matrix.m[3][2] = hit.z;
        placement.Normal = plane.Direction;
        placement.Rebuild();
    }
    float heightSum = 0.0f;
    math::vec3 normal = placement.Normal;
    const bool pivots = desc.PivotCount >= 4;
    if (pivots && !PlacePivots(unit, ground, placement, gameMap.GetTerrainType(position), &plane, heightSum, normal)) {
        SetRenderMatrix(unit, placement.Matrix * carrierInverse);
        unit.Flags |= GameObject::PlacementChanged | GameObject::NextStateChanged;
        unit.PlaceCargo();
        return;
    }
    float y = pivots ? heightSum * 0.25f : placement.GetPosition().y;
    if (ground.KeepCarrierHeight) {
        // position was read before the placement was changed, so off the cell this is the height
        // the unit came in with, not the plane's.
        y = onCell ? height : position.y;
    }
    RenderTransformation& render = unit.NextUnitState().RenderTransform;
    render.Set(math::vec3(position.x, y, position.z), normal, placement.Angle);
    unit.Flags &= ~GameObject::PlacementPending;
    // The Set above builds the world matrix and the carrier's inverse then takes it into carrier
    // space, so the two calls cannot be swapped.
    SetRenderMatrix(unit, render.Matrix * carrierInverse);
    MarkPlaced(unit);
}

Tank::Tank(const std::wstring& descName, std::int32_t id, const Transformation& placement)
    : Leaf(descName, id, placement) {
    // Assigns the unit part of the record alone; members that TankState adds are not touched.
    static_cast<UnitState&>(CurrentStateRecord) =
        UnitState::FromPlacement(placement, managers::TimeManager::Instance().ProcessedEpoch);
}

void Tank::Die(bool createRuin) {
    const bool afloat =
        GetDesc().IsAmphibian &&
        map::GameMap::Instance().GetTerrainType(CurrentState().Transformation.GetPosition()) == map::TerrainWater;
    if (!afloat) {
        Leaf::Die(createRuin);
        return;
    }
    // The hull goes down first; the unit's life ends the sinking with the ruin.
    if ((Flags & Dying) == 0) {
        // A hit on a hull that is already dying does not begin the death again.
        BeginDeath();
    }
}

void Tank::FixPlacement() { FixHullPlacement(*this, HullGround{}); }

void Tank::PlaceRelative(const math::ray& plane, const math::mat4x4& carrierInverse) {
    PlaceHullRelative(*this, HullGround{}, plane, carrierInverse);
}

void Tank::DoUpdateAnimation(float t) {
    // A rock changes the drawing even when both placements are equal, so the matrix is marked
    // stale ahead of the base update.
    if (IsRocking(*this, RockEpochs)) {
        Flags |= RenderPlacementStale;
    }
    Leaf::DoUpdateAnimation(t);
}

void Tank::InterpolateRenderTransformation(float t) {
    DrawnPlacement drawn = InterpolateDrawn(*this, t);
    float elapsed = 0.0f;
    if (ApplyRock(*this, RockEpochs, drawn.Normal, elapsed)) {
        Flags |= RenderPlacementStale;
    }
    SetDrawnMatrix(*this, drawn.Position, drawn.Normal, drawn.Angle);
}

// While a rock runs the tilt depends on the time, so a step cannot count as a repeat until it
// ends.
bool Tank::FrameStepRepeats() const { return !IsRocking(*this, RockEpochs) && UnitStepRepeats(); }

void Tank::SetMovingState(UnitState& state, std::int32_t movingState) {
    // Comes before the base call, so the rock is judged against the old state.
    StartMoveRock(*this, state, movingState, GetUnitDesc().RockPower, GetUnitDesc().RockPower);
    Leaf::SetMovingState(state, movingState);
}

template <class Archive>
void serialize(Archive& archive, TankState& state, const unsigned int version) {
    SerializeFamilyState<UnitState>(archive, state, version, L"TankState");
}

template <class Archive>
void serialize(Archive& archive, TankSaveState& save, const unsigned int version) {
    SerializeFamilySave<UnitSaveState>(archive, save, version, L"TankSave");
}

template <class Archive>
void Tank::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<Tank>(version, L"Tank");
    // The name is the element's tag in an XML archive, so it has to match the files already
    // written.
    archive& boost::serialization::make_nvp("Leaf", boost::serialization::base_object<Leaf>(*this));
}

void Tank::ExportArchive() { ExportObjectClasses(poly::ClassList<Tank, TankSaveState>()); }

}  // namespace objects
