// The trench's geometry and positions: the ray test, the distance along it, the place search
// across linked trenches, the nearest free position, the exit point and the soldiers' protocol.

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "BaseComponents/math/Ray.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameObjects/infantry/TrenchFixture.h"
#include "support/TestGameObjects.h"

namespace {

using math::vec3;
using objects::Trench;
using objects::TrenchPlace;
using objects::TrenchPtr;
using trenchtest::TrenchSet;

// Checks a trench laid out from straight segments with positions at given distances along it, and
// the calls soldiers use to claim those positions. The geometry tests build trenches through a
// shared set, link them, mark positions as taken and compare what a click or ray gives back; place
// searches go through one helper that also checks that no trench keeps search state. The protocol
// tests work on one trench and two soldiers. There a position's Object carries the state: 0 is
// free, a soldier's id is an occupation and the negated id a reservation, while Occupant holds the
// soldier itself.
struct Found {
    std::int32_t trench;
    std::int32_t index;
    bool operator==(const Found&) const = default;
};

// Reduces the places to trench and index pairs, which the tests can compare as lists. On the way
// it checks that the id agrees with the trench object and that the position is exactly the one
// stored at that index, so each search test covers this too.
std::vector<Found> Places(const std::vector<TrenchPlace>& places) {
    std::vector<Found> found;
    for (const TrenchPlace& place : places) {
        EXPECT_EQ(place.TrenchId, place.Trench->Id);
        EXPECT_TRUE(place.Position == place.Trench->Positions[static_cast<std::size_t>(place.PositionIndex)].Position);
        found.push_back({place.TrenchId, place.PositionIndex});
    }
    return found;
}

// Googletest finds this overload by the argument's type and uses it to print the pairs when a
// comparison of lists fails.
void PrintTo(const Found& found, std::ostream* out) { *out << "{" << found.trench << ", " << found.index << "}"; }

class TrenchGeometry : public testing::Test {
protected:
    std::vector<Found> Find(const TrenchPtr& trench, const vec3& click, std::int32_t count) {
        // The list starts with one default place. The expected results have no entry for it, so
        // FindPlaces has to discard what the vector held before.
        std::vector<TrenchPlace> places{TrenchPlace{}};
        trench->FindPlaces(click, count, places);
        // A search through links touches more trenches than the one clicked, so each trench made
        // by the set is checked, not only the starting one. State left behind in a neighbour would
        // reach the next search.
        for (const TrenchPtr& made : set.made) {
            EXPECT_FALSE(made->HasSearchState()) << "trench " << made->Id;
        }
        return Places(places);
    }

    TrenchSet set;
};

TEST_F(TrenchGeometry, AClickAtThreeAmongZeroTwoFourSixGivesTwoFourThenZero) {
    const TrenchPtr trench = set.Straight(1, vec3(), 6.0f, {0.0f, 2.0f, 4.0f, 6.0f});
    // From 3 the distances are 3, 1, 1 and 3. The ties go to the lower index: 1 before 2, then 0
    // before 3. The 0.5 across the trench does not count.
    EXPECT_EQ(Find(trench, vec3(3.0f, 0.0f, 0.5f), 3), (std::vector<Found>{{1, 1}, {1, 2}, {1, 0}}));
    EXPECT_EQ(Find(trench, vec3(3.0f, 0.0f, 0.5f), 4), (std::vector<Found>{{1, 1}, {1, 2}, {1, 0}, {1, 3}}));
    // Taken positions are stepped over; a vacating one counts as free.
    trench->Positions[1].Object = 9;
    // A negative Object is a reservation, which alone would make the position taken. With Vacating
    // set it is free again, so index 2 comes first at distance 1, and a request for four yields
    // the three that are left.
    trench->Positions[2].Object = -9;
    trench->Positions[2].Vacating = true;
    EXPECT_EQ(Find(trench, vec3(3.0f, 0.0f, 0.0f), 4), (std::vector<Found>{{1, 2}, {1, 0}, {1, 3}}));
}

TEST_F(TrenchGeometry, TheSearchSpillsThroughLinksByTheWalkAlongTheFirstTrench) {
    // The click at 1 of a full trench: the link at 5 leads to trench 2, the link at 2 to trench
    // 3; trench 3 is the shorter walk although its link comes second.
    const TrenchPtr full = set.Straight(1, vec3(), 6.0f, {0.0f, 2.0f, 4.0f});
    const TrenchPtr far = set.Straight(2, vec3(0.0f, 0.0f, 20.0f), 6.0f, {0.0f, 3.0f});
    const TrenchPtr near = set.Straight(3, vec3(0.0f, 0.0f, 40.0f), 6.0f, {1.0f, 4.0f});
    // With every position of the first trench taken, all results must come through the links. They
    // alternate between trenches 3 and 2, so the candidates of both are merged by walk and not
    // used up one trench after the other.
    TrenchSet::Fill(full, 7);
    TrenchSet::Link(full, 5.0f, far, 0.0f);
    TrenchSet::Link(full, 2.0f, near, 0.0f);
    // Walks: trench 3 at 1 + 1 = 2 and 1 + 4 = 5; trench 2 at 4 + 0 = 4 and 4 + 3 = 7.
    EXPECT_EQ(Find(full, vec3(1.0f, 0.0f, 0.0f), 4), (std::vector<Found>{{3, 0}, {2, 0}, {3, 1}, {2, 1}}));
}

// The three trenches form a ring, so each can be reached from two sides, and a place must still be
// listed once. Free places are two in the first, two in the second and one in the third: five
// results for twelve soldiers.
TEST_F(TrenchGeometry, MoreSoldiersThanPlacesGetEveryFreePlaceOnce) {
    const TrenchPtr a = set.Straight(1, vec3(), 6.0f, {1.0f, 3.0f, 5.0f});
    const TrenchPtr b = set.Straight(2, vec3(0.0f, 0.0f, 20.0f), 6.0f, {0.0f, 2.0f});
    const TrenchPtr c = set.Straight(3, vec3(0.0f, 0.0f, 40.0f), 6.0f, {4.0f});
    TrenchSet::LinkBoth(a, 6.0f, b, 0.0f);
    TrenchSet::LinkBoth(b, 2.0f, c, 0.0f);
    TrenchSet::LinkBoth(a, 0.0f, c, 6.0f);
    // This is the position exactly under the click at 3, so the nearest one of all is the one that
    // has to be missing from the result.
    a->Positions[1].Object = 4;
    const std::vector<Found> found = Find(a, vec3(3.0f, 0.0f, 0.0f), 12);
    EXPECT_EQ(found.size(), 5u);
    std::set<std::pair<std::int32_t, std::int32_t>> distinct;
    for (const Found& place : found) {
        distinct.insert({place.trench, place.index});
    }
    EXPECT_EQ(distinct.size(), found.size());
    EXPECT_EQ(distinct.count({1, 1}), 0u);
}

// Besides the links in both directions, the first trench gets a link to itself. With no free place
// to stop at, only remembering the trenches already visited ends the search; without that the test
// would hang and not fail.
TEST_F(TrenchGeometry, TwoExhaustedTrenchesLinkedToEachOtherEndTheSearch) {
    const TrenchPtr a = set.Straight(1, vec3(), 6.0f, {1.0f, 5.0f});
    const TrenchPtr b = set.Straight(2, vec3(0.0f, 0.0f, 20.0f), 6.0f, {2.0f});
    TrenchSet::LinkBoth(a, 6.0f, b, 0.0f);
    TrenchSet::Link(a, 0.0f, a, 6.0f);
    TrenchSet::Fill(a, 3);
    TrenchSet::Fill(b, 4);
    EXPECT_TRUE(Find(a, vec3(2.0f, 0.0f, 0.0f), 3).empty());
}

TEST_F(TrenchGeometry, WithoutSegmentsOrPositionsThereIsNothingToFind) {
    const TrenchPtr empty = set.Straight(1, vec3(), 6.0f, {});
    EXPECT_TRUE(Find(empty, vec3(2.0f, 0.0f, 0.0f), 2).empty());
    EXPECT_EQ(empty->FindNearestFreePosition(vec3()), -1);
    EXPECT_EQ(empty->CountFreePositions(), 0);

    const TrenchPtr flat = set.Straight(2, vec3(), 6.0f, {1.0f, 2.0f});
    // The positions stay while the segments go. A click then has no distance along the trench, so
    // the place search finds nothing, whereas the nearest free position is still found from the
    // positions alone: 1.9 is 0.1 from index 1 and 0.9 from index 0.
    flat->Segments.clear();
    float distance = -1.0f;
    vec3 point;
    EXPECT_FALSE(flat->GetDistanceAlong(vec3(1.0f, 0.0f, 0.0f), distance));
    EXPECT_FALSE(flat->HitSegments(math::ray(vec3(1.0f, 5.0f, 0.0f), vec3(0.0f, -1.0f, 0.0f)), point));
    EXPECT_FALSE(flat->IntersectRay(math::ray(vec3(1.0f, 5.0f, 0.0f), vec3(0.0f, -1.0f, 0.0f)), point));
    EXPECT_TRUE(Find(flat, vec3(1.0f, 0.0f, 0.0f), 2).empty());
    EXPECT_EQ(flat->FindNearestFreePosition(vec3(1.9f, 0.0f, 0.0f)), 1);
}

TEST_F(TrenchGeometry, RaysAndPointsAgainstTheSegments) {
    // Two segments: (0,0,0) to (4,0,0), then (4,0,0) to (4,0,3).
    const TrenchPtr trench = set.Straight(1, vec3(), 4.0f, {});
    trench->Segments.push_back(
        Trench::TrenchSegment{vec3(4.0f, 0.0f, 0.0f), vec3(0.0f, 0.0f, 3.0f), vec3(0.0f, 1.0f, 0.0f), 3.0f});
    // The box is given by centre and half size: x from -1 to 5, z from -1 to 4. The misses beyond
    // the width and past the ends still lie inside it, so they have to be decided by the segments.
    trench->Box = math::box(vec3(2.0f, 0.0f, 1.5f), vec3(3.0f, 2.0f, 2.5f));
    struct Case {
        vec3 origin;
        vec3 direction;
        bool hit;
        vec3 point;
    } const cases[] = {
        {vec3(2.0f, 10.0f, 0.5f), vec3(0.0f, -1.0f, 0.0f), true, vec3(2.0f, 0.0f, 0.5f)},
        {vec3(4.5f, 10.0f, 2.0f), vec3(0.0f, -1.0f, 0.0f), true, vec3(4.5f, 0.0f, 2.0f)},
        // Beyond the width, and pointing away.
        {vec3(2.0f, 10.0f, 1.5f), vec3(0.0f, -1.0f, 0.0f), false, vec3()},
        {vec3(2.0f, 10.0f, 0.5f), vec3(0.0f, 1.0f, 0.0f), false, vec3()},
        // Past the ends of both segments.
        {vec3(-0.5f, 10.0f, 0.0f), vec3(0.0f, -1.0f, 0.0f), false, vec3()},
    };
    // All three ray tests must agree on each case. The point is compared only after a hit; nothing
    // is asked of it after a miss.
    for (const Case& c : cases) {
        vec3 point;
        EXPECT_EQ(trench->HitSegments(math::ray(c.origin, c.direction), point), c.hit);
        EXPECT_EQ(trench->IntersectRay(math::ray(c.origin, c.direction), point), c.hit);
        EXPECT_EQ(trench->IntersectSegment(math::ray(c.origin, c.direction), point), c.hit);
        if (c.hit) {
            EXPECT_TRUE(math::Distance(point, c.point) < 1e-4f);
        }
    }
    float distance = 0.0f;
    // The distance adds up over the segments: 4 for the whole first one plus 2 along the second
    // makes 6. Being 0.2 off the axis does not matter, since a point counts up to a width of 1 to
    // either side: 0.9 is accepted below and 1.1 is not.
    ASSERT_TRUE(trench->GetDistanceAlong(vec3(4.2f, 0.0f, 2.0f), distance));
    EXPECT_FLOAT_EQ(distance, 6.0f);
    ASSERT_TRUE(trench->GetDistanceAlong(vec3(1.0f, 0.0f, -0.9f), distance));
    EXPECT_FLOAT_EQ(distance, 1.0f);
    EXPECT_FALSE(trench->GetDistanceAlong(vec3(2.0f, 0.0f, -1.1f), distance));
    // Off the box of the trench's own frame, a ray is not tested against the segments.
    trench->Box = math::box(vec3(20.0f, 0.0f, 20.0f), vec3(1.0f, 1.0f, 1.0f));
    // This is the ray of the first case, which hit at (2, 0, 0.5). Only the box has changed, so
    // the miss comes from the box.
    vec3 point;
    EXPECT_FALSE(trench->IntersectRay(math::ray(vec3(2.0f, 10.0f, 0.5f), vec3(0.0f, -1.0f, 0.0f)), point));
}

// The goal only chooses the side. With the goal at x = 9 the exit keeps x = 2 and merely changes
// to z = -1.1. The height goes back from -1.5 to 0, the level of the position.
TEST_F(TrenchGeometry, TheExitPointLiesJustOutsideTheEdgeOnTheSideOfTheGoal) {
    const TrenchPtr trench = set.Straight(1, vec3(), 6.0f, {2.0f});
    // A soldier stands 1.5 below the position; the exit is 1.1 widths across the trench.
    const vec3 standing(2.0f, -1.5f, 0.0f);
    EXPECT_TRUE(math::Distance(trench->GetExitPoint(standing, vec3(2.0f, 0.0f, 30.0f)), vec3(2.0f, 0.0f, 1.1f)) < 1e-5f);
    EXPECT_TRUE(math::Distance(trench->GetExitPoint(standing, vec3(9.0f, 0.0f, -3.0f)), vec3(2.0f, 0.0f, -1.1f)) < 1e-5f);
    // Outside every segment the point itself, not the raised one.
    EXPECT_TRUE(trench->GetExitPoint(vec3(2.0f, -1.5f, 5.0f), vec3()) == vec3(2.0f, -1.5f, 5.0f));
}

// Indices 1 and 2 are both 1 away from the point, and the earlier one wins. Once it is reserved by
// -5 the other is chosen and three remain free; marking it as vacating makes it count again
// although Object is still set.
TEST_F(TrenchGeometry, TheNearestFreePositionKeepsTheFirstOfEquals) {
    const TrenchPtr trench = set.Straight(1, vec3(), 6.0f, {0.0f, 2.0f, 4.0f, 6.0f});
    EXPECT_EQ(trench->FindNearestFreePosition(vec3(3.0f, 0.0f, 0.0f)), 1);
    trench->Positions[1].Object = -5;
    EXPECT_EQ(trench->FindNearestFreePosition(vec3(3.0f, 0.0f, 0.0f)), 2);
    EXPECT_EQ(trench->CountFreePositions(), 3);
    trench->Positions[1].Vacating = true;
    EXPECT_EQ(trench->CountFreePositions(), 4);
}

class TrenchProtocol : public testing::Test {
protected:
    TrenchProtocol() {
        trench = set.Straight(1, vec3(), 6.0f, {0.0f, 2.0f, 4.0f});
        first = Stand(11);
        second = Stand(12);
    }
    // The body runs before the members are destroyed, so a carrier that a test left on a soldier
    // is let go while the trench still exists.
    ~TrenchProtocol() override {
        first->ResetCarrier();
        second->ResetCarrier();
    }
    // A plain test effect plays the soldier. The trench takes game objects here and writes their
    // id into the position, so the ids 11 and 12 are what the tests look for.
    static objects::GameObjectPtr Stand(std::int32_t id) {
        const objects::GameObjectPtr object(new testsupport::Effect());
        object->Id = id;
        return object;
    }
    // The index is not checked, which lets a test pass -1 or 3 on purpose.
    TrenchPlace At(std::int32_t index) { return TrenchPlace{trench->Id, trench, index, vec3()}; }

    TrenchSet set;
    TrenchPtr trench;
    objects::GameObjectPtr first;
    objects::GameObjectPtr second;
};

// Index 0 is occupied by soldier 11 and index 1 reserved by him. Neither is taken for 11 himself,
// but both are for 12 and for 0 or a negative id, which match nobody. An index outside 0 to 2 is
// taken for everyone.
TEST_F(TrenchProtocol, IsPositionTakenByIndexAndSoldier) {
    trench->Positions[0].Object = 11;
    trench->Positions[1].Object = -11;
    struct Case {
        std::int32_t index;
        std::int32_t soldier;
        bool taken;
    } const cases[] = {
        {-1, 11, true}, {3, 0, true},   {0, 0, true},   {1, -4, true}, {2, 0, false},
        {0, 11, false}, {1, 11, false}, {0, 12, true},  {1, 12, true}, {2, 12, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trench->IsPositionTaken(c.index, c.soldier), c.taken) << c.index << " " << c.soldier;
    }
}

TEST_F(TrenchProtocol, ReserveOccupyLeaveAndCancel) {
    vec3 standing;
    trench->ReservePosition(*first, At(1));
    EXPECT_EQ(trench->Positions[1].Object, -11);
    // While -11 stands in the position, soldier 12 can neither enter it nor cancel the
    // reservation; only the soldier whose id it holds can do either.
    EXPECT_FALSE(trench->OccupyPosition(second, 1, standing));
    trench->CancelReservation(*second, At(1));
    EXPECT_EQ(trench->Positions[1].Object, -11);
    ASSERT_TRUE(trench->OccupyPosition(first, 1, standing));
    EXPECT_TRUE(standing == vec3(2.0f, -1.5f, 0.0f));
    EXPECT_EQ(trench->Positions[1].Object, 11);
    EXPECT_EQ(trench->Positions[1].Occupant, first);
    // A reservation overwrites even an occupation; only the reserving soldier may then enter.
    trench->ReservePosition(*second, At(1));
    EXPECT_EQ(trench->Positions[1].Object, -12);
    EXPECT_EQ(trench->Positions[1].Occupant, first);
    trench->SetOccupantVacating(*first, true);
    EXPECT_TRUE(trench->Positions[1].Vacating);
    // Object holds -12 by now, so the soldier's position has to be found by its Occupant. Leaving
    // sets Object to 0 and thereby drops the second soldier's reservation too.
    trench->LeavePosition(*first);
    EXPECT_EQ(trench->Positions[1].Object, 0);
    EXPECT_EQ(trench->Positions[1].Occupant, nullptr);
    // Invalid indices change nothing.
    for (const std::int32_t index : {-1, 3}) {
        trench->ReservePosition(*first, At(index));
        trench->SetPositionVacating(index, true);
        EXPECT_FALSE(trench->OccupyPosition(first, index, standing));
    }
    trench->ReservePosition(*first, At(2));
    trench->CancelReservation(*first, At(2));
    EXPECT_EQ(trench->Positions[2].Object, 0);
    EXPECT_EQ(trench->CountFreePositions(), 3);
}

TEST_F(TrenchProtocol, DetachLetsEveryOccupantAndLinkGo) {
    const TrenchPtr other = set.Straight(2, vec3(0.0f, 0.0f, 9.0f), 6.0f, {1.0f});
    TrenchSet::LinkBoth(trench, 6.0f, other, 0.0f);
    vec3 standing;
    ASSERT_TRUE(trench->OccupyPosition(first, 0, standing));
    first->SetCarrier(objects::GameObjectPtr(trench.get()));
    // Position 2 is only reserved, with no occupant. The three free positions expected after
    // Detach show that reservations are released along with occupations.
    trench->ReservePosition(*second, At(2));
    trench->Detach();
    EXPECT_EQ(first->Carrier, nullptr);
    EXPECT_EQ(trench->Positions[0].Occupant, nullptr);
    EXPECT_EQ(trench->CountFreePositions(), 3);
    // The connection stays in the list with its id and pointer cleared; it is not erased.
    ASSERT_EQ(trench->Connections.size(), 1u);
    EXPECT_EQ(trench->Connections[0].Trench, 0);
    EXPECT_EQ(trench->Connections[0].TrenchObject, nullptr);
}

TEST_F(TrenchProtocol, ATrenchOnlyStampsItsEpoch) {
    // The flag is raised beforehand so that the check below shows Live clearing it. The epoch
    // lands in the next state.
    trench->Flags |= objects::GameObject::Lived;
    trench->Live(42);
    EXPECT_EQ(trench->NextState().Epoch, 42);
    EXPECT_EQ(trench->GetFlags() & objects::GameObject::Lived, 0u);
    EXPECT_TRUE(trench->CanTransferSoldiers());
    EXPECT_EQ(trench->GetLeafId(), 22);
}

}  // namespace
