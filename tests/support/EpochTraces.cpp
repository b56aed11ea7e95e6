/*
 * Condenses the state of the map's objects into 64-bit hashes, sets up scenes to step, and stores
 * lists of such hashes as text. HashMapState walks the map's index and passes each object to
 * HashObject, which hands units to HashUnit, which in turn calls back for the crew and passengers.
 * Every value ends in StateHash::Add, whose result depends on the order of the calls, so adding,
 * dropping or reordering a field changes the hashes and stored traces no longer match. The scenes
 * start from a mission without an object list and create their objects themselves.
 */
#include "EpochTraces.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/map/GameMap.h"

namespace testsupport {

// When Words is set, it also collects each raw word in order, so two runs can be compared word by
// word to find the first that differs; the hash itself is the same either way.
void StateHash::Add(std::uint64_t value) {
    if (Words != nullptr) {
        Words->push_back(value);
    }
    // A word at a time, its high bits folded down so that every bit reaches the low ones.
    m_value = (m_value ^ value ^ (value >> 29)) * 1099511628211ull;
}

void StateHash::Add(float value) {
    std::uint32_t bits = 0;
    // Hashes the bit pattern, not the value: 0.0 and -0.0 compare equal but hash differently, so
    // even that difference between runs shows.
    std::memcpy(&bits, &value, sizeof bits);
    Add(bits);
}

void StateHash::Add(const math::vec3& value) {
    Add(value.x);
    Add(value.y);
    Add(value.z);
}

void StateHash::Add(const math::mat4x4& value) {
    for (const auto& row : value.m) {
        for (const float cell : row) {
            Add(cell);
        }
    }
}

// Each stored part goes in as it stands, with nothing recomputed from another, so a difference in
// just one of them still changes the hash.
void StateHash::Add(const map::ObjectTransform& value) {
    Add(value.Matrix);
    Add(value.Inverse);
    Add(value.Normal);
    Add(value.Angle);
}

namespace {

void HashUnitState(StateHash& hash, const objects::UnitState& state) {
    hash.Add(state.Transformation);
    hash.Add(state.Epoch);
    hash.Add(state.MovingState);
    hash.Add(state.Goal);
    hash.Add(state.Waypoint);
    hash.Add(state.LookTarget);
    hash.Add(state.TerrainType);
    hash.Add(state.TerrainValue);
    hash.Add(state.MaxSpeed);
    hash.Add(state.Acceleration);
    for (const float value : state.SpeedValues) {
        hash.Add(value);
    }
    for (const float value : {state.TurnRate, state.TargetTurnRate, state.MaxTurnRate, state.TurnAccel, state.Speed,
                              state.TargetSpeed, state.SpeedValue, state.GoalRadius}) {
        hash.Add(value);
    }
}

void HashIds(StateHash& hash, const map::ObjectSet& set) {
    // The size goes first to mark where a set ends: without it, {1, 2} followed by {3} would give
    // the same words as {1} followed by {2, 3}. Members are taken in the set's own iteration
    // order, so a different order counts as a difference.
    hash.Add(static_cast<std::uint64_t>(set.Size()));
    for (const map::MapObjectPtr& object : set) {
        hash.Add(object->GetId());
    }
}

// Ids stand in for pointers because addresses change from run to run; a null pointer becomes -1.
std::int32_t IdOf(const objects::GameObjectPtr& object) { return object ? object->Id : -1; }

void HashUnit(StateHash& hash, const objects::Unit& unit, HashScope scope) {
    // Both states are needed: a difference may sit in the next state while the current ones still
    // agree.
    HashUnitState(hash, unit.CurrentUnitState());
    HashUnitState(hash, unit.NextUnitState());
    for (const std::uint32_t word : {unit.MovingFlags, unit.FireFlags, unit.UnitFlags, unit.OrderProgress}) {
        hash.Add(word);
    }
    for (const std::int32_t value :
         {unit.OrderState, unit.PathfindFailures, unit.NeighbourRefreshEpoch, unit.BlockedDeadline, unit.RetryEpoch,
          unit.SmoothingEpoch, unit.ObstacleRefreshEpoch, unit.FuelCountdown, unit.TryToFireTimer,
          unit.AimingWholeUnitState, unit.BattleState, unit.MicroAITimer, unit.SupplyTimer, unit.AttackTimer,
          unit.InfantryScanTimer, IdOf(unit.InteractionTarget), IdOf(unit.AutoTarget)}) {
        hash.Add(value);
    }
    hash.Add(unit.CachedPosition);
    hash.Add(unit.LastGoalDistance);
    // No path and a path without points both add 0 here, and hash alike.
    hash.Add(static_cast<std::uint64_t>(unit.Path ? unit.Path->GetPointCount() : 0));
    if (unit.Path) {
        for (std::size_t i = 0; i < unit.Path->GetPointCount(); ++i) {
            hash.Add(unit.Path->GetPoint(i).Position);
        }
    }
    HashIds(hash, unit.NearbyUnits);
    HashIds(hash, unit.NearbyObjects);
    HashIds(hash, unit.Blockers);
    const objects::Armament& armament = unit.Armament;
    hash.Add(armament.Ammunition1);
    hash.Add(armament.Ammunition2);
    hash.Add(armament.TurretReached);
    for (const objects::Armament::Turret& turret : armament.Turrets) {
        hash.Add(turret.Position);
        hash.Add(turret.Busy);
        hash.Add(turret.Aimed);
        hash.Add(turret.CurrentAngle);
        hash.Add(turret.NextAngle);
    }
    for (const objects::Armament::Gun& gun : armament.Guns) {
        for (const std::int32_t value : {gun.ShotTimer, gun.DelayTimer, gun.ReverseTimer, gun.FlightTimer,
                                         gun.ReloadTimer, gun.ShotsLeft, gun.BurstSize, gun.ShotIndex,
                                         gun.AimingMode, IdOf(gun.Target)}) {
            hash.Add(value);
        }
        hash.Add(gun.Flags);
        for (const math::vec3& point : {gun.ShotPoint, gun.TargetPoint, gun.AimPoint, gun.UnitAimPoint,
                                        gun.TargetOffset}) {
            hash.Add(point);
        }
        hash.Add(gun.BaseAngle);
        // Goes through pointers so that the two motions are read in place rather than copied into
        // the list.
        for (const objects::Armament::GunMotion* motion : {&gun.Current, &gun.Next}) {
            hash.Add(motion->State);
            hash.Add(motion->RecoilVelocity);
            hash.Add(motion->RecoilOffset);
            hash.Add(motion->Elevation);
            hash.Add(motion->Firing);
            hash.Add(motion->FireType);
        }
    }
    for (const objects::Cargo* cargo : {&unit.Crew, &unit.Passengers}) {
        hash.Add(cargo->GetCount());
        for (std::int32_t i = 0; i < cargo->GetCount(); ++i) {
            // Recurses through HashObject, so a passenger that is itself a unit brings its own
            // cargo along. The way back is cut because a carrier is hashed by id alone; following
            // that pointer instead would never end.
            HashObject(hash, *cargo->GetAt(static_cast<std::size_t>(i)), scope);
        }
    }
}

}  // namespace

void HashObject(StateHash& hash, const objects::GameObject& object, HashScope scope) {
    const bool whole = scope == HashScope::Whole;
    hash.Add(object.Id);
    hash.Add(object.Kind);
    // These two marks are masked out of Flags unless the scope is Whole, just as RenderMatrix is
    // left out below. Runs that differ only in them hash alike in the narrower scope and
    // differently in the whole one.
    constexpr std::uint32_t kShownMarks = objects::GameObject::RenderPlacementStale | objects::GameObject::CargoChanged;
    hash.Add(whole ? object.Flags : object.Flags & ~kShownMarks);
    hash.Add(object.Flags2);
    hash.Add(object.VisibleHold);
    hash.Add(object.PlayerId);
    hash.Add(object.Health);
    hash.Add(object.Fuel);
    hash.Add(object.Ammo);
    hash.Add(object.LivedEpoch);
    hash.Add(IdOf(object.Carrier));
    if (whole) {
        hash.Add(object.RenderMatrix);
    }
    if (const auto* unit = dynamic_cast<const objects::Unit*>(&object)) {
        HashUnit(hash, *unit, scope);
        // A train is a unit too, so its rail position is added on top of everything HashUnit has
        // taken in, again for both states.
        if (const auto* train = dynamic_cast<const objects::Train*>(unit)) {
            for (const objects::TrainState* state : {&train->CurrentState(), &train->NextState()}) {
                hash.Add(state->NextPoint);
                hash.Add(state->SegmentStart);
                hash.Add(state->Backward);
                hash.Add(state->TargetPoint);
            }
        }
        // HashUnit has already added both of the unit's states, transformation and epoch included,
        // so the general part below is for other objects only.
        return;
    }
    hash.Add(object.CurrentState().Transformation);
    hash.Add(object.CurrentState().Epoch);
    hash.Add(object.NextState().Transformation);
    hash.Add(object.NextState().Epoch);
    if (const auto* ruin = dynamic_cast<const objects::Ruin*>(&object)) {
        hash.Add(ruin->TimeToLive);
    }
}

std::uint64_t HashMapState(HashScope scope) {
    StateHash hash;
    // Both bounds are included, so this covers every kind. Objects come in the index's order,
    // which therefore is part of what the hash compares.
    map::GameMap::Instance().ObjectIndex.ForKinds(0, map::ObjectBuckets::KindCount - 1, [&hash, scope](map::MapObject* object) {
        HashObject(hash, static_cast<const objects::GameObject&>(*object), scope);
    });
    // The generator's seed goes in last: two runs whose objects still agree, but which drew a
    // different amount of random numbers, differ here already.
    hash.Add(math::RandomNG::Synchronous().GetSeed());
    return hash.Value();
}

void AnimateMapObjects(float t) {
    map::GameMap::Instance().ObjectIndex.ForKinds(0, map::ObjectBuckets::KindCount - 1, [t](map::MapObject* object) {
        static_cast<objects::GameObject&>(*object).DoUpdateAnimation(t);
    });
}

void ShowMapUnits() {
    map::GameMap::Instance().ObjectIndex.ForKinds(objects::GameObject::KindUnit, objects::GameObject::KindUnit, [](map::MapObject* object) {
        static_cast<objects::GameObject&>(*object).TakeCargoChanged();
    });
}

// ---- The runs ----------------------------------------------------------------------------------

TankField::TankField(std::int32_t count, bool opposed) : Mission(L"") {
    // Silences the per-object lines of the mission's trace, which would grow with every object and
    // epoch.
    Mission.TraceObjects = false;
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    map::GameMap& gameMap = map::GameMap::Instance();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t row = i / 40;
        // Forty tanks to a row, 7 apart, with rows 8 apart: tank 41 is the second of row 1 and
        // stands at x = -123, z = 18.
        const math::vec3 at(-130.0f + 7.0f * static_cast<float>(i % 40), 6.0f, 10.0f + 8.0f * static_cast<float>(row));
        // Opposed fields alternate owners by row, even rows to the first player and odd rows to
        // the second; otherwise the first player owns them all.
        const objects::GameObjectPtr object = manager.CreateObject(
            L"Units/Tanks/tank_light.dsc", Mission.Players[opposed ? row % 2 : 0], objects::Transformation(at, math::AxisY, 0.0f));
        Tanks.emplace_back(static_cast<objects::Unit*>(object.get()));
        Starts.push_back(at);
        gameMap.AddObject(map::MapObjectPtr(object.get()));
    }
    // NextGoal counts in this list, so it needs an entry for each tank before the first goals are
    // given below.
    m_legs.assign(Tanks.size(), 0);
    gameMap.FlushAddedObjects();
    Mission.Activate();
    for (std::size_t i = 0; i < Tanks.size(); ++i) {
        Tanks[i]->SetMoveGoal(NextGoal(i), 0.0f, nullptr);
    }
}

// This body runs before any member is destroyed, so the paths, which hold cells of the map's grid,
// are released while the mission and its map still exist.
TankField::~TankField() {
    for (const objects::UnitPtr& tank : Tanks) {
        tank->Path.reset();
    }
}

math::vec3 TankField::NextGoal(std::size_t i) {
    // Each call uses up a leg, so call it only when the goal is really given. The first call
    // counts to 1 and sends the tank out, the second counts to 2 and brings it back to its start.
    const bool out = (++m_legs[i] % 2) == 1;
    return out ? Starts[i] + math::vec3(40.0f, 0.0f, 45.0f) : Starts[i];
}

void TankField::RunEpoch() {
    Mission.RunNextEpoch();
    for (std::size_t i = 0; i < Tanks.size(); ++i) {
        objects::Unit& tank = *Tanks[i];
        // Checked after the epoch, so a tank whose move has ended for whatever reason turns round
        // from the next epoch on. Dead and dying tanks get no new goal.
        if ((tank.MovingFlags & objects::Unit::MoveUnderWay) == 0 && !tank.IsDeadOrDying()) {
            tank.SetMoveGoal(NextGoal(i), 0.0f, nullptr);
        }
    }
}

TrainRun::TrainRun() : Mission(L"") {
    Mission.TraceObjects = false;
    constexpr std::int32_t kPoints = 500;
    std::vector<math::vec3> rail;
    for (std::int32_t i = 0; i < kPoints; ++i) {
        // Lays a winding rail from x = -500 to x = 498 in steps of 2, with z swinging up to 100 to
        // either side.
        rail.emplace_back(-500.0f + 2.0f * static_cast<float>(i), 6.0f, 100.0f * std::sin(static_cast<float>(i) / 60.0f));
    }
    map::GameMap& gameMap = map::GameMap::Instance();
    // Removes the demo map's own rails, leaving the one built above as the only rail.
    gameMap.Splines.GameSplines.clear();
    gameMap.Splines.GameSplines.insert(map::GameSpline{1, rail});
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    // Takes the direction at point 90 from its two neighbours, 4 apart in x. Here z rises by about
    // 0.24 between them, which gives a heading of about -0.059 radians.
    const float heading = -std::atan2(rail[91].z - rail[89].z, rail[91].x - rail[89].x);
    for (std::int32_t i = 0; i < 20; ++i) {
        // Every car is created at the same rail point, the locomotive first and then 19 wagons.
        const objects::GameObjectPtr object =
            manager.CreateObject(i == 0 ? L"Units/Trains/locomotive.dsc" : L"Units/Trains/wagon.dsc",
                                 Mission.Players[0], objects::Transformation(rail[90], math::AxisY, heading));
        Cars.emplace_back(static_cast<objects::Train*>(object.get()));
        if (i > 0) {
            // Couples each wagon to the car before it, which is why the cars must be made in
            // order, front to back.
            Cars[static_cast<std::size_t>(i)]->CoupleTo(*Cars[static_cast<std::size_t>(i - 1)]);
        }
        gameMap.AddObject(map::MapObjectPtr(object.get()));
    }
    gameMap.FlushAddedObjects();
    for (const objects::TrainPtr& car : Cars) {
        // The cars are activated one by one here, without the PostLoadAll pass that the mission's
        // own Activate makes first.
        car->Activate();
    }
    // Only the locomotive is given a goal, the far end of the rail.
    Cars.front()->SetMoveGoal(rail.back(), 0.0f, nullptr);
}

TrainRun::~TrainRun() {
    // As for the tanks, the paths go while the map they refer to still exists.
    for (const objects::TrainPtr& car : Cars) {
        car->Path.reset();
    }
}

RuinField::RuinField(std::int32_t count) : Mission(L"") {
    Mission.TraceObjects = false;
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    map::GameMap& gameMap = map::GameMap::Instance();
    for (std::int32_t i = 0; i < count; ++i) {
        // Fifty ruins to a row, 6 apart both ways: ruin 51 stands at x = -124, z = 16.
        const math::vec3 at(-130.0f + 6.0f * static_cast<float>(i % 50), 6.0f, 10.0f + 6.0f * static_cast<float>(i / 50));
        const objects::GameObjectPtr object =
            manager.CreateObject(L"Effects/ruins/house_small.dsc", managers::GetNullPlayer(),
                                 objects::Transformation(at, math::AxisY, 0.01f * static_cast<float>(i)));
        Ruins.emplace_back(static_cast<objects::Ruin*>(object.get()));
        // Lifetimes lie between 50 and 1549 and are scattered, so that neighbours do not expire
        // together: ruins 0, 1 and 41 get 50, 87 and 67. As 37 and 1500 share no factor, a value
        // repeats only after 1500 ruins.
        Ruins.back()->TimeToLive = 50 + (i * 37) % 1500;
        gameMap.AddObject(map::MapObjectPtr(object.get()));
    }
    gameMap.FlushAddedObjects();
    Mission.Activate();
}

RuinField::~RuinField() = default;

// ---- Trace files -------------------------------------------------------------------------------

std::filesystem::path TraceFile(const std::string& name) {
    return std::filesystem::path(VHT_TEST_DATA_DIR) / "determinism" / name;
}

std::vector<std::uint64_t> ReadTrace(const std::filesystem::path& file) {
    std::vector<std::uint64_t> trace;
    // A file that cannot be opened yields an empty trace, not an error.
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) {
            // Reads the line as hexadecimal; std::stoull throws if it does not start with a number
            // or the number exceeds 64 bits.
            trace.push_back(std::stoull(line, nullptr, 16));
        }
    }
    return trace;
}

void WriteTrace(const std::filesystem::path& file, const std::vector<std::uint64_t>& trace) {
    // Opening the stream this way replaces whatever the file held.
    std::ofstream out(file);
    for (const std::uint64_t value : trace) {
        char text[20];
        // Sixteen digits padded with zeros, so 255 becomes 00000000000000ff; with the terminator
        // that takes 17 of the 20 characters. ReadTrace gets the same value back.
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
        out << text << '\n';
    }
}

}  // namespace testsupport
