// Objects on the map: their entry, moves and exit at the epoch step's fixed points, the path-grid
// cells that static objects shape, and the spatial queries. Sectors are visited in leaf order
// and the objects of a sector in kind-then-id order, so every peer visits them alike; distances
// compare strictly, so of equally near objects the first one found wins.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>
#include <limits>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Truncate.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapInfo.h"

namespace map {

namespace {

constexpr float kFloatMax = std::numeric_limits<float>::max();
// Sectors fitted per map update.
constexpr std::int32_t kLeavesPerRefresh = 5;
// The eye of a moved object's viewer stands this far above its position.
constexpr float kViewerEyeOffset = 2.0f;
constexpr std::int32_t kBridgeKind = 3;
constexpr std::int32_t kTreeKind = 6;

using LeafArray = common::GrowArray<ObjectLeaf>;

// Storage a query works in, kept between queries so that a query does not allocate; the query
// empties it. A query asked from inside another (an object's own test asking the map) takes the
// next one.
template <class Storage>
class Scratch {
public:
    Scratch() : m_depth(Depth()++) {
        while (Pool().size() <= m_depth) {
            Pool().emplace_back();
        }
    }
    ~Scratch() { --Depth(); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    Storage& operator*() { return Pool()[m_depth]; }

private:
    // A deque, so that a deeper query's growth leaves the outer ones' storage in place.
    static std::deque<Storage>& Pool() {
        static thread_local std::deque<Storage> pool;
        return pool;
    }
    static std::size_t& Depth() {
        static thread_local std::size_t depth = 0;
        return depth;
    }

    std::size_t m_depth;
};

math::box WorldBox(const MapObject& object, const ObjectState& state) {
    return math::box::Transform(object.GetLocalBounds(), state.Transformation.Matrix);
}

// The box with its height unbounded.
math::box ColumnBox(math::box b) {
    b.Size.y = kFloatMax;
    return b;
}

bool ShapesGrid(const MapObject& object) {
    return (object.GetFlags() & ObjectUnit) == 0 || object.GetLeafId() == ShapingUnitLeafId;
}

// "x, z" of a corner, as the removal log writes it.
std::wstring CornerText(const math::vec3& corner) {
    return std::to_wstring(math::TruncateToInt32(corner.x)) + L", " +
           std::to_wstring(math::TruncateToInt32(corner.z));
}

// Whether the object shapes the path-grid cell of cellBox.
bool ShapesCell(const MapObject& object, const math::box& cellBox) {
    if (!ShapesGrid(object) || object.GetKind() == kBridgeKind) {
        return false;
    }
    const ObjectTransform& placement = object.CurrentState().Transformation;
    if (object.GetKind() == kTreeKind &&
        !math::box(placement.GetPosition(), math::vec3(0.5f, 100.0f, 0.5f))
             .IntersectsBox(cellBox)) {
        return false;
    }
    return object.GetLocalBounds().IntersectsOrientedBox(cellBox, placement.Inverse);
}

// Keeps the object when its distance improves on the best so far.
void KeepNearer(MapObject* object, const math::vec3& at, const math::vec3& from,
                MapObjectPtr& best, float& bestDistance) {
    const float distance = math::DistanceSq(at, from);
    if (distance < bestDistance) {
        best = MapObjectPtr(object);
        bestDistance = distance;
    }
}

// ---- A sector's copies of its objects' placements -------------------------------------------

float LargestMagnitude(const math::vec3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// math::TransformCoord, the very same arithmetic, kept inline in the queries' loops.
[[gnu::always_inline]] inline math::vec3 TransformCoordInline(const math::vec3& v, const math::mat4x4& matrix) {
    const auto& m = matrix.m;
    return math::vec3(v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + m[3][0],
                      v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + m[3][1],
                      v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2] + m[3][2]);
}

// Both pass over an object only when a comparison says so, as the objects' tests do: a shape
// holding a NaN leaves the decision to them. `scale` is the largest coordinate magnitude of the
// query's shape.

// The object's own test (box::IntersectsSphere of its local bounds and the centre in its local
// space) on the sector's copy of its frame: the same comparisons and arithmetic, every one made.
[[gnu::always_inline]] inline bool FrameMeetsSphere(const PlacedFrame& frame, const math::vec4& sphere) {
    const math::vec3 c = TransformCoordInline(sphere.xyz(), frame.Inverse);
    const math::box& b = frame.Local;
    const float r = sphere.w;
    bool apart = false;
    float d2 = 0.0f;
    for (int i = 0; i < 3; ++i) {
        apart = apart | (std::fabs(c[i] - b.Origin[i]) > b.Size[i] + math::Epsilon + r);
        const float lo = b.Origin[i] - b.Size[i];
        const float hi = b.Origin[i] + b.Size[i];
        // An axis the centre lies within adds nothing: d2 + 0 is d2.
        const float below = lo > c[i] + math::Epsilon ? c[i] - lo : 0.0f;
        const float above = c[i] > hi + math::Epsilon ? c[i] - hi : 0.0f;
        const float out = lo > c[i] + math::Epsilon ? below : above;
        d2 += out * out;
    }
    return !apart & (d2 <= r * r + math::Epsilon);
}

// Whether the sector's member meets the sphere as its object's own test answers: a member whose
// box lies near enough the centre is certain without its frame, which `frame()` gives. A member
// that `reported` is false for is not asked.
//
// Most members are told by the distance of their box's centre alone: one within the sure reach
// (SureReach) meets the sphere, where AskWorldBox is sure; a rigid one farther than the radius,
// twice the margin and the sum of its half sizes lies beyond it, where AskWorldBox finds the
// box's nearest point farther than the radius and twice the margin (every point of the box lies
// within the length of its half sizes of its centre, and that within their sum).
template <class Frame>
[[gnu::always_inline]] inline bool MemberMeetsSphere(const SectorMember& member, const Frame& frame, const math::vec4& sphere,
                                                     float scale, bool reported = true) {
    const math::box& world = member.Box.World;
    const __m128 centre = _mm_loadu_ps(&sphere.x);
    const __m128 offset = _mm_sub_ps(centre, _mm_loadu_ps(&world.Origin.x));
    const float distanceSq = SumXyz(_mm_mul_ps(offset, offset));
    const float sure = SureReach(sphere.w, member.SureSlack, scale);
    const bool inside = (sure > 0.0f) & (distanceSq <= sure * sure);
    const float out = sphere.w + 2.0f * member.Box.MarginFor(scale) + SumXyz(_mm_loadu_ps(&world.Size.x));
    const bool beyond = (distanceSq > out * out) & (member.SureSlack < std::numeric_limits<float>::infinity());
    if (inside | beyond) [[likely]] {
        return reported & inside;
    }
    const SphereVerdict verdict = AskWorldBox(member.Box, member.SureSlack, centre, sphere.w, scale);
    const int near = reported & verdict.Near;
    const int certain = verdict.Sure;
    bool meets = (near & certain) != 0;
    // One comparison: near and not sure.
    if (near > certain) [[unlikely]] {
        meets = FrameMeetsSphere(frame(), sphere);
    }
    return meets;
}

// Two of the separating axes of the box test first, the segment's own box and the line across it
// in x-z: most boxes a shot's sectors hold lie clear of one of them.
bool MayMeetSegment(const PlacedBox& placed, const math::segment& segment, float scale) {
    const float margin = placed.MarginFor(scale);
    const math::vec3 reach = placed.World.Size + math::vec3(margin, margin, margin);
    const math::vec3 mid = (segment.Start + segment.End) * 0.5f;
    const math::vec3 half = segment.End - mid;
    const math::vec3 delta = placed.World.Origin - mid;
    if (std::fabs(delta.x) > reach.x + std::fabs(half.x) ||
        std::fabs(delta.y) > reach.y + std::fabs(half.y) ||
        std::fabs(delta.z) > reach.z + std::fabs(half.z) ||
        std::fabs(half.x * delta.z - half.z * delta.x) >
            reach.x * std::fabs(half.z) + reach.z * std::fabs(half.x)) {
        return false;
    }
    return math::box(placed.World.Origin, reach).IntersectsSegment(segment);
}

// Whether the segment passes within reach of an aircraft's bounds. Its model lies within its
// local bounds, and a rigid placement keeps them within |Origin| + |Size| of its position, whose
// square is at most 2 (|Origin|^2 + |Size|^2): a segment that passes farther misses it, which
// spares the aircraft the map does not file in sectors most of the model tests of a shot or a
// flight's trace. The slack covers the rounding of positions up to the map's size.
bool MayMeetAircraft(const MapObject& object, const math::vec3& start, const math::vec3& end) {
    const math::box bounds = object.GetLocalBounds();
    const math::vec3 centre = object.CurrentState().Transformation.GetPosition();
    const float reachSq = 2.02f * (math::Dot(bounds.Origin, bounds.Origin) + math::Dot(bounds.Size, bounds.Size)) + 0.01f;
    // Most aircraft lie far from a trace. The segment lies in the box of its ends, so a centre
    // farther than the reach from that box is farther from the segment: it is refused without
    // the division below. (The slack above still covers the rounding of this distance.)
    const auto outside = [](float c, float a, float b) {
        return std::max({std::min(a, b) - c, c - std::max(a, b), 0.0f});
    };
    const float ox = outside(centre.x, start.x, end.x);
    const float oy = outside(centre.y, start.y, end.y);
    const float oz = outside(centre.z, start.z, end.z);
    if (ox * ox + oy * oy + oz * oz > reachSq) {
        return false;
    }
    const math::vec3 along = end - start;
    const float lengthSq = math::Dot(along, along);
    const float t = lengthSq > 0.0f ? std::clamp(math::Dot(centre - start, along) / lengthSq, 0.0f, 1.0f) : 0.0f;
    const math::vec3 apart = start + along * t - centre;
    return math::Dot(apart, apart) <= reachSq;
}

// The objects of a sector whose boxes may meet the segment from start to end, in the sector's
// order. `end` may move toward `start` while they are visited (a shot stops at each nearer hit);
// every box is tried against the segment as it then is, with the margin of the segment as the
// visit began, which holds all its later points.
template <class Visit>
void ForObjectsNearSegment(const ObjectLeaf& leaf, const math::vec3& start, const math::vec3& end,
                           const Visit& visit) {
    const float scale = std::max(LargestMagnitude(start), LargestMagnitude(end));
    for (const SectorMember& member : leaf.Members) {
        if (MayMeetSegment(member.Box, math::segment(start, end), scale)) {
            visit(member.Object);
        }
    }
}

}  // namespace

// ---- Queueing and the flushes -----------------------------------------------------------------

void GameMap::AddObject(const MapObjectPtr& object) {
    PendingAdds.push_back(object);
    Flags |= AddsPending;
}

void GameMap::RemoveObject(const MapObjectPtr& object) {
    object->SetFlags(ObjectRemoved, true);
    PendingRemovals.push_back(object);
    Flags |= RemovalsPending;
}

void GameMap::NoteChanged(const MapObject& object) {
    Flags |= (object.GetFlags() & ObjectUnit) != 0 ? UnitsChanged : StaticObjectsChanged;
}

// Both flushes take their queue first: what the objects queue while they are placed waits for
// the next flush instead of changing the list being walked.
void GameMap::FlushRemovedObjects() {
    if ((Flags & RemovalsPending) == 0) {
        return;
    }
    std::vector<MapObjectPtr> queue;
    queue.swap(PendingRemovals);
    for (const MapObjectPtr& object : queue) {
        object->SetFlags(ObjectRemoved, false);
        Selection.Erase(object);
        if ((object->GetFlags() & ObjectAerial) != 0) {
            GlobalObjects.Remove(object);
        } else {
            RemoveFromTree(object);
        }
        ObjectIndex.Remove(object);
        NoteChanged(*object);
    }
    if (PendingRemovals.empty()) {
        Flags &= ~RemovalsPending;
    }
}

void GameMap::FlushAddedObjects() {
    if ((Flags & AddsPending) == 0) {
        return;
    }
    std::vector<MapObjectPtr> queue;
    queue.swap(PendingAdds);
    for (const MapObjectPtr& object : queue) {
        InsertPendingObject(object);
    }
    if (PendingAdds.empty()) {
        Flags &= ~AddsPending;
    }
}

void GameMap::InsertPendingObject(const MapObjectPtr& object) {
    ObjectIndex.Insert(object);
    object->SetFlags(ObjectNextStateChanged, true);
    object->ForceFixPlacement();
    object->UpdateAnimationNow();
    object->SetFlags(ObjectPlacementChanged, false);
    object->ApplyChanges();
    if ((object->GetFlags() & ObjectAerial) != 0) {
        GlobalObjects.Insert(object);
    } else {
        InsertIntoTree(object, object->CurrentState());
    }
    NoteChanged(*object);
}

// ---- Sectors ----------------------------------------------------------------------------------

void GameMap::PlaceInTree(const MapObjectPtr& object, const PlacedObject& placement) {
    ObjectTree.NoteChange();
    Scratch<LeafArray> scratch;
    LeafArray& leaves = *scratch;
    ObjectTree.CollectLeavesInBox(ColumnBox(placement.Box.World), leaves);
    // The columns and rows the sectors span; where they fill that rectangle, each sector learns
    // which of its edges it lies on.
    ObjectQuadTree::LeafRectangle spanned{std::numeric_limits<std::int32_t>::max(), -1,
                                          std::numeric_limits<std::int32_t>::max(), -1};
    for (const ObjectLeaf* leaf : leaves) {
        spanned.X0 = std::min<std::int32_t>(spanned.X0, leaf->Column);
        spanned.X1 = std::max<std::int32_t>(spanned.X1, leaf->Column);
        spanned.Z0 = std::min<std::int32_t>(spanned.Z0, leaf->Row);
        spanned.Z1 = std::max<std::int32_t>(spanned.Z1, leaf->Row);
    }
    const bool whole = leaves.Size() != 0 && static_cast<std::int64_t>(leaves.Size()) ==
                                                 std::int64_t(spanned.X1 - spanned.X0 + 1) * (spanned.Z1 - spanned.Z0 + 1);
    for (ObjectLeaf* leaf : leaves) {
        const std::uint32_t edges =
            (leaf->Column == spanned.X0 ? kFirstColumn : 0u) | (leaf->Column == spanned.X1 ? kLastColumn : 0u) |
            (leaf->Row == spanned.Z0 ? kFirstRow : 0u) | (leaf->Row == spanned.Z1 ? kLastRow : 0u);
        leaf->AddObject(object, placement, ObjectTree, whole ? static_cast<std::uint8_t>(edges) : kEveryEdge);
    }
    if (object->GetKind() == 0) {
        if (leaves.Size() != 0) {
            ObjectTree.NoteUnitSectors(object.get(), spanned);
        } else {
            ObjectTree.ForgetUnitSectors(object.get());
        }
    }
}

void GameMap::MarkUnitSphereChanged(const MapObject& unit) { ObjectTree.MarkUnitSectors(&unit); }

void GameMap::InsertIntoTree(const MapObjectPtr& object, const ObjectState& state) {
    const PlacedObject placement = PlacementOf(*object, state);
    PlaceInTree(object, placement);
    if (ShapesGrid(*object)) {
        RecomputeCells(ColumnBox(placement.Box.World));
    }
}

void GameMap::RemoveFromTree(const MapObjectPtr& object) {
    ObjectTree.NoteChange();
    const math::box column = ColumnBox(WorldBox(*object, object->CurrentState()));
    Scratch<LeafArray> leaves;
    ObjectTree.CollectLeavesInBox(column, *leaves);
    bool reported = false;
    for (ObjectLeaf* leaf : *leaves) {
        if (leaf->Objects.Find(object->GetId()) == object) {
            continue;
        }
        if (!reported) {
            debug::LogFormatLine(
                common::format(L"Remove object (%d) with box (%d, %d) not found in leafs:") %
                object->GetId() % CornerText(column.Min()) % CornerText(column.Max()));
            reported = true;
        }
        debug::LogFormatLine(common::format(L"%d (box = (%d, %d))") %
                             ObjectTree.LeafIndex(leaf) % CornerText(leaf->Box.Min()) %
                             CornerText(leaf->Box.Max()));
    }
    for (ObjectLeaf* leaf : *leaves) {
        leaf->RemoveObject(object, ObjectTree);
    }
    if (object->GetKind() == 0) {
        ObjectTree.ForgetUnitSectors(object.get());
    }
    if (ShapesGrid(*object)) {
        RecomputeCells(column);
    }
}

bool GameMap::RefileInPlace(const MapObjectPtr& object) {
    if (ShapesGrid(*object)) {
        return false;
    }
    Scratch<LeafArray> beforeScratch;
    LeafArray& before = *beforeScratch;
    ObjectTree.CollectLeavesInBox(ColumnBox(WorldBox(*object, object->CurrentState())), before);
    const PlacedObject placement = PlacementOf(*object, object->NextState());
    Scratch<LeafArray> afterScratch;
    LeafArray& after = *afterScratch;
    ObjectTree.CollectLeavesInBox(ColumnBox(placement.Box.World), after);
    if (before.Size() != after.Size() || !std::equal(before.begin(), before.end(), after.begin())) {
        return false;
    }
    Scratch<std::vector<std::size_t>> placesScratch;
    std::vector<std::size_t>& places = *placesScratch;
    places.clear();
    for (const ObjectLeaf* leaf : after) {
        std::size_t at = 0;
        if (!leaf->Objects.Holds(*object, at)) {
            return false;
        }
        places.push_back(at);
    }
    for (std::size_t i = 0; i < places.size(); ++i) {
        after[i]->Refile(places[i], placement, ObjectTree);
    }
    return true;
}

void GameMap::UpdateObject(const MapObjectPtr& object) {
    if ((object->GetFlags() & ObjectAerial) == 0 && !RefileInPlace(object)) {
        RemoveFromTree(object);
        InsertIntoTree(object, object->NextState());
    }
    Visibility.UpdateObjectCell(*object, object->NextState().Transformation.GetPosition(),
                                kViewerEyeOffset);
    NoteChanged(*object);
}

void GameMap::PlaceAllObjects(const std::vector<MapObjectPtr>& objects) {
    ObjectIndex.Clear();
    for (const MapObjectPtr& object : objects) {
        ObjectIndex.Insert(object);
        if ((object->GetFlags() & ObjectAerial) != 0) {
            GlobalObjects.Insert(object);
        } else {
            PlaceInTree(object, PlacementOf(*object, object->CurrentState()));
        }
    }
}

void GameMap::RefreshObjectLeaves() {
    if (LeafCursor == nullptr) {
        return;
    }
    const float seaLevel = MapInfo::Instance().SeaLevel;
    const std::int32_t count = ObjectTree.LeafCount();
    std::int32_t index = ObjectTree.LeafIndex(LeafCursor);
    for (std::int32_t n = 0; n < kLeavesPerRefresh && index < count; ++n, ++index) {
        ObjectLeaf& leaf = ObjectTree.GetLeaf(index);
        if (leaf.RefitHeight(seaLevel)) {
            ObjectTree.GrowHeights(ObjectTree.LeafNode(&leaf));
        }
    }
    LeafCursor = &ObjectTree.GetLeaf(index < count ? index : 0);
}

// ---- The path grid under static objects -------------------------------------------------------

void GameMap::RecomputeCells(const math::box& box) {
    class GridMap::Grid& grid = Paths.Grid;
    if (Paths.MapSize <= 0 || grid.CellSize <= 0) {
        return;
    }
    const std::int32_t half = Paths.HalfSize;
    const std::int32_t s = grid.CellSize;
    const std::int32_t n = grid.Dimension;
    const auto index = [half, s](float c, float h) {
        return math::TruncateToInt32(static_cast<float>(half) + c + h + 0.5f) / s;
    };
    const std::int32_t x0 = std::max(index(box.Origin.x, -box.Size.x) - 1, 0);
    const std::int32_t z0 = std::max(index(box.Origin.z, -box.Size.z) - 1, 0);
    if (x0 >= n || z0 >= n) {
        return;
    }
    std::int32_t x1 = std::min(index(box.Origin.x, box.Size.x) + 1, n);
    std::int32_t z1 = std::min(index(box.Origin.z, box.Size.z) + 1, n);
    if (x1 < 0 || z1 < 0) {
        return;
    }
    x1 += x1 < n ? 1 : 0;
    z1 += z1 < n ? 1 : 0;

    const math::vec3 cellHalf(static_cast<float>(s) * 0.5f, kFloatMax,
                              static_cast<float>(s) * 0.5f);
    for (std::int32_t z = z0; z < z1; ++z) {
        for (std::int32_t x = x0; x < x1; ++x) {
            const math::box cellBox(math::vec3(static_cast<float>(x * s + s / 2 - half), 0.0f,
                                               static_cast<float>(z * s + s / 2 - half)),
                                    cellHalf);
            float t = 1.0f;
            std::int32_t v = 0;
            std::int32_t h = 0;
            for (const MapObjectPtr& object : CollectCellObjects(cellBox)) {
                t = std::min(t, object->GetTransparency());
                v = std::max(v, object->GetVehiclePassability());
                h = std::max(h, object->GetHumanPassability());
            }
            // Descriptions hold 0..1; a value below would wrap the stored percentage.
            t = std::max(t, 0.0f);
            const Cell& stored = grid.GetStoredCell(x, z);
            if (std::fabs(t - static_cast<float>(stored.Transparency) / 100.0f) > math::Epsilon) {
                Visibility.AddChangedCell(x, z);
            }
            const auto transparency = static_cast<std::uint8_t>(math::TruncateToInt32(t * 100.0f));
            const auto vehicle = static_cast<std::uint8_t>(std::min(v, 100));
            const auto human = static_cast<std::uint8_t>(std::min(h, 100));
            // Only a change is written: writing makes a uniform patch store each of its cells.
            if (stored.Transparency == transparency && stored.VehiclePassability == vehicle &&
                stored.HumanPassability == human) {
                continue;
            }
            if (Cell* cell = grid.GetCellForWrite(x, z)) {
                cell->Transparency = transparency;
                cell->VehiclePassability = vehicle;
                cell->HumanPassability = human;
            }
        }
    }
}

ObjectSet GameMap::CollectCellObjects(const math::box& cellBox) {
    Scratch<std::vector<MapObject*>> scratch;
    std::vector<MapObject*>& found = *scratch;
    found.clear();
    const auto collect = [&found, &cellBox](MapObject* object) {
        if (ShapesCell(*object, cellBox)) {
            found.push_back(object);
        }
    };
    Scratch<LeafArray> leaves;
    ObjectTree.CollectLeavesInBox(cellBox, *leaves);
    for (const ObjectLeaf* leaf : *leaves) {
        std::for_each(leaf->Objects.ByKind.begin(), leaf->Objects.ByKind.end(), collect);
    }
    std::for_each(GlobalObjects.ByKind.begin(), GlobalObjects.ByKind.end(), collect);
    ObjectSet objects;
    objects.Assign(found);
    return objects;
}

// ---- Queries ----------------------------------------------------------------------------------

MapObjectPtr GameMap::GetObject(std::int32_t id) const { return ObjectIndex.Find(id); }

MapObjectPtr GameMap::FindObjectByName(const std::wstring& name) const { return ObjectIndex.FindByName(name); }

MapObjectPtr GameMap::PickObject(const math::ray& ray) {
    MapObjectPtr best = GetNullObject();
    float bestDistance = kFloatMax;
    const auto test = [&](MapObject* object) {
        math::vec3 position;
        if (object->IntersectRay(ray, position)) {
            KeepNearer(object, position, ray.Origin, best, bestDistance);
        }
    };
    Scratch<LeafArray> leaves;
    ObjectTree.CollectLeavesOnRay(ray, *leaves);
    for (const ObjectLeaf* leaf : *leaves) {
        leaf->Objects.ForKinds(0, 5, test);
    }
    GlobalObjects.ForKinds(0, 5, test);
    return best;
}

MapObjectPtr GameMap::PickSurfaceObject(const math::ray& ray) {
    MapObjectPtr best = GetNullObject();
    float bestDistance = kFloatMax;
    Scratch<LeafArray> leaves;
    ObjectTree.CollectLeavesOnRay(ray, *leaves);
    for (const ObjectLeaf* leaf : *leaves) {
        leaf->Objects.ForKinds(kBridgeKind, kBridgeKind, [&](MapObject* object) {
            math::vec3 position;
            if (object->IntersectSegment(ray, position)) {
                KeepNearer(object, position, ray.Origin, best, bestDistance);
            }
        });
    }
    return best;
}

// The segment tests below call an object of a sector only when its box may meet the segment:
// a model's own test starts with its bounds, the object's local bounds.
MapObjectPtr GameMap::PickObjectOnSegment(const math::vec3& start, const math::vec3& end,
                                          math::vec3& hit) {
    const math::segment segment(start, end);
    MapObjectPtr best = GetNullObject();
    float bestDistance = kFloatMax;
    const auto test = [&](MapObject* object) {
        const std::uint32_t flags = object->GetFlags();
        if ((object->GetFlags2() & ObjectPickable) == 0 ||
            (flags & (ObjectVisible | ObjectCargo | ObjectDrawable)) == 0 ||
            (flags & ObjectRemoved) != 0) {
            return;
        }
        std::int32_t part = -1;
        math::vec3 point;
        if (object->IntersectModel(segment, part, point)) {
            const float distance = math::DistanceSq(point, start);
            if (distance < bestDistance) {
                best = MapObjectPtr(object);
                bestDistance = distance;
                hit = point;
            }
        }
    };
    Scratch<LeafArray> leaves;
    ObjectTree.CollectOccupiedLeavesOnSegment(segment, *leaves);
    for (const ObjectLeaf* leaf : *leaves) {
        ForObjectsNearSegment(*leaf, start, end, test);
    }
    std::for_each(GlobalObjects.ByKind.begin(), GlobalObjects.ByKind.end(), test);
    return best;
}

bool GameMap::TraceRay(const math::vec3& start, math::vec3& end, MapObjectPtr& object,
                       std::int32_t& part) {
    const MapObjectPtr ignored = object;
    const std::int32_t ignoredAlliance = ignored ? ignored->GetAllianceId() : 0;
    math::vec3 stop = end;
    float best = kFloatMax;
    bool hit = false;
    part = -1;
    object = GetNullObject();
    math::vec3 ground;
    if (Paths.TraceSegment(math::segment(start, end), ground)) {
        stop = ground;
        best = math::DistanceSq(ground, start);
        hit = true;
    }
    const auto test = [&](MapObject* candidate) {
        if (candidate == ignored.get() || candidate == object.get()) {
            return;
        }
        const std::int32_t alliance = candidate->GetAllianceId();
        if (alliance != 0 && alliance == ignoredAlliance) {
            return;
        }
        std::int32_t candidatePart = -1;
        math::vec3 point;
        if (!candidate->IntersectModel(math::segment(start, stop), candidatePart, point)) {
            return;
        }
        const float distance = math::DistanceSq(point, start);
        if (distance < best) {
            object = MapObjectPtr(candidate);
            part = candidatePart;
            stop = point;
            best = distance;
            hit = true;
        }
    };
    Scratch<LeafArray> leaves;
    ObjectTree.CollectOccupiedLeavesOnSegment(math::segment(start, stop), *leaves);
    for (const ObjectLeaf* leaf : *leaves) {
        ForObjectsNearSegment(*leaf, start, stop, test);
    }
    for (MapObject* aircraft : GlobalObjects.ByKind) {
        if (MayMeetAircraft(*aircraft, start, stop)) {
            test(aircraft);
        }
    }
    end = stop;
    return hit;
}

void GameMap::CollectObjectsInRadius(const math::vec4& sphere, ObjectSet& out, std::int32_t first,
                                     std::int32_t last) {
    if (!ObjectBuckets::IsRangeKind(first) || !ObjectBuckets::IsRangeKind(last)) {
        out.AssignFound([](const auto&) {});
        return;
    }
    const math::vec3 centre = sphere.xyz();
    const float scale = LargestMagnitude(centre) + std::fabs(sphere.w);
    // Only the sectors' copies and the aerial objects' own placements are read: nothing the
    // walk asks queries the map.
    const auto aerial = [&](const auto& add) {
        const auto [from, to] = GlobalObjects.KindRun(first, last);
        for (std::size_t i = from; i < to; ++i) {
            MapObject* object = GlobalObjects.ByKind[i];
            const ObjectTransform& placement = object->CurrentState().Transformation;
            const math::vec4 local(math::TransformCoord(centre, placement.Inverse), sphere.w);
            if (object->GetLocalBounds().IntersectsSphere(local)) {
                add(object->GetId(), object);
            }
        }
    };
    // Every member tested is written at the end of the list, which its answer alone moves on:
    // whether a box meets the sphere is not foreseeable.
    Scratch<std::vector<std::pair<std::int32_t, MapObject*>>> scratch;
    std::vector<std::pair<std::int32_t, MapObject*>>& found = *scratch;
    std::size_t count = 0;
    const auto room = [&found, &count](std::size_t more) {
        if (found.size() < count + more) {
            found.resize(2 * (count + more));
        }
    };
    // An object found in several sectors is listed by one of them (ObjectLeaf::EdgesNeeded):
    // the one nearest the centre's sector, which the walk reaches whenever the object meets
    // the sphere.
    std::int32_t centreColumn = 0;
    std::int32_t centreRow = 0;
    ObjectTree.ColumnRowOf(sphere.x, sphere.z, centreColumn, centreRow);
    // A query of every kind reads the sectors' fronts alone, and a sector's record only for the
    // frame of a member its box leaves unsure.
    const bool everyKind = (first == 0 || first == ObjectBuckets::AllKinds) &&
                           (last == ObjectBuckets::KindCount - 1 || last == ObjectBuckets::AllKinds);
    ObjectTree.ForOccupiedBatchesAroundInAnyOrder(sphere, [&](const SectorFront* const* batch, std::size_t sectors) {
        // Held here, so that they stay in registers while the finds are stored.
        const math::vec4 ball = sphere;
        const float size = scale;
        const std::int32_t firstKind = first;
        const std::int32_t lastKind = last;
        const bool whole = everyKind;
        const std::int32_t column = centreColumn;
        const std::int32_t row = centreRow;
        std::size_t end = count;
        for (std::size_t l = 0; l < sectors; ++l) {
            const SectorFront& front = *batch[l];
            std::size_t from = 0;
            std::size_t to = front.Count;
            if (!whole) {
                std::tie(from, to) = ObjectTree.LeafOf(front).Objects.KindRun(firstKind, lastKind);
            }
            count = end;
            room(to - from);
            std::pair<std::int32_t, MapObject*>* const list = found.data();
            const SectorMember* const members = front.Members;
            const std::uint32_t need = front.EdgesNeeded(column, row);
            for (std::size_t i = from; i < to; ++i) {
                const SectorMember& member = members[i];
                list[end] = {member.Box.Id, member.Object};
                // The set's reference to a find reads the object: fetched while the walk goes on.
                __builtin_prefetch(member.Object);
                const auto frame = [&]() -> const PlacedFrame& { return ObjectTree.LeafOf(front).PlacedFrames[i]; };
                end += MemberMeetsSphere(member, frame, ball, size, member.ReportedFor(need)) ? 1 : 0;
            }
        }
        count = end;
    });
    aerial([&](std::int32_t id, MapObject* object) {
        room(1);
        found[count++] = {id, object};
    });
    // The set orders by id alone, but for distinct objects of one id, which it keeps in the
    // order the walk met them: only then are the sectors walked again in their own order.
    if (out.AssignListedTied(std::span(found.data(), count))) {
        out.AssignFound([&](const auto& add) {
            ObjectTree.ForOccupiedLeavesAround(sphere, [&](const ObjectLeaf& leaf) {
                const auto [from, to] = leaf.Objects.KindRun(first, last);
                for (std::size_t i = from; i < to; ++i) {
                    const SectorMember& member = leaf.Members[i];
                    const auto frame = [&]() -> const PlacedFrame& { return leaf.PlacedFrames[i]; };
                    if (MemberMeetsSphere(member, frame, sphere, scale)) {
                        add(member.Box.Id, member.Object);
                    }
                }
            });
            aerial(add);
        });
    }
}

// ---- For the patch loader ---------------------------------------------------------------------

// Re-placing an object may re-file it in these very sectors, so the objects are listed first.
std::vector<MapObjectPtr> GameMap::CollectObjectsAround(const MapLeaf& leaf) {
    std::vector<MapObjectPtr> objects;
    Scratch<LeafArray> leaves;
    ObjectTree.CollectLeavesInBox(ColumnBox(leaf.Box), *leaves);
    for (const ObjectLeaf* sector : *leaves) {
        sector->Objects.ForKinds(0, 2,
                 [&objects](MapObject* object) { objects.emplace_back(object); });
    }
    return objects;
}

void GameMap::FixPlacementAround(const MapLeaf& leaf) {
    for (const MapObjectPtr& object : CollectObjectsAround(leaf)) {
        object->FixPlacement();
    }
}

void GameMap::RefreshObjectsAround(const MapLeaf& leaf) {
    for (const MapObjectPtr& object : CollectObjectsAround(leaf)) {
        object->FixPlacement();
        object->ApplyChanges();
    }
}

}  // namespace map
