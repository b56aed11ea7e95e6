// The rail car's set-up, records, life and chain: finding the rail, the unloading zone, the
// links between cars and the coupling of a car made with its leader.

#include "GameComponents/GameObjects/vehicles/Train.h"

#include <cmath>
#include <utility>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/StringUtils.h"
#include "BaseComponents/math/Constants.h"
#include "Engine/LineBatch.h"
#include "GameComponents/GameObjects/core/GameObjectSerialization.h"
#include "GameComponents/GameObjects/units/UnitLinkChanges.h"
#include "GameComponents/GameObjects/units/UnitSerialization.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/Zone.h"

// Gives a rail car its place on a map spline and manages the parent and child links that make cars
// a train. Activation picks the nearest usable spline, takes its points as the car's rail, and
// either resumes the saved run or lays the car afresh on a segment. Position is read from the
// current state record, while changes are written to the next one and then applied. The end-car
// and connector functions compare Reversed with a direction of 0 or 1, so it must hold one of
// those two values. Code that changes links or the locomotive bit must also bump the shared
// link-change count, because FindLocomotive caches its answer against it.
BOOST_CLASS_EXPORT_KEY2(objects::Train, "Train")
BOOST_CLASS_EXPORT_KEY2(objects::TrainSaveState, "TrainSave")
BOOST_CLASS_VERSION(objects::Train, 1)
BOOST_CLASS_VERSION(objects::TrainState, 1)
BOOST_CLASS_VERSION(objects::TrainSaveState, 0)

namespace objects {
namespace {


Train* AsTrain(const UnitPtr& unit) { return TrainOrNull(unit.get()); }

}  // namespace

Train* TrainOrNull(GameObject* object) {
    // The cast is unchecked, so the Train flag is the only proof of the type; null and objects
    // without the flag both give null.
    return object != nullptr && (object->Flags & GameObject::Train) != 0 ? static_cast<Train*>(object) : nullptr;
}

Train::Train(const std::wstring& descName, std::int32_t id, const Transformation& placement)
    : Leaf(descName, id, placement) {
    // Only the UnitState part is assigned; the rail fields of the record stay as constructed until
    // Activate fills them in.
    static_cast<UnitState&>(CurrentStateRecord) =
        UnitState::FromPlacement(placement, managers::TimeManager::Instance().ProcessedEpoch);
}

Train::~Train() = default;

template <class Archive>
void serialize(Archive& archive, TrainState& state, const unsigned int version) {
    SerializeFamilyState<UnitState, TrainStateRule>(archive, state, version, L"TrainState");
    if (version >= 1) {
        archive& boost::serialization::make_nvp("NextPoint", state.NextPoint);
        archive& boost::serialization::make_nvp("SegmentStart", state.SegmentStart);
        archive& boost::serialization::make_nvp("Backward", state.Backward);
        archive& boost::serialization::make_nvp("TargetPoint", state.TargetPoint);
        if constexpr (Archive::is_loading::value) {
            // Outside a saved game (a mission's car) only the placement and the epoch count, as
            // version 0 held them: the car's movement starts afresh on its activation.
            if (!GameObject::Resuming) {
                KeepOnlyLayer<GameObjectState>(state);
            }
        }
    }
}

template <class Archive>
void serialize(Archive& archive, TrainSaveState& save, const unsigned int version) {
    SerializeFamilySave<UnitSaveState>(archive, save, version, L"TrainSave", "UnitSave");
}

template <class Archive>
void Train::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<Train>(version, L"Train");
    archive& boost::serialization::make_nvp("Leaf", boost::serialization::base_object<Leaf>(*this));
    // From version 1 the way the car runs along its rail; older records take it from the car's
    // heading when it is activated.
    if (version >= 1) {
        archive& boost::serialization::make_nvp("Reversed", Reversed);
        if constexpr (Archive::is_loading::value) {
            // Brought to exactly 0 or 1 because it is compared for equality with directions: a
            // stored 5 becomes 1, whereas left as 5 it would match neither direction and GetEndCar
            // would return the tail for both.
            Reversed = Reversed != 0 ? 1 : 0;
            // Without this mark Activate could not tell a saved 0 from the default 0 of an older
            // record, and would resume the car instead of working out its facing.
            m_reversedRead = true;
        }
    }
}

void Train::ExportArchive() { ExportObjectClasses(poly::ClassList<Train, TrainSaveState>()); }

// ---- Set-up and life ----------------------------------------------------------------------------

void Train::ReinitializeFromDesc() {
    Unit::ReinitializeFromDesc();
    // The conditional picks the whole mask: a rail speed of 0 adds WagonBit alone, and CanMoveBit
    // comes only with LocomotiveBit.
    Capabilities |= GetRailSpeed() > 0.0f ? LocomotiveBit | CanMoveBit : WagonBit;
    Capabilities &= ~CanTurnBit;
    // Which cars are locomotives decides what FindLocomotive finds.
    NoteUnitLinksChanged();
}

void Train::Activate() {
    Unit::Activate();
    const math::vec3 position = CurrentStateRecord.Transformation.GetPosition();
    const map::GameSpline* rail = nullptr;
    float best = math::MaxFloat;
    // A spline of fewer than two points has no segment to run along.
    for (const map::GameSpline& spline : map::GameMap::Instance().Splines.GameSplines) {
        if (spline.Points.size() < 2) {
            continue;
        }
        for (const math::vec3& point : spline.Points) {
            const float d = math::DistanceSq(point, position);
            if (d < best) {
                best = d;
                rail = &spline;
            }
        }
    }
    // Reset before the search result is tested, so a car that finds no spline has zero points and
    // Rail is still not null.
    Rail = NoRail();
    if (rail == nullptr) {
        RailId = -1;
        debug::LogFormatLine(common::format(L"Train %s without rails!") % DescName);
        return;
    }
    RailId = rail->Id;
    Rail = ShareRail(rail->Points);

    std::int32_t f = FindNearestPoint(position);
    const std::int32_t last = GetPointCount() - 1;
    // Turns the nearest point into the start of the segment the car stands on. With points at x =
    // 0, 10, 20, a car at 12 has f = 1 and is nearer to 20 than to 0, so f stays 1; a car at 8 is
    // nearer to 0, so f becomes 0. The test for the last point comes first so that f + 1 is not
    // read past the end. The result lies in 0 to last - 1, which makes f + 1 a valid NextPoint.
    if (f > 0) {
        if (f == last ||
            math::DistanceSq(Rail->Points[f + 1], position) > math::DistanceSq(Rail->Points[f - 1], position)) {
            --f;
        }
    }
    if (Resuming && NextStateRead && m_reversedRead) {
        // A saved game's car goes on along its rail as it was saved, where that lies on the rail
        // (the map's spline may have changed since, or the record be damaged): else it starts
        // afresh where it stands.
        const auto onRail = [last](const TrainState& state) {
            // NextPoint has to agree with the direction: on segment 3 it is 4 when running forward
            // and 3 when running backward. SegmentStart must stay below last, since a segment
            // needs a point after it.
            return state.SegmentStart >= 0 && state.SegmentStart < last && (state.Backward == 0 || state.Backward == 1) &&
                   state.NextPoint == (state.Backward != 0 ? state.SegmentStart : state.SegmentStart + 1) &&
                   state.TargetPoint >= 0 && state.TargetPoint <= last;
        };
        // Both records must pass, as the car goes on from the two together; returning here leaves
        // the saved movement and Reversed untouched.
        if (onRail(CurrentStateRecord) && onRail(NextStateRecord)) {
            UpdateUnloadZone();
            return;
        }
        debug::LogFormatLine(common::format(L"Train %s: its saved place is off its rail; placed afresh") % DescName);
        // The saved target may be an index outside this rail, and the fresh set-up below does not
        // overwrite it.
        NextStateRecord.TargetPoint = f;
    }
    TrainState& next = NextStateRecord;
    next.SegmentStart = f;
    next.Backward = 0;
    next.NextPoint = f + 1;
    next.Acceleration = GetRailAcceleration();
    next.MaxSpeed = 0.0f;
    const math::vec3 forward = math::TransformNormal(math::AxisX, next.Transformation.Matrix);
    // The model's front is its +x axis. For a car at x = 12 with the next point at 20, facing +x
    // gives a positive product and 0, facing -x a negative one and 1; a car exactly across the
    // rail counts as reversed.
    Reversed = math::Dot(forward, Rail->Points[next.NextPoint] - position) > 0.0f ? 0 : 1;
    Flags |= NextStateChanged;
    UpdateUnloadZone();
    ApplyChanges();
}

void Train::Live(std::int32_t epoch) {
    Flags |= NextStateChanged;
    Flags &= ~Lived;
    Leaf::Live(epoch);
    // Tested after the base call, so a Dying flag raised during this epoch is acted on in the same
    // call.
    if ((Flags & Dying) != 0) {
        StopAllActions();
        Die(true);
    }
}

void Train::Die(bool createRuin) {
    // Only the direct child is stopped here, through its next state; cars further down are not
    // touched.
    if (Child) {
        Child->NextUnitState().Speed = 0.0f;
    }
    if (Model.Model) {
        Model.SetFrameGroupVisible(0, false);
        Model.SetFrameGroupVisible(1, true);
    }
    CouplingPartner.reset();
    Leaf::Die(createRuin);
}

void Train::RenderDebug(render::LineBatch& lines) {
    Unit::RenderDebug(lines);
    lines.AddBox(GetLocalBounds(), 1.0f, InUnloadZone ? UnloadZoneColor : OutsideZoneColor, RenderMatrix);
    if ((MovingFlags & MoveUnderWay) != 0) {
        const math::vec3& goal = NextStateRecord.Goal;
        lines.AddPoint(goal, GoalColor);
        lines.AddCircle16(Radius, GoalColor, goal);
    }
}

void Train::SyncRenderPlacement() { NextStateRecord.RenderTransform = NextStateRecord.Transformation; }

void Train::SetRenderPlacement(const math::mat4x4& matrix) {
    NextStateRecord.RenderTransform.Matrix = matrix;
    // The matrix must be assigned first, because the other parts of the placement are worked out
    // from it.
    NextStateRecord.RenderTransform.UpdateFromMatrix();
}

// Writes the current record directly, so both records hold the same render placement afterwards.
void Train::StoreRenderPlacement() { CurrentStateRecord.RenderTransform = NextStateRecord.RenderTransform; }

// ---- The rail -----------------------------------------------------------------------------------

std::int32_t Train::FindNearestPoint(const math::vec3& position) const {
    std::int32_t best = -1;
    float nearest = math::MaxFloat;
    for (std::int32_t i = 0; i < GetPointCount(); ++i) {
        const float d = math::DistanceSq(Rail->Points[i], position);
        // The strict comparison keeps the lowest index among equally near points: on a closed rail
        // whose last point repeats the first, the answer is 0.
        if (d < nearest) {
            nearest = d;
            best = i;
        }
    }
    return best;
}

bool Train::LiesBehind(const TrainState& other) const {
    const TrainState& own = CurrentStateRecord;
    // Segment indices are compared directly, so the answer means something only for cars on the
    // same rail. An empty rail also ends here, before any point is read.
    if (other.SegmentStart != own.SegmentStart || Rail->Points.empty()) {
        return other.SegmentStart < own.SegmentStart;
    }
    const math::vec3& start = Rail->Points[own.SegmentStart];
    // With the segment starting at 0, another car at 4 and this one at 6, 16 <= 36 makes the other
    // lie behind. Equal distances count as behind too, so two cars at one spot each lie behind the
    // other.
    return math::DistanceSq(other.Transformation.GetPosition(), start) <=
           math::DistanceSq(own.Transformation.GetPosition(), start);
}

void Train::UpdateUnloadZone() {
    // Cleared first, so a car standing in no zone ends up outside.
    InUnloadZone = false;
    const math::vec3 position = CurrentStateRecord.Transformation.GetPosition();
    const map::Zone* zone = map::GameMap::Instance().GetZoneAt(position.x, position.z);
    if (zone == nullptr) {
        return;
    }
    InUnloadZone = common::StartsWithNoCase(zone->Name, UnloadZonePrefix);
}

// ---- The chain ----------------------------------------------------------------------------------

Train* Train::FindLocomotive() {
    if (IsLocomotive()) {
        return this;
    }
    // The walk's answer holds while no link anywhere changed: the cars it passed are kept alive
    // by the links themselves.
    const std::uint64_t changes = UnitLinkChanges();
    // The count is compared, not the pointer, so a null answer is kept as well and a train without
    // a locomotive is not walked again on each call.
    if (LocomotiveFoundAt != changes) {
        Locomotive = WalkToLocomotive();
        LocomotiveFoundAt = changes;
    }
    return Locomotive;
}

Train* Train::WalkToLocomotive() {
    // The caller has already ruled out this car itself. A link to something other than a rail car
    // ends the walk just as a null one does, and the links must not form a ring.
    for (Train* car = AsTrain(Child); car != nullptr; car = AsTrain(car->Child)) {
        if (car->IsLocomotive()) {
            return car;
        }
    }
    for (Train* car = AsTrain(Parent); car != nullptr; car = AsTrain(car->Parent)) {
        if (car->IsLocomotive()) {
            return car;
        }
    }
    return nullptr;
}

Train& Train::GetEndCar(std::int32_t direction) {
    Train* car = this;
    // Parents lie toward the model's front, so a car with Reversed 0 has the head car in direction
    // 0 and the tail car in direction 1; with Reversed 1 the two change places.
    if (Reversed == direction) {
        while (Train* parent = AsTrain(car->Parent)) {
            car = parent;
        }
        return *car;
    }
    return GetTailCar();
}

Train& Train::GetTailCar() {
    Train* car = this;
    while (Train* child = AsTrain(car->Child)) {
        car = child;
    }
    return *car;
}

math::vec3 Train::GetEndConnectorPoint(bool front) const {
    const TrainDesc& desc = GetDesc();
    const std::int32_t locator = front ? desc.ConnectorFront : desc.ConnectorBack;
    if (locator >= 0 && Model.Model && Model.IsValidLocator(locator)) {
        return Model.GetLocatorPosition(locator);
    }
    // A car without a coupling locator couples at the end of its bounds.
    const float x = GetLocalBounds().Size.x;
    // Size.x is taken as the distance from the model's origin to either end: a size of 5 gives 5
    // at the front and -5 at the back.
    return math::vec3(front ? x : -x, 0.0f, 0.0f);
}

math::vec3 Train::GetConnectorPoint(std::int32_t direction) const { return GetEndConnectorPoint(Reversed == direction); }

void Train::ReverseLinks(Train* except) {
    // The members are swapped directly, so the link change has to be noted by hand right after.
    std::swap(Parent, Child);
    NoteUnitLinksChanged();
    // After the swap the former child is the parent and the former parent the child.
    Train* formerChild = AsTrain(Parent);
    Train* formerParent = AsTrain(Child);
    // Each neighbour is handed this car as its exception, so the recursion runs outward only and
    // turns each car once. In a chain A, B, C started at B, A and C both find B excepted and stop,
    // leaving C at the head and A at the tail.
    if (formerChild != nullptr && formerChild != except) {
        formerChild->ReverseLinks(this);
    }
    if (formerParent != nullptr && formerParent != except) {
        formerParent->ReverseLinks(this);
    }
}

void Train::CoupleTo(Train& leader) {
    const math::vec3 own = GetEndConnectorPoint(Reversed == 0);
    const math::vec3 theirs = leader.GetEndConnectorPoint(leader.Reversed == 1);
    const Transformation& placement = leader.CurrentStateRecord.Transformation;
    // Both points are in model space and the car takes the leader's orientation, so their
    // difference is the offset of its origin in the leader's frame. With the leader's coupling at
    // x = -5 and the car's own at 4, the origin goes to -9 and its coupling lands at -5. The y
    // part is dropped, so locators at unequal heights do not lift the car.
    const math::vec3 position =
        math::TransformCoord(math::vec3(theirs.x - own.x, 0.0f, theirs.z - own.z), placement.Matrix);
    TrainState& next = NextStateRecord;
    next.Transformation = Transformation(position, placement.Normal, placement.Angle);
    next.RenderTransform = next.Transformation;
    RenderMatrix = next.Transformation.Matrix;
    Model.State.World = RenderMatrix;
    Flags |= NextStateChanged | StatusChanged;
    // The link is set from both sides, because walks go along Child in one direction and Parent in
    // the other.
    leader.SetChild(UnitPtr(this));
    SetParent(UnitPtr(&leader));
    // Activate searches for the rail from the current record, while the placement above was
    // written to the next one, so it is applied here.
    ApplyChanges();
    leader.Flags |= PlacementChanged;
}

}  // namespace objects
