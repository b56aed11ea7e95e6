// Soldiers and trenches: the boarding order with its booking, entering the position, the stance
// inside and after, climbing out on the goal's side, and the booked place kept apart while the
// window searches.

#include <gtest/gtest.h>

#include <vector>

#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameObjects/UnitFixture.h"
#include "GameObjects/infantry/TrenchFixture.h"

namespace {

using math::vec3;
using objects::BoardToTrenchCommand;
using objects::GameObjectCommand;
using objects::Soldier;
using objects::TrenchPtr;
using trenchtest::TrenchSet;
using unittest::kRifleman;

// Drives trench boarding by passing the same order to BoardToTrench repeatedly: the first call
// books the position and starts the walk, OnTrenchMoveResult reports how it ended, and the next
// call enters or gives the booking up. The state is shared between the soldier's TrenchPlace and
// Carrier and the position's Object, which is 0 when free, the negated id when booked and the id
// when occupied. The trench starts at x 10, so its positions lie at x 11, 13 and 15. The
// destructor takes the soldiers out before the members go.
class TrenchSoldiers : public unittest::UnitWorld {
protected:
    TrenchSoldiers() {
        managers::RegisterObjectClasses();
        // The time manager is a singleton, so the epoch left by an earlier test is set back.
        managers::TimeManager::Instance().ProcessedEpoch = 0;
        trench = set.Straight(50, vec3(10.0f, 0.0f, 10.0f), 6.0f, {1.0f, 3.0f, 5.0f});
    }
    ~TrenchSoldiers() override {
        for (const auto& soldier : soldiers) {
            soldier->ResetCarrier();
            soldier->LeaveTrench();
        }
    }

    common::counted_ptr<Soldier> Rifleman(std::int32_t id) {
        const auto soldier = Make<Soldier>(kRifleman, id, managers::GetNullPlayer(), GroundAt(0.0f, 0.0f));
        // Remembered so that the destructor can take the soldier out of the trench, whatever state
        // the test ended in.
        soldiers.push_back(soldier);
        return soldier;
    }

    // Boards position `index` and arrives.
    static void Board(Soldier& soldier, const TrenchPtr& trench, std::int32_t index) {
        BoardToTrenchCommand order(trench, index, GameObjectCommand::OriginPlayer);
        soldier.BoardToTrench(order, trench, index);
        // A failed ASSERT leaves only this helper, not the calling test, which would carry on with
        // a soldier who has not boarded.
        ASSERT_EQ(order.Status, GameObjectCommand::StatusStarted);
        soldier.OnTrenchMoveResult(2);
        soldier.BoardToTrench(order, trench, index);
        ASSERT_EQ(order.Status, GameObjectCommand::StatusDone);
    }

    // Declared first and so destroyed last: the set releases its trenches after the soldiers'
    // pointers are gone.
    TrenchSet set;
    TrenchPtr trench;
    std::vector<common::counted_ptr<Soldier>> soldiers;
};

TEST_F(TrenchSoldiers, TheFirstBooksThePositionAndTheSecondFindsNoSpace) {
    const auto first = Rifleman(1);
    const auto second = Rifleman(2);
    BoardToTrenchCommand mine(trench, 1, GameObjectCommand::OriginPlayer);
    first->BoardToTrench(mine, trench, 1);
    EXPECT_EQ(mine.Status, GameObjectCommand::StatusStarted);
    // The booking is the negated id of soldier 1, which keeps the place from others before he
    // arrives.
    EXPECT_EQ(trench->Positions[1].Object, -1);
    EXPECT_EQ(first->TrenchPlace.TrenchId, 50);
    // The trench starts at x 10 and position 1 is 3 along it, giving 13.
    EXPECT_TRUE(first->TrenchPlace.Position == vec3(13.0f, 0.0f, 10.0f));
    EXPECT_EQ(first->OrderState, objects::Unit::UOS_Boarding);
    EXPECT_TRUE(first->NextUnitState().Goal == vec3(13.0f, 0.0f, 10.0f));
    BoardToTrenchCommand theirs(trench, 1, GameObjectCommand::OriginPlayer);
    second->BoardToTrench(theirs, trench, 1);
    EXPECT_EQ(theirs.Status, GameObjectCommand::StatusFailed);
    // Anything but a trench, or a position it does not have, has no space either.
    BoardToTrenchCommand beyond(trench, 3, GameObjectCommand::OriginPlayer);
    second->BoardToTrench(beyond, trench, 3);
    EXPECT_EQ(beyond.Status, GameObjectCommand::StatusFailed);
    BoardToTrenchCommand soldier(first, 0, GameObjectCommand::OriginPlayer);
    second->BoardToTrench(soldier, first, 0);
    EXPECT_EQ(soldier.Status, GameObjectCommand::StatusFailed);
    // None of the refused orders disturbed the first soldier's booking.
    EXPECT_EQ(trench->Positions[1].Object, -1);
}

TEST_F(TrenchSoldiers, APlaceTakenOnTheWayEndsTheOrderDoneAndAFailedWalkIsRefused) {
    const auto soldier = Rifleman(1);
    BoardToTrenchCommand order(trench, 0, GameObjectCommand::OriginPlayer);
    soldier->BoardToTrench(order, trench, 0);
    // No move result has come in yet, so a repeated call leaves the order running.
    soldier->BoardToTrench(order, trench, 0);
    EXPECT_EQ(order.Status, GameObjectCommand::StatusStarted);
    // Id 7 replaces the booking -1 while the soldier is still walking. He finds the place no
    // longer his, ends the order as done and must leave the 7 untouched.
    trench->Positions[0].Object = 7;
    soldier->BoardToTrench(order, trench, 0);
    EXPECT_EQ(order.Status, GameObjectCommand::StatusDone);
    EXPECT_EQ(soldier->TrenchPlace.Trench, nullptr);
    EXPECT_EQ(trench->Positions[0].Object, 7);
    EXPECT_EQ(soldier->Carrier, nullptr);

    BoardToTrenchCommand again(trench, 2, GameObjectCommand::OriginPlayer);
    soldier->BoardToTrench(again, trench, 2);
    // After this result the next call fails the order and sets the booked position back to 0.
    soldier->OnTrenchMoveResult(4);
    soldier->BoardToTrench(again, trench, 2);
    EXPECT_EQ(again.Status, GameObjectCommand::StatusFailed);
    EXPECT_EQ(trench->Positions[2].Object, 0);
    EXPECT_EQ(soldier->TrenchPlace.TrenchId, 0);
    // A cancelled order gives its booking up too.
    BoardToTrenchCommand cancelled(trench, 2, GameObjectCommand::OriginPlayer);
    soldier->BoardToTrench(cancelled, trench, 2);
    // Cancelling alone is not what the test checks: the following call sees the cancelled order,
    // frees the position and reports done, not failed.
    cancelled.Cancel();
    soldier->BoardToTrench(cancelled, trench, 2);
    EXPECT_EQ(cancelled.Status, GameObjectCommand::StatusDone);
    EXPECT_EQ(trench->Positions[2].Object, 0);
}

TEST_F(TrenchSoldiers, ACrawlerEntersUprightBelowThePositionAndLiesDownAgainOnLeaving) {
    const auto soldier = Rifleman(3);
    soldier->SoldierBehaviour = objects::Unit::Prone;
    soldier->SetMovementState(Soldier::Crawling);
    Board(*soldier, trench, 2);
    EXPECT_TRUE(soldier->IsInTrench());
    EXPECT_EQ(soldier->Carrier, trench);
    EXPECT_EQ(trench->Positions[2].Object, 3);
    EXPECT_EQ(trench->Positions[2].Occupant, soldier);
    // x is 10 plus the position's distance 5, and y is the trench depth of 1.5 below the position.
    EXPECT_TRUE(soldier->NextState().Transformation.GetPosition() == vec3(15.0f, -1.5f, 10.0f));
    EXPECT_EQ(soldier->MovementState, Soldier::Running);
    // The booking is cleared on entering; from here the position's Object and the soldier's
    // Carrier record the stay.
    EXPECT_EQ(soldier->TrenchPlace.TrenchId, 0);
    // Prone in the trench keeps the soldier's stance.
    soldier->SetSoldierBehaviour(objects::Unit::Prone);
    EXPECT_NE(soldier->MovementState, Soldier::Crawling);
    soldier->ResetCarrier();
    // The prone behaviour had no effect on the stance inside, but it was kept and applies again as
    // soon as he is out.
    EXPECT_EQ(soldier->MovementState, Soldier::Crawling);
    EXPECT_EQ(trench->Positions[2].Object, 0);
    EXPECT_FALSE(soldier->IsInTrench());
}

TEST_F(TrenchSoldiers, ASoldierClimbsOutOnTheGoalsSide) {
    const auto soldier = Rifleman(4);
    Board(*soldier, trench, 1);
    // No simulation step runs here, so the place inside the trench is copied from the next state
    // to the current one by hand.
    soldier->SetCurrentTransformation(soldier->NextState().Transformation);
    // The trench runs along x at z 10, so a goal at z -40 lies on its negative z side.
    soldier->SetMoveGoal(vec3(13.0f, 0.0f, -40.0f), 1.0f, &objects::Unit::OnMoveResult);
    EXPECT_FALSE(soldier->IsInTrench());
    EXPECT_EQ(trench->Positions[1].Object, 0);
    const vec3 exit = soldier->NextState().Transformation.GetPosition();
    EXPECT_NEAR(exit.x, 13.0f, 1e-5f);
    EXPECT_NEAR(exit.y, 0.0f, 1e-5f);
    // The exit is at z 8.9, towards the goal, with x unchanged and the height back to 0 from -1.5.
    EXPECT_NEAR(exit.z, 10.0f - 1.1f, 1e-5f);
    EXPECT_TRUE(soldier->NextUnitState().Goal == vec3(13.0f, 0.0f, -40.0f));
    // Outside a trench the goal is all.
    soldier->SetMoveGoal(vec3(0.0f, 0.0f, 0.0f), 1.0f, &objects::Unit::OnMoveResult);
    // Already outside, he is given a new goal but is not displaced a second time.
    EXPECT_TRUE(soldier->NextState().Transformation.GetPosition() == exit);
}

TEST_F(TrenchSoldiers, ALiftedHoldMarksTheSoldiersOwnPositionHeldOrBookedFree) {
    const auto inside = Rifleman(5);
    const auto walking = Rifleman(6);
    Board(*inside, trench, 0);
    BoardToTrenchCommand order(trench, 2, GameObjectCommand::OriginPlayer);
    walking->BoardToTrench(order, trench, 2);
    // The flag leaves the position's Object as it is and marks it Vacating, which counts as free:
    // positions 0 and 2 join the empty position 1 and make 3.
    inside->SetTrenchHold(true);
    walking->SetTrenchHold(true);
    EXPECT_TRUE(trench->Positions[0].Vacating);
    EXPECT_TRUE(trench->Positions[2].Vacating);
    EXPECT_EQ(trench->CountFreePositions(), 3);
    std::vector<objects::TrenchPlace> places;
    trench->FindPlaces(vec3(11.0f, 0.0f, 10.0f), 2, places);
    ASSERT_EQ(places.size(), 2u);
    // The search starts at x 11, exactly where position 0 lies, so the soldier's own place comes
    // first.
    EXPECT_EQ(places[0].PositionIndex, 0);
    inside->SetTrenchHold(false);
    walking->SetTrenchHold(false);
    // With the hold back, only position 1 is free; 0 is occupied and 2 is booked again.
    EXPECT_EQ(trench->CountFreePositions(), 1);
    // Detached, the soldiers give both up.
    inside->Detach();
    walking->Detach();
    // Detach frees a position in either state, the one occupied by soldier 5 and the one booked by
    // soldier 6.
    EXPECT_EQ(trench->CountFreePositions(), 3);
}

}  // namespace
