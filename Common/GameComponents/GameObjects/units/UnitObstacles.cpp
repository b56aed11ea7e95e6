// How a moving unit finds what is around it: the units near enough to plan around and the
// objects near enough to run into, refreshed every few epochs from the map; whether units block
// the next points of its path (soldiers in the way are asked to step aside); collisions with
// what it drives into; and the touch that makes a braking unit stop short.

#include <algorithm>
#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/SameBits.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/descs/ObjectTypeNames.h"
#include "GameComponents/map/GameMap.h"

namespace objects {

namespace {

constexpr float kRefreshRadiusLimit = 150.0f;
constexpr float kBlockerSearchExtra = 15.0f;
constexpr float kBlockerSearchRadii = 2.5f;
constexpr float kBrakingTouchRadii = 1.5f;
// A driving unit farther than this (times the reach) from the test point, by its next path
// point and by the point this far ahead of it, cannot be in the way.
constexpr float kAheadDistance = 10.0f;

const Unit& AsUnit(const map::MapObjectPtr& object) {
    return static_cast<const Unit&>(static_cast<const GameObject&>(*object));
}

// The object as a unit, or null when it is none: dynamic_cast's answer, remembered for each
// dynamic type, since the refresh asks it of every unit around and the cast compares type names.
const Unit* UnitOrNull(const map::MapObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    static thread_local std::vector<std::pair<const std::type_info*, bool>> known;
    // The neighbours of a unit are mostly of its own type: the last answer is asked first.
    static thread_local std::pair<const std::type_info*, bool> last{nullptr, false};
    const std::type_info* type = &typeid(*object);
    if (type == last.first) {
        return last.second ? static_cast<const Unit*>(static_cast<const GameObject*>(object)) : nullptr;
    }
    auto found = std::find_if(known.begin(), known.end(), [type](const auto& entry) { return entry.first == type; });
    if (found == known.end()) {
        found = known.emplace(known.end(), type, dynamic_cast<const Unit*>(object) != nullptr);
    }
    last = *found;
    return found->second ? static_cast<const Unit*>(static_cast<const GameObject*>(object)) : nullptr;
}

math::vec3 ForwardAxis(const Transformation& placement) {
    const math::mat4x4& m = placement.Matrix;
    return math::vec3(m.m[0][0], m.m[0][1], m.m[0][2]);
}

}  // namespace

// ---- The neighbourhood ------------------------------------------------------------------------

bool CollisionFilter::Accepts(const map::MapObject& object) const {
    const std::int32_t kind = object.GetKind();
    if (Soldier) {
        return kind == GameObject::KindSpecial;
    }
    return kind == GameObject::KindSpecial || kind == GameObject::KindHouse || kind == GameObject::KindStand ||
           kind == GameObject::KindTree;
}

void Unit::SetCachedPosition(const math::vec3& position) {
    if (!math::SameBits(position, CachedPosition)) {
        CachedPosition = position;
        MarkSphereChanged();
    }
}

void Unit::MarkSphereChanged() { map::GameMap::Instance().MarkUnitSphereChanged(*this); }

float Unit::GetNeighbourRadius() const {
    const map::GameMap& gameMap = map::GameMap::Instance();
    const float factor = (Flags & Water) != 0 ? 60.0f : (Flags & Soldier) != 0 ? 4.0f : 6.0f;
    const float cellSize = static_cast<float>(gameMap.Paths.MapSize > 0 ? gameMap.Paths.Grid.CellSize : 0);
    return std::min(factor * std::max(cellSize, Radius), kRefreshRadiusLimit);
}

bool Unit::StartNeighbourRefresh() {
    const std::int32_t epoch = NextUnitState().Epoch;
    if (epoch < NeighbourRefreshEpoch) {
        return false;
    }
    NeighbourRefreshEpoch = epoch + GetUnitDesc().TuningValue6;  // NeighbourRefreshPeriod
    return true;
}

bool Unit::RefreshNearbyUnits() {
    if (!StartNeighbourRefresh()) {
        return false;
    }
    CollectNearbyUnits(GetNeighbourRadius());
    return true;
}

// Asked of every unit each neighbour refresh finds: inline there.
[[gnu::always_inline]] inline bool Unit::IsNoObstacle(const map::MapObject* object) const {
    const Unit* other = UnitOrNull(object);
    return other == nullptr || other == this || other == Child.get() || other == Parent.get() ||
           other == InteractionTarget.get() || other->InteractionTarget.get() == this ||
           math::DistanceSq(other->CachedPosition, CachedPosition) <= Radius * Radius;
}

void Unit::TakeNearbyUnits(const std::vector<std::pair<std::int32_t, map::MapObject*>>& found) {
    static thread_local std::vector<std::pair<std::int32_t, map::MapObject*>> kept;
    kept.clear();
    for (const auto& entry : found) {
        if (!IsNoObstacle(entry.second)) {
            kept.push_back(entry);
        }
    }
    NearbyUnits.AssignOrdered(kept);
}

bool Unit::RefilterNearbyUnits(float radius) {
    NeighbourFinds& finds = m_neighbourFinds;
    if (finds.Clock == 0 || !math::SameBits(finds.Centre, CachedPosition) || !math::SameBits(finds.Radius, radius) ||
        !math::SameBits(finds.OwnRadius, Radius)) {
        return false;
    }
    map::ObjectQuadTree& tree = map::GameMap::Instance().ObjectTree;
    const map::ObjectQuadTree::LeafRectangle walked = tree.LeavesNear(
        CachedPosition.x, CachedPosition.z, CachedPosition.x, CachedPosition.z, radius + map::kUnitSphereReach);
    // No sector walked, no unit found: a tree cleared since finds none.
    if ((walked.X0 > walked.X1 || walked.Z0 > walked.Z1) && !finds.Units.empty()) {
        return false;
    }
    bool changed = false;
    tree.ForLeavesIn(walked, [&changed, &finds](const map::ObjectLeaf& leaf, std::int32_t, std::int32_t) {
        changed = changed || leaf.UnitsStamp > finds.Clock;
    });
    if (changed) {
        return false;
    }
    // The same finds: only whether each is an obstacle may have changed, through the links
    // alone, as the rest of the test reads their spheres.
    const std::uint64_t targetChanges = InteractionLink::Changes();
    const void* const links[3] = {Child.get(), Parent.get(), InteractionTarget.get()};
    std::vector<map::MapObject*>& kept = finds.Kept;
    if (targetChanges != finds.TargetChanges || !std::equal(links, links + 3, finds.Links)) {
        kept.clear();
        for (map::MapObject* object : finds.Units) {
            if (!IsNoObstacle(object)) {
                kept.push_back(object);
            }
        }
        finds.TargetChanges = targetChanges;
        std::copy(links, links + 3, finds.Links);
    }
    if (kept.size() == NearbyUnits.Size() &&
        std::equal(kept.begin(), kept.end(), NearbyUnits.begin(),
                   [](const map::MapObject* a, const map::MapObjectPtr& b) { return a == b.get(); })) {
        return true;
    }
    static thread_local std::vector<std::pair<std::int32_t, map::MapObject*>> keyed;
    keyed.clear();
    for (map::MapObject* object : kept) {
        keyed.emplace_back(object->GetId(), object);
    }
    NearbyUnits.AssignOrdered(keyed);
    return true;
}

void Unit::CollectNearbyUnits(float radius) {
    if (RefilterNearbyUnits(radius)) {
        return;
    }
    // The units that are no obstacle never enter the set, unless units of one id were found;
    // every unit found is kept for the next refresh of the same sphere.
    NeighbourFinds& finds = m_neighbourFinds;
    finds.Units.clear();
    finds.Kept.clear();
    const bool tied = map::GameMap::Instance().CollectUnitsInSphere(
        CachedPosition, radius, NearbyUnits, [this, &finds](const map::MapObject& object) {
            map::MapObject* found = const_cast<map::MapObject*>(&object);
            finds.Units.push_back(found);
            const bool kept = !IsNoObstacle(found);
            if (kept) {
                finds.Kept.push_back(found);
            }
            return kept;
        });
    finds.Clock = tied ? 0 : map::ObjectLeaf::UnitsClock();
    finds.TargetChanges = InteractionLink::Changes();
    finds.Links[0] = Child.get();
    finds.Links[1] = Parent.get();
    finds.Links[2] = InteractionTarget.get();
    finds.Centre = CachedPosition;
    finds.Radius = radius;
    finds.OwnRadius = Radius;
    if (!tied) {
        return;
    }
    finds.Units.clear();
    static thread_local std::vector<std::pair<std::int32_t, map::MapObject*>> kept;
    static thread_local std::vector<map::MapObject*> dropped;
    kept.clear();
    dropped.clear();
    bool repeatedIds = false;
    for (const map::MapObjectPtr& object : NearbyUnits) {
        repeatedIds = repeatedIds || (!kept.empty() && kept.back().first == object->GetId());
        if (IsNoObstacle(object.get())) {
            dropped.push_back(object.get());
            continue;
        }
        kept.emplace_back(object->GetId(), object.get());
    }
    // The few dropped are taken out in place, the rest staying in their order; assigning anew
    // sorts again and turns round the runs of equal ids, so a set with such runs is assigned.
    if (repeatedIds) {
        NearbyUnits.AssignKeyed(kept);
    } else {
        for (map::MapObject* object : dropped) {
            NearbyUnits.Erase(map::MapObjectPtr(object));
        }
    }
}

bool Unit::RefreshNearbyObjects() {
    const std::int32_t epoch = NextUnitState().Epoch;
    if (epoch < ObstacleRefreshEpoch) {
        return false;
    }
    ObstacleRefreshEpoch = epoch + GetUnitDesc().TuningValue8;  // ObstacleRefreshPeriod
    const float r = std::min(((Flags & Water) != 0 ? 12.0f : 4.0f) * Radius, kRefreshRadiusLimit);
    const CollisionFilter filter{(Flags & Soldier) != 0};
    map::GameMap::Instance().CollectObjectsInSphere(
        math::vec4(CachedPosition, r), NearbyObjects,
        [&filter](const map::MapObject& object) { return filter.Accepts(object); });
    return true;
}

// ---- Blocking ---------------------------------------------------------------------------------

BlockerQuery::BlockerQuery(Unit& unit)
    : Mover(&unit),
      Radius(unit.Radius),
      CachedPosition(unit.CachedPosition),
      SearchRadius(std::min(unit.Radius + kBlockerSearchExtra, kBlockerSearchRadii * unit.Radius)) {}

bool BlockerQuery::Touches(const Unit& other, const math::vec3& centre, float radius) const {
    if ((other.Flags & GameObject::Water) != 0) {
        const Transformation& placement = other.CurrentState().Transformation;
        return other.GetLocalBounds().IntersectsSphere(
            math::vec4(math::TransformCoord(centre, placement.Inverse), radius));
    }
    const float reach = other.Radius + radius;
    return math::DistanceSq(centre, other.CachedPosition) <= reach * reach + math::Epsilon;
}

void BlockerQuery::Test(Unit& other) {
    const Unit& mover = *Mover;
    if (other.Kind != GameObject::KindUnit || (other.Flags & (GameObject::Drawable | GameObject::Cargo)) != 0 ||
        other.Carrier || &other == mover.InteractionTarget.get()) {
        return;
    }
    const bool moverSoldier = (mover.Flags & GameObject::Soldier) != 0;
    if ((other.Flags & GameObject::Soldier) != 0) {
        if (!moverSoldier && mover.NextUnitState().MovingState != Unit::UMS_PathBlocked &&
            Touches(other, TestPoint, Radius)) {
            AskToStepAside(other);
        }
        return;
    }
    const bool standing = !other.Path || other.IsMoveSuspended() || other.GetLeafId() == TypeCannon ||
                          other.NextUnitState().MovingState != Unit::UMS_Moving ||
                          other.Path->GetPointCount() < 2;
    if (standing) {
        if (Touches(other, TestPoint, Radius)) {
            Blockers.Insert(map::MapObjectPtr(&other));
        }
        return;
    }
    if (moverSoldier) {
        if (Touches(other, TestPoint, 2.0f * SearchRadius)) {
            HardBlock = true;
            Blockers.Insert(map::MapObjectPtr(&other));
        }
        return;
    }
    const float k = (mover.Flags & GameObject::Water) != 0 ? 32.0f : 4.0f;
    const float reach = (other.Radius + SearchRadius + 1.0f) * k;
    const math::vec3 ahead = other.CachedPosition + ForwardAxis(other.CurrentState().Transformation) * kAheadDistance;
    if (math::DistanceSq(other.Path->Front().Position, TestPoint) > reach * reach &&
        math::DistanceSq(ahead, TestPoint) > reach * reach) {
        return;
    }
    if (Touches(other, TestPoint, Radius)) {
        HardBlock = true;
        Blockers.Insert(map::MapObjectPtr(&other));
    }
}

void BlockerQuery::AskToStepAside(Unit& soldier) const {
    const math::vec3 onLine = math::ProjectOnLine(soldier.CachedPosition, CachedPosition, TestPoint);
    math::vec3 side = soldier.CachedPosition - onLine;
    if (side.Length() <= math::Epsilon) {
        // On the line: the horizontal perpendicular of the line.
        const math::vec3 line = TestPoint - CachedPosition;
        side = math::vec3(-line.z, 0.0f, line.x);
    }
    const math::vec3 candidate = onLine + math::Normalize(side) * (soldier.Radius + Radius);
    if (soldier.IsPositionPassable(candidate)) {
        soldier.GiveWay(candidate);
        return;
    }
    const math::vec3 fallback = soldier.CachedPosition + math::Normalize(TestPoint - CachedPosition);
    if (soldier.IsPositionPassable(fallback)) {
        soldier.GiveWay(fallback);
    }
}

bool Unit::CheckPathBlocked(bool forced) {
    if (!RefreshNearbyUnits() && !forced) {
        return false;
    }
    const bool water = (Flags & Water) != 0;
    const bool medium = water || GetUnitDesc().IsAmphibian;
    BlockerQuery query(*this);
    const std::size_t points = Path ? std::min<std::size_t>(water ? 5 : 2, Path->GetPointCount()) : 0;
    for (std::size_t i = 0; i < points && query.Blockers.Empty(); ++i) {
        query.TestPoint = Path->GetPoint(i).Position;
        for (const map::MapObjectPtr& object : NearbyUnits) {
            Unit& other = const_cast<Unit&>(AsUnit(object));
            const bool otherMedium = (other.Flags & Water) != 0 || other.GetUnitDesc().IsAmphibian;
            if (otherMedium != medium) {
                continue;
            }
            query.Test(other);
            if (query.HardBlock) {
                break;
            }
        }
    }
    if ((MovingFlags & MoveShowBlockers) != 0) {
        for (const map::MapObjectPtr& blocker : Blockers) {
            blocker->SetFlags(ShowBounds, false);
        }
        for (const map::MapObjectPtr& blocker : query.Blockers) {
            blocker->SetFlags(ShowBounds, true);
        }
    }
    Blockers = std::move(query.Blockers);
    if (Blockers.Empty()) {
        return false;
    }
    if (forced || query.HardBlock) {
        return true;
    }
    // Standing units only: drive around them.
    UnitState& next = NextUnitState();
    const map::PathPtr path = FindPathTo(next.Transformation.GetPosition(), next.Goal);
    if (!path || path->IsEmpty()) {
        return true;
    }
    SetPath(path);
    StartMove(next, *path);
    return false;
}

// ---- Collisions and touches -------------------------------------------------------------------

void Unit::CheckCollisions() {
    if (!RefreshNearbyObjects()) {
        return;
    }
    const math::box bounds = GetLocalBounds();
    const math::mat4x4& placement = CurrentState().Transformation.Matrix;
    // Reported over what each set held when its walk began: a collision may change what this
    // unit has around it, so before the first the walk goes over to a copy.
    WalkCopiedOnCollision(NearbyObjects, [&](GameObject& other) {
        return other.Kind != KindBridge && other.GetWorldBounds().IntersectsOrientedBox(bounds, placement);
    });
    WalkCopiedOnCollision(NearbyUnits, [&](GameObject& object) {
        const Unit& other = static_cast<const Unit&>(object);
        if ((other.Flags & (Drawable | Cargo)) != 0 || ((Flags & Train) == 0 && (other.Flags & Soldier) == 0)) {
            return false;
        }
        const math::mat4x4 intoOther = placement * other.CurrentState().Transformation.Inverse;
        return other.GetLocalBounds().IntersectsOrientedBox(bounds, intoOther);
    });
}

template <class Meets>
void Unit::WalkCopiedOnCollision(const map::ObjectSet& set, const Meets& meets) {
    const map::ObjectSet* walked = &set;
    map::ObjectSet copy;
    for (std::size_t i = 0; i < walked->Size(); ++i) {
        GameObject& other = static_cast<GameObject&>(*(*walked)[i]);
        if (!meets(other)) {
            continue;
        }
        if (walked != &copy) {
            copy = set;
            walked = &copy;
        }
        other.OnCollision(*this);
    }
}

bool Unit::IsTouchingUnit() {
    RefreshNearbyUnits();
    const math::box bounds = GetLocalBounds();
    const math::mat4x4& inverse = CurrentState().Transformation.Inverse;
    for (const map::MapObjectPtr& object : NearbyUnits) {
        const Unit& other = AsUnit(object);
        if ((other.Flags & (Drawable | Cargo)) == 0 &&
            bounds.IntersectsSphere(math::vec4(math::TransformCoord(other.CachedPosition, inverse),
                                               kBrakingTouchRadii * other.Radius))) {
            return true;
        }
    }
    return false;
}

}  // namespace objects
