// Where the rest of the object model reaches the movement: the engine of a unit on an unload
// ramp, and the player's orders a unit preparing for battle drops.

#include <gtest/gtest.h>

#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameObjects/UnitMovementFixture.h"

namespace {

using objects::Unit;
using movetest::vec3;

class UnitMovementLinks : public movetest::MovementWorld {};

TEST_F(UnitMovementLinks, AUnitOnARampRunsItsEngineAndOneThatCannotDriveStopsIt) {
    const auto carrier = AddTank(1, vec3(2, 1, 2));
    const auto unit = AddTank(2, vec3(10, 1, 2));
    // Without an unload locator the ramp leaves the engine alone.
    carrier->SetAttachedUnit(objects::GameObjectPtr(unit.get()));
    EXPECT_EQ(unit->MovingFlags & Unit::MoveEngineRunning, 0u);
    carrier->ResetAttachedUnit();

    const_cast<objects::GameObjectDesc&>(*carrier->Desc).UnloadLocator = 0;
    carrier->SetAttachedUnit(objects::GameObjectPtr(unit.get()));
    EXPECT_NE(unit->MovingFlags & Unit::MoveEngineRunning, 0u);
    carrier->ResetAttachedUnit();
    EXPECT_NE(unit->MovingFlags & Unit::MoveEngineRunning, 0u);  // it drives on by itself
    EXPECT_FALSE(carrier->AttachedUnit);

    carrier->SetAttachedUnit(objects::GameObjectPtr(unit.get()));
    unit->Capabilities = 0;
    carrier->ResetAttachedUnit();
    EXPECT_EQ(unit->MovingFlags & Unit::MoveEngineRunning, 0u);
    const_cast<objects::GameObjectDesc&>(*carrier->Desc).UnloadLocator = -1;
}

TEST_F(UnitMovementLinks, APlayersOrderToAUnitHeldByALinkOrderIsDropped) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    tank->MovingFlags |= Unit::MoveHeldByLink;
    objects::GameObjectCommandPtr(new objects::StopAllCommand(objects::GameObjectCommand::OriginPlayer))
        ->Add(*tank, 2);
    EXPECT_TRUE(tank->OrderQueue.empty());
    objects::GameObjectCommandPtr(new objects::StopAllCommand(objects::GameObjectCommand::OriginGroup))
        ->Add(*tank, 2);
    EXPECT_EQ(tank->OrderQueue.size(), 1u);
    tank->MovingFlags &= ~Unit::MoveHeldByLink;
    objects::GameObjectCommandPtr(new objects::StopAllCommand(objects::GameObjectCommand::OriginPlayer))
        ->Add(*tank, 2);
    EXPECT_EQ(tank->OrderQueue.size(), 2u);
}

}  // namespace
