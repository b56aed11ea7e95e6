// The unit record as its constructors leave it.

#include <gtest/gtest.h>

#include "support/TestUnits.h"

namespace {

using objects::GameObject;
using objects::Unit;

// Builds a bare soldier without a desc, map or player and checks what the constructors alone leave
// in its flags, behaviours, sentinels and callback, before any set-up has run.
TEST(UnitRecord, ConstructionAddsHideableAndTheRelationBitsAndSetsTheDefaults) {
    const common::counted_ptr<testunits::Soldier> soldier(new testunits::Soldier);
    EXPECT_EQ(soldier->Flags, GameObject::Hideable | GameObject::Soldier | GameObject::Scenery | GameObject::Visible);
    EXPECT_EQ(soldier->Flags2, 0x7u);
    EXPECT_EQ(soldier->GetLeafId(), 14);
    EXPECT_EQ(soldier->Kind, GameObject::KindUnit);
    EXPECT_EQ(soldier->MovingBehaviour, Unit::MovingFree);
    EXPECT_EQ(soldier->FiringBehaviour, Unit::FiringFree);
    EXPECT_EQ(soldier->SoldierBehaviour, Unit::Stand);
    EXPECT_EQ(soldier->BattleState, Unit::Battle);
    // Minus one means unset for these three; zero could not serve, because it is a usable locator
    // and terrain index.
    EXPECT_EQ(soldier->InteractionCheckEpoch, -1);
    EXPECT_EQ(soldier->RockLocator, -1);
    EXPECT_EQ(soldier->TraceTerrain, -1);
    EXPECT_EQ(soldier->SpeedScale, 1.0f);
    EXPECT_EQ(soldier->Capabilities, 0u);
    EXPECT_EQ(soldier->MoveCallback, nullptr);
    EXPECT_EQ(soldier->Crew.Capacity, 0);
}

}  // namespace
