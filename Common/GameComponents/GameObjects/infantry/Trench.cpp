/*
 * Measures points and rays against the trench's segments, searches the linked trenches for free
 * positions, and books, fills and frees those positions for soldiers. A position goes from
 * ReservePosition through OccupyPosition to LeavePosition, its Object field recording the stage,
 * and CancelReservation undoes a booking that was not used. A place search leaves its progress in
 * the Search member of each trench it enters, so that the next step resumes there. FindPlaces
 * therefore has to finish with ResetSearch, or a later search would continue from the old entry
 * point.
 */
#include "GameComponents/GameObjects/infantry/Trench.h"

#include <cmath>
#include <cstdlib>

#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Plane.h"

namespace objects {
namespace {

// The segment's parameter of the point's foot on its line.
float FootParameter(const Trench::TrenchSegment& segment, const math::vec3& point) {
    // Dir spans the whole segment, so dividing by its squared length gives 0 at the start and 1 at
    // the end: with Dir (10, 0, 0) a point 4 along gives 40 / 100 = 0.4. A segment of no length
    // gives NaN, which the callers' negated range tests turn away.
    return math::Dot(segment.Dir, point - segment.From) / math::Dot(segment.Dir, segment.Dir);
}

// Whether the segment holds the point: its foot within the segment and the point within the
// width of it.
bool Holds(const Trench::TrenchSegment& segment, const math::vec3& point, float widthSq, float& t) {
    t = FootParameter(segment, point);
    if (!(t >= 0.0f && t <= 1.0f)) {
        return false;
    }
    return (point - (segment.From + segment.Dir * t)).LengthSq() <= widthSq;
}

// The ray against the segment's surface plane; `point` is where it meets the plane, also when
// that is beyond the width.
bool HitSegment(const Trench::TrenchSegment& segment, const math::ray& ray, float widthSq, math::vec3& point) {
    const math::plane surface(segment.From, segment.Normal);
    math::vec3 hit;
    if (!surface.IntersectRay(hit, ray)) {
        return false;
    }
    const float t = FootParameter(segment, hit);
    if (!(t >= 0.0f && t <= 1.0f)) {
        return false;
    }
    point = hit;
    return widthSq >= (hit - (segment.From + segment.Dir * t)).LengthSq();
}

// Keeps the list sorted by decreasing distance, the nearest last and, among equal ones, the
// one added last.
void AddCandidate(Trench::CandidateList& candidates, Trench::Candidate candidate) {
    auto at = candidates.begin();
    // Adding 5 to 9, 5, 2 passes the 9 and the equal 5 and goes in before the 2.
    while (at != candidates.end() && !(at->Distance < candidate.Distance)) {
        ++at;
    }
    candidates.insert(at, std::move(candidate));
}

}  // namespace

void TrenchPlace::SetTrench(const TrenchPtr& trench) {
    Trench = trench;
    TrenchId = trench ? trench->Id : 0;
}

void Trench::Connection::SetTrench(const TrenchPtr& trench) {
    TrenchObject = trench;
    Trench = trench ? trench->Id : 0;
}

Trench::Trench(const std::wstring& descName, std::int32_t id, const Transformation& placement)
    : Leaf(descName, id, placement) {}

Trench::~Trench() = default;

void Trench::Live(std::int32_t epoch) {
    Flags &= ~Lived;
    NextState().Epoch = epoch;
}

void Trench::Detach() {
    ReleaseAll();
    Leaf::Detach();
}

bool Trench::IntersectRay(const math::ray& ray, math::vec3& position) {
    if (Segments.empty()) {
        return false;
    }
    const Transformation& placement = CurrentState().Transformation;
    // The box lies in the trench's own frame, so the ray is brought there for this early
    // rejection. The segments are then tested with the untransformed ray.
    const math::ray local(math::TransformCoord(ray.Origin, placement.Inverse),
                          math::TransformNormal(ray.Direction, placement.Inverse), math::AsGivenTag{});
    if (!Box.IntersectsRay(local)) {
        return false;
    }
    return HitSegments(ray, position);
}

bool Trench::HitSegments(const math::ray& ray, math::vec3& point) const {
    const float widthSq = Width * Width;
    for (const TrenchSegment& segment : Segments) {
        // A segment that fails on width may still have written the point, so it means something
        // only when the result is true.
        if (HitSegment(segment, ray, widthSq, point)) {
            return true;
        }
    }
    return false;
}

bool Trench::GetDistanceAlong(const math::vec3& point, float& distance) const {
    const float widthSq = Width * Width;
    float sum = 0.0f;
    for (const TrenchSegment& segment : Segments) {
        float t = 0.0f;
        if (Holds(segment, point, widthSq, t)) {
            // With segments of length 10 and 20, a point a quarter along the second lies at 10 +
            // 0.25 * 20 = 15. Where two segments hold the point, the earlier one counts.
            distance = sum + t * segment.Length;
            return true;
        }
        sum += segment.Length;
    }
    return false;
}

math::vec3 Trench::GetExitPoint(const math::vec3& point, const math::vec3& reference) const {
    // Undoes the lowering by Depth in OccupyPosition, so that a standing soldier's point is
    // measured at the height of the segments.
    const math::vec3 raised = point + math::vec3(0.0f, Depth, 0.0f);
    const float widthSq = Width * Width;
    for (const TrenchSegment& segment : Segments) {
        float t = 0.0f;
        if (!Holds(segment, raised, widthSq, t)) {
            continue;
        }
        const math::vec3 across(-segment.Dir.z, 0.0f, segment.Dir.x);
        const float side = across.x * (reference.x - raised.x) + across.z * (reference.z - raised.z);
        // The sign of side tells on which side of the segment the reference lies. With Width 2 the
        // exit is 2.2 from the raised point, and the tenth extra puts a point on the centre line
        // beyond the edge.
        const float offset = side >= 0.0f ? 1.1f * Width : -1.1f * Width;
        return raised + math::Normalize(across) * offset;
    }
    return point;
}

std::int32_t Trench::FindNearestFreePosition(const math::vec3& point) const {
    std::int32_t nearest = -1;
    float best = math::MaxFloat;
    for (std::size_t i = 0; i < Positions.size(); ++i) {
        if (!Positions[i].IsFree()) {
            continue;
        }
        const float distanceSq = (Positions[i].Position - point).LengthSq();
        if (distanceSq < best) {
            best = distanceSq;
            nearest = static_cast<std::int32_t>(i);
        }
    }
    return nearest;
}

std::int32_t Trench::CountFreePositions() const {
    std::int32_t free = 0;
    for (const TrenchPosition& position : Positions) {
        free += position.IsFree() ? 1 : 0;
    }
    return free;
}

// Takes the nearest candidate and asks for another search step only when the list has run empty.
// With free positions at 0, 2, 4, 6 and 8 and the entry at 4.5, the places come out at 4, 6, 2, 8
// and 0.
void Trench::FindPlaces(const math::vec3& point, std::int32_t count, std::vector<TrenchPlace>& places) {
    places.clear();
    float entry = 0.0f;
    if (!GetDistanceAlong(point, entry)) {
        return;
    }
    CandidateList candidates;
    for (std::int32_t i = 0; i < count; ++i) {
        if (candidates.empty()) {
            VisitedSet visited;
            SearchPlaces(candidates, entry, 0.0f, visited);
            // A step that adds nothing means the reachable trenches are exhausted, so fewer than
            // count places come back.
            if (candidates.empty()) {
                break;
            }
        }
        Candidate& nearest = candidates.back();
        const TrenchPosition& position = nearest.Trench->Positions[static_cast<std::size_t>(nearest.PositionIndex)];
        places.push_back(TrenchPlace{nearest.Trench->Id, nearest.Trench, nearest.PositionIndex, position.Position});
        candidates.pop_back();
    }
    candidates.clear();
    VisitedSet visited;
    ResetSearch(visited);
}

std::vector<TrenchPlace> Trench::PlanPositions(const math::vec3& hit, std::int32_t count) {
    std::vector<TrenchPlace> places;
    FindPlaces(hit, count, places);
    return places;
}

void Trench::SearchPlaces(CandidateList& candidates, float entryDistance, float walked, VisitedSet& visited) {
    const std::int32_t n = static_cast<std::int32_t>(Positions.size());
    const TrenchPtr self(this);
    if (!Search) {
        Search = std::make_unique<SearchState>();
        Search->EntryDistance = entryDistance;
        std::int32_t nearest = -1;
        float best = math::MaxFloat;
        for (std::int32_t i = 0; i < n; ++i) {
            // Stopping at the first position that is no nearer relies on Positions being in
            // strictly rising order of Distance.
            const float away = std::fabs(Positions[static_cast<std::size_t>(i)].Distance - entryDistance);
            if (!(away < best)) {
                break;
            }
            best = away;
            nearest = i;
        }
        // Without positions both cursors stay at -1, and the search goes straight on to the links.
        Search->Low = Search->High = nearest;
        if (nearest >= 0 && nearest < n) {
            Search->Low = nearest - 1;
            while (IsValidIndex(Search->Low) && IsTaken(Search->Low)) {
                --Search->Low;
            }
            Search->High = nearest + 1;
            while (IsValidIndex(Search->High) && IsTaken(Search->High)) {
                ++Search->High;
            }
            // A free nearest position is the whole first step; a taken one falls through to its
            // neighbours in the same call.
            if (!IsTaken(nearest)) {
                AddCandidate(candidates, Candidate{self, walked + best, nearest});
                return;
            }
        }
    }
    bool added = false;
    // Between steps Low and High each stand on the next free position outward or out of range. The
    // loop therefore moves off the position just added before it skips taken ones.
    if (IsValidIndex(Search->Low)) {
        const float away = std::fabs(Search->EntryDistance - Positions[static_cast<std::size_t>(Search->Low)].Distance);
        AddCandidate(candidates, Candidate{self, walked + away, Search->Low});
        added = true;
        do {
            --Search->Low;
        } while (IsValidIndex(Search->Low) && IsTaken(Search->Low));
    }
    if (IsValidIndex(Search->High)) {
        const float away = std::fabs(Search->EntryDistance - Positions[static_cast<std::size_t>(Search->High)].Distance);
        AddCandidate(candidates, Candidate{self, walked + away, Search->High});
        added = true;
        do {
            ++Search->High;
        } while (IsValidIndex(Search->High) && IsTaken(Search->High));
    }
    if (added) {
        return;
    }
    // Marked before the links are followed, since they may lead back here and the recursion would
    // not end.
    visited.Insert(self);
    const float entry = Search->EntryDistance;
    for (const Connection& link : Connections) {
        if (link.TrenchObject && !visited.Contains(link.TrenchObject.get())) {
            // The walk grows by the stretch from the entry to the meeting point: walked 3, entry
            // 10 and link at 14 pass on 7.
            link.TrenchObject->SearchPlaces(candidates, link.TrenchDistance,
                                            walked + std::fabs(entry - link.Distance), visited);
        }
    }
}

void Trench::ResetSearch(VisitedSet& visited) {
    // Stopping at a trench without state misses none, because SearchPlaces creates a trench's
    // state before it follows its links.
    if (!Search) {
        return;
    }
    visited.Insert(TrenchPtr(this));
    for (const Connection& link : Connections) {
        if (link.TrenchObject && !visited.Contains(link.TrenchObject.get())) {
            link.TrenchObject->ResetSearch(visited);
        }
    }
    Search.reset();
}

void Trench::ReservePosition(const GameObject& soldier, const TrenchPlace& place) {
    if (IsValidIndex(place.PositionIndex)) {
        Positions[static_cast<std::size_t>(place.PositionIndex)].Object = -soldier.Id;
    }
}

void Trench::CancelReservation(const GameObject& soldier, const TrenchPlace& place) {
    if (IsValidIndex(place.PositionIndex)) {
        TrenchPosition& position = Positions[static_cast<std::size_t>(place.PositionIndex)];
        // For soldier 7 only -7 is cleared; 7, where it already stands, and another's -9 stay.
        if (position.Object == -soldier.Id) {
            position.Object = 0;
        }
    }
}

bool Trench::IsPositionTaken(std::int32_t index, std::int32_t soldierId) const {
    if (!IsValidIndex(index)) {
        return true;
    }
    const std::int32_t object = Positions[static_cast<std::size_t>(index)].Object;
    if (soldierId <= 0) {
        return object != 0;
    }
    // The absolute value makes a soldier's own booking and its own occupation both count as not
    // taken. Vacating is not looked at here, unlike in IsFree.
    return object != 0 && std::abs(object) != soldierId;
}

bool Trench::OccupyPosition(const GameObjectPtr& soldier, std::int32_t index, math::vec3& standing) {
    if (!soldier || !IsValidIndex(index)) {
        return false;
    }
    TrenchPosition& position = Positions[static_cast<std::size_t>(index)];
    // A soldier already standing here is refused as well, since its Object is the plain id and not
    // the negative one.
    if (position.Object != 0 && position.Object != -soldier->Id) {
        return false;
    }
    position.Occupant = soldier;
    position.Object = soldier->Id;
    standing = position.Position - math::vec3(0.0f, Depth, 0.0f);
    return true;
}

void Trench::LeavePosition(const GameObject& soldier) {
    for (TrenchPosition& position : Positions) {
        // Found by the occupant itself, so a mere booking is left alone.
        if (position.Occupant.get() == &soldier) {
            position.Occupant.reset();
            position.Object = 0;
            return;
        }
    }
}

void Trench::SetOccupantVacating(const GameObject& soldier, bool vacating) {
    for (TrenchPosition& position : Positions) {
        if (position.Occupant.get() == &soldier) {
            position.Vacating = vacating;
            return;
        }
    }
}

void Trench::SetPositionVacating(std::int32_t index, bool vacating) {
    if (IsValidIndex(index)) {
        Positions[static_cast<std::size_t>(index)].Vacating = vacating;
    }
}

void Trench::ReleaseAll() {
    for (Connection& link : Connections) {
        link.SetTrench(TrenchPtr());
    }
    for (TrenchPosition& position : Positions) {
        if (position.Occupant) {
            // The local reference holds the soldier through ResetCarrier, which calls back into
            // LeavePosition on this same list when its carrier is this trench.
            const GameObjectPtr occupant = std::move(position.Occupant);
            occupant->ResetCarrier();
        }
        // Also clears bookings, which have no occupant to let go.
        position.Object = 0;
    }
}

}  // namespace objects
