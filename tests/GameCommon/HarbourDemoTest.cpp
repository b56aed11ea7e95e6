// The shipped harbour west of the river's mouth and the ships of the demo map that meet the land
// or take their airplanes back, the mission stepping the shipped object list: the transport
// sails from the roads into the berth bow first and lies docked, the four riflemen on the beach
// walk onto the landing stage and board it there, it backs out and puts them ashore on the beach
// further west with UnloadTo, the last aboard first; the carrier, under way along the south
// edge, launches one of its fighters, which is called back once it has climbed out (and lands
// on the deck while the carrier makes way) or after its runs (and lands on the carrier lying
// still), touches down on the deck's runway and taxis to its place on the deck, where the
// carrier's Load takes it in. Two runs of each write the same trace.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GameComponents/GameObjects/aircraft/Airplane.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/GameObjects/ships/Harbor.h"
#include "GameComponents/GameObjects/ships/Ship.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapInfo.h"
#include "support/DemoMission.h"

namespace {

using math::vec3;
using objects::Airplane;
using objects::GameObjectCommand;
using objects::GameObjectCommandPtr;
using objects::GameObjectPtr;
using objects::Ship;
using testsupport::DemoMission;

constexpr std::int32_t kTransport = 53;
constexpr std::int32_t kCarrier = 54;
constexpr std::int32_t kHarbor = 160;
const std::int32_t kRiflemen[] = {161, 162, 163, 164};
// The roads south of the berth, and the beach west of the harbour with the water off it.
const vec3 kRoads(-330.0f, 0.0f, -250.0f);
const vec3 kOffCoast(-420.0f, 0.0f, -200.0f);
const vec3 kCoast(-420.0f, 0.0f, -108.0f);
// The carrier's way east along the south edge (astern at first: its first point lies close
// behind it), longer than the fighter's sortie, and the point the fighter is launched toward.
const vec3 kCarrierLegs[] = {vec3(700.0f, 0.0f, -470.0f), vec3(900.0f, 0.0f, -480.0f)};
const vec3 kRunTarget(400.0f, 0.0f, -250.0f);
// The carrier's flight deck, about its centre.
constexpr float kDeckHalfLength = 30.0f;
constexpr float kDeckHalfBeam = 5.0f;
// The fighter touches down within half its DistanceToDestination and radius of the landing start.
constexpr float kTouchdownReach = 6.5f;

constexpr std::int32_t kEpochs = 6000;

bool Done(const GameObjectCommandPtr& command) { return command->Status >= GameObjectCommand::StatusDone; }

GameObjectCommandPtr Give(GameObjectCommand* command, objects::GameObject& unit,
                          std::int32_t mode = GameObjectCommand::ModeReplace) {
    const GameObjectCommandPtr order(command);
    order->Add(unit, mode);
    return order;
}

// The ship's own order to a point, stepped until it has got under way and stopped again.
void SailTo(DemoMission& mission, Ship& ship, const vec3& goal) {
    ship.SendToDislocation(goal, 0.0f);
    bool started = false;
    mission.Step(kEpochs, [&] {
        const bool underWay = (ship.MovingFlags & objects::Unit::MoveUnderWay) != 0;
        started = started || underWay;
        return started && !underWay;
    });
}

struct Crossing {
    std::vector<std::int32_t> HarborStates;  // the transport's, each change
    std::int32_t Docked = GameObjectCommand::StatusNew;
    std::int32_t Left = GameObjectCommand::StatusNew;
    std::int32_t Unloaded = GameObjectCommand::StatusNew;
    std::size_t Aboard = 0;           // passengers once all boarded
    float FarthestFromLoad = 0.0f;    // of the riflemen when they went aboard
    std::vector<std::int32_t> Boarded;  // the order the riflemen went aboard in
    std::vector<std::int32_t> Ashore;   // and left in
    float LowestAshore = 1e9f;        // the ground under the landed riflemen, above sea level
    std::vector<std::string> Trace;
};

Crossing Cross() {
    const std::unique_ptr<DemoMission> mission = DemoMission::Shipped();
    mission->Activate();
    auto& ship = dynamic_cast<Ship&>(*mission->Find(kTransport));
    auto& harbor = dynamic_cast<objects::Harbor&>(*mission->Find(kHarbor));
    Crossing run;
    const auto note = [&] {
        const std::int32_t state = ship.NextShipState().ShipHarborState;
        if (run.HarborStates.empty() || run.HarborStates.back() != state) {
            run.HarborStates.push_back(state);
        }
    };
    note();

    // To the roads off the berth first, so that the way in is a straight run north.
    SailTo(*mission, ship, kRoads);
    EXPECT_LT(objects::HorizontalDistance(ship.NextState().Transformation.GetPosition(), kRoads),
              3.0f * ship.GetUnitDesc().DistanceToDestination);
    const auto dock = Give(new objects::ConnectCommand(GameObjectPtr(&harbor), GameObjectCommand::OriginPlayer), ship);
    mission->Step(kEpochs, [&] {
        note();
        return Done(dock);
    });
    run.Docked = dock->Status;
    EXPECT_EQ(harbor.GetChild().get(), &ship);

    // The riflemen walk onto the landing stage and go aboard there.
    std::vector<GameObjectCommandPtr> boards;
    std::vector<objects::Unit*> riflemen;
    for (const std::int32_t id : kRiflemen) {
        auto& rifleman = dynamic_cast<objects::Unit&>(*mission->Find(id));
        riflemen.push_back(&rifleman);
        boards.push_back(
            Give(new objects::BoardCommand(GameObjectPtr(&ship), GameObjectCommand::OriginPlayer), rifleman));
    }
    std::vector<float> lastSeen(riflemen.size(), 1e9f);
    mission->Step(kEpochs, [&] {
        note();
        for (std::size_t i = 0; i < riflemen.size(); ++i) {
            if (!riflemen[i]->Carrier) {
                lastSeen[i] = objects::HorizontalDistance(riflemen[i]->NextState().Transformation.GetPosition(),
                                                          harbor.GetLoadPoint());
            } else if (std::find(run.Boarded.begin(), run.Boarded.end(), riflemen[i]->Id) == run.Boarded.end()) {
                run.Boarded.push_back(riflemen[i]->Id);
            }
        }
        return std::all_of(boards.begin(), boards.end(), Done);
    });
    for (const GameObjectCommandPtr& board : boards) {
        EXPECT_EQ(board->Status, GameObjectCommand::StatusDone);
    }
    run.Aboard = static_cast<std::size_t>(ship.Passengers.GetCount());
    run.FarthestFromLoad = *std::max_element(lastSeen.begin(), lastSeen.end());

    // Out backwards, then to the coast.
    const auto leave = Give(new objects::ConnectCommand(GameObjectPtr(), GameObjectCommand::OriginPlayer), ship);
    mission->Step(kEpochs, [&] {
        note();
        return Done(leave);
    });
    run.Left = leave->Status;
    EXPECT_FALSE(harbor.GetChild());
    // Off the beach, then straight in to it.
    SailTo(*mission, ship, kOffCoast);
    const auto unload = Give(new objects::UnloadToCommand(kCoast, GameObjectCommand::OriginPlayer), ship);
    mission->Step(kEpochs, [&] {
        note();
        for (const objects::Unit* rifleman : riflemen) {
            if (!rifleman->Carrier && std::find(run.Ashore.begin(), run.Ashore.end(), rifleman->Id) == run.Ashore.end()) {
                run.Ashore.push_back(rifleman->Id);
            }
        }
        return Done(unload);
    });
    run.Unloaded = unload->Status;
    const float sea = map::MapInfo::Instance().SeaLevel;
    for (const objects::Unit* rifleman : riflemen) {
        vec3 at = rifleman->NextState().Transformation.GetPosition();
        EXPECT_TRUE(map::GameMap::Instance().GetGroundHeight(at, at.y));
        run.LowestAshore = std::min(run.LowestAshore, at.y - sea);
    }
    run.Trace = mission->GetTrace();
    return run;
}

TEST(HarbourDemo, TheTransportDocksTakesTheRiflemenAboardAndPutsThemAshoreTheSameWayTwice) {
    const Crossing first = Cross();
    EXPECT_EQ(first.Docked, GameObjectCommand::StatusDone);
    const std::vector<std::int32_t> states{Ship::HarborFree,   Ship::HarborApproaching, Ship::HarborEntering,
                                           Ship::HarborDocked, Ship::HarborLeaving,     Ship::HarborFree};
    EXPECT_EQ(first.HarborStates, states);
    EXPECT_EQ(first.Aboard, std::size(kRiflemen));
    // Aboard from the stage: each was last seen on foot at the load point.
    EXPECT_LE(first.FarthestFromLoad, 4.0f);
    EXPECT_EQ(first.Left, GameObjectCommand::StatusDone);
    EXPECT_EQ(first.Unloaded, GameObjectCommand::StatusDone);
    ASSERT_EQ(first.Boarded.size(), std::size(kRiflemen));
    EXPECT_EQ(first.Ashore, std::vector<std::int32_t>(first.Boarded.rbegin(), first.Boarded.rend()))
        << "the last aboard first";
    EXPECT_GT(first.LowestAshore, -1.0f) << "on the beach, in a metre of water at most";
    const Crossing second = Cross();
    EXPECT_EQ(second.Trace, first.Trace);
}

struct Sortie {
    std::vector<std::int32_t> States;  // the fighter's flight states, each change
    bool LaunchedUnderWay = false;
    bool LandedUnderWay = false;
    bool Home = false;
    bool TouchedDown = false;
    vec3 Touchdown;         // where the landing run began, in the carrier's space
    vec3 LandingStart;      // and the deck's landing start and end there
    vec3 LandingEnd;
    float LandingRunEndSpeed = -1.0f;  // as the taxi began
    float TaxiSpeed = 0.0f;
    float OffDeck = -1e9f;  // the farthest the fighter rolled outside the deck, in the carrier's space
    std::vector<std::string> Trace;
};

// `freeSpells`: the spells of free flight before the fighter is called back (1: as soon as it
// has climbed out; 3: after the two runs at the point it was launched toward).
Sortie Fly(std::size_t freeSpells) {
    const std::unique_ptr<DemoMission> mission = DemoMission::Shipped();
    mission->Activate();
    auto& carrier = dynamic_cast<Ship&>(*mission->Find(kCarrier));
    const GameObjectPtr fighter = carrier.Passengers.Members.at(0);
    EXPECT_EQ(fighter->Id, 55);
    auto& plane = dynamic_cast<Airplane&>(*fighter);
    for (const vec3& leg : kCarrierLegs) {
        Give(new objects::ChangeDislocationCommand(leg, 0.0f, GameObjectCommand::OriginPlayer), carrier,
             GameObjectCommand::ModeAppend);
    }
    Sortie sortie;
    sortie.States.push_back(plane.GetFlightState());
    sortie.LandingStart = carrier.Model.GetLocatorPosition(carrier.Desc->LandingStartLocator);
    sortie.LandingEnd = carrier.Model.GetLocatorPosition(carrier.Desc->LandingEndLocator);
    sortie.TaxiSpeed = 0.5f * plane.GetTerrainSpeed(2);
    const auto underWay = [&] { return std::fabs(carrier.NextState().Speed) > 0.1f; };
    // Once it is making way, the launch goes before the voyage, which runs on meanwhile.
    mission->Step(200, underWay);
    Give(new objects::StartPlane(fighter, kRunTarget, GameObjectCommand::OriginPlayer), carrier,
         GameObjectCommand::ModeFront);
    bool left = false;
    bool recalled = false;
    mission->Step(kEpochs, [&] {
        const std::int32_t state = plane.GetFlightState();
        if (state != sortie.States.back()) {
            if (state == Airplane::TaxiToRunway) {
                sortie.LaunchedUnderWay = underWay();
            } else if (state == Airplane::LandingRun) {
                sortie.LandedUnderWay = underWay();
            } else if (state == Airplane::TaxiToParking) {
                sortie.LandingRunEndSpeed = std::fabs(plane.NextState().Speed);
            }
            sortie.States.push_back(state);
            if (state == Airplane::Free && !recalled &&
                static_cast<std::size_t>(std::count(sortie.States.begin(), sortie.States.end(), Airplane::Free)) ==
                    freeSpells) {
                Give(new objects::BoardCommand(GameObjectPtr(&carrier), GameObjectCommand::OriginPlayer), plane);
                recalled = true;
            }
        }
        if (state == Airplane::LandingRun || state == Airplane::TaxiToParking) {
            const vec3 q = math::TransformCoord(plane.NextState().Transformation.GetPosition(),
                                                carrier.NextState().Transformation.Inverse);
            if (!sortie.TouchedDown) {
                sortie.Touchdown = q;
                sortie.TouchedDown = true;
            }
            sortie.OffDeck = std::max({sortie.OffDeck, std::fabs(q.x) - kDeckHalfLength, std::fabs(q.z) - kDeckHalfBeam});
        }
        const bool in = carrier.Passengers.Contains(&plane);
        left = left || !in;
        return (plane.Flags & objects::GameObject::Dead) != 0 || (left && in);
    });
    sortie.Home = carrier.Passengers.Contains(&plane) && plane.GetFlightState() == Airplane::Parked;
    sortie.Trace = mission->GetTrace();
    return sortie;
}

// Called back at once, the fighter lands while the carrier makes way; after its runs, on the
// carrier lying still at the end of its voyage. Either way on the deck's runway, and it stays on
// the deck until the carrier's Load takes it in.
TEST(HarbourDemo, TheCarrierLaunchesAFighterUnderWayAndTakesItBackOnItsDeckTheSameWayTwice) {
    const struct {
        std::size_t freeSpells;
        bool landedUnderWay;
    } rows[] = {{1, true}, {3, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.freeSpells);
        const Sortie first = Fly(row.freeSpells);
        EXPECT_TRUE(first.LaunchedUnderWay);
        EXPECT_EQ(first.LandedUnderWay, row.landedUnderWay);
        EXPECT_TRUE(first.Home);
        // It touched down on the runway of the deck, at most the landing's reach short of its
        // start, and rolled and taxied on the deck to its place.
        ASSERT_TRUE(first.TouchedDown);
        EXPECT_LT(first.LandingStart.x, first.LandingEnd.x) << "the deck's runway runs from the stern to the bow";
        EXPECT_GE(first.Touchdown.x, first.LandingStart.x - kTouchdownReach);
        EXPECT_LE(first.Touchdown.x, first.LandingEnd.x);
        EXPECT_LE(std::fabs(first.Touchdown.z), kDeckHalfBeam);
        EXPECT_LE(first.OffDeck, 0.0f) << "it stayed on the deck";
        // The short deck braked it to the taxi speed, half the runway speed, by the runway's end.
        EXPECT_GE(first.LandingRunEndSpeed, 0.0f);
        EXPECT_LE(first.LandingRunEndSpeed, first.TaxiSpeed + 0.05f);
        ASSERT_GE(first.States.size(), 4u);
        EXPECT_EQ(first.States.front(), Airplane::Parked);
        EXPECT_EQ(first.States[1], Airplane::TaxiToRunway);
        EXPECT_EQ(static_cast<std::size_t>(std::count(first.States.begin(), first.States.end(), Airplane::AttackRun)),
                  row.freeSpells - 1);
        const std::vector<std::int32_t> homecoming(first.States.end() - 4, first.States.end());
        EXPECT_EQ(homecoming, (std::vector<std::int32_t>{Airplane::FinalApproach, Airplane::LandingRun,
                                                         Airplane::TaxiToParking, Airplane::Parked}));
        const Sortie second = Fly(row.freeSpells);
        EXPECT_EQ(second.Trace, first.Trace);
    }
}

}  // namespace
