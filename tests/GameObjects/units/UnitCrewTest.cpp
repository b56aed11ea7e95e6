// A unit's crew and passengers: the crew it is made with, who boards and how, what the crew
// allows, who lives aboard and where the members sit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapInfo.h"
#include "GameObjects/UnitFixture.h"
#include "support/TestGameMap.h"

namespace {

using math::vec3;
using objects::GameObject;
using objects::GameObjectPtr;
using objects::Unit;
using objects::VehicleDesc;
using testunits::Cannon;
using testunits::Soldier;
using testunits::Tank;
using testunits::Vehicle;
using unittest::kGun;
using unittest::kRifleman;
using unittest::kTank;
using unittest::kTankman;
using unittest::kTruck;

// Tests what happens to those aboard through real units built from descs. `Make` builds a unit
// along with its crew, so most tests start from a crewed truck, add riflemen as passengers, run
// one carrier call and then read the members' flags, placements or counters. Descs that must not
// build are tried through `FailureOf`.
class UnitCrew : public unittest::UnitWorld {
protected:
    // Turns a refused construction into text: the message of the failure thrown while the vehicle
    // is made, or an empty string if it was made. An exception of another type is not caught and
    // fails the test.
    std::wstring FailureOf(const std::wstring& desc) {
        try {
            Make<Vehicle>(desc, 1);
        } catch (const common::failure& e) {
            return e.GetMessage();
        }
        return {};
    }
    common::counted_ptr<Soldier> Rifleman(std::int32_t id) { return Make<Soldier>(kRifleman, id); }
};

TEST_F(UnitCrew, TheCrewIsMadeAtItsSeatsWithTheNextIds) {
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    // The counter holds the last id given out, so the two members get 41 and 42. The truck's own
    // id, 7, is passed in and plays no part in their numbering.
    manager.OIDs = 40;
    // Off the origin and turned, so that a seat placed without the unit's rotation, or with the
    // matrices multiplied the wrong way round, gives a different result.
    const objects::Transformation at(vec3(10.0f, 0.0f, 20.0f), math::AxisY, 0.5f);
    const auto truck = Make<Vehicle>(kTruck, 7, managers::GetNullPlayer(), at);
    ASSERT_EQ(truck->Crew.GetCount(), 2);
    for (std::int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const GameObject& member = *truck->Crew.GetAt(static_cast<std::size_t>(i));
        EXPECT_EQ(member.Id, 41 + i);
        EXPECT_EQ(member.DescName, kTankman);
        EXPECT_NE(member.Flags & GameObject::Cargo, 0u);
        EXPECT_EQ(member.Carrier.get(), truck.get());
        math::mat4x4 seat;
        truck->Model.GetLocatorTransform(i, seat);
        // The seat is in the unit's space, so its matrix comes first and the unit's placement
        // second.
        EXPECT_TRUE(member.CurrentState().Transformation.Matrix.Equals(seat * at.Matrix));
    }
    EXPECT_TRUE(truck->Passengers.IsEmpty());
    // Compared with the whole mask, since both flags must be up; a test for non-zero would pass
    // with one of them.
    EXPECT_EQ(truck->Flags & (GameObject::CargoChanged | GameObject::StatusChanged),
              GameObject::CargoChanged | GameObject::StatusChanged);
    // A crew without seats stands where the unit does.
    const auto tank = Make<Tank>(kTank, 50, managers::GetNullPlayer(), at);
    EXPECT_TRUE(tank->Crew.GetFirst()->CurrentState().Transformation.Matrix.Equals(at.Matrix));
}

TEST_F(UnitCrew, TheCrewMustBeSoldiersWhoCanCrewAUnitThatUsesFuel) {
    // A desc that exists but describes a tank, not a soldier.
    WriteVariant<VehicleDesc>(kTruck, L"tanks.dsc", [](VehicleDesc& d) { d.CrewDescName = kTank; });
    // A desc that cannot be found is reported with the same message as one of the wrong kind.
    WriteVariant<VehicleDesc>(kTruck, L"ghosts.dsc", [](VehicleDesc& d) { d.CrewDescName = L"Units/none.dsc"; });
    WriteVariant<objects::SoldierDesc>(kTankman, L"Units/Infantry/lazy.dsc",
                                       [](objects::SoldierDesc& d) { d.CanBeCrew = false; });
    WriteVariant<VehicleDesc>(kTruck, L"lazy.dsc", [](VehicleDesc& d) { d.CrewDescName = L"Units/Infantry/lazy.dsc"; });
    // The same unwilling soldier as in the lazy truck, but with no fuel. The vehicle is made,
    // which shows that the can-be-crew rule applies only to units that use fuel.
    WriteVariant<VehicleDesc>(kTruck, L"cart.dsc", [](VehicleDesc& d) {
        d.CrewDescName = L"Units/Infantry/lazy.dsc";
        d.Fuel = 0;
    });
    EXPECT_NE(FailureOf(L"tanks.dsc").find(L"Incorrect CrewDesc(Units/Tanks/tank_light.dsc)"), std::wstring::npos);
    EXPECT_NE(FailureOf(L"ghosts.dsc").find(L"Incorrect CrewDesc(Units/none.dsc)"), std::wstring::npos);
    EXPECT_NE(FailureOf(L"lazy.dsc").find(L"Soldier in (Units/Infantry/lazy.dsc) can't be crew"), std::wstring::npos);
    EXPECT_EQ(FailureOf(L"cart.dsc"), L"");
}

// A crewed unit's experience is its crew's: their mean, gains shared out, a value set for all.
TEST_F(UnitCrew, AUnitsExperienceIsItsCrews) {
    const auto truck = Make<Vehicle>(kTruck, 1);
    ASSERT_EQ(truck->Crew.GetCount(), 2);
    // The casts rely on the truck's crew being soldiers. The references are used only while both
    // members are aboard; nothing after the kill reads them.
    auto& driver = static_cast<Soldier&>(*truck->Crew.GetAt(0));
    auto& mate = static_cast<Soldier&>(*truck->Crew.GetAt(1));
    truck->SetExperience(100.0f);
    EXPECT_EQ(driver.Experience, 100.0f);
    EXPECT_EQ(mate.Experience, 100.0f);
    // The gain is divided, not given to each in full: 50 between two is 25 each, so 100 becomes
    // 125.
    truck->AddExperience(50.0f);
    EXPECT_EQ(driver.Experience, 125.0f);
    // Makes the two differ, so that the mean, (125 + 25) / 2 = 75, cannot be mistaken for the
    // first member's value.
    mate.Experience = 25.0f;
    EXPECT_EQ(truck->GetExperience(), 75.0f);
    // With experience 75 and the argument 3 the factor is 1 + 0.0075 x 2 = 1.015, barely above 1.
    EXPECT_FLOAT_EQ(truck->ScaleByExperience(3.0f), 1.0f + 75.0f * 0.0001f * 2.0f);

    truck->KillCrewMembers(2);
    EXPECT_EQ(truck->GetExperience(), 0.0f) << "no crew, no experience";
    // With nobody to share it the gain is dropped, not stored on the unit, and the mean of an
    // empty crew is zero, not a division by zero.
    truck->AddExperience(40.0f);
    EXPECT_EQ(truck->GetExperience(), 0.0f);
}

TEST_F(UnitCrew, WithoutItsCrewAUnitCanNeitherMoveTurnNorFire) {
    const auto gun = Make<Cannon>(kGun, 1);
    // With the guns bit set the crewed gun can do all three things, so the later refusals come
    // from the missing crew alone.
    gun->Capabilities |= Unit::HasGunsBit;
    EXPECT_TRUE(gun->CanMove() && gun->CanTurn() && gun->CanFire());
    ASSERT_EQ(gun->Crew.GetCount(), 3);
    // This reference keeps the member available after it has been taken out of the crew; it is
    // used again below, first as the one sent out and then as the one returning.
    const GameObjectPtr first = gun->Crew.GetFirst();
    // More than the three aboard: the call empties the crew and stops there.
    gun->KillCrewMembers(5);
    EXPECT_TRUE(gun->Crew.IsEmpty());
    EXPECT_TRUE(gun->IsCrewMissing());
    // Negating the whole "or" requires each of the three to be false, as the "and" above required
    // each to be true.
    EXPECT_FALSE(gun->CanMove() || gun->CanTurn() || gun->CanFire());
    // One sent out still counts, as does one back aboard.
    gun->CrewMember = first;
    EXPECT_TRUE(gun->CanMove() && gun->CanTurn() && gun->CanFire());
    // Cleared so that the next answer rests on the crew list alone.
    gun->CrewMember.reset();
    gun->AddCrew(first);
    // Adding a member who is already in the crew changes nothing: the count stays at 1.
    gun->AddCrew(first);
    EXPECT_EQ(gun->Crew.GetCount(), 1);
    EXPECT_TRUE(gun->CanFire());
    // A unit with no crew places needs none.
    const auto soldier = Rifleman(9);
    EXPECT_FALSE(soldier->IsCrewMissing());
    EXPECT_FALSE(soldier->HasCrewPlaces());
}

TEST_F(UnitCrew, MembersAreFoundByIdInTheCrewThenThePassengers) {
    const objects::PlayerPtr blue = AddPlayer(3, 1, L"Blue");
    const auto truck = Make<Vehicle>(kTruck, 1, blue);
    const auto rider = Rifleman(60);
    // Building the truck with its crew raised both flags already; they are cleared so that the
    // check below shows the insertion raising them.
    truck->Flags &= ~(GameObject::CargoChanged | GameObject::StatusChanged);
    truck->InsertPassenger(rider, -1);
    // The rider was made without naming an owner and takes over the carrier's.
    EXPECT_EQ(rider->GetPlayer(), blue);
    EXPECT_EQ(rider->Carrier.get(), truck.get());
    EXPECT_NE(rider->Flags & GameObject::Cargo, 0u);
    EXPECT_EQ(truck->Flags & (GameObject::CargoChanged | GameObject::StatusChanged),
              GameObject::CargoChanged | GameObject::StatusChanged);
    EXPECT_EQ(truck->GetCargoMember(60), GameObjectPtr(rider));
    EXPECT_EQ(truck->GetCargoMember(truck->Crew.GetLast()->Id), truck->Crew.GetLast());
    // An unknown id gives a null object whose Kind can be read, not a null pointer, so callers
    // test the Kind.
    EXPECT_EQ(truck->GetCargoMember(61)->Kind, GameObject::KindNull);
    EXPECT_TRUE(truck->CanBeCrew(rider));
    EXPECT_FALSE(truck->CanBeCrew(truck));

    // The call both returns the soldier and takes him off the passenger list.
    EXPECT_EQ(truck->TakeFirstSoldierPassenger(), GameObjectPtr(rider));
    EXPECT_TRUE(truck->Passengers.IsEmpty());
}

// A soldier climbing aboard stops seeing for its owner; the carrier keeps its own view.
TEST_F(UnitCrew, ABoardingMemberLeavesTheVisibilityTrackerAndTheCarrierStays) {
    // `SetMapSize` takes no argument, so the size must be in MapInfo before it is called.
    map::MapInfo::Instance().MapSize = 1024.0f;
    map::VisibilityTracker& tracker = map::GameMap::Instance().Visibility;
    tracker.SetMapSize();
    const auto truck = Make<Vehicle>(kTruck, 1);
    const auto rider = Rifleman(2);
    // Entered by hand, one viewer for the truck and one for the rider, under their object ids 1
    // and 2. Both are present, so a removal aimed at the wrong one would show.
    tracker.Viewers.push_back({1, 3, 65, 65, 2.0f, 2});
    tracker.Viewers.push_back({2, 3, 66, 65, 2.0f, 2});
    tracker.Changes.clear();
    truck->LoadPassenger(rider, -1);
    // Exactly one change, the rider's removal. A second entry would mean that the carrier's view
    // had been touched as well.
    ASSERT_EQ(tracker.Changes.size(), 1u);
    EXPECT_EQ(tracker.Changes[0].ObjectId, 2);
    EXPECT_NE(tracker.Changes[0].Flags & map::VisibilityTracker::ChangeRemove, 0u);
    EXPECT_TRUE(truck->Passengers.Contains(rider.get()));
    // The tracker belongs to the shared map and outlives this test, so the hand-made viewers must
    // not stay behind for the next one.
    tracker.Viewers.clear();
    tracker.Changes.clear();
}

TEST_F(UnitCrew, OnlyMembersAtALocatorAndAFreeAttachedUnitLiveWithTheCarrier) {
    const auto truck = Make<Vehicle>(kTruck, 1);
    const auto rider = Rifleman(20);
    truck->InsertPassenger(rider, -1);
    // The argument is the epoch the members live through, and `Lives` counts the calls each one
    // receives.
    truck->Live(3);
    for (const GameObjectPtr& member : truck->Crew.Members) {
        EXPECT_EQ(static_cast<Soldier&>(*member).Lives, 1);
    }
    EXPECT_EQ(rider->Lives, 1);
    // An attached passenger at a seat lives as a passenger only; one from outside lives too.
    truck->SetAttachedUnit(rider);
    EXPECT_FALSE(truck->IsAttachedUnitFree());
    truck->Live(4);
    // Once for each of the two calls so far. Living both as passenger and as attached unit would
    // have made it 3.
    EXPECT_EQ(rider->Lives, 2);
    // The walker is in neither list, so only the attachment can make him live, which is what
    // "free" stands for here.
    const auto walker = Rifleman(21);
    truck->SetAttachedUnit(walker);
    EXPECT_TRUE(truck->IsAttachedUnitFree());
    truck->Live(5);
    EXPECT_EQ(walker->Lives, 1);
    EXPECT_EQ(walker->NextState().Epoch, 5);

    // The tank's crew has no seats: they ride without living.
    const auto tank = Make<Tank>(kTank, 30);
    tank->Live(3);
    for (const GameObjectPtr& member : tank->Crew.Members) {
        EXPECT_EQ(static_cast<Soldier&>(*member).Lives, 0);
    }
    // A crew member without a seat counts as free when attached. This is what makes him live once
    // below, after the earlier call passed him over.
    tank->SetAttachedUnit(tank->Crew.GetFirst());
    EXPECT_TRUE(tank->IsAttachedUnitFree());
    tank->Live(4);
    EXPECT_EQ(static_cast<Soldier&>(*tank->Crew.GetFirst()).Lives, 1);
}

TEST_F(UnitCrew, ApplyingChangesClearsTheEpochsMovementAndReachesEveryMember) {
    const auto tank = Make<Tank>(kTank, 1);
    const auto rider = Rifleman(5);
    tank->AddPassenger(rider);
    EXPECT_EQ(rider->Carrier, nullptr) << "appending changes neither carrier nor flags";
    // All eight low bits are set, so the result shows which ones an epoch's end clears: 0x80 and
    // 0x20 go and 0x5F stays.
    tank->MovingFlags = 0xFFu;
    tank->ApplyChanges();
    EXPECT_EQ(tank->MovingFlags, 0xFFu & ~0xA0u);
    // Reached through the passenger list alone: the rider has no carrier set, and still gets the
    // call, once.
    EXPECT_EQ(rider->Applied, 1);
    for (const GameObjectPtr& member : tank->Crew.Members) {
        EXPECT_EQ(static_cast<Soldier&>(*member).Applied, 1);
    }
}

// Placed every epoch, whatever marks the carrier bears: a frame that drew it took its drawn
// placement's mark off, and a peer that draws must place its cargo as one that does not.
TEST_F(UnitCrew, CargoIsPlacedAtItsSeatsWhateverMarksTheCarrierBears) {
    const auto truck = Make<Vehicle>(kTruck, 1);
    const auto rider = Rifleman(9);
    truck->InsertPassenger(rider, -1);
    const objects::Transformation moved(vec3(5.0f, 1.0f, -3.0f), math::AxisY, 1.0f);
    // Placing works from the carrier's next state and writes the members' next state. The current
    // state is left at the old placement, so reading that one instead would fail the comparison.
    truck->NextState().Transformation = moved;
    truck->Flags &= ~(GameObject::PlacementChanged | GameObject::RenderPlacementStale | GameObject::CargoChanged);
    truck->PlaceCargo();
    math::mat4x4 seat;
    // The two crew members sit at locators 0 and 1, so the first passenger gets locator 2.
    truck->Model.GetLocatorTransform(2, seat);
    EXPECT_TRUE(rider->NextState().Transformation.Matrix.Equals(seat * moved.Matrix));
    // Drawn at the seat relative to the carrier, whose drawn placement carries it.
    EXPECT_TRUE(rider->RenderPlacement.Equals(seat));
    // The last of two crew members is at index 1 and sits at the locator of the same number.
    truck->Model.GetLocatorTransform(1, seat);
    EXPECT_TRUE(truck->Crew.GetLast()->NextState().Transformation.Matrix.Equals(seat * moved.Matrix));
}

// A carrier standing still places its cargo at the same matrices epoch after epoch: whatever
// changed a member's placements since is placed over as the first placing placed it, and the
// placing's marks are taken each time.
TEST_F(UnitCrew, CargoPlacedAgainWhereItSatHoldsWhatTheFirstPlacingGaveIt) {
    const auto truck = Make<Vehicle>(kTruck, 1);
    const auto rider = Rifleman(9);
    truck->InsertPassenger(rider, -1);
    truck->NextState().Transformation = objects::Transformation(vec3(5.0f, 1.0f, -3.0f), math::AxisY, 1.0f);
    truck->PlaceCargo();
    // A reference, so the cases below alter the very state that the placing writes. The two lines
    // after it are copies and keep what the first placing gave.
    objects::UnitState& next = rider->NextUnitState();
    const objects::Transformation placed = next.Transformation;
    const objects::RenderTransformation drawn = next.RenderTransform;
    // Compares bytes, not values within a tolerance: the smallest rounding difference from the
    // first placing counts as a change.
    const auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // Each case disturbs a different piece of the rider's state, so a placing that skipped work
    // after comparing only the matrix, or only the position, would leave one of them wrong. They
    // share one rider, each starting from what the previous placing restored.
    const Case cases[] = {
        {"nothing", [] {}},
        {"its normal alone", [&] { next.Transformation.Normal = vec3(0.0f, 0.0f, 1.0f); }},
        {"its position alone", [&] { next.Transformation.SetPosition(vec3(7.0f, 1.0f, 7.0f)); }},
        {"its drawn placement", [&] { rider->SyncRenderPlacement(); }},
        {"its drawn angle alone", [&] { next.RenderTransform.Angle += 1.0f; }},
    };
    for (const Case& c : cases) {
        c.change();
        // Taken off so that finding them afterwards proves this placing set them, even in the
        // first case, where nothing had moved.
        rider->Flags &= ~(GameObject::PlacementChanged | GameObject::NextStateChanged);
        truck->PlaceCargo();
        EXPECT_TRUE(same(next.Transformation, placed)) << c.what;
        EXPECT_TRUE(same(next.RenderTransform, drawn)) << c.what;
        EXPECT_EQ(rider->Flags & (GameObject::PlacementChanged | GameObject::NextStateChanged),
                  GameObject::PlacementChanged | GameObject::NextStateChanged)
            << c.what;
    }
}

// Entering the mission: seen by the visibility tracker unless carried, its crew with it.
TEST_F(UnitCrew, AnActivatedUnitViewsForItsOwnerAndItsCrewRidesUnseen) {
    testsupport::BuildTestMap(map::GameMap::Instance());
    map::VisibilityTracker& tracker = map::GameMap::Instance().Visibility;
    // Player 3 is the owner used below. The changes are then emptied so that only those of the
    // activation are counted.
    tracker.InitPlayers({3}, 3);
    tracker.Changes.clear();
    const objects::PlayerPtr blue = AddPlayer(3, 1, L"Blue");
    const auto truck = Make<Vehicle>(kTruck, 1, blue);
    const auto tractor = Make<Tank>(kTank, 2, blue);
    truck->Parent = tractor;
    // Raised by hand, so that its absence afterwards is the work of the activation, which drops it
    // because the truck has a parent.
    truck->Flags |= GameObject::OwnSelectable;
    const vec3 at(40.0f, 0.0f, 60.0f);
    truck->SetCurrentPosition(at);
    // Both states get a waypoint away from the truck, since activation must correct the current
    // and the next one alike.
    truck->NextUnitState().Waypoint = truck->CurrentUnitState().Waypoint = vec3(1.0f, 2.0f, 3.0f);
    truck->Activate();
    EXPECT_TRUE(truck->CurrentUnitState().Waypoint == at) << "it starts out from where it stands";
    EXPECT_TRUE(truck->NextUnitState().Waypoint == at);
    EXPECT_EQ(truck->Flags & GameObject::OwnSelectable, 0u) << "a towed unit is not selected on its own";
    EXPECT_NE(truck->UnitFlags & Unit::TrackedForVisibility, 0u);
    // A single entry, for the truck. Its crew members carry the tracked bit as well, but add no
    // viewer of their own.
    ASSERT_EQ(tracker.Changes.size(), 1u);
    EXPECT_EQ(tracker.Changes[0].ObjectId, 1);
    for (const GameObjectPtr& member : truck->Crew.Members) {
        EXPECT_NE(static_cast<Unit&>(*member).UnitFlags & Unit::TrackedForVisibility, 0u);
    }
    tracker.Changes.clear();
    truck->Parent.reset();

    // Its script gets the engine's damage as the built-in "CheckDamage", unless it has its own.
    for (const std::uint32_t scriptFlags : {0u, static_cast<std::uint32_t>(GameObject::ScriptChecksDamage)}) {
        const auto scripted = Make<Vehicle>(kTruck, 10, blue);
        scripted->Lua = std::make_unique<scripts::LuaState>(true);
        // Defined before activation, so the first round shows the built-in function replacing an
        // existing one, not merely filling a gap.
        scripted->Lua->DoString(L"function CheckDamage(d) end", L"own");
        scripted->ScriptFlags = scriptFlags;
        const float health = scripted->Health;
        scripted->Activate();
        scripted->Lua->DoString(L"CheckDamage(10)", L"call");
        EXPECT_FLOAT_EQ(scripted->Health, scriptFlags == 0 ? health - 10.0f : health);
        tracker.Changes.clear();
    }
}

TEST(UnitStates, AStateMadeAtAPlacementAimsAtItAndStandsStill) {
    const objects::Transformation at(vec3(3.0f, 1.0f, 2.0f), math::AxisY, 0.25f);
    objects::UnitState state = objects::UnitState::FromPlacement(at, 17);
    EXPECT_EQ(state.Epoch, 17);
    EXPECT_TRUE(state.Transformation.Matrix.Equals(at.Matrix));
    EXPECT_TRUE(state.Goal == at.GetPosition());
    // The drawn placement starts as a default matrix, not at the given placement.
    EXPECT_TRUE(state.RenderTransform.Matrix.Equals(math::mat4x4()));
    EXPECT_EQ(state.MovingState, 0);

    state.MovingState = 13;
    // Non-zero everywhere, so each field shows afterwards whether the reset cleared it or let it
    // stand.
    state.Acceleration = state.MaxSpeed = state.TerrainValue = 1.0f;
    std::fill(std::begin(state.SpeedValues), std::end(state.SpeedValues), 1.0f);
    state.ResetMoving();
    EXPECT_EQ(state.MovingState, 0);
    // Both targets are pulled back to where the unit stands, so that it has nowhere left to go or
    // look.
    EXPECT_TRUE(state.Waypoint == at.GetPosition() && state.LookTarget == at.GetPosition());
    EXPECT_EQ(state.Acceleration, 0.0f);
    EXPECT_EQ(state.TerrainValue, 0.0f);
    EXPECT_EQ(state.MaxSpeed, 1.0f);
    // The entries at index 1 and 4 survive the reset, like MaxSpeed; the other four are zeroed.
    const float speeds[6] = {0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    EXPECT_TRUE(std::equal(std::begin(speeds), std::end(speeds), std::begin(state.SpeedValues)));
}

}  // namespace
