// Units getting into and out of carriers by orders: who may board, the seats and poses, the
// refusals, a vehicle taken over or abandoned, what a tractor leaves behind, the unload orders
// and the experience a crew gains from wounds.

#include <gtest/gtest.h>

#include <vector>

#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/descs/DescEnumerations.h"
#include "GameComponents/map/GameMap.h"
#include "GameObjects/UnitFixture.h"
#include "support/TestGameMap.h"

namespace {

using math::vec3;
using objects::GameObject;
using objects::GameObjectCommand;
using objects::GameObjectPtr;
using objects::Unit;
using objects::VehicleDesc;
using testunits::Cannon;
using testunits::Soldier;
using testunits::Vehicle;
using unittest::kGun;
using unittest::kRifleman;
using unittest::kTankman;
using unittest::kTruck;

// A carrier that takes any unit aboard, as ships carry vehicles.
class Ferry : public Vehicle {
public:
    using Vehicle::Vehicle;
    // The tractor test needs this, as the unit that boards there is itself a vehicle.
    bool CanBePassenger(GameObjectPtr) const override { return true; }

    // As the family's Create.
    static common::counted_ptr<Ferry> Launch(const std::wstring& desc, std::int32_t id, const objects::PlayerPtr& player,
                                             const objects::Transformation& placement) {
        const common::counted_ptr<Ferry> ferry(new Ferry(desc, id, placement));
        ferry->InitializeNew();
        // InitializeNew fills the current state, and the copy makes the next state start out equal
        // to it, so that no change seems to be pending on a new object.
        ferry->NextStateRecord = ferry->CurrentStateRecord;
        ferry->SetPlayer(player);
        return ferry;
    }
};

// Own and ally share alliance 1 but are different players, which lets a test tell a friend's
// carrier from the player's own. Most orders here are driven by hand, one call for each epoch.
class UnitCargoOrders : public unittest::UnitWorld {
protected:
    UnitCargoOrders() : gameMap(map::GameMap::Instance()) {
        // More than one test writes its own boat.dsc, so a desc cached from an earlier test must
        // not be found under that name.
        descs::DescRegistry::Instance().ClearCaches();
        testsupport::BuildTestMap(gameMap);
        own = AddPlayer(1, 1);
        ally = AddPlayer(2, 1);
    }
    ~UnitCargoOrders() override { gameMap.Clear(); }



    map::GameMap& gameMap;
    objects::PlayerPtr own;
    objects::PlayerPtr ally;
};

TEST_F(UnitCargoOrders, CrewPlacesCountTheMemberSentOutAndEnemiesNeedTwoAlliances) {
    const auto truck = Make<Vehicle>(kTruck, 1, own);
    // The shipped truck comes with its crew of two already aboard, which leaves no crew place
    // open.
    EXPECT_EQ(truck->CountCrew(), 2);
    EXPECT_FALSE(truck->HasFreeCrewPlace());
    const GameObjectPtr driver = truck->Crew.GetFirst();
    truck->KillCrewMembers(1);
    EXPECT_EQ(truck->CountCrew(), 1);
    EXPECT_TRUE(truck->HasFreeCrewPlace());
    // The member sent out is counted on top of those aboard, 1 + 1 = 2. Otherwise a stranger could
    // take his seat before he is back.
    truck->CrewMember = driver;
    EXPECT_EQ(truck->CountCrew(), 2) << "the member sent out keeps his place";
    EXPECT_FALSE(truck->HasFreeCrewPlace());
    // Empties the place again, because the boarding checks that follow need one free crew seat.
    truck->CrewMember.reset();

    // A crew place for a soldier who can crew, else a passenger place for any soldier.
    const auto rifleman = Make<Soldier>(kRifleman, 10, own);
    const auto gun = Make<Cannon>(kGun, 11, own);
    EXPECT_TRUE(truck->CanAccept(rifleman));
    EXPECT_FALSE(truck->CanAccept(gun));
    // Four riflemen take up the truck's passenger places. From here on only the crew place decides
    // whether another soldier is accepted.
    for (std::int32_t id = 20; id < 24; ++id) {
        truck->InsertPassenger(Make<Soldier>(kRifleman, id), -1);
    }
    EXPECT_TRUE(truck->CanAccept(rifleman)) << "the free crew place";
    truck->InsertCrewMember(Make<Soldier>(kTankman, 24), -1);
    EXPECT_FALSE(truck->CanAccept(rifleman));

    // Alliance 0 means no side at all: two players are enemies only if both numbers are above 0
    // and differ. So 1 against 2 is hostile, while 0 against 2 is not.
    const struct {
        std::int32_t mine, theirs;
        bool enemy;
    } sides[] = {{0, 0, false}, {1, 1, false}, {1, 2, true}, {0, 2, false}, {2, 0, false}};
    for (const auto& side : sides) {
        SCOPED_TRACE(testing::Message() << side.mine << " against " << side.theirs);
        const auto a = Make<Soldier>(kRifleman, 30, AddPlayer(30, side.mine));
        const auto b = Make<Soldier>(kRifleman, 31, AddPlayer(31, side.theirs));
        EXPECT_EQ(a->IsEnemy(*b), side.enemy);
        // Asked from both sides, since the relation has to be the same whichever unit does the
        // asking.
        EXPECT_EQ(b->IsEnemy(*a), side.enemy);
    }
}

// The rifleman stands 1 away, so no walking is needed: the first call accepts the order and links
// him to the truck, the second seats him.
TEST_F(UnitCargoOrders, ABoarderBesideTheCarrierTakesTheNextSeatWithItsPose) {
    const auto truck = Make<Vehicle>(kTruck, 1, own, GroundAt(100.0f, 100.0f));
    const auto rifleman = Make<Soldier>(kRifleman, 10, own, GroundAt(101.0f, 100.0f));
    objects::BoardCommand board(truck, GameObjectCommand::OriginPlayer);
    rifleman->Board(board, truck);
    EXPECT_EQ(board.Status, GameObjectCommand::StatusStarted);
    EXPECT_EQ(rifleman->OrderState, Unit::UOS_Boarding);
    EXPECT_NE(rifleman->UnitFlags & Unit::PlayerLinkOrderBit, 0u);
    // The carrier is held as the interaction target only on the way. Once aboard, the lasting link
    // is Carrier, and the target is let go.
    EXPECT_EQ(rifleman->GetInteractionTarget(), truck);

    rifleman->Board(board, truck);
    EXPECT_EQ(board.Status, GameObjectCommand::StatusDone);
    ASSERT_EQ(truck->Passengers.GetCount(), 1);
    EXPECT_EQ(truck->Passengers.GetFirst(), rifleman);
    EXPECT_NE(rifleman->Flags & GameObject::Cargo, 0u);
    EXPECT_EQ(rifleman->Carrier, truck);
    EXPECT_EQ(rifleman->OrderState, Unit::UOS_Passenger);
    // The marks of a player's order must go when it ends, or the passenger would still look like a
    // unit carrying one out.
    EXPECT_EQ(rifleman->UnitFlags & (Unit::PlayerLinkOrderBit | Unit::AcknowledgeBit), 0u);
    EXPECT_FALSE(rifleman->GetInteractionTarget());
    EXPECT_EQ(rifleman->CargoPose, static_cast<std::int32_t>(objects::CargoAnimation::Sitting01));
    // Passenger seat 0 is the model's locator 2.
    math::mat4x4 seat;
    truck->Model.GetLocatorTransform(2, seat);
    // The locator is relative to the truck, so its matrix comes first and the truck's placement
    // second. The pose is written to the rifleman's next state, while the truck's is read from its
    // current one.
    EXPECT_TRUE(rifleman->NextState().Transformation.Matrix.Equals(seat * truck->CurrentState().Transformation.Matrix));
    EXPECT_EQ(truck->Crew.GetAt(1)->Id, truck->Crew.GetAt(1)->Id);
    EXPECT_EQ(static_cast<Unit&>(*truck->Crew.GetAt(1)).CargoPose,
              static_cast<std::int32_t>(objects::CargoAnimation::Sitting02));
}

// The first half makes one call for each carrier, as a refusal comes in the call that would have
// started the order. The second half fills the truck after the order has been accepted.
TEST_F(UnitCargoOrders, BoardingIsRefusedAtOnceOrEndsWhenTheCarrierFillsOnTheWay) {
    WriteVariant<VehicleDesc>(kTruck, L"boat.dsc", [](VehicleDesc& d) {
        d.IsAmphibian = true;
        d.WaterlineLocator = 0;
    });
    const auto full = Make<Vehicle>(kTruck, 1, own, GroundAt(100.0f, 100.0f));
    for (std::int32_t id = 20; id < 24; ++id) {
        full->InsertPassenger(Make<Soldier>(kRifleman, id), -1);
    }
    // Sharing an alliance is not enough to board; this truck belongs to another player.
    const auto allied = Make<Vehicle>(kTruck, 2, ally, GroundAt(100.0f, 100.0f));
    const auto boat = Make<Vehicle>(L"boat.dsc", 3, own, GroundAt(100.0f, 100.0f));
    // All four carriers stand on this cell, and the depth sets the amphibian afloat. It has to be
    // 0 again for the second half, whose truck is placed on the same spot.
    gameMap.Paths.GetCellForWrite(vec3(100.0f, 0.0f, 100.0f))->WaterDepth = 50;
    const auto gun = Make<Cannon>(kGun, 4, own, GroundAt(100.0f, 100.0f));
    for (const auto& carrier : {GameObjectPtr(full), GameObjectPtr(allied), GameObjectPtr(boat), GameObjectPtr(gun)}) {
        SCOPED_TRACE(carrier->Id);
        // Adding the carrier's id gives each round a boarder of its own, 11 to 14.
        const auto rifleman = Make<Soldier>(kRifleman, 10 + carrier->Id, own, GroundAt(101.0f, 100.0f));
        objects::BoardCommand board(carrier, GameObjectCommand::OriginPlayer);
        rifleman->Board(board, carrier);
        EXPECT_EQ(board.Status, GameObjectCommand::StatusFailed);
        // A refused boarder must not be left in the boarding state, where it would wait for a
        // carrier that never takes it.
        EXPECT_EQ(rifleman->OrderState, Unit::UOS_Free);
    }

    // Accepted from afar, the order ends when the last places go before the boarder arrives.
    gameMap.Paths.GetCellForWrite(vec3(100.0f, 0.0f, 100.0f))->WaterDepth = 0;
    const auto truck = Make<Vehicle>(kTruck, 5, own, GroundAt(100.0f, 100.0f));
    // He starts 60 away and nothing in this test moves him, so the order stays open until the
    // truck is full.
    const auto late = Make<Soldier>(kRifleman, 30, own, GroundAt(160.0f, 100.0f));
    objects::BoardCommand board(truck, GameObjectCommand::OriginPlayer);
    late->Board(board, truck);
    late->Board(board, truck);
    EXPECT_EQ(board.Status, GameObjectCommand::StatusStarted) << "out of reach: waiting";
    for (std::int32_t id = 40; id < 44; ++id) {
        truck->InsertPassenger(Make<Soldier>(kRifleman, id), -1);
    }
    late->Board(board, truck);
    // The order ends as done and not as failed, though nobody boarded. The status alone therefore
    // does not tell whether the soldier is aboard; the cargo flag does.
    EXPECT_EQ(board.Status, GameObjectCommand::StatusDone);
    EXPECT_EQ(late->Flags & GameObject::Cargo, 0u);
    EXPECT_EQ(late->OrderState, Unit::UOS_Free);
    EXPECT_FALSE(late->GetInteractionTarget());
}

TEST_F(UnitCargoOrders, ASoldierTakesOverAnOwnerlessVehicleAndItsLastCrewMemberLeavesItNeutral) {
    const auto truck = Make<Vehicle>(kTruck, 1, managers::GetNullPlayer(), GroundAt(100.0f, 100.0f));
    // Both crew members have to go: with one left the truck would not count as lacking its crew.
    truck->KillCrewMembers(2);
    ASSERT_TRUE(truck->IsCrewMissing());
    EXPECT_FALSE(truck->CanMove());
    const auto tankman = Make<Soldier>(kTankman, 10, own, GroundAt(101.0f, 100.0f));
    objects::BoardCommand board(truck, GameObjectCommand::OriginGroup);
    // Two calls are enough as he stands beside the truck: one to accept the order, one to board.
    RunToEnd(board, 2, [&] { tankman->Board(board, truck); });
    ASSERT_EQ(board.Status, GameObjectCommand::StatusDone);
    // He goes to the empty crew and not to a passenger seat, and with him the truck takes over his
    // owner and can move again.
    EXPECT_EQ(truck->Crew.GetFirst(), tankman);
    EXPECT_EQ(truck->PlayerId, 1);
    EXPECT_TRUE(truck->CanMove());
    EXPECT_EQ(tankman->CargoPose, static_cast<std::int32_t>(objects::CargoAnimation::Sitting01));

    objects::UnloadCommand unload(tankman, GameObjectCommand::OriginPlayer);
    truck->Unload(unload, tankman);
    EXPECT_EQ(unload.Status, GameObjectCommand::StatusStarted);
    EXPECT_EQ(truck->AttachedUnit, tankman);
    // The truck is held still while somebody is on the ramp. The count goes up once for the order
    // and has to be back at 0 when it ends, or the truck would stay suspended.
    EXPECT_EQ(truck->SuspendCount, 1);
    // The call that started the order is not in this number: five more follow, and the man is
    // outside in the fifth.
    const std::int32_t calls = RunToEnd(unload, 10, [&] { truck->Unload(unload, tankman); });
    EXPECT_EQ(calls, 5) << "the desc's unload delay";
    EXPECT_EQ(unload.Status, GameObjectCommand::StatusDone);
    EXPECT_EQ(tankman->Flags & GameObject::Cargo, 0u);
    EXPECT_EQ(tankman->OrderState, Unit::UOS_Free);
    EXPECT_TRUE(truck->IsCrewMissing());
    // The truck belongs to a player only through its crew, so when the last member steps out it
    // falls back to player 0, just as it was won by boarding.
    EXPECT_EQ(truck->PlayerId, 0) << "abandoned";
    EXPECT_EQ(truck->SuspendCount, 0);
    EXPECT_FALSE(truck->AttachedUnit);
}

TEST_F(UnitCargoOrders, TheLastCrewMemberKilledAboardLeavesTheVehicleToNobody) {
    const auto truck = Make<Vehicle>(kTruck, 1, own, GroundAt(100.0f, 100.0f));
    // This rider is given an owner, unlike the plain fillers of other tests, because the end of
    // the test checks that he keeps it.
    truck->InsertPassenger(Make<Soldier>(kRifleman, 10, own), -1);
    truck->KillCrewMembers(1);
    // Taken before the damage, since the passenger list is empty afterwards and could no longer
    // lead to him.
    const GameObjectPtr rider = truck->Passengers.GetFirst();
    // One crew member is left and the damage is far more than he can bear. This path loses the
    // crew by wounds, where the takeover test loses it by an unload order; both must leave the
    // truck without an owner.
    truck->DoCrewDamage(0, 10000.0f);
    EXPECT_TRUE(truck->IsCrewMissing());
    EXPECT_EQ(truck->PlayerId, 0);
    EXPECT_FALSE(truck->CanMove());
    EXPECT_TRUE(truck->Passengers.IsEmpty()) << "the passengers are put outside";
    EXPECT_EQ(rider->Flags & GameObject::Cargo, 0u);
    EXPECT_EQ(rider->PlayerId, 1) << "they keep their owner";
}

TEST_F(UnitCargoOrders, ATractorBoardingLeavesWhatItTowsBehind) {
    WriteVariant<VehicleDesc>(kTruck, L"ferry.dsc", [](VehicleDesc& d) {
        // The truck waits 4 away and the gun 8, so the larger radius puts the tractor well inside
        // the ferry's bounds and it can board without driving.
        d.BoundingRadius = 8.0f;
        // The count and the crew's descs are cleared together, so the ferry has neither a crew nor
        // a record of one.
        d.Crew = 0;
        d.CrewDescName.clear();
        d.CrewDescriptors.clear();
    });
    const auto ferry = Ferry::Launch(L"ferry.dsc", 1, own, GroundAt(100.0f, 100.0f));
    // Launch makes the object without going through Make, so it is handed to the fixture
    // separately.
    Keep(ferry);
    const auto truck = Make<Vehicle>(kTruck, 2, own, GroundAt(104.0f, 100.0f));
    const auto gun = Make<Cannon>(kGun, 3, own, GroundAt(108.0f, 100.0f));
    // Puts the gun by hand into the state of one being towed: alive and owned, but not selectable.
    // Boarding has to give the selectable flag back.
    gun->Flags2 |= GameObject::Alive | GameObject::Own;
    gun->Flags &= ~GameObject::OwnSelectable;
    // Towing is recorded at both ends, as child of the truck and parent of the gun, so both links
    // have to be set here and both must be gone after boarding.
    truck->SetChild(gun);
    gun->SetParent(truck);
    objects::BoardCommand board(ferry, GameObjectCommand::OriginPlayer);
    RunToEnd(board, 2, [&] { truck->Board(board, ferry); });
    ASSERT_EQ(board.Status, GameObjectCommand::StatusDone);
    EXPECT_EQ(ferry->Passengers.GetFirst(), truck);
    EXPECT_FALSE(truck->GetChild());
    EXPECT_FALSE(gun->GetParent());
    EXPECT_EQ(gun->Flags & GameObject::Cargo, 0u);
    EXPECT_NE(gun->Flags & GameObject::OwnSelectable, 0u) << "selectable again by its owner";
    EXPECT_NE(truck->Flags & GameObject::NextStateChanged, 0u);
}

// An order that cannot begin has two outcomes here. With somebody else on the ramp it stays new
// and can be tried again; where nobody may leave it fails for good.
TEST_F(UnitCargoOrders, UnloadOrdersWaitForTheRampAndRefuseWhereNobodyMayLeave) {
    WriteVariant<VehicleDesc>(kTruck, L"boat.dsc", [](VehicleDesc& d) {
        d.IsAmphibian = true;
        d.WaterlineLocator = 0;
    });
    // The passengers' ids come from the carrier's, 11 and 12 for truck 1, so the order in which
    // they leave can be told by id.
    const auto loaded = [&](const std::wstring& desc, std::int32_t id, float x) {
        const auto truck = Make<Vehicle>(desc, id, own, GroundAt(x, 100.0f));
        for (std::int32_t i = 1; i <= 2; ++i) {
            truck->InsertPassenger(Make<Soldier>(kRifleman, id * 10 + i), -1);
        }
        return truck;
    };

    // Unload all: the last passenger first, one each unload delay; the crew stays.
    const auto truck = loaded(kTruck, 1, 100.0f);
    objects::UnloadAllCommand all(GameObjectCommand::OriginPlayer);
    // A crew member is attached by hand to make the ramp busy before the order arrives.
    truck->SetAttachedUnit(truck->Crew.GetFirst());
    truck->UnloadAll(all);
    EXPECT_EQ(all.Status, GameObjectCommand::StatusNew) << "another member on the ramp";
    truck->ResetAttachedUnit();
    truck->UnloadAll(all);
    EXPECT_EQ(all.Status, GameObjectCommand::StatusStarted);
    // Number 12 boarded last and is the first on the ramp.
    EXPECT_EQ(truck->AttachedUnit->Id, 12);
    std::vector<std::int32_t> left;
    // Notes the epoch in which the number of passengers drops. The limit of 12 lies past the
    // second one at 10, so an order that never ended would fail the checks below and not loop
    // forever.
    for (std::int32_t epoch = 1; epoch <= 12 && all.Status == GameObjectCommand::StatusStarted; ++epoch) {
        const std::int32_t before = truck->Passengers.GetCount();
        truck->UnloadAll(all);
        if (truck->Passengers.GetCount() < before) {
            left.push_back(epoch);
        }
    }
    EXPECT_EQ(left, (std::vector<std::int32_t>{5, 10}));
    EXPECT_EQ(all.Status, GameObjectCommand::StatusDone);
    EXPECT_EQ(truck->Crew.GetCount(), 2);
    EXPECT_EQ(truck->SuspendCount, 0);

    // Crew only: done at once.
    objects::UnloadAllCommand again(GameObjectCommand::OriginPlayer);
    // With no passengers there is no delay to wait for, so this order goes from new to done in a
    // single call.
    truck->UnloadAll(again);
    EXPECT_EQ(again.Status, GameObjectCommand::StatusDone);

    // An amphibian afloat keeps everybody aboard.
    const auto boat = loaded(L"boat.dsc", 2, 200.0f);
    // The boat was loaded on dry ground; only then is its cell flooded, so the refusals come from
    // the water and not from the loading.
    gameMap.Paths.GetCellForWrite(vec3(200.0f, 0.0f, 100.0f))->WaterDepth = 50;
    objects::UnloadAllCommand afloat(GameObjectCommand::OriginPlayer);
    boat->UnloadAll(afloat);
    objects::UnloadCommand one(boat->Passengers.GetFirst(), GameObjectCommand::OriginPlayer);
    boat->Unload(one, boat->Passengers.GetFirst());
    objects::UnloadToCommand to(vec3(210.0f, 0.0f, 100.0f), GameObjectCommand::OriginPlayer);
    boat->UnloadTo(to, to.Position);
    for (const GameObjectCommand* order : {static_cast<GameObjectCommand*>(&afloat), static_cast<GameObjectCommand*>(&one),
                                           static_cast<GameObjectCommand*>(&to)}) {
        EXPECT_EQ(order->Status, GameObjectCommand::StatusFailed);
    }
    EXPECT_EQ(boat->Passengers.GetCount(), 2);
    // A refused order must not leave the boat suspended, as there would be no later call to
    // release it.
    EXPECT_EQ(boat->SuspendCount, 0);

    // A carrier that launches its passengers unloads none by the unload order.
    boat->Capabilities |= Unit::LaunchesPassengersBit;
    // The water is drained first, so that being afloat can no longer be the reason for the refusal
    // and only the launching capability remains.
    gameMap.Paths.GetCellForWrite(vec3(200.0f, 0.0f, 100.0f))->WaterDepth = 0;
    objects::UnloadCommand launch(boat->Passengers.GetFirst(), GameObjectCommand::OriginPlayer);
    boat->Unload(launch, boat->Passengers.GetFirst());
    EXPECT_EQ(launch.Status, GameObjectCommand::StatusFailed);
}

// The truck stands 1 from the point, so there is no drive to wait for. Three passengers with a
// delay of five leave in epochs 5, 10 and 15, not counting the call that started the order.
TEST_F(UnitCargoOrders, UnloadToAtThePointUnloadsOnePassengerEachDelayAndCompletes) {
    const auto truck = Make<Vehicle>(kTruck, 1, own, GroundAt(100.0f, 100.0f));
    for (std::int32_t id = 11; id <= 3 + 10; ++id) {
        truck->InsertPassenger(Make<Soldier>(kRifleman, id), -1);
    }
    objects::UnloadToCommand to(vec3(101.0f, 0.0f, 100.0f), GameObjectCommand::OriginPlayer);
    truck->UnloadTo(to, to.Position);
    EXPECT_EQ(to.Status, GameObjectCommand::StatusStarted);
    EXPECT_NE(truck->UnitFlags & Unit::PlayerLinkOrderBit, 0u);
    std::vector<std::int32_t> left;
    for (std::int32_t epoch = 1; epoch <= 20 && to.Status == GameObjectCommand::StatusStarted; ++epoch) {
        const std::int32_t before = truck->Passengers.GetCount();
        truck->UnloadTo(to, to.Position);
        if (truck->Passengers.GetCount() < before) {
            left.push_back(epoch);
        }
    }
    // The first countdown starts in the first epoch at the point.
    EXPECT_EQ(left, (std::vector<std::int32_t>{5, 10, 15}));
    EXPECT_EQ(to.Status, GameObjectCommand::StatusDone);
    EXPECT_EQ(truck->UnitFlags & (Unit::PlayerLinkOrderBit | Unit::AcknowledgeBit), 0u);
    EXPECT_FALSE(truck->AttachedUnit);

    // Outside the map it is refused; without passengers it is done at once.
    objects::UnloadToCommand away(vec3(5000.0f, 0.0f, 0.0f), GameObjectCommand::OriginPlayer);
    // Somebody has to be aboard for this check: an empty truck could have its order ended as done,
    // which would hide the refusal.
    truck->InsertPassenger(Make<Soldier>(kRifleman, 20), -1);
    truck->UnloadTo(away, away.Position);
    EXPECT_EQ(away.Status, GameObjectCommand::StatusFailed);
    // Takes him out directly, without an order or a delay, to leave the truck empty for the last
    // case.
    truck->UnloadPassenger(truck->Passengers.GetFirst(), false);
    objects::UnloadToCommand empty(vec3(101.0f, 0.0f, 100.0f), GameObjectCommand::OriginPlayer);
    truck->UnloadTo(empty, empty.Position);
    EXPECT_EQ(empty.Status, GameObjectCommand::StatusDone);
}

// Trucks stand in for both the airfield and the plane. What allows the launch is the capability
// bit alone, as the same pair fails without it and succeeds with it.
TEST_F(UnitCargoOrders, ALaunchedPlaneAttacksAroundThePointAndReturns) {
    const auto airfield = Make<Vehicle>(kTruck, 1, own, GroundAt(100.0f, 100.0f));
    const auto plane = Make<Vehicle>(kTruck, 2, own);
    airfield->InsertPassenger(plane, -1);
    objects::StartPlane start(plane, vec3(300.0f, 0.0f, 300.0f), GameObjectCommand::OriginPlayer);
    airfield->StartPlane(start, plane, start.Position);
    // The refusal leaves the plane aboard, so the second order can launch the same one.
    EXPECT_EQ(start.Status, GameObjectCommand::StatusFailed) << "no airfield";

    airfield->Capabilities |= Unit::LaunchesPassengersBit;
    objects::StartPlane launch(plane, vec3(300.0f, 0.0f, 300.0f), GameObjectCommand::OriginPlayer);
    // Here the starting call is counted as well: 1 + 5 = 6.
    const std::int32_t calls = RunToEnd(launch, 10, [&] { airfield->StartPlane(launch, plane, launch.Position); });
    EXPECT_EQ(calls, 6) << "started, then the unload delay";
    EXPECT_EQ(launch.Status, GameObjectCommand::StatusDone);
    EXPECT_TRUE(airfield->Passengers.IsEmpty());
    EXPECT_EQ(plane->Flags & GameObject::Cargo, 0u);
    // Down the ramp it was sent to walk on; the attack replaced that.
    ASSERT_EQ(plane->OrderQueue.size(), 4u);
    // The order to walk off the ramp stays in the queue, marked for cancelling, and the new orders
    // line up behind it: two attacks, then boarding to come home.
    EXPECT_EQ(plane->OrderQueue[0]->Status, GameObjectCommand::StatusCancelRequested);
    const auto* first = dynamic_cast<const objects::AttackPlaceCommand*>(plane->OrderQueue[1].get());
    ASSERT_NE(first, nullptr);
    // The player ordered the launch, but the attacks it leads to count as the unit's own.
    EXPECT_EQ(first->Origin, GameObjectCommand::OriginMicroAI);
    const vec3 off = first->Position - vec3(300.0f, 0.0f, 300.0f);
    // The attack is aimed near the point and not at it, with an offset of at most 25 to either
    // side.
    EXPECT_LE(std::fabs(off.x), 25.0f);
    // One offset on every axis; the point's x and z of 300 round it to their own precision.
    EXPECT_NEAR(off.x, off.y, 1e-4f);
    EXPECT_FLOAT_EQ(off.x, off.z);
    EXPECT_NE(dynamic_cast<const objects::AttackPlaceCommand*>(plane->OrderQueue[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<const objects::BoardCommand*>(plane->OrderQueue[3].get()), nullptr);
}

// A wound of 10 at 0.5 experience gives 5, shared by the crew of two as 2.5 each. The truck's own
// figure is also 2.5, so it is not the sum over the crew.
TEST_F(UnitCargoOrders, WoundsTeachTheCrewAndACrewlessUnitLearnsNothing) {
    WriteVariant<VehicleDesc>(kTruck, L"learning.dsc", [](VehicleDesc& d) {
        d.ExperiencePerWound = 0.5f;
        d.Health = 100.0f;
    });
    const auto truck = Make<Vehicle>(L"learning.dsc", 1, own);
    truck->Health = 100.0f;
    truck->ApplyDamage(10.0f);
    EXPECT_FLOAT_EQ(truck->Health, 90.0f);
    for (const GameObjectPtr& member : truck->Crew.Members) {
        EXPECT_FLOAT_EQ(static_cast<Soldier&>(*member).Experience, 2.5f);
    }
    EXPECT_FLOAT_EQ(truck->GetExperience(), 2.5f);
    // With the crew gone there is nobody to learn from the next wound, and what the dead members
    // knew no longer counts for the truck.
    truck->KillCrewMembers(2);
    // From 90 this leaves 0.5. Health under 1 is set to 0, so a unit does not live on with a
    // fraction of a point.
    truck->ApplyDamage(89.5f);
    EXPECT_EQ(truck->Health, 0.0f) << "floored below 1";
    EXPECT_EQ(truck->GetExperience(), 0.0f);
}

}  // namespace
