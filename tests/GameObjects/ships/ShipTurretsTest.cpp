// A ship's turrets: made at the hull's locators with the ids that follow the ship's, what the
// ship can do by them, the fire orders it hands on, the turrets following the hull, and the
// rocking of the drawn hull.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BaseComponents/Exception.h"
#include "GameComponents/GameObjects/core/CommandDescs.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameObjects/ships/ShipFixture.h"

namespace {

using objects::GameObject;
using objects::GameObjectCommand;
using objects::Unit;
using shiptest::Ship;
using shiptest::vec3;

// The cast is to a reference, so a turret that is not a Unit throws std::bad_cast and fails the
// test at once.
Unit& TurretOf(Ship& ship, std::size_t i) { return dynamic_cast<Unit&>(*ship.Turrets.GetAt(i)); }

// The matrices work on row vectors, so the translation lies in the fourth row, not the fourth
// column.
vec3 PositionOf(const math::mat4x4& m) { return vec3(m.m[3][0], m.m[3][1], m.m[3][2]); }

// The tolerance absorbs float rounding from the matrix products. Each axis is checked on its own,
// so a failure names the one that is off.
void ExpectNear(const vec3& a, const vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class ShipTurrets : public shiptest::ShipWorld {};

// With ship id 5 the turrets must take 6 and 7. The heading is 0, so a locator's offset adds
// straight to the ship's position: (10, 0, 20) gives turrets at (17, 3, 20) and (3, 3, 20).
TEST_F(ShipTurrets, TheFactoryMakesATurretAtEachLocatorWithTheIdsThatFollowTheShips) {
    const objects::PlayerPtr player = AddPlayer(3, 1);
    const auto ship = AddShip(5, vec3(10, 0, 20), 0.0f, player);
    ASSERT_EQ(ship->Turrets.GetCount(), 2);
    const vec3 locators[] = {vec3(7, 3, 0), vec3(-7, 3, 0)};
    for (std::size_t i = 0; i < 2; ++i) {
        const Unit& turret = TurretOf(*ship, i);
        EXPECT_EQ(turret.GetLeafId(), objects::TypeCannon);
        EXPECT_EQ(turret.Id, 6 + static_cast<std::int32_t>(i));
        EXPECT_NE(turret.Flags & GameObject::Cargo, 0u);
        EXPECT_EQ(turret.Carrier.get(), ship.get());
        EXPECT_EQ(turret.PlayerId, 3);
        EXPECT_EQ(turret.CurrentState().Transformation.GetPosition(), vec3(10, 0, 20) + locators[i]);
        // The map's lookup by id gives the null object for a turret. It is reached through the
        // ship's list, so code that walks the map's objects must not count on meeting it.
        EXPECT_EQ(gameMap.GetObject(turret.Id), map::GetNullObject());
    }
    // The counter ends on the last id handed out, 7, not on the next free one.
    EXPECT_EQ(managers::ObjectManager::Instance().OIDs, 7);
}

// The hull has locators for two turrets, so a third entry in the desc has nowhere to stand. The
// locator's name counts from one with two digits: list index 2 asks for the one ending in 03.
TEST_F(ShipTurrets, AMissingLocatorOrTurretDescFailsTheShip) {
    WriteShipDesc([](objects::ShipDesc& desc) { desc.ShipTurrets.push_back({shiptest::kTurretDesc}); });
    // Caught by hand rather than with EXPECT_THROW, because the message has to name the absent
    // locator. FAIL covers the case where the ship is made after all.
    try {
        AddShip(1, vec3());
        FAIL() << "made";
    } catch (const common::exception& e) {
        EXPECT_NE(e.GetMessage().find(L"locator_turret_main_03 is absent in"), std::wstring::npos) << e.GetMessage();
    }
    WriteShipDesc([](objects::ShipDesc& desc) { desc.ShipTurrets[1].DescName = L"Units/Ships/none.dsc"; });
    EXPECT_THROW(AddShip(10, vec3()), common::exception);
}

// The rows run in order on one ship and build on each other, so they cannot be reordered. In the
// third row the second turret has the zenith bit but no guns, and the ship gains just the first
// one's bits. In the fourth that turret has guns too, and zenith is added. The fifth clears both
// turrets and the ship keeps what it had.
TEST_F(ShipTurrets, TheShipCanWhatItsFiringTurretsCanAndNeverForgetsIt) {
    const auto ship = AddShip(1, vec3());
    EXPECT_EQ(ship->Capabilities & (Unit::HasGunsBit | Unit::CanFireZenithBit), 0u);
    const struct {
        std::uint32_t first, second, ship;
    } cases[] = {
        {0, 0, 0},
        // A turret that cannot fire lends none of its bits.
        {Unit::CanFireZenithBit, 0, 0},
        {Unit::HasGunsBit | Unit::CanFireDirectBit, Unit::CanFireZenithBit, Unit::HasGunsBit | Unit::CanFireDirectBit},
        {Unit::HasGunsBit | Unit::CanFireDirectBit, Unit::HasGunsBit | Unit::CanFireZenithBit,
         Unit::HasGunsBit | Unit::CanFireDirectBit | Unit::CanFireZenithBit},
        // Lost later, the bits stay.
        {0, 0, Unit::HasGunsBit | Unit::CanFireDirectBit | Unit::CanFireZenithBit},
        {Unit::HasGunsBit | Unit::CanFireBallisticBit, 0,
         Unit::HasGunsBit | Unit::CanFireDirectBit | Unit::CanFireZenithBit | Unit::CanFireBallisticBit},
    };
    // The mask leaves the four firing bits. The ship carries others, such as the one for moving,
    // which would upset the comparison.
    const std::uint32_t fire = Unit::HasGunsBit | Unit::CanFireDirectBit | Unit::CanFireBallisticBit | Unit::CanFireZenithBit;
    for (const auto& c : cases) {
        TurretOf(*ship, 0).Capabilities = c.first;
        TurretOf(*ship, 1).Capabilities = c.second;
        ship->UpdateTurretCapabilities();
        EXPECT_EQ(ship->Capabilities & fire, c.ship) << c.first << " " << c.second;
    }
    // A ship needs no crew, and never turns on the spot.
    EXPECT_TRUE(ship->CanFire());
    EXPECT_TRUE(ship->CanMove());
    EXPECT_FALSE(ship->CanTurn());
    EXPECT_EQ(ship->Capabilities & Ship::CarrierBit, 0u);
}

// The sums are 7 + 5 = 12 for the first kind and 0 + 2 = 2 for the second. Both turrets come from
// the same desc, so the ship's maximum is twice that of one turret.
TEST_F(ShipTurrets, TheAmmunitionAndGunsAreTheTurretsSums) {
    const auto ship = AddShip(1, vec3());
    TurretOf(*ship, 0).Armament.Ammunition1 = 7;
    TurretOf(*ship, 1).Armament.Ammunition1 = 5;
    TurretOf(*ship, 1).Armament.Ammunition2 = 2;
    EXPECT_EQ(ship->GetAmmo1(), 12);
    EXPECT_EQ(ship->GetAmmo2(), 2);
    EXPECT_EQ(ship->GetMaxAmmo1(), 2 * TurretOf(*ship, 0).GetMaxAmmo1());
    EXPECT_EQ(ship->HasGunOption(), TurretOf(*ship, 0).HasGunOption());

    // Without turrets the ship's own.
    WriteShipDesc([](objects::ShipDesc& desc) { desc.ShipTurrets.clear(); });
    const auto bare = AddShip(10, vec3(0, 0, 60));
    bare->Armament.Ammunition1 = 4;
    // With an empty turret list there is nothing to sum, and the count falls back to the ship's
    // own armament.
    EXPECT_EQ(bare->GetAmmo1(), 4);
}

// The ship's order is done as soon as it is executed, while the turrets' copies wait in their
// queues. No epoch is stepped here, so the queues keep growing from one part to the next, and the
// expected sizes include the earlier orders.
TEST_F(ShipTurrets, FireOrdersGoToTheTurretsAndAreDoneInTheSameEpoch) {
    const auto ship = AddShip(1, vec3());
    // A tank raised to 30 and flagged as aerial plays the aircraft.
    const auto plane = AddTank(20, vec3(100, 30, 0));
    plane->Flags |= GameObject::Aerial;
    // The quarter turn matters for the ground target below. It swings the local offset (2, 1, 0)
    // from the x axis onto z, so adding the offset without the tank's rotation would give a wrong
    // point.
    const auto tank = AddTank(21, vec3(100, 0, 0), math::HalfPi);
    // Just the second turret gains the zenith bit, which makes it the one to receive the order
    // against the aircraft.
    TurretOf(*ship, 1).Capabilities |= Unit::CanFireZenithBit;
    const auto queued = [&](std::size_t i) { return TurretOf(*ship, i).OrderQueue.size(); };

    // At a place: a copy for every turret.
    const objects::GameObjectCommandPtr place(new objects::AttackPlaceCommand(vec3(50, 0, 50), GameObjectCommand::OriginPlayer));
    place->Execute(*ship);
    EXPECT_EQ(place->Status, GameObjectCommand::StatusDone);
    ASSERT_EQ(queued(0), 1u);
    ASSERT_EQ(queued(1), 1u);
    const auto& copy = dynamic_cast<const objects::AttackPlaceCommand&>(*TurretOf(*ship, 0).OrderQueue.front());
    EXPECT_EQ(copy.Position, vec3(50, 0, 50));
    // The turret needs an order object of its own: the ship's is already marked done, and a shared
    // one would carry that status into the turret's queue.
    EXPECT_NE(&copy, place.get());

    // At an aircraft: only the anti-aircraft turret, and the earlier order is cancelled.
    const objects::GameObjectCommandPtr air(
        new objects::AttackObjectCommand(objects::GameObjectPtr(plane.get()), vec3(), GameObjectCommand::OriginPlayer));
    air->Execute(*ship);
    EXPECT_EQ(air->Status, GameObjectCommand::StatusDone);
    EXPECT_EQ(queued(0), 1u);
    ASSERT_EQ(queued(1), 2u);
    // The earlier order is asked to cancel but stays at the front, which is why the queue holds
    // two.
    EXPECT_EQ(TurretOf(*ship, 1).OrderQueue.front()->Status, GameObjectCommand::StatusCancelRequested);
    EXPECT_NE(dynamic_cast<const objects::AttackObjectCommand*>(TurretOf(*ship, 1).OrderQueue.back().get()), nullptr);

    // At a ground target: a place order at the aimed point, in map coordinates, for each.
    const objects::GameObjectCommandPtr ground(new objects::AttackObjectCommand(
        objects::GameObjectPtr(tank.get()), vec3(2, 1, 0), GameObjectCommand::OriginMicroAI));
    ground->Execute(*ship);
    EXPECT_EQ(ground->Status, GameObjectCommand::StatusDone);
    const vec3 aimed = math::TransformCoord(vec3(2, 1, 0), tank->CurrentState().Transformation.Matrix);
    // Guards the test itself: the aimed point must lie well off the x axis, about 2 here, or the
    // rotation would go unproved.
    EXPECT_GT(std::fabs(aimed.z), 1.0f);
    for (std::size_t i = 0; i < 2; ++i) {
        // The new order is read from the back, since the earlier ones are still queued ahead of
        // it.
        const auto* order = dynamic_cast<const objects::AttackPlaceCommand*>(TurretOf(*ship, i).OrderQueue.back().get());
        ASSERT_NE(order, nullptr) << i;
        EXPECT_EQ(order->Position, aimed);
        EXPECT_EQ(order->Origin, GameObjectCommand::OriginMicroAI);
    }

    // A started order is only finished.
    const std::size_t before = queued(0);
    const objects::GameObjectCommandPtr started(new objects::AttackPlaceCommand(vec3(), GameObjectCommand::OriginPlayer));
    started->Status = GameObjectCommand::StatusStarted;
    started->Execute(*ship);
    EXPECT_EQ(started->Status, GameObjectCommand::StatusDone);
    EXPECT_EQ(queued(0), before);

    // Without turrets the unit's own handling.
    WriteShipDesc([](objects::ShipDesc& desc) { desc.ShipTurrets.clear(); });
    const auto bare = AddShip(30, vec3(0, 0, 60));
    const objects::GameObjectCommandPtr own(new objects::AttackPlaceCommand(vec3(50, 0, 50), GameObjectCommand::OriginPlayer));
    own->Execute(*bare);
    const objects::GameObjectCommandPtr reference(new objects::AttackPlaceCommand(vec3(50, 0, 50), GameObjectCommand::OriginPlayer));
    reference->Execute(*tank);
    // Compared with what a tank makes of the same order rather than with a fixed status, so the
    // check holds whatever the unit's handling answers.
    EXPECT_EQ(own->Status, reference->Status);
}

TEST_F(ShipTurrets, TheOrderMenusOfferWhatTheTurretsAndTheHullCan) {
    const auto ship = AddShip(1, vec3());
    // Reduces a menu to pairs of command id and enabled state, in list order, so the comparisons
    // below also fix the order of the entries. Each entry's priority is checked on the way.
    const auto menu = [](Ship& unit, bool strategic) {
        objects::OrderCommandDescList list;
        if (strategic) {
            unit.GetStrategicOrderCommandDescs(list);
        } else {
            unit.GetOrderCommandDescs(list);
        }
        std::vector<std::pair<std::int32_t, std::int32_t>> entries;
        for (const auto& desc : list) {
            EXPECT_EQ(desc->Priority, 10);
            entries.emplace_back(desc->CommandId, desc->Enabled);
        }
        return entries;
    };
    using Entries = std::vector<std::pair<std::int32_t, std::int32_t>>;
    EXPECT_EQ(menu(*ship, false), (Entries{{12, 1}, {7, 1}}));
    TurretOf(*ship, 0).Capabilities = Unit::HasGunsBit | Unit::CanFireDirectBit;
    // Passes the turret's new bits on to the ship. After it 15 and 16 appear between the two
    // entries that were there before.
    ship->UpdateTurretCapabilities();
    EXPECT_EQ(menu(*ship, false), (Entries{{12, 1}, {15, 1}, {16, 1}, {7, 1}}));
    // Strategic only when flagged so; moving there is the group's.
    EXPECT_EQ(menu(*ship, true), Entries{});
    ship->Flags |= GameObject::Strategic;
    const bool direct = ship->HasGunOption();
    // Command 12 is still listed in the strategic menu, but disabled. Command 15 depends on the
    // gun option read above, so both outcomes are spelled out.
    EXPECT_EQ(menu(*ship, true), direct ? (Entries{{7, 1}, {12, 0}, {15, 1}, {16, 1}}) : (Entries{{7, 1}, {12, 0}, {16, 1}}));
}

TEST_F(ShipTurrets, TheTurretsLiveAndSailAtTheirLocators) {
    const auto ship = AddShip(1, vec3());
    ship->SetMoveGoal(vec3(200, 0, 0), 0.0f, nullptr);
    // The limit of 80 epochs ends the loop if the ship never gets going. The result is not looked
    // at here, because the position check below fails in that case.
    StepUntil(80, [&] { return ship->NextUnitState().Transformation.GetPosition().x > 5.0f; });
    Step();
    // Taken after the last step, so the hull and the turrets are compared within the same epoch.
    const math::mat4x4& hull = ship->NextUnitState().Transformation.Matrix;
    EXPECT_GT(PositionOf(hull).x, 5.0f);
    // The turrets are not in the map, yet their state must have advanced to the world's epoch
    // along with the ship.
    EXPECT_EQ(TurretOf(*ship, 0).NextState().Epoch, epoch);
    EXPECT_EQ(TurretOf(*ship, 1).NextState().Epoch, epoch);
    // The expected place is the locator put through the whole hull matrix, so it follows the
    // heading as well as the position.
    ExpectNear(TurretOf(*ship, 0).NextState().Transformation.GetPosition(), math::TransformCoord(vec3(7, 3, 0), hull));
    ExpectNear(TurretOf(*ship, 1).NextState().Transformation.GetPosition(), math::TransformCoord(vec3(-7, 3, 0), hull));
}

TEST_F(ShipTurrets, EachHullRocksWithPeriodsOfItsOwnAboveTheLowestDetail) {
    WriteShipDesc([](objects::ShipDesc& desc) { desc.RockPower = 1.0f; });
    const auto first = AddShip(1, vec3(0, 0, 0));
    const auto second = AddShip(10, vec3(0, 0, 60));
    // The drawn up vector and height at the start of the epoch.
    const auto drawn = [](Ship& ship, std::int32_t epoch) {
        // The epoch is written straight into the state, which picks a phase of the rocking without
        // stepping the world.
        ship.CurrentState().Epoch = epoch;
        ship.InterpolateRenderTransformation(0.0f);
        return std::make_pair(vec3(ship.RenderMatrix.m[1][0], ship.RenderMatrix.m[1][1], ship.RenderMatrix.m[1][2]),
                              ship.RenderMatrix.m[3][1]);
    };
    renderer.SetGraphDetail(render::Renderer::DetailLow);
    EXPECT_EQ(drawn(*first, 7), std::make_pair(vec3(0, 1, 0), 0.0f));
    EXPECT_NE(first->Flags & GameObject::RenderPlacementStale, 0u);

    renderer.SetGraphDetail(render::Renderer::DetailNormal);
    // Ids 1 and 10 tilt with periods of 48 and 49 epochs.
    const auto rest1 = drawn(*first, 0);
    const auto rest2 = drawn(*second, 0);
    // The hull must already be tilted at epoch 0. Were it upright, the matches below could pass
    // without any rocking.
    EXPECT_NE(rest1.first, vec3(0, 1, 0));
    EXPECT_EQ(drawn(*first, 48).first, rest1.first);
    // Epoch 48 is one short of the second ship's period, so its tilt has not come round yet, while
    // the first ship's has. The equal cases compare exactly: the phase must return to the very
    // same value and not drift with the epoch.
    EXPECT_NE(drawn(*second, 48).first, rest2.first);
    EXPECT_EQ(drawn(*second, 49).first, rest2.first);
    // The tilt is a pure rotation, so the up vector keeps its unit length and the hull is not
    // stretched.
    EXPECT_NEAR(drawn(*first, 12).first.Length(), 1.0f, 1e-5f);
    // Lying docked, half the swing.
    const float swing = drawn(*first, 10).second;
    // The height must be clearly off zero at this epoch, or halving it would prove nothing.
    EXPECT_GT(swing, 1.0f);
    first->CurrentState().ShipHarborState = Ship::HarborDocked;
    const auto docked = drawn(*first, 10);
    EXPECT_NEAR(docked.second, swing * 0.5f, 1e-5f);
}

// The offer under the cursor: sea to sail to, a coast to put the cargo ashore on, a hostile
// object or a point for the turrets; nothing for the ship itself or a friendly non-harbour.
TEST_F(ShipTurrets, TheContextOfferSailsLandsOrFiresAsTheClickAndTheTurretsAllow) {
    const objects::PlayerPtr blue = AddPlayer(1, 1);
    const auto ship = AddShip(1, vec3(), 0.0f, blue);
    TurretOf(*ship, 0).Capabilities = Unit::HasGunsBit | Unit::CanFireDirectBit;
    ship->UpdateTurretCapabilities();
    const auto enemy = AddTank(20, vec3(60, 0, 0), 0.0f, AddPlayer(2, 2));
    const auto friendly = AddTank(21, vec3(0, 0, 60), 0.0f, blue);
    SetDepth(100, -20, 140, 20, 0);  // land to the east
    const objects::GameObjectPtr nothing = managers::GetNullGameObject();
    const auto offer = [&](const objects::GameObjectPtr& target, const vec3& point) {
        // The cursor's ray starts 50 above the point and looks straight down at it.
        const math::ray cursor(point + vec3(0, 50, 0), vec3(0, -1, 0));
        const auto desc = ship->GetContextCommandDesc(target, cursor, point);
        // No offer comes back as (-1, -1), so it can be compared like the others.
        return desc ? std::make_pair(desc->CommandId, desc->Priority) : std::make_pair(-1, -1);
    };
    using Offer = std::pair<std::int32_t, std::int32_t>;
    EXPECT_EQ(offer(objects::GameObjectPtr(ship.get()), vec3(5, 0, 5)), Offer(-1, -1));
    EXPECT_EQ(offer(nothing, vec3(-40, 0, 0)), Offer(12, 22)) << "open sea";
    EXPECT_EQ(offer(nothing, vec3(120, 0, 0)), Offer(35, 22)) << "the coast";
    EXPECT_EQ(offer(objects::GameObjectPtr(friendly.get()), vec3(0, 0, 60)), Offer(-1, -1));
    const bool reaches = ship->TurretsReach(vec3(60, 1, 0));
    // Whether the guns reach the tank follows from the turret's desc, so the ship is asked first.
    // Out of reach, the click on the enemy gives the same offer as open sea.
    EXPECT_EQ(offer(objects::GameObjectPtr(enemy.get()), vec3(60, 1, 0)), reaches ? Offer(15, 23) : Offer(12, 22));
    // A hull that cannot move fires at a point its turrets reach, and offers nothing beyond.
    ship->Capabilities &= ~Unit::CanMoveBit;
    // No target is passed, so even with the tank standing there this is an order at a point, with
    // a lower priority than the one at the tank.
    EXPECT_EQ(offer(nothing, vec3(60, 0, 0)), reaches ? Offer(16, 21) : Offer(-1, -1));
    EXPECT_EQ(offer(nothing, vec3(5000, 0, 0)), Offer(-1, -1));
}

// Nobody sees the ship: the hull is drawn nowhere, but its exhaust keeps to its locator on the
// ship's placement.
TEST_F(ShipTurrets, AnUnseenShipsExhaustFollowsItsPlacement) {
    WriteShipDesc([](objects::ShipDesc& desc) { desc.Exhausts = {{L"funnel", 0, L"smoke.psy"}}; });
    const auto ship = AddShip(1, vec3());
    ASSERT_EQ(ship->Exhausts.size(), 1u);
    ship->Flags &= ~GameObject::Seen;
    // Both a shift and a turn, so that a locator merely added to the position, or matrices
    // multiplied in the wrong order, would give a different result.
    ship->SetCurrentTransformation(objects::Transformation(vec3(30, 0, -20), math::AxisY, 0.7f));
    ship->UpdateVisibleState();
    math::mat4x4 locator;
    ship->Model.GetLocatorTransform(ship->GetUnitDesc().Exhausts[0].Locator, locator);
    // With row vectors the locator comes first and the ship's placement second, which carries the
    // exhaust from the hull's space into the world.
    EXPECT_TRUE(ship->Exhausts[0]->Transform.Equals(locator * ship->CurrentState().Transformation.Matrix));
}

}  // namespace
