// The shipped trenches and sapper on the demo map, ordered by their owner's
// records as a turn brings them: the sapper scans for the two mines beside it
// and clears them, the first player's squad walks to four places of the trench
// the search offers and holds them, and the run is the same every time.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameComponents/GameObjects/core/CommandRecords.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/world/Mine.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/GameObjects/infantry/Trench.h"
#include "GameComponents/map/GameMap.h"
#include "support/DemoMission.h"

namespace {

using objects::GameObject;
using objects::Soldier;
using objects::Trench;
using testsupport::DemoMission;

constexpr std::int32_t kTrench = 170;
constexpr std::int32_t kSapper = 172;
const std::int32_t kMines[] = {23, 24};
// The first player's squad, far north-east of the trench.
const std::int32_t kSquad[] = {80, 81, 82, 83};
// The epoch the sapper's orders come.
constexpr std::int32_t kSapperOrders = 10;
// Epochs the squad stays in the trench once all are in.
constexpr std::int32_t kHold = 100;

bool IsGone(const GameObject &object) {
  return (object.Flags & (GameObject::Dead | GameObject::Dying)) != 0 ||
         object.Id == 0;
}

// The first player's record of the type for the object, through the turn's
// rules.
void Send(DemoMission &mission, std::int32_t type, std::int32_t object,
          std::int32_t target = 0, float x = 0.0f, std::int32_t queue = 0) {
  network::NetCommand record;
  record.Type = type;
  record.ObjectId = object;
  record.Argument = target;
  record.Queue = queue;
  record.X = x;
  const objects::GameObjectEventPtr event =
      objects::BuildNetCommand(record, DemoMission::FirstPlayer);
  ASSERT_TRUE(event) << type << " for " << object;
  mission.Queue(event);
}

struct Outcome {
  std::vector<std::int32_t>
      found;                // the mines the first player knew after the scan
  std::int32_t cleared = 0; // the epoch both mines were gone
  std::int32_t manned = 0;  // the epoch the four stood in the trench
  std::vector<objects::TrenchPlace> places;
  std::vector<std::string> trace;
};

Outcome RunDemo() {
  const std::unique_ptr<DemoMission> mission = DemoMission::Shipped();
  EXPECT_EQ(mission->Objects.ErrorCount, 0);
  mission->Activate();
  Outcome outcome;
  // Nobody fires: the orders alone move the scene.
  for (const objects::GameObjectPtr &object : mission->Objects.Objects) {
    if (auto *unit = dynamic_cast<objects::Unit *>(object.get())) {
      unit->FiringBehaviour = objects::Unit::HoldFire;
    }
  }
  auto &sapper = dynamic_cast<Soldier &>(*mission->Find(kSapper));
  auto &trench = dynamic_cast<Trench &>(*mission->Find(kTrench));
  objects::Player &player = *mission->Players[0];
  EXPECT_EQ(sapper.GetPlayer().get(), &player);
  EXPECT_TRUE(player.FoundMines.empty());

  // The four places nearest the trench's middle.
  const Trench::TrenchSegment &middle =
      trench.Segments[trench.Segments.size() / 2];
  trench.FindPlaces(middle.From + middle.Dir * 0.5f, 4, outcome.places);
  EXPECT_EQ(outcome.places.size(), 4u);
  for (std::size_t i = 0; i < outcome.places.size() && i < 4; ++i) {
    Send(*mission, objects::BoardToTrenchCommand::Id, kSquad[i],
         outcome.places[i].TrenchId,
         static_cast<float>(outcome.places[i].PositionIndex));
  }
  // The scan, and the clearing queued behind it, once the squad is on its way.
  // (Each clearing draws from the mission's one sequence: sent with the squad's
  // orders, the draw for the anti-tank mine sets it off under the sapper.)
  mission->Step(kSapperOrders);
  Send(*mission, objects::MineSearchCommand::Id, kSapper);
  Send(*mission, objects::DemineCommand::Id, kSapper, 0, 0.0f, 1);
  const auto mine = [&](std::int32_t id) { return mission->Find(id); };
  const auto inTrench = [&](std::size_t i) {
    const objects::TrenchPlace &place = outcome.places[i];
    const auto &man = dynamic_cast<Soldier &>(*mission->Find(kSquad[i]));
    const Trench::TrenchPosition &position =
        place.Trench->Positions[static_cast<std::size_t>(place.PositionIndex)];
    return man.Carrier.get() == place.Trench.get() &&
           position.Object == man.Id && position.Occupant.get() == &man;
  };
  bool scanned = false;
  mission->Step(3000, [&] {
    if (!scanned && sapper.MineScanDone) {
      scanned = true;
      for (const objects::GameObjectPtr &known : player.FoundMines) {
        outcome.found.push_back(known->Id);
      }
    }
    if (outcome.cleared == 0 && IsGone(*mine(kMines[0])) &&
        IsGone(*mine(kMines[1]))) {
      outcome.cleared = mission->GetEpoch();
    }
    bool all = true;
    for (std::size_t i = 0; i < outcome.places.size(); ++i) {
      all = all && inTrench(i);
    }
    if (outcome.manned == 0 && all && !outcome.places.empty()) {
      outcome.manned = mission->GetEpoch();
    }
    return outcome.cleared != 0 && outcome.manned != 0;
  });
  EXPECT_NE(outcome.cleared, 0);
  EXPECT_NE(outcome.manned, 0);
  // The sapper's orders are done, it lives, and nothing it knew is left.
  EXPECT_FALSE(IsGone(sapper));
  EXPECT_TRUE(sapper.OrderQueue.empty());
  EXPECT_TRUE(player.FoundMines.empty());
  // The squad holds the trench.
  mission->Step(kHold);
  for (std::size_t i = 0; i < outcome.places.size(); ++i) {
    SCOPED_TRACE(kSquad[i]);
    const auto &man = dynamic_cast<Soldier &>(*mission->Find(kSquad[i]));
    EXPECT_TRUE(inTrench(i));
    EXPECT_TRUE(man.OrderQueue.empty());
    EXPECT_FALSE(IsGone(man));
    EXPECT_EQ(man.CurrentUnitState().MovingState, objects::Unit::UMS_Stopped);
  }
  EXPECT_EQ(trench.CountFreePositions(),
            static_cast<std::int32_t>(trench.Positions.size()) - 4);
  outcome.trace = mission->GetTrace();
  return outcome;
}

TEST(TrenchDemo,
     TheSapperClearsTheMinesAndTheSquadHoldsTheTrenchTheSameWayEveryRun) {
  const Outcome first = RunDemo();
  EXPECT_EQ(first.found, (std::vector<std::int32_t>{23, 24}));
  ASSERT_FALSE(first.trace.empty());
  const Outcome again = RunDemo();
  EXPECT_EQ(again.trace, first.trace);
  EXPECT_EQ(again.cleared, first.cleared);
  EXPECT_EQ(again.manned, first.manned);
}

// One man of the squad crouching in the trench and ordered to fire at the open ground in front
// of it: he stands up to aim, fires standing, and crouches again once the order is done and his
// desc's ChangePositionTime has passed since he stood.
TEST(TrenchDemo, ACrouchingManOrderedToFireStandsFiresAndCrouchesAgain) {
  const std::unique_ptr<DemoMission> mission = DemoMission::Shipped();
  mission->Activate();
  for (const objects::GameObjectPtr &object : mission->Objects.Objects) {
    if (auto *unit = dynamic_cast<objects::Unit *>(object.get())) {
      unit->FiringBehaviour = objects::Unit::HoldFire;
    }
  }
  auto &trench = dynamic_cast<Trench &>(*mission->Find(kTrench));
  auto &man = dynamic_cast<Soldier &>(*mission->Find(kSquad[0]));
  std::vector<objects::TrenchPlace> places;
  trench.FindPlaces(trench.Segments[0].From, 1, places);
  ASSERT_EQ(places.size(), 1u);
  Send(*mission, objects::BoardToTrenchCommand::Id, man.Id, places[0].TrenchId,
       static_cast<float>(places[0].PositionIndex));
  mission->Step(3000, [&] {
    return man.Carrier.get() == &trench && man.OrderQueue.empty();
  });
  ASSERT_EQ(man.Carrier.get(), &trench);
  man.SetSoldierBehaviour(objects::Unit::Crouch);
  mission->Step(5);
  ASSERT_EQ(man.MovementState, Soldier::Sitting);

  // Open ground south of the trench, well within the rifle's reach.
  math::vec3 target = man.CurrentState().Transformation.GetPosition() +
                      math::vec3(0.0f, 0.0f, -40.0f);
  map::GameMap::Instance().GetGroundHeight(target, target.y);
  const objects::GameObjectCommandPtr fire(new objects::AttackPlaceCommand(
      target, objects::GameObjectCommand::OriginPlayer));
  fire->Add(man, objects::GameObjectCommand::ModeAppend);
  const std::int32_t ordered = mission->GetEpoch();
  std::int32_t stood = 0, fired = 0, crouched = 0;
  bool satToFire = false;
  mission->Step(600, [&] {
    const std::int32_t epoch = mission->GetEpoch();
    if (stood == 0 && man.MovementState == Soldier::Running) {
      stood = epoch;
    }
    if (fired == 0 && man.FirePhase == Soldier::FP_Firing) {
      fired = epoch;
      satToFire = man.MovementState != Soldier::Running;
    }
    if (fired != 0 && crouched == 0 && man.MovementState == Soldier::Sitting) {
      crouched = epoch;
    }
    return crouched != 0;
  });
  EXPECT_GT(stood, ordered);
  EXPECT_GT(fired, 0) << "stood at " << stood;
  EXPECT_FALSE(satToFire);
  EXPECT_GE(fired, stood);
  EXPECT_GE(fire->Status, objects::GameObjectCommand::StatusDone);
  ASSERT_GT(crouched, 0) << "stood at " << stood << ", fired at " << fired;
  EXPECT_GT(crouched - stood, man.GetDesc().ChangePositionTime);
  EXPECT_EQ(man.Carrier.get(), &trench);
}

} // namespace
