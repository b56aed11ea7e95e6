/*
 * Counts, for each player, how many viewers see each map cell, and shades the fog texture from the
 * counters of the player shown. Reports about an object wait in Changes, one record per id, until
 * Apply takes the viewer's old stamp off the counters, alters the viewer and adds the new stamp.
 * Unfinished work goes to Deferred and has to return through MergeDeferredChanges before the next
 * pass. Changed counters leave dirty rectangles for UpdateFogTexture. SetMapSize comes before
 * InitPlayers and CreateFogTexture, which size their storage by it.
 */
#include "GameComponents/map/VisibilityTracker.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "BaseComponents/Exception.h"
#include "BaseComponents/math/Truncate.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/MapObject.h"

namespace map {

namespace {

// A binary search, so the records must be in ascending ObjectId order. The result is also the
// place where a record with a new id has to be inserted to keep that order.
template <class Record>
auto LowerBoundById(std::vector<Record>& records, std::int32_t id) {
    return std::lower_bound(records.begin(), records.end(), id,
                            [](const Record& r, std::int32_t wanted) {
                                return r.ObjectId < wanted;
                            });
}

// The pointer goes into the vector and lasts until the next insertion or erasure there; null when
// the id is absent.
template <class Record>
Record* FindById(std::vector<Record>& records, std::int32_t id) {
    const auto at = LowerBoundById(records, id);
    return at != records.end() && at->ObjectId == id ? &*at : nullptr;
}

constexpr float Pi = 3.14159265358979323846f;
constexpr float SameAngle = 100.0f * FLT_EPSILON;
// Far beyond any map: a larger range would only make a bigger stamp of the same cells.
constexpr std::int32_t MaxRange = 1024;

// Map units to whole cells of 8: a range of 50 gives 6. A negative range becomes 0, which leaves
// the viewer its own cell.
std::int32_t RangeOf(float viewRange) {
    return std::clamp(math::TruncateToInt32(viewRange * 0.125f), 0, MaxRange);
}

// Half-plane, then turn: sorts the end points by angle from +x through +z, exactly.
bool ComesBefore(const std::pair<std::int32_t, std::int32_t>& a,
                 const std::pair<std::int32_t, std::int32_t>& b) {
    // 0 for angles from 0 up to, but not including, pi and 1 for the rest. The cross product below
    // tells which of two directions comes first just within one such half.
    const auto half = [](const std::pair<std::int32_t, std::int32_t>& p) {
        return p.second < 0 || (p.second == 0 && p.first < 0) ? 1 : 0;
    };
    if (half(a) != half(b)) {
        return half(a) < half(b);
    }
    // Positive when b lies further round than a. Coordinates stay within MaxRange, so the products
    // are at most about a million and neither rounding nor overflow disturbs the order.
    return a.first * b.second - a.second * b.first > 0;
}

// One line of sight, cell by cell: the class of each cell as the ray reaches it.
struct SightRay {
    float Eye = 0.0f;
    float Near = 0.0f;
    float Step = 0.0f;
    // What is left of the ray's power to pass through opaque cells; Visit takes Obstruction off it
    // at cells beyond Near.
    float Budget = 1.0f;
    // The height that the line from the eye over the last visible cell has at the cell about to be
    // visited. The start value hides nothing.
    float SightLine = -FLT_MAX;
    float Slope = 0.0f;
    // The highest opacity met so far beyond Near. Once a dense cell is passed, clear cells behind
    // it cost as much as it did.
    float Obstruction = 0.0f;
    float Distance = 0.0f;
    // Whether this ray had the previous cell in sight. It lets the first hidden cell behind a
    // ridge keep bit 0, the bit that ChangeStamp counts.
    bool LastVisible = true;

    SightRay(float eye, float nearDistance, float step)
        : Eye(eye), Near(nearDistance), Step(step), Distance(step) {}

    // Marks an unmarked byte and advances; false when the ray ends at this cell.
    bool Visit(const GridMap::VMCell& cell, std::uint8_t& mark) {
        // A byte marked by an earlier ray keeps its mark, and this ray goes on by that mark as if
        // it had set it. The order of the rays can therefore matter to the stamp.
        if (mark == 0) {
            mark = VisibilityTracker::SeenCell;
            if (Budget <= 0.0f) {
                mark = VisibilityTracker::UsedUpCell;
            }
            // Ground is hidden just by a line that climbs from the eye. With the eye at 10, a step
            // of 8 and a cell of height 14 at distance 8, the slope is 4 and the line stands at 18
            // over the next cell: height 15 is hidden there, height 20 is seen. This mark replaces
            // the used-up one.
            if (Slope > 0.0f && SightLine > cell.Height) {
                mark = VisibilityTracker::BelowSightCell | (LastVisible ? 1 : 0);
            }
        }
        // With opacity 0.5 the first two cells beyond Near take the budget from 1 to 0; the third
        // is found used up and, unless it is hidden, ends the ray. Cells within Near cost nothing
        // and do not end the ray.
        if (Distance > Near) {
            Obstruction = std::max(Obstruction, cell.Opacity);
            if ((mark & VisibilityTracker::UsedUpCell) != 0) {
                return false;
            }
            Budget -= Obstruction;
        }
        // Past a hidden cell the old line is carried on by one cell. A visible cell becomes the
        // new point over which the line runs.
        if ((mark & VisibilityTracker::BelowSightCell) != 0) {
            SightLine += Slope;
            LastVisible = false;
        } else {
            Slope = (cell.Height - Eye) / Distance * Step;
            SightLine = cell.Height + Slope;
            LastVisible = true;
        }
        Distance += Step;
        return true;
    }
};

// The map distance one cell of the line to (dx, dz) advances along it.
float ComputeLineStep(std::int32_t dx, std::int32_t dz) {
    // The line (3, 4) has the ratio 0.75 and gives 8 * 1.25 = 10. A line of no length would divide
    // 0 by 0, so both users of LineStep turn it away beforehand.
    const std::int32_t major = std::max(std::abs(dx), std::abs(dz));
    const std::int32_t minor = std::min(std::abs(dx), std::abs(dz));
    const float ratio = static_cast<float>(minor) / static_cast<float>(major);
    return 8.0f * std::sqrt(1.0f + ratio * ratio);
}

// The steps of the lines every usual range casts, worked out once: a ray costs a division and
// a root otherwise, as much as walking a few of its cells.
constexpr std::int32_t StepTableSide = 65;

float LineStep(std::int32_t dx, std::int32_t dz) {
    static const std::vector<float> table = [] {
        std::vector<float> steps(static_cast<std::size_t>(StepTableSide) * StepTableSide, 0.0f);
        for (std::int32_t z = 0; z < StepTableSide; ++z) {
            for (std::int32_t x = 0; x < StepTableSide; ++x) {
                steps[static_cast<std::size_t>(z) * StepTableSide + x] = ComputeLineStep(x, z);
            }
        }
        return steps;
    }();
    const std::int32_t ax = std::abs(dx);
    const std::int32_t az = std::abs(dz);
    // The step does not depend on the signs, so one quadrant of the table is enough. Lines of 65
    // cells or more along an axis are worked out on the spot.
    if (ax < StepTableSide && az < StepTableSide) {
        return table[static_cast<std::size_t>(az) * StepTableSide + ax];
    }
    return ComputeLineStep(dx, dz);
}

// The Bresenham cells after (x, z) up to (x + dx, z + dz); visit(x, z) returns false to stop.
template <class Visit>
void WalkLine(std::int32_t x, std::int32_t z, std::int32_t dx, std::int32_t dz, Visit visit) {
    const std::int32_t ax = std::abs(dx);
    const std::int32_t az = std::abs(dz);
    const std::int32_t major = std::max(ax, az);
    if (major == 0) {
        return;
    }
    const std::int32_t minor = std::min(ax, az);
    const std::int32_t sx = dx < 0 ? -1 : 1;
    const std::int32_t sz = dz < 0 ? -1 : 1;
    const bool alongX = ax >= az;
    // Starting at half of major centres the side steps: (4, 1) visits (1, 0), (2, 1), (3, 1) and
    // (4, 1). Over the whole walk the error gains major * minor, which makes exactly minor side
    // steps, so the last cell is the end point.
    std::int32_t error = major / 2;
    for (std::int32_t i = 0; i < major; ++i) {
        error += minor;
        const bool side = error >= major;
        if (side) {
            error -= major;
        }
        if (alongX) {
            x += sx;
            z += side ? sz : 0;
        } else {
            z += sz;
            x += side ? sx : 0;
        }
        if (!visit(x, z)) {
            return;
        }
    }
}

}  // namespace

void VisibilityTracker::SetMapSize() {
    const float mapSize = MapInfo::Instance().MapSize;
    // A map size of 64 gives N = 8 cells a side, S = 10 with one border cell at either end, and H
    // = 32. The border lets the fog read a cell's four neighbours without range checks.
    N = std::max(math::TruncateToInt32(mapSize * 0.125f), 0);
    S = N + 2;
    H = mapSize * 0.5f;
}

std::int32_t VisibilityTracker::CellOf(float c) const {
    // No cell can be worked out from such a coordinate; 0 is a border cell.
    if (!std::isfinite(c)) {
        return 0;
    }
    // Far outside the grid either way; kept clear of the int32 limits.
    constexpr std::int32_t Far = 1 << 28;
    // With H = 32, the coordinate -32 falls in cell 1, 0 in cell 5 and 32 in cell 9, the far
    // border. The result may lie outside the grid, so callers that index with it have to check or
    // clamp it.
    return 1 - std::clamp(math::TruncateToInt32((c + H) * -0.125f), -Far, Far);
}

void VisibilityTracker::AddChangedCell(std::int32_t x, std::int32_t z) {
    // The coordinates count half cells, and 1 is added for the border: (6, 7) becomes cell (4, 4).
    ChangedCells.insert({(x >> 1) + 1, (z >> 1) + 1});
}

void VisibilityTracker::CreateFogTexture() {
    if (N <= 0) {
        return;
    }
    render::TextureDesc desc;
    desc.Type = render::TexturePlain;
    desc.Usage = render::UsageStatic;
    desc.Width = N;
    desc.Height = N;
    desc.Depth = 1;
    desc.MipLevels = 1;
    desc.Format = FogTextureFormat;
    FogTexture = render::TexturePtr(new render::Texture(desc));
    // The kept copy of the shades starts at 0, so IsSeenThroughout answers false until the fog has
    // been written. The texture itself gets its shades from RebuildFogTexture.
    WrittenFog.assign(static_cast<std::size_t>(N) * static_cast<std::size_t>(N), 0);
    SumsStale = true;
}

void VisibilityTracker::ReleaseFogTexture() {
    FogTexture.reset();
    WrittenFog.clear();
    SumsStale = true;
}

void VisibilityTracker::Clear() {
    PlayerMaps.clear();
    // It pointed into PlayerMaps, which has just been emptied.
    Shown = nullptr;
    Viewers.clear();
    Changes.clear();
    Deferred.clear();
    DirtyRects.clear();
    // Cells of the map that goes would name the wrong cells of the next one.
    ChangedCells.clear();
}

VisibilityTracker::Viewer* VisibilityTracker::FindViewer(std::int32_t objectId) {
    return FindById(Viewers, objectId);
}

VisibilityTracker::Change* VisibilityTracker::FindChange(std::int32_t objectId) {
    return FindById(Changes, objectId);
}

// Gives the object's record in the queue, existing or new, so that several reports between two
// passes end up in one. The reference holds until the queue next gains or loses a record.
VisibilityTracker::Change& VisibilityTracker::QueueChange(Viewer& viewer) {
    const auto at = LowerBoundById(Changes, viewer.ObjectId);
    viewer.Flags |= ViewerQueued;
    if (at != Changes.end() && at->ObjectId == viewer.ObjectId) {
        return *at;
    }
    Change change;
    change.ObjectId = viewer.ObjectId;
    return *Changes.insert(at, change);
}

// Withdrawing a report can leave a record with nothing to do. Dropping it spares Apply from taking
// the stamp off and computing it anew. A caller's pointer to the record must not be used
// afterwards.
void VisibilityTracker::DropIfEmpty(Viewer& viewer) {
    const auto at = LowerBoundById(Changes, viewer.ObjectId);
    if (at != Changes.end() && at->ObjectId == viewer.ObjectId && at->Flags == 0) {
        Changes.erase(at);
        viewer.Flags &= ~ViewerQueued;
    }
}

void VisibilityTracker::UpdateObjectCell(const MapObject& object, const math::vec3& position,
                                         float eyeOffset) {
    Viewer* viewer = FindLiveViewer(object);
    if (viewer == nullptr) {
        return;
    }
    const std::int32_t x = CellOf(position.x);
    const std::int32_t z = CellOf(position.z);
    // A move within the cell queues nothing, so the eye height stays the one reported when the
    // cell was entered.
    if (x != viewer->CellX || z != viewer->CellZ) {
        Change& change = QueueChange(*viewer);
        change.Flags |= ChangeCell;
        change.CellX = x;
        change.CellZ = z;
        change.EyeHeight = position.y + eyeOffset;
        return;
    }
    // The object is back in the viewer's present cell before its move was applied, so the queued
    // move is withdrawn.
    if (Change* change = FindChange(viewer->ObjectId)) {
        change->Flags &= ~ChangeCell;
        DropIfEmpty(*viewer);
    }
}

VisibilityTracker::PlayerMap* VisibilityTracker::FindPlayerMap(std::int32_t playerId) {
    const auto at = PlayerMaps.find(playerId);
    return at == PlayerMaps.end() ? nullptr : &at->second;
}

bool VisibilityTracker::RemovalPending(std::int32_t objectId) {
    // The deferred list is in id order too: it is filled while the queue is walked.
    const Change* queued = FindById(Changes, objectId);
    // A gradual removal passes to Deferred after a pass that leaves it unfinished, so either list
    // may hold it.
    const Change* deferred = FindById(Deferred, objectId);
    return (queued != nullptr && (queued->Flags & ChangeRemove) != 0) ||
           (deferred != nullptr && (deferred->Flags & ChangeRemove) != 0);
}

// A viewer on its way out counts as gone: reports about it are ignored until AddObject registers
// the object again.
VisibilityTracker::Viewer* VisibilityTracker::FindLiveViewer(const MapObject& object) {
    Viewer* viewer = FindViewer(object.GetId());
    return viewer != nullptr && !RemovalPending(viewer->ObjectId) ? viewer : nullptr;
}

void VisibilityTracker::InitPlayers(const std::vector<std::int32_t>& playerIds,
                                    std::int32_t currentPlayerId) {
    Clear();
    const std::size_t cells = static_cast<std::size_t>(S) * static_cast<std::size_t>(S);
    for (const std::int32_t id : playerIds) {
        PlayerMap& playerMap = PlayerMaps[id];
        playerMap.PlayerId = id;
        playerMap.Counters.assign(cells, 0);
    }
    // Null when the current player is not among the ids; the fog then stays unwritten.
    Shown = FindPlayerMap(currentPlayerId);
}

void VisibilityTracker::StartMission() {
    // The counters come first, as the texture is shaded from them.
    ApplyAllChanges();
    RebuildFogTexture();
}

// ---- Registration and reported changes --------------------------------------------------------

void VisibilityTracker::AddObject(const MapObject& object, std::uint32_t viewLevel,
                                  float viewRange, float nearDistance,
                                  const math::vec3& position, float eyeOffset) {
    const std::int32_t id = object.GetId();
    const std::int32_t playerId = object.GetPlayerId();
    // A neutral object sees for no player: its stamp would have no map to count in.
    if (playerId == 0) {
        return;
    }
    Viewer* viewer = FindViewer(id);
    // Registering a live viewer again changes nothing, not even its range or owner.
    if (viewer != nullptr && !RemovalPending(id)) {
        return;
    }
    if (viewer == nullptr) {
        // A record without a viewer would pass its old reports on to the new one.
        if (FindChange(id) != nullptr) {
            throw common::failure(COMMON_HERE, L"found changes for new LVM for %d") % id;
        }
        Viewer added;
        added.ObjectId = id;
        added.PlayerId = playerId;
        // Level 2 holds until the queued level is applied. The viewer is uncounted because no
        // stamp of it is in the counters yet, and Apply must not subtract one.
        added.Flags = 2 | ViewerUncounted;
        const auto at = std::lower_bound(
            Viewers.begin(), Viewers.end(), id,
            [](const Viewer& v, std::int32_t wanted) { return v.ObjectId < wanted; });
        viewer = &*Viewers.insert(at, std::move(added));
    } else {
        // The object returns while its removal is pending. Its stamp has to come off while cell,
        // range and owner are still those it was counted with; SetRange below wipes it.
        if ((viewer->Flags & ViewerUncounted) == 0) {
            PlayerMap* playerMap = FindPlayerMap(viewer->PlayerId);
            if (playerMap == nullptr) {
                throw common::failure(COMMON_HERE, L"invalid player for update visibility");
            }
            RemoveStamp(*viewer, *playerMap);
            viewer->Flags |= ViewerUncounted;
        }
        std::erase_if(Deferred, [id](const Change& change) { return change.ObjectId == id; });
        // The owner may have changed since: the stamp counts for the present one from now on.
        viewer->PlayerId = playerId;
    }
    Change& change = QueueChange(*viewer);
    // The assignment also drops a pending removal. The viewer starts at range 0, and the step flag
    // widens it by one cell a pass until RangeOf(viewRange) is reached.
    change.Flags = (viewLevel & LevelBits) | ChangeCell | ChangeRangeStep;
    change.CellX = CellOf(position.x);
    change.CellZ = CellOf(position.z);
    change.EyeHeight = position.y + eyeOffset;
    change.Range = RangeOf(viewRange);
    change.NearDistance = nearDistance;
    // The viewer gets its cell at once, so that UpdateObjectCell compares the next position with
    // this one and not with the place of an earlier registration.
    viewer->CellX = change.CellX;
    viewer->CellZ = change.CellZ;
    viewer->EyeHeight = change.EyeHeight;
    SetRange(*viewer, 0);
    viewer->NearDistance = nearDistance;
}

void VisibilityTracker::RemoveObject(const MapObject& object, bool gradual) {
    Viewer* viewer = FindLiveViewer(object);
    if (viewer == nullptr) {
        return;
    }
    // A deferred growth merged back would otherwise widen the view before it goes.
    const std::int32_t id = viewer->ObjectId;
    std::erase_if(Deferred, [id](const Change& change) { return change.ObjectId == id; });
    Change& change = QueueChange(*viewer);
    // From range 2 a gradual removal takes three passes: they leave range 1, then range 0, and the
    // third finds ChangeRemove alone and erases the viewer. The assignments drop moves, levels and
    // sectors still queued.
    if (gradual) {
        change.Flags = ChangeRemove | ChangeRangeStep;
        change.Range = 0;
        change.NearDistance = viewer->NearDistance;
    } else {
        change.Flags = ChangeRemove;
    }
}

void VisibilityTracker::SetObjectViewRange(const MapObject& object, float viewRange,
                                           float nearDistance, bool gradual) {
    Viewer* viewer = FindLiveViewer(object);
    if (viewer == nullptr) {
        return;
    }
    const std::int32_t r = RangeOf(viewRange);
    // The viewer has this range already, so a queued change to another one is withdrawn.
    if (r == viewer->Range && std::fabs(nearDistance - viewer->NearDistance) <= SameAngle) {
        if (Change* change = FindChange(viewer->ObjectId)) {
            change->Flags &= ~(ChangeRangeStep | ChangeRangeNow);
            DropIfEmpty(*viewer);
        }
        return;
    }
    Change& change = QueueChange(*viewer);
    // The latest report wins. Both flags must not stand together, because Apply would follow the
    // step and ignore the immediate change.
    change.Flags &= ~(ChangeRangeStep | ChangeRangeNow);
    change.Flags |= gradual ? ChangeRangeStep : ChangeRangeNow;
    change.Range = r;
    change.NearDistance = nearDistance;
}

void VisibilityTracker::SetObjectViewLevel(const MapObject& object, std::uint32_t level) {
    Viewer* viewer = FindLiveViewer(object);
    if (viewer == nullptr) {
        return;
    }
    level &= LevelBits;
    if (level == (viewer->Flags & LevelBits)) {
        if (Change* change = FindChange(viewer->ObjectId)) {
            change->Flags &= ~LevelBits;
            DropIfEmpty(*viewer);
        }
        return;
    }
    Change& change = QueueChange(*viewer);
    // The level queued before has to go, since Apply takes the lowest bit set: 2 and 4 together
    // would give 2.
    change.Flags = (change.Flags & ~LevelBits) | level;
}

void VisibilityTracker::SetObjectViewSector(const MapObject& object, float direction,
                                            float halfAngle) {
    Viewer* viewer = FindLiveViewer(object);
    if (viewer == nullptr) {
        return;
    }
    const float from = direction - halfAngle;
    const float to = direction + halfAngle;
    Change* queued = FindChange(viewer->ObjectId);
    if (std::fabs(from - viewer->SectorFrom) <= SameAngle &&
        std::fabs(to - viewer->SectorTo) <= SameAngle) {
        if (queued != nullptr) {
            queued->Flags &= ~ChangeSector;
            DropIfEmpty(*viewer);
        }
        return;
    }
    // A sector matters at level 4 alone, so the report is dropped at another level. The level has
    // to be set, or at least queued, before the sector.
    const bool sectorLevel = (viewer->Flags & LevelBits) == 4 ||
                             (queued != nullptr && (queued->Flags & LevelBits) == 4);
    if (!sectorLevel) {
        return;
    }
    Change& change = QueueChange(*viewer);
    change.Flags |= ChangeSector;
    change.SectorFrom = from;
    change.SectorTo = to;
}

// ---- Applying the changes ---------------------------------------------------------------------

void VisibilityTracker::ApplyChanges() { Apply(false); }

void VisibilityTracker::ApplyAllChanges() { Apply(true); }

// Walks the queue in id order. A normal pass moves a stepping range by one cell and defers the
// rest; with allAtOnce it goes straight to its end and nothing is deferred.
void VisibilityTracker::Apply(bool allAtOnce) {
    PlayerMap* playerMap = nullptr;
    for (auto change = Changes.begin(); change != Changes.end();) {
        const auto at = std::lower_bound(
            Viewers.begin(), Viewers.end(), change->ObjectId,
            [](const Viewer& v, std::int32_t wanted) { return v.ObjectId < wanted; });
        // The viewer no longer exists, so its record has nothing to act on.
        if (at == Viewers.end() || at->ObjectId != change->ObjectId) {
            change = Changes.erase(change);
            continue;
        }
        Viewer& viewer = *at;
        // The map found for the previous viewer serves again as long as the player stays the same.
        if (playerMap == nullptr || playerMap->PlayerId != viewer.PlayerId) {
            playerMap = FindPlayerMap(viewer.PlayerId);
            if (playerMap == nullptr) {
                throw common::failure(COMMON_HERE, L"try to update visibility for invalid player");
            }
        }
        viewer.Flags &= ~ViewerQueued;
        // This comes before the viewer is altered: the subtraction has to reach the very cells
        // that were added, with the same stamp, cell and range.
        if ((viewer.Flags & ViewerUncounted) == 0) {
            RemoveStamp(viewer, *playerMap);
            viewer.Flags |= ViewerUncounted;
        }
        std::uint32_t& flags = change->Flags;
        // A step becomes a jump. A gradual removal thereby passes the test below and is finished
        // in this pass.
        if (allAtOnce && (flags & (ChangeRangeStep | ChangeRangeNow)) != 0) {
            flags = (flags & ~ChangeRangeStep) | ChangeRangeNow;
        }
        if (flags == ChangeRemove || (allAtOnce && flags == (ChangeRemove | ChangeRangeNow))) {
            Viewers.erase(at);
            change = Changes.erase(change);
            continue;
        }
        const std::uint32_t oldLevel = viewer.Flags & LevelBits;
        bool rangeChanged = false;
        if ((flags & ChangeRangeStep) != 0) {
            // From 3 towards 6 successive passes give 4, 5 and 6, and towards a smaller range they
            // count down. The flag falls when the target is reached, also when the range was there
            // from the start.
            const std::int32_t r = viewer.Range + (change->Range > viewer.Range ? 1 : -1);
            SetRange(viewer, change->Range == viewer.Range ? viewer.Range : r);
            if (viewer.Range == change->Range) {
                flags &= ~ChangeRangeStep;
            }
            rangeChanged = true;
        } else if ((flags & ChangeRangeNow) != 0) {
            SetRange(viewer, change->Range);
            flags &= ~ChangeRangeNow;
            rangeChanged = true;
        }
        if (rangeChanged) {
            viewer.NearDistance = change->NearDistance;
        }
        if ((flags & LevelBits) != 0) {
            // A viewer has one level; of several bits the lowest is taken.
            const std::uint32_t level = (flags & 1) != 0 ? 1 : (flags & 2) != 0 ? 2 : 4;
            viewer.Flags = (viewer.Flags & ~LevelBits) | level;
            flags &= ~LevelBits;
        }
        if ((flags & ChangeSector) != 0) {
            viewer.SectorFrom = change->SectorFrom;
            viewer.SectorTo = change->SectorTo;
            flags &= ~ChangeSector;
            rangeChanged = true;
        }
        const std::uint32_t level = viewer.Flags & LevelBits;
        // The rays are picked from the ends of the present range, so a new range, a new sector or
        // the change to level 4 calls for a new pick.
        if (level == 4 && (rangeChanged || oldLevel != 4)) {
            SelectSectorRays(viewer);
        }
        // Level 1 sees the full disc without casting rays. SetRange has zeroed the stamp, or
        // another level has cast its rays into it, hence the fresh copy.
        if (level == 1 && (rangeChanged || oldLevel != 1)) {
            viewer.Stamp = GetRangeTemplate(viewer.Range).Mask;
        }
        if ((flags & ChangeCell) != 0) {
            viewer.CellX = change->CellX;
            viewer.CellZ = change->CellZ;
            viewer.EyeHeight = change->EyeHeight;
            flags &= ~ChangeCell;
        }
        flags &= ~ChangeRecompute;
        // A viewer too far outside the grid is left uncounted, so the next pass has nothing to
        // subtract for it.
        if (ComputeStamp(viewer)) {
            AddStamp(viewer, *playerMap);
        }
        // What remains is an unfinished step or a removal waiting behind one. Appending in the
        // order of the queue keeps Deferred sorted by id, provided it was empty when the pass
        // began.
        if (flags != 0 && !allAtOnce) {
            Deferred.push_back(*change);
        }
        ++change;
    }
    Changes.clear();
    if (allAtOnce) {
        for (Viewer& viewer : Viewers) {
            viewer.Flags &= ~ViewerQueued;
        }
    }
}

void VisibilityTracker::MergeDeferredChanges() {
    for (const Change& deferred : Deferred) {
        Viewer* viewer = FindViewer(deferred.ObjectId);
        if (viewer == nullptr) {
            continue;
        }
        // This has to be asked before QueueChange, which creates the record when there is none.
        const bool fresh = FindChange(deferred.ObjectId) == nullptr;
        Change& change = QueueChange(*viewer);
        if (fresh) {
            change = deferred;
            continue;
        }
        // The object was reported on again since the last pass. Those newer values stay, and the
        // deferred record fills in just what they leave open.
        const std::uint32_t carried = change.Flags;
        if ((deferred.Flags & ChangeCell) != 0 && (carried & ChangeCell) == 0) {
            change.CellX = deferred.CellX;
            change.CellZ = deferred.CellZ;
            change.EyeHeight = deferred.EyeHeight;
        }
        if ((deferred.Flags & ChangeRangeStep) != 0 &&
            (carried & (ChangeRangeStep | ChangeRangeNow)) == 0) {
            change.Range = deferred.Range;
            change.NearDistance = deferred.NearDistance;
        }
        if ((deferred.Flags & ChangeSector) != 0 && (carried & ChangeSector) == 0) {
            change.SectorFrom = deferred.SectorFrom;
            change.SectorTo = deferred.SectorTo;
        }
        std::uint32_t taken = deferred.Flags & ~LevelBits;
        // A newer range report, stepping or immediate, takes the place of the unfinished step.
        // Keeping the step flag would make an immediate change gradual.
        if ((carried & (ChangeRangeStep | ChangeRangeNow)) != 0) {
            taken &= ~ChangeRangeStep;
        }
        if ((carried & LevelBits) == 0) {
            taken |= deferred.Flags & LevelBits;
        }
        change.Flags |= taken;
    }
    Deferred.clear();
}

void VisibilityTracker::CheckTerrainChanges() {
    // The list is emptied below whatever the outcome, even without a sight map, so a cell is
    // considered in one call.
    if (Sight != nullptr && !ChangedCells.empty() && Sight->UpdateVMOpacity(ChangedCells)) {
        for (Viewer& viewer : Viewers) {
            if (RemovalPending(viewer.ObjectId)) {
                continue;
            }
            // A square test: range 3 around cell 10 covers 7 to 13 on each axis. It can take in a
            // corner outside the disc, which costs just a recomputation.
            const bool covers = std::any_of(
                ChangedCells.begin(), ChangedCells.end(), [&viewer](const auto& cell) {
                    return std::abs(cell.first - viewer.CellX) <= viewer.Range &&
                           std::abs(cell.second - viewer.CellZ) <= viewer.Range;
                });
            if (covers) {
                // This flag carries no values. Being in the queue is enough for Apply to compute
                // the stamp again with the new opacities.
                QueueChange(viewer).Flags |= ChangeRecompute;
            }
        }
    }
    ChangedCells.clear();
}

// ---- Stamps -----------------------------------------------------------------------------------

const VisibilityTracker::RangeTemplate& VisibilityTracker::GetRangeTemplate(std::int32_t r) {
    // The disc depends on r alone, so it is made once per range and shared by the viewers.
    const auto found = RangeTemplates.find(r);
    if (found != RangeTemplates.end()) {
        return found->second;
    }
    RangeTemplate made;
    const std::int32_t side = 2 * r + 1;
    made.Mask.assign(static_cast<std::size_t>(side) * side, 0);
    if (r == 1) {
        made.Ends = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        made.Mask = {0, 1, 0, 1, 1, 1, 0, 1, 0};
    } else if (r == 0) {
        // With no ends no ray is cast, and SelectSectorRays meets no end of length 0 to divide by.
        made.Mask = {1};
    } else {
        std::vector<std::pair<std::int32_t, std::int32_t>> octant;
        std::int32_t i = r;
        // A midpoint circle over one octant, from the z axis to the diagonal. For r = 2 it yields
        // (0, 2), (1, 2) and (1, 1).
        std::int32_t decision = 3 - 2 * r;
        for (std::int32_t j = 0; j <= i; ++j) {
            octant.emplace_back(j, i);
            if (j < i) {
                if (decision < 0) {
                    decision += 4 * j + 6;
                } else {
                    // Where the circle steps inwards, the extra point fills the corner of the
                    // stair, so the outline does not pass to the next column across a corner
                    // alone. That leaves fewer cells between neighbouring rays.
                    octant.emplace_back(j, i - 1);
                    decision += 4 * (j - i) + 10;
                    --i;
                }
            }
        }
        // The octant is mirrored into the other seven. Points on the axes and diagonals come out
        // twice, and sorting brings the repeats together for unique: r = 2 gives 24 points, of
        // which 16 remain.
        for (const auto& [a, b] : octant) {
            for (const auto& p : {std::pair{a, b}, std::pair{b, a}}) {
                for (const std::int32_t sx : {1, -1}) {
                    for (const std::int32_t sz : {1, -1}) {
                        made.Ends.emplace_back(p.first * sx, p.second * sz);
                    }
                }
            }
        }
        std::sort(made.Ends.begin(), made.Ends.end(), ComesBefore);
        made.Ends.erase(std::unique(made.Ends.begin(), made.Ends.end()), made.Ends.end());
        // The widest |x| of the outline in each row, from which the row is filled from side to
        // side. For r = 2 the rows get 3, 5, 5, 5 and 3 cells.
        std::vector<std::int32_t> reach(static_cast<std::size_t>(side), 0);
        for (const auto& [x, z] : made.Ends) {
            std::int32_t& row = reach[static_cast<std::size_t>(z + r)];
            row = std::max(row, std::abs(x));
        }
        for (std::int32_t z = 0; z < side; ++z) {
            for (std::int32_t x = -reach[static_cast<std::size_t>(z)];
                 x <= reach[static_cast<std::size_t>(z)]; ++x) {
                made.Mask[static_cast<std::size_t>(z) * side + (x + r)] = 1;
            }
        }
    }
    return RangeTemplates.emplace(r, std::move(made)).first->second;
}

void VisibilityTracker::SetRange(Viewer& viewer, std::int32_t r) {
    viewer.Range = r;
    viewer.Side = 2 * r + 1;
    // The index of the middle byte, r * Side + r: for r = 2 it is 12 in a stamp of 25 bytes.
    viewer.Centre = (2 * r + 2) * r;
    // The old marks are lost, so a stamp still in the counters has to be subtracted before the
    // range is set.
    viewer.Stamp.assign(static_cast<std::size_t>(viewer.Side) * viewer.Side, 0);
}

void VisibilityTracker::SelectSectorRays(Viewer& viewer) {
    const auto wrap = [](float a) { return a > Pi ? a - 2.0f * Pi : a; };
    const float from = wrap(viewer.SectorFrom);
    const float to = wrap(viewer.SectorTo);
    const RangeTemplate& range = GetRangeTemplate(viewer.Range);
    viewer.SectorRays.clear();
    for (const auto& [dx, dz] : range.Ends) {
        const float length = std::sqrt(static_cast<float>(dx * dx + dz * dz));
        // acos gives an angle from 0 to pi whichever side the ray is on; a negative dz puts it
        // below zero.
        float a = std::acos(static_cast<float>(dx) / length);
        if (dz < 0) {
            a = -a;
        }
        // After wrapping, from > to means that the sector runs across pi. Direction 3.0 with half
        // angle 0.5 gives 2.5 and about -2.78, so rays at 3.0 and at -3.0 are both inside.
        const bool inside = from <= to ? from <= a && a <= to : a > from || a < to;
        if (inside) {
            viewer.SectorRays.emplace_back(dx, dz);
        }
    }
    // Too narrow a sector for two rays sees all round.
    if (viewer.SectorRays.size() <= 1) {
        viewer.SectorRays = range.Ends;
    }
}

bool VisibilityTracker::ComputeStamp(Viewer& viewer) {
    viewer.Flags &= ~ViewerUncounted;
    const std::int32_t x = viewer.CellX;
    const std::int32_t z = viewer.CellZ;
    const std::int32_t r = viewer.Range;
    const bool inside = x >= 0 && x < S && z >= 0 && z < S;
    const bool overlaps = -r < x && x < S + r && -r < z && z < S + r;
    // A viewer off the grid may still see into it: with S = 10 and range 3, cell -2 is worked out
    // and cell -5 is not.
    if (!inside && !overlaps) {
        viewer.Flags |= ViewerUncounted;
        return false;
    }
    // At level 1 the stamp already is the full disc that Apply copied, and terrain does not change
    // it.
    if ((viewer.Flags & LevelBits) != 1) {
        // True when the whole square of the stamp lies in the grid, which lets CastRays go without
        // clipping.
        const bool fits = r < x && x < S - r && r < z && z < S - r;
        CastRays(viewer, fits);
    }
    return true;
}

namespace {

// The sight map's size x size cells, read in place; null when it has none of that size, and then
// every cell reads as clear flat ground (SightCell).
const GridMap::VMCell* SightCells(const GridMap* sight, std::int32_t size) {
    // Cells of a map with another side length would be read at the wrong places.
    if (sight == nullptr || sight->VMData.Size != size ||
        sight->VMData.Data.size() != static_cast<std::size_t>(size) * static_cast<std::size_t>(size)) {
        return nullptr;
    }
    return sight->VMData.Data.data();
}

const GridMap::VMCell& SightCell(const GridMap::VMCell* cells, std::int32_t size, std::int32_t x, std::int32_t z) {
    static constexpr GridMap::VMCell kClear{};
    return cells != nullptr ? cells[static_cast<std::size_t>(z) * static_cast<std::size_t>(size) + x] : kClear;
}

}  // namespace

GridMap::VMCell VisibilityTracker::SightAt(std::int32_t x, std::int32_t z) const {
    return SightCell(SightCells(Sight, S), S, x, z);
}

void VisibilityTracker::CastRays(Viewer& viewer, bool fits) {
    std::fill(viewer.Stamp.begin(), viewer.Stamp.end(), 0);
    viewer.Stamp[static_cast<std::size_t>(viewer.Centre)] = SeenCell;
    const std::int32_t cx = viewer.CellX;
    const std::int32_t cz = viewer.CellZ;
    const std::int32_t r = viewer.Range;
    const std::int32_t side = viewer.Side;
    // -1 below the grid, 1 beyond it and 0 within, for one axis.
    const auto outside = [this](std::int32_t v) { return v < 0 ? -1 : v >= S ? 1 : 0; };
    const std::int32_t centreX = outside(cx);
    const std::int32_t centreZ = outside(cz);
    const bool fromOutside = centreX != 0 || centreZ != 0;
    const auto& ends = (viewer.Flags & LevelBits) == 4 && !viewer.SectorRays.empty()
                           ? viewer.SectorRays
                           : GetRangeTemplate(r).Ends;
    const GridMap::VMCell* const sight = SightCells(Sight, S);
    std::uint8_t* const stamp = viewer.Stamp.data();
    std::pair<std::int32_t, std::int32_t> previous{INT32_MIN, INT32_MIN};
    for (const auto& [dx, dz] : ends) {
        std::int32_t ex = cx + dx;
        std::int32_t ez = cz + dz;
        if (!fits) {
            // Viewer and end lie beyond the same edge, so the ray would not reach the grid.
            if ((centreX != 0 && outside(ex) == centreX) ||
                (centreZ != 0 && outside(ez) == centreZ)) {
                continue;
            }
            // Clamping brings the end closer to the grid and not further from the viewer than it
            // was, so the stamp index below stays in range. With S = 10 the ends (11, 12) and (12,
            // 11) both become (9, 9); as the ends are sorted by angle, such repeats mostly follow
            // each other and are skipped.
            ex = std::clamp(ex, 0, S - 1);
            ez = std::clamp(ez, 0, S - 1);
            if (std::pair{ex, ez} == previous) {
                continue;
            }
            previous = {ex, ez};
        }
        if (ex == cx && ez == cz) {
            continue;
        }
        SightRay ray(viewer.EyeHeight, viewer.NearDistance, LineStep(ex - cx, ez - cz));
        WalkLine(cx, cz, ex - cx, ez - cz, [&](std::int32_t x, std::int32_t z) {
            std::uint8_t& mark = stamp[static_cast<std::size_t>(z - cz + r) * side + (x - cx + r)];
            // On the way in there is no ground to test, so the ray just gains distance.
            // ChangeStamp clips to the grid and leaves these bytes out.
            if (fromOutside && (outside(x) != 0 || outside(z) != 0)) {
                mark = SeenCell;
                ray.Distance += ray.Step;
                return true;
            }
            return ray.Visit(SightCell(sight, S, x, z), mark);
        });
    }
}

void VisibilityTracker::ChangeStamp(const Viewer& viewer, PlayerMap& playerMap,
                                    std::int32_t sign) {
    const std::int32_t r = viewer.Range;
    const std::int32_t x0 = std::max(viewer.CellX - r, 0);
    const std::int32_t x1 = std::min(viewer.CellX + r, S - 1);
    const std::int32_t z0 = std::max(viewer.CellZ - r, 0);
    const std::int32_t z1 = std::min(viewer.CellZ + r, S - 1);
    // Either no part of the square is on the grid or the counters were made for another map size.
    if (x0 > x1 || z0 > z1 || playerMap.Counters.size() != static_cast<std::size_t>(S) * S) {
        return;
    }
    for (std::int32_t z = z0; z <= z1; ++z) {
        const std::uint8_t* row =
            &viewer.Stamp[static_cast<std::size_t>(z - viewer.CellZ + r) * viewer.Side];
        std::int32_t* counters = &playerMap.Counters[static_cast<std::size_t>(z) * S];
        for (std::int32_t x = x0; x <= x1; ++x) {
            // Bit 0 of the mark is what counts. Overlapping viewers add up, so a cell stays seen
            // until the last of them is taken off.
            counters[x] += sign * (row[x - viewer.CellX + r] & 1);
        }
    }
    // Texels are cells less one; a texel also shows its four neighbours.
    if (&playerMap == Shown) {
        // A changed cell x shows in the texels x - 2 to x. Cells 5 to 7 therefore touch texels 3
        // to 7, written as 3 and 8 because the far edge is exclusive.
        const Rect rect{std::max(x0 - 2, 0), std::max(z0 - 2, 0), std::min(x1 + 1, N),
                        std::min(z1 + 1, N)};
        if (rect.X0 < rect.X1 && rect.Z0 < rect.Z1) {
            AddDirtyRect(rect);
        }
    }
}

void VisibilityTracker::AddStamp(const Viewer& viewer, PlayerMap& playerMap) {
    ChangeStamp(viewer, playerMap, 1);
}

void VisibilityTracker::RemoveStamp(const Viewer& viewer, PlayerMap& playerMap) {
    ChangeStamp(viewer, playerMap, -1);
}

// ---- Queries ----------------------------------------------------------------------------------

bool VisibilityTracker::IsVisible(const math::vec3& position, std::int32_t playerId) const {
    const std::int32_t x = CellOf(position.x);
    const std::int32_t z = CellOf(position.z);
    const auto found = PlayerMaps.find(playerId);
    // Positions off the grid and players without counters give false.
    if (x < 0 || x >= S || z < 0 || z >= S || found == PlayerMaps.end() ||
        found->second.Counters.size() != static_cast<std::size_t>(S) * S) {
        return false;
    }
    return found->second.Counters[static_cast<std::size_t>(z) * S + x] != 0;
}

std::int32_t VisibilityTracker::CheckLineOfSight(const math::vec3& from,
                                                 const math::vec3& to) const {
    if (S <= 0) {
        return SeenCell;
    }
    // Points off the grid are moved to its edge cells, so the line stays on cells that can be
    // read.
    const std::int32_t x = std::clamp(CellOf(from.x), 0, S - 1);
    const std::int32_t z = std::clamp(CellOf(from.z), 0, S - 1);
    const std::int32_t dx = std::clamp(CellOf(to.x), 0, S - 1) - x;
    const std::int32_t dz = std::clamp(CellOf(to.z), 0, S - 1) - z;
    if (dx == 0 && dz == 0) {
        return SeenCell;
    }
    // The near distance of -FLT_MAX makes opacity count from the first cell on. The height in `to`
    // is not read: the far end is judged by the height of its cell.
    SightRay ray(from.y, -FLT_MAX, LineStep(dx, dz));
    std::uint8_t last = SeenCell;
    WalkLine(x, z, dx, dz, [&](std::int32_t cx, std::int32_t cz) {
        // Zeroed so that Visit judges each cell afresh. The result is the mark of the last cell
        // reached, which lies short of the target when the ray was used up on the way.
        last = 0;
        return ray.Visit(SightAt(cx, cz), last);
    });
    return last;
}

void VisibilityTracker::SetCurrentPlayer(std::int32_t playerId) {
    PlayerMap* playerMap = FindPlayerMap(playerId);
    // Setting the same player again costs nothing. An unknown id gives null, and then no texels
    // are written.
    if (playerMap != Shown) {
        Shown = playerMap;
        RebuildFogTexture();
    }
}

// ---- The fog texture --------------------------------------------------------------------------

void VisibilityTracker::AddDirtyRect(const Rect& rect) {
    const auto joins = [](const Rect& a, const Rect& b) {
        // Rectangles join when they share at least two texels on both axes: 0 to 5 and 3 to 9 do,
        // 0 to 5 and 4 to 9 do not.
        return std::min(a.X1, b.X1) - std::max(a.X0, b.X0) > 1 &&
               std::min(a.Z1, b.Z1) - std::max(a.Z0, b.Z0) > 1;
    };
    Rect grown = rect;
    for (bool merged = true; merged;) {
        // A grown rectangle may now reach ones that were passed over, so the search starts again
        // after each merge. A merge takes one rectangle out of the list, which is why the loop
        // ends.
        merged = false;
        for (auto at = DirtyRects.begin(); at != DirtyRects.end(); ++at) {
            if (joins(grown, *at)) {
                grown = {std::min(grown.X0, at->X0), std::min(grown.Z0, at->Z0),
                         std::max(grown.X1, at->X1), std::max(grown.Z1, at->Z1)};
                DirtyRects.erase(at);
                merged = true;
                break;
            }
        }
    }
    DirtyRects.push_back(grown);
}

namespace {

// The shades of a rectangle of the fog: each texel's byte is 51 times the count of the cell and
// its four neighbours that are shown, written `bpp` bytes apart (the texture's own texel size
// when kBpp is 0), and into `kept` (a row of N bytes per texel row) when it is given.
template <std::int32_t kBpp, bool kKeep>
void ShadeFog(const VisibilityTracker::Rect& rect, const std::int32_t* counters, std::int32_t s, std::uint8_t* texels,
              std::int32_t pitch, std::int32_t bpp, std::uint8_t* kept, std::int32_t n) {
    const std::ptrdiff_t step = kBpp != 0 ? kBpp : bpp;
    for (std::int32_t j = rect.Z0; j < rect.Z1; ++j) {
        // Texel (i, j) is cell (i + 1, j + 1). The border ring keeps the neighbour reads below
        // within the counters.
        const std::int32_t* row = counters + static_cast<std::size_t>(j + 1) * s + 1;
        std::uint8_t* out = texels + static_cast<std::ptrdiff_t>(j) * pitch;
        std::uint8_t* keptRow = kKeep ? kept + static_cast<std::size_t>(j) * static_cast<std::size_t>(n) : nullptr;
        for (std::int32_t i = rect.X0; i < rect.X1; ++i) {
            const std::int32_t seen = (row[i] != 0) + (row[i - 1] != 0) + (row[i + 1] != 0) +
                                      (row[i - s] != 0) + (row[i + s] != 0);
            // Five shown cells give 255, the value IsSeenThroughout looks for; three give 153.
            const auto shade = static_cast<std::uint8_t>(51 * seen);
            out[i * step] = shade;
            if constexpr (kKeep) {
                keptRow[i] = shade;
            }
        }
    }
}

}  // namespace

void VisibilityTracker::WriteFog(const Rect& rect, std::uint8_t* texels, std::int32_t pitch, std::int32_t bpp) {
    // Shown is not tested here, because the calls come through WithFogTexels, which has done so.
    const std::int32_t* counters = Shown->Counters.data();
    const bool kept = WrittenFog.size() == static_cast<std::size_t>(N) * static_cast<std::size_t>(N);
    // The fog is a texture of 4-byte texels: that case has its stride fixed.
    if (kept && bpp == 4) {
        ShadeFog<4, true>(rect, counters, S, texels, pitch, bpp, WrittenFog.data(), N);
    } else if (kept) {
        ShadeFog<0, true>(rect, counters, S, texels, pitch, bpp, WrittenFog.data(), N);
    } else {
        ShadeFog<0, false>(rect, counters, S, texels, pitch, bpp, nullptr, N);
    }
    // The sums are worked out again at the next question, not at each write, so many rectangles
    // cost one rebuild.
    SumsStale = true;
}

bool VisibilityTracker::IsSeenThroughout(float x0, float z0, float x1, float z1) const {
    // The answer rests on the shades last written and not on the counters, so it agrees with the
    // texture even while dirty rectangles wait. Without fog, or with a coordinate that is not
    // finite, it is false.
    if (N <= 0 || !(H > 0.0f) || WrittenFog.size() != static_cast<std::size_t>(N) * static_cast<std::size_t>(N) ||
        !std::isfinite(x0) || !std::isfinite(z0) || !std::isfinite(x1) || !std::isfinite(z1)) {
        return false;
    }
    const std::size_t side = static_cast<std::size_t>(N) + 1;
    if (SumsStale) {
        // Entry (i, j) counts the texels below 255 in the first j rows and i columns. Row 0 and
        // column 0 stay zero, so rectangles at the edge need no special case.
        UnseenSums.assign(side * side, 0);
        for (std::size_t j = 0; j < static_cast<std::size_t>(N); ++j) {
            std::int32_t row = 0;
            for (std::size_t i = 0; i < static_cast<std::size_t>(N); ++i) {
                row += WrittenFog[j * static_cast<std::size_t>(N) + i] != 255;
                UnseenSums[(j + 1) * side + i + 1] = UnseenSums[j * side + i + 1] + row;
            }
        }
        SumsStale = false;
    }
    // A point's texel coordinate as the shader finds it ((p / map size + 0.5) N - 0.5); the
    // filter reads that texel and the next, each clamped to the texture. One texel more either
    // side stands for the rounding of the shader's arithmetic.
    const double scale = static_cast<double>(N) / (2.0 * static_cast<double>(H));
    const auto texel = [&](float p, std::int32_t extra) {
        const double t = std::floor((static_cast<double>(p) + static_cast<double>(H)) * scale - 0.5) + extra;
        return static_cast<std::size_t>(std::clamp(t, 0.0, static_cast<double>(N - 1)));
    };
    // With N = 8 and H = 32 the point 0 lies at texel coordinate 3.5: floor gives 3, and texels 2
    // to 5 are asked about, held as the bounds 2 and 6. The corners may come in either order.
    const std::size_t i0 = texel(std::min(x0, x1), -1), i1 = texel(std::max(x0, x1), 2) + 1;
    const std::size_t j0 = texel(std::min(z0, z1), -1), j1 = texel(std::max(z0, z1), 2) + 1;
    // The corner taken off twice is added back. Four reads do for an area of whatever size.
    const std::int32_t unseen =
        UnseenSums[j1 * side + i1] - UnseenSums[j0 * side + i1] - UnseenSums[j1 * side + i0] + UnseenSums[j0 * side + i0];
    return unseen == 0;
}

template <class Write>
void VisibilityTracker::WithFogTexels(Write write) {
    // These tests cover what WriteFog takes for granted: a shown player, counters of the present
    // size and a texture.
    if (Shown == nullptr || N <= 0 ||
        Shown->Counters.size() != static_cast<std::size_t>(S) * static_cast<std::size_t>(S) ||
        !FogTexture) {
        return;
    }
    const render::TextureImplPtr impl = FogTexture->GetImpl();
    if (!impl) {
        return;
    }
    render::LockedLevel locked;
    impl->Lock(locked, render::LockWrite, render::TextureLayer{});
    // A level that gives no data or is smaller than the fog is left untouched, but the unlock
    // below still follows the lock.
    if (locked.Data != nullptr && locked.Width >= N && locked.Height >= N && locked.BPP > 0) {
        write(static_cast<std::uint8_t*>(locked.Data), locked.Pitch, locked.BPP);
        locked.Modified = true;
    }
    impl->Unlock(locked);
}

void VisibilityTracker::RebuildFogTexture() {
    WithFogTexels([this](std::uint8_t* texels, std::int32_t pitch, std::int32_t bpp) {
        WriteFog(Rect{0, 0, N, N}, texels, pitch, bpp);
    });
    // The waiting rectangles are part of what was just shaded. They go even when nothing could be
    // written, so a texture made later needs a full rebuild.
    DirtyRects.clear();
}

void VisibilityTracker::UpdateFogTexture() {
    // Without changed counters the texture is not locked at all; otherwise one lock serves the
    // whole list.
    if (!DirtyRects.empty()) {
        WithFogTexels([this](std::uint8_t* texels, std::int32_t pitch, std::int32_t bpp) {
            for (const Rect& rect : DirtyRects) {
                WriteFog(rect, texels, pitch, bpp);
            }
        });
    }
    DirtyRects.clear();
}

}  // namespace map
