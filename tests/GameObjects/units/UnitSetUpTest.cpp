// A unit set up from its desc: the desc checks and their failures, the emitters, the
// capabilities and the synchronised draws.

#include <gtest/gtest.h>

#include <string>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/partsys/ParticleSystem.h"
#include "GameObjects/UnitFixture.h"
#include "support/LogCapture.h"

namespace {

using objects::Unit;
using objects::VehicleDesc;
using testunits::Cannon;
using testunits::Tank;
using testunits::Vehicle;
using unittest::kGun;
using unittest::kTank;
using unittest::kTruck;

// Makes units from variants of the truck, tank and gun descs and checks what set-up derives from
// them. A test changes a desc, writes it under a new name and lets Make load it; an inconsistent
// desc ends in a failure whose text FailureOf hands back. Other tests read the finished unit: its
// emitters, its capability bits, its starting values and the random countdowns it drew. The final
// test needs no world and checks plain rules on terrain and alliances.
class UnitSetUp : public unittest::UnitWorld {
protected:
    // The failure's message when making a unit of the desc fails, else empty.
    template <class X>
    std::wstring FailureOf(const std::wstring& desc) {
        // An empty result means the unit was made without complaint, so a check for expected text
        // then fails as it should.
        try {
            Make<X>(desc, 1);
        } catch (const common::failure& e) {
            return e.GetMessage();
        }
        return {};
    }
};

// Each case breaks one entry of an otherwise sound truck desc, so the message can come only from
// that check. It has to carry the offending locator where there is one, and the unit's name.
TEST_F(UnitSetUp, InconsistentDescsAreRefusedNamingTheUnit) {
    const struct {
        const char* what;
        std::function<void(VehicleDesc&)> change;
        std::wstring text;
    } cases[] = {
        {"crew places", [](VehicleDesc& d) { d.CrewDescriptors.push_back({}); }, L"Incorrect CrewLocators size in Truck"},
        {"passenger places", [](VehicleDesc& d) { d.PassengersDescriptors.pop_back(); },
         L"Incorrect PassengersLocators size in Truck"},
        {"waterline",
         [](VehicleDesc& d) {
             d.IsAmphibian = true;
             d.WaterlineLocator = 99;
         },
         L"Incorrect WaterlineLocator(99) in Truck"},
        {"trace", [](VehicleDesc& d) { d.Traces[0].Locator = 99; }, L"Incorrect TraceLocator(99) in Truck"},
        {"exhaust", [](VehicleDesc& d) { d.Exhausts[0].Locator = -1; }, L"Incorrect ExhaustLocator(-1) in Truck"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteVariant<VehicleDesc>(kTruck, L"bad.dsc", c.change);
        // Every case reuses the same file name; without this the second case would be given the
        // cached desc of the first.
        descs::DescRegistry::Instance().ClearCaches();
        const std::wstring message = FailureOf<Vehicle>(L"bad.dsc");
        EXPECT_NE(message.find(c.text), std::wstring::npos) << common::ToAnsi(message);
        // A reverse search from position 0 can match only at the very start, so this tests that
        // the message begins with that path.
        EXPECT_EQ(message.rfind(L"Common/GameComponents/GameObjects/Unit", 0), 0u) << common::ToAnsi(message);
    }
}

TEST_F(UnitSetUp, AUnitWithoutAModelChecksNoLocators) {
    WriteVariant<VehicleDesc>(kTruck, L"bare.dsc", [](VehicleDesc& d) {
        // Locators are places in the model. With no model there is nothing to check 99 against, so
        // values refused elsewhere pass here, no emitters are set up, and the crew places are
        // still taken over.
        d.ModelFile.clear();
        d.IsAmphibian = true;
        d.WaterlineLocator = 99;
        d.Traces[0].Locator = 99;
        d.Exhausts[0].Locator = 99;
    });
    const auto truck = Make<Vehicle>(L"bare.dsc", 1);
    EXPECT_TRUE(truck->Exhausts.empty());
    EXPECT_TRUE(truck->Traces.empty());
    EXPECT_EQ(truck->Crew.Capacity, 2);
}

TEST_F(UnitSetUp, ExhaustsAreMadeStoppedAndOneThatFailsIsLoggedAndLeftOut) {
    const auto truck = Make<Vehicle>(kTruck, 1);
    ASSERT_EQ(truck->Exhausts.size(), 1u);
    EXPECT_TRUE(truck->Exhausts[0]->IsStopping());
    // Traces start when the unit moves.
    ASSERT_EQ(truck->Traces.size(), 1u);
    EXPECT_EQ(truck->Traces[0], nullptr);

    WriteVariant<VehicleDesc>(kTruck, L"smokeless.dsc", [](VehicleDesc& d) {
        // The good exhaust is copied to the end before the first is spoiled, so the list reads
        // missing, good. The one that fails comes first, which shows that loading goes on after
        // it.
        d.Exhausts.push_back(d.Exhausts[0]);
        d.Exhausts[0].ParticleSystem = L"missing.psy";
    });
    // The capture has to be in place before the unit is made, as the message is logged during
    // set-up.
    const testsupport::LogCapture log(dir / "log.txt");
    const auto other = Make<Vehicle>(L"smokeless.dsc", 2);
    EXPECT_EQ(other->Exhausts.size(), 1u);
    EXPECT_NE(log.Contents().find("Unit::ReinitializeFromDesc(Truck): Unable to load Exhaust(missing.psy)"),
              std::string::npos);
}

// The emitters are drawing only: at the lowest detail there are none, and the desc keeps them.
TEST_F(UnitSetUp, TheLowestGraphicsDetailMakesNoExhausts) {
    // Set before the unit is made, because set-up is where the exhausts are created or skipped.
    // The trace slot is kept all the same.
    renderer.SetGraphDetail(render::Renderer::DetailLow);
    const auto truck = Make<Vehicle>(kTruck, 1);
    EXPECT_TRUE(truck->Exhausts.empty());
    EXPECT_EQ(truck->GetUnitDesc().Exhausts.size(), 1u);
    EXPECT_EQ(truck->Traces.size(), 1u);
}

TEST_F(UnitSetUp, AConnectorLetsAGunBeTowedAndAnyOtherUnitTow) {
    // Locator 0 is a real place, so it counts as having a connector.
    WriteVariant<objects::CannonDesc>(kGun, L"gun.dsc", [](objects::CannonDesc& d) { d.ConnectorLocator = 0; });
    WriteVariant<objects::TankDesc>(kTank, L"tank.dsc", [](objects::TankDesc& d) { d.ConnectorLocator = 0; });
    // Masking with both bits and comparing with one also proves that the other is not set.
    const std::uint32_t towing = Unit::CanTowBit | Unit::CanBeTowedBit;
    EXPECT_EQ(Make<Cannon>(L"gun.dsc", 1)->Capabilities & towing, Unit::CanBeTowedBit);
    EXPECT_EQ(Make<Tank>(L"tank.dsc", 5)->Capabilities & towing, Unit::CanTowBit);
    EXPECT_EQ(Make<Tank>(kTank, 9)->Capabilities & towing, 0u);
}

// Having a speed on some terrain is not enough to move: only certain terrains count. Turning is
// judged separately, so a unit that cannot move may still be able to turn.
TEST_F(UnitSetUp, OnlyRoadOrWaterSpeedLetsAUnitMove) {
    const auto tank = Make<Tank>(kTank, 1);
    EXPECT_EQ(tank->Capabilities & (Unit::CanMoveBit | Unit::CanTurnBit), Unit::CanMoveBit | Unit::CanTurnBit);
    WriteVariant<objects::TankDesc>(kTank, L"grass.dsc", [](objects::TankDesc& d) {
        for (auto& terrain : d.TerrainDescriptors) {
            terrain.MaxSpeed = 0.0f;
        }
        // The only speed left is on a terrain that does not count, so the move bit stays off even
        // though the value is above zero.
        d.TerrainDescriptors[7].MaxSpeed = 1.0f;
    });
    const auto grazer = Make<Tank>(L"grass.dsc", 4);
    EXPECT_EQ(grazer->Capabilities & Unit::CanMoveBit, 0u);
    EXPECT_FALSE(grazer->CanMove());
    EXPECT_TRUE(grazer->CanTurn());
    WriteVariant<objects::TankDesc>(kTank, L"boat.dsc", [](objects::TankDesc& d) {
        for (auto& terrain : d.TerrainDescriptors) {
            terrain.MaxSpeed = 0.0f;
        }
        // This terrain does count, and 0.5 is enough: what matters is that the speed is above
        // zero, not how high it is.
        d.TerrainDescriptors[9].MaxSpeed = 0.5f;
    });
    EXPECT_NE(Make<Tank>(L"boat.dsc", 7)->Capabilities & Unit::CanMoveBit, 0u);
}

TEST_F(UnitSetUp, EverySetUpDrawsTheTwoCountdownsFromTheSynchronousGenerator) {
    const auto tank = Make<Tank>(kTank, 3);
    math::RandomNG& generator = math::RandomNG::Synchronous();
    // The second round shows that setting up the same unit again draws again and does not keep the
    // old countdowns.
    for (int round = 0; round < 2; ++round) {
        math::RandomNG::ClearHistory();
        // A twin generator started from the same seed foretells the draws. The order matters: 50
        // first, then 150, as swapping them would change both results.
        math::RandomNG expected(generator.GetSeed());
        const std::int32_t microAI = expected.Next(50);
        const std::int32_t supply = expected.Next(150);
        tank->ReinitializeFromDesc();
        // Equal seeds afterwards prove that set-up made exactly these two draws; one more or one
        // fewer would shift every later number.
        EXPECT_EQ(generator.GetSeed(), expected.GetSeed());
        EXPECT_EQ(tank->MicroAITimer, microAI);
        EXPECT_EQ(tank->SupplyTimer, supply);
        const std::vector<std::wstring> lines = {L"Object: Id 3 (Light tank) RandomInt 50",
                                                 L"Object: Id 3 (Light tank) RandomInt 150"};
        EXPECT_EQ(math::RandomNG::History(), lines);
    }
}

TEST_F(UnitSetUp, TheSetUpTakesTheDescsValues) {
    const auto truck = Make<Vehicle>(kTruck, 1);
    EXPECT_EQ(truck->Crew.Capacity, 2);
    EXPECT_EQ(truck->Passengers.Capacity, 4);
    EXPECT_EQ(truck->Radius, 2.5f);
    EXPECT_EQ(truck->BattleState, Unit::Battle);
    EXPECT_EQ(truck->GetAmmo1(), truck->GetMaxAmmo1());
    const auto tank = Make<Tank>(kTank, 5);
    EXPECT_EQ(tank->GetAmmo1(), 40);
    EXPECT_EQ(tank->GetAmmo2(), 1500);
    EXPECT_EQ(tank->GetMaxAmmo2(), 1500);
    EXPECT_EQ(tank->GetGunFireLocator(0), 1);
    // Minus one is the answer for an index without a fire locator, whether past the end or
    // negative, so callers can ask without checking the range first.
    EXPECT_EQ(tank->GetGunFireLocator(2), -1);
    EXPECT_EQ(tank->GetGunFireLocator(-1), -1);
    const objects::UnitState& state = tank->CurrentUnitState();
    // The waypoint starts at the unit's own position, so a new unit has nowhere to go.
    EXPECT_TRUE(state.Waypoint == state.Transformation.GetPosition());
    EXPECT_EQ(tank->RetryEpoch, state.Epoch);

    WriteVariant<objects::TankDesc>(kTank, L"march.dsc", [](objects::TankDesc& d) { d.UnitBattleState = 0; });
    EXPECT_EQ(Make<Tank>(L"march.dsc", 9)->BattleState, Unit::March);
}

TEST(UnitRules, TerrainRoughnessAndAlliances) {
    const float roughness[] = {1.0f, 1.5f, 0.2f, 1.0f, 0.5f, 0.6f, 0.6f, 0.8f, 2.0f, 0.0f};
    for (std::int32_t t = 0; t < 10; ++t) {
        EXPECT_EQ(objects::GetTerrainRoughness(t), roughness[t]) << t;
    }
    // An index past the ten terrains gives 0, the same value as the last terrain, so a result of 0
    // does not tell the two apart.
    EXPECT_EQ(objects::GetTerrainRoughness(10), 0.0f);

    // Each call makes a new tank with a new player, so two tanks of alliance 2 share nothing but
    // the number, and the comparison must rest on that.
    const auto unitOf = [](std::int32_t alliance) {
        const common::counted_ptr<Tank> tank(new Tank);
        const objects::PlayerPtr player(new objects::Player(L""));
        player->AllianceId = alliance;
        tank->Player = player;
        return tank;
    };
    EXPECT_TRUE(unitOf(2)->IsAlly(*unitOf(2)));
    EXPECT_FALSE(unitOf(2)->IsAlly(*unitOf(3)));
    // Without an alliance, not even a unit of the same player.
    const auto lone = unitOf(0);
    EXPECT_FALSE(lone->IsAlly(*lone));
}

}  // namespace
