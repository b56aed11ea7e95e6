#pragma once
// A trench: a chain of straight segments with a width and a depth, a row of numbered positions
// along it where one soldier each can stand, and links to other trenches through which a group
// of soldiers spreads into a network of trenches. Its geometry comes with the mission or the
// saved game and never changes while the game runs. The interface tests the cursor ray against
// its segments and asks for the free places nearest a click, walking along the linked trenches;
// soldiers reserve, occupy and leave positions through the small protocol below.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BaseComponents/SortedPtrSet.h"
#include "BaseComponents/math/Box.h"
#include "BaseComponents/math/Ray.h"
#include "BaseComponents/math/Vector.h"
#include "GameComponents/GameObjects/core/GameObjectLeaf.h"
#include "GameComponents/GameObjects/core/ObjectFamilies.h"
#include "GameComponents/descs/TrenchDesc.h"

namespace objects {

struct TrenchState : SpecialObjectState {};
struct TrenchSaveState : SpecialObjectSaveState {};

class Trench;
using TrenchPtr = common::counted_ptr<Trench>;

// The map's object of that id when it is of the class (a leaf id), else none: how the links and
// occupants of a loaded trench, and a loaded soldier's trench, are found again.
GameObjectPtr FindObjectOfClass(std::int32_t id, std::int32_t typeId);

// A trench position a soldier books or occupies: what a place search returns.
struct TrenchPlace {
    TrenchPlace() = default;
    TrenchPlace(std::int32_t trenchId, TrenchPtr trench, std::int32_t index, const math::vec3& position)
        : TrenchId(trenchId), Trench(std::move(trench)), PositionIndex(index), Position(position) {}
    // A place of the trench at the position index (its point left at the origin).
    TrenchPlace(const TrenchPtr& trench, std::int32_t index) : PositionIndex(index) { SetTrench(trench); }

    // The trench and its id, 0 without one.
    void SetTrench(const TrenchPtr& trench);
    // No trench, index 0.
    void Reset() {
        TrenchId = 0;
        Trench.reset();
        PositionIndex = 0;
    }

    std::int32_t TrenchId = 0;
    TrenchPtr Trench;
    std::int32_t PositionIndex = 0;
    math::vec3 Position;
};

class Trench final : public GameObjectLeaf<Trench, SpecialObject, TrenchState, TrenchSaveState, TrenchDesc, TypeTrench> {
    using Leaf = GameObjectLeaf<Trench, SpecialObject, TrenchState, TrenchSaveState, TrenchDesc, TypeTrench>;

public:
    struct TrenchSegment {
        math::vec3 From;
        // From the start to the end.
        math::vec3 Dir;
        // Of the segment's surface plane.
        math::vec3 Normal;
        float Length = 0.0f;
    };

    struct TrenchPosition {
        // While set the position counts as free: the window sets it on the positions of the
        // soldiers it is about to place again. Not stored.
        bool Vacating = false;
        // On the ground.
        math::vec3 Position;
        // Along the trench from its start.
        float Distance = 0.0f;
        // 0 free, the soldier's id when occupied, minus its id when reserved for it.
        std::int32_t Object = 0;
        // The soldier standing there. Not stored.
        GameObjectPtr Occupant;

        bool IsFree() const { return Vacating || Object == 0; }
    };

    struct Connection {
        // Where the trenches meet.
        math::vec3 Point;
        // Along this trench, of the meeting point.
        float Distance = 0.0f;
        // The other trench's id.
        std::int32_t Trench = 0;
        // The other trench, once linked. Not stored.
        TrenchPtr TrenchObject;
        // Along the other trench, of the meeting point.
        float TrenchDistance = 0.0f;

        // The reference, and its id (0 for none).
        void SetTrench(const TrenchPtr& trench);
    };

    // An entry of the search list: a free position and the walk to it from the click.
    struct Candidate {
        TrenchPtr Trench;
        float Distance = 0.0f;
        std::int32_t PositionIndex = -1;
    };
    using CandidateList = std::vector<Candidate>;
    using VisitedSet = common::SortedPtrSet<Trench>;

    // The state of a running place search, held only during FindPlaces.
    struct SearchState {
        std::int32_t Low = -1;
        std::int32_t High = -1;
        float EntryDistance = -1.0f;
    };

    Trench() = default;
    Trench(const std::wstring& descName, std::int32_t id, const Transformation& placement);
    ~Trench() override;

    // Makes the trench and its save record known to the archives (TrenchArchive.cpp).
    static void ExportArchive();

    // Stamps the next state with the epoch and nothing else: a trench runs neither command
    // queue nor script.
    void Live(std::int32_t epoch) override;
    // The game object's, then the links and occupants found again by id (TrenchArchive.cpp).
    void PostLoad() override;
    // Every occupant and link let go first.
    void Detach() override;

    math::box GetLocalBounds() const override { return Box; }
    // The ray must meet the bounds in the trench's frame, then a segment within the width.
    bool IntersectRay(const math::ray& ray, math::vec3& position) override;
    bool IntersectSegment(const math::ray& ray, math::vec3& position) override { return IntersectRay(ray, position); }
    // A trench takes no damage, feels no collision and draws no bounds.
    void ReceiveDirectDamage(float, float, std::int32_t, const math::vec3&, float) override {}
    void ReceiveSplashDamage(float, float, const std::vector<models::ZoneHit>&, const math::vec4&) override {}
    void ReceiveDamage(float) override {}
    void OnCollision(GameObject&) override {}
    void RenderBounds(std::uint32_t) override {}
    // Soldiers go into it.
    bool CanTransferSoldiers() const override { return true; }

    // ---- Queries and the place search.
    // The cursor ray against the segments, in order; the point where the first one holds it.
    bool HitSegments(const math::ray& ray, math::vec3& point) const;
    // How far along the trench the point lies; false when no segment holds it.
    bool GetDistanceAlong(const math::vec3& point, float& distance) const;
    // Up to `count` free places, nearest first by the walk along the trenches from the point.
    void FindPlaces(const math::vec3& point, std::int32_t count, std::vector<TrenchPlace>& places);
    // The places the window plans for `count` soldiers sent in at the hit point: FindPlaces'.
    std::vector<TrenchPlace> PlanPositions(const math::vec3& hit, std::int32_t count);
    // One step of the search outward from where the last one stopped, on this trench (and,
    // once it is exhausted, the linked ones not yet visited).
    void SearchPlaces(CandidateList& candidates, float entryDistance, float walked, VisitedSet& visited);
    // Drops the search state of this trench and of every linked one that has one.
    void ResetSearch(VisitedSet& visited);
    // The free position nearest the point in a straight line; -1 for none.
    std::int32_t FindNearestFreePosition(const math::vec3& point) const;
    std::int32_t CountFreePositions() const;
    // Just outside the trench's edge, on the side of the reference point; the point itself
    // when no segment holds it.
    math::vec3 GetExitPoint(const math::vec3& point, const math::vec3& reference) const;

    // ---- The soldiers' protocol.
    // Books the place's position for the soldier, whatever it held.
    void ReservePosition(const GameObject& soldier, const TrenchPlace& place);
    void CancelReservation(const GameObject& soldier, const TrenchPlace& place);
    // True for an invalid index; for no soldier (id 0 or less) whether anyone holds it;
    // otherwise whether someone else does.
    bool IsPositionTaken(std::int32_t index, std::int32_t soldierId) const;
    // Free or booked for the soldier: it stands there, `standing` the position lowered by the
    // depth.
    bool OccupyPosition(const GameObjectPtr& soldier, std::int32_t index, math::vec3& standing);
    void LeavePosition(const GameObject& soldier);
    void SetOccupantVacating(const GameObject& soldier, bool vacating);
    void SetPositionVacating(std::int32_t index, bool vacating);
    // Every link dropped; every occupant let go (its carrier reset) and its position freed.
    void ReleaseAll();

    bool HasSearchState() const { return static_cast<bool>(Search); }

    // "Leaf", then from version 1 the geometry: "Segments", "Positions", "Connections", "Box",
    // "Width", "Depth", "Length"; version 0 holds only "ObjectId". TrenchArchive.cpp.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    math::box Box;
    std::vector<TrenchSegment> Segments;
    std::vector<TrenchPosition> Positions;
    float Width = 0.0f;
    float Depth = 0.0f;
    float Length = 0.0f;
    std::vector<Connection> Connections;

private:
    bool IsValidIndex(std::int32_t index) const {
        return index >= 0 && static_cast<std::size_t>(index) < Positions.size();
    }
    bool IsTaken(std::int32_t index) const { return !Positions[static_cast<std::size_t>(index)].IsFree(); }

    std::unique_ptr<SearchState> Search;
};

}  // namespace objects
