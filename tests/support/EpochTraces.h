#pragma once
// Runs of the simulation whose every epoch is summed up in one number, so that a change to the
// code can be checked not to change what any epoch computes: the state hash of the objects on
// the map (identity, flags, values, both states' placements, and for a unit its movement, path,
// neighbours, guns and crew) and of the synchronised generator. Three runs on the demo map:
// light tanks of both players driving to and fro in a block, a train running its rail, and
// ruins counting down to their end. A trace is one hexadecimal hash a line, epoch by epoch;
// tests/data/determinism/ keeps the traces recorded from the code they guard.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "DemoMission.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/GameObjects/vehicles/Train.h"
#include "GameComponents/GameObjects/world/Ruin.h"

namespace testsupport {

// FNV-1a's step over the values given one by one, a word each (floats by their bits).
class StateHash {
public:
    void Add(std::uint64_t value);
    void Add(std::int32_t value) { Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(value))); }
    void Add(std::uint32_t value) { Add(static_cast<std::uint64_t>(value)); }
    void Add(bool value) { Add(static_cast<std::uint64_t>(value ? 1 : 0)); }
    void Add(float value);
    void Add(const math::vec3& value);
    void Add(const math::mat4x4& value);
    void Add(const map::ObjectTransform& value);
    std::uint64_t Value() const { return m_value; }
    // When set, every word added is kept there too, so that two states that hash apart can be
    // told apart word by word.
    std::vector<std::uint64_t>* Words = nullptr;

private:
    std::uint64_t m_value = 14695981039346656037ull;
};

// What goes into a state hash: everything, or only what the simulation owns, leaving out what
// frames and the interface write too (the drawn placement, RenderMatrix, and the marks they take
// off: RenderPlacementStale, CargoChanged), so that a run drawn and shown between its epochs can
// be held against one that is not.
enum class HashScope { Whole, Simulated };

// What an epoch leaves of an object, and of a unit its crew's too.
void HashObject(StateHash& hash, const objects::GameObject& object, HashScope scope = HashScope::Whole);
// Every object on the map in the index's order, then the synchronised generator's seed.
std::uint64_t HashMapState(HashScope scope = HashScope::Whole);
// What a frame does to the objects on the map before it draws them: each animated at the
// interpolation factor t (DoUpdateAnimation), which carries its crew and passengers along; and
// what the unit panel does to the unit it shows, here every one: its cargo change taken.
void AnimateMapObjects(float t);
void ShowMapUnits();

// `count` light tanks of the game's class in rows of 40, 7 apart and 8 between the rows, all the
// first player's or (opposed) the two players' rows alternating, so that they fight; each is
// sent 60 units north-east of its place and back again whenever it has stopped.
class TankField {
public:
    TankField(std::int32_t count, bool opposed);
    ~TankField();
    // One epoch as the mission loop runs it, then the new orders.
    void RunEpoch();

    DemoMission Mission;
    std::vector<objects::UnitPtr> Tanks;
    // Where each was placed.
    std::vector<math::vec3> Starts;

private:
    math::vec3 NextGoal(std::size_t i);
    std::vector<std::int32_t> m_legs;
};

// The shipped locomotive with 19 wagons coupled behind it on a 500-point rail (2 apart, a gentle
// curve), standing 90 points in and sent to the rail's far end.
class TrainRun {
public:
    TrainRun();
    ~TrainRun();
    void RunEpoch() { Mission.RunNextEpoch(); }

    DemoMission Mission;
    std::vector<objects::TrainPtr> Cars;
};

// `count` ruins of the shipped small house ruin on the map, each given its own time to live
// (50 to 1,549 epochs), so that they end at different epochs and some outlast a run of 1,000.
class RuinField {
public:
    explicit RuinField(std::int32_t count);
    ~RuinField();
    void RunEpoch() { Mission.RunNextEpoch(); }

    DemoMission Mission;
    std::vector<common::counted_ptr<objects::Ruin>> Ruins;
};

// The run's state hash after each of `epochs` epochs; after each hash, between the epochs,
// `between` runs (a frame's animation, say).
template <class Run, class Between>
std::vector<std::uint64_t> TraceEpochs(Run& run, std::int32_t epochs, HashScope scope, const Between& between) {
    std::vector<std::uint64_t> trace;
    for (std::int32_t e = 0; e < epochs; ++e) {
        run.RunEpoch();
        trace.push_back(HashMapState(scope));
        between();
    }
    return trace;
}

template <class Run>
std::vector<std::uint64_t> TraceEpochs(Run& run, std::int32_t epochs) {
    return TraceEpochs(run, epochs, HashScope::Whole, [] {});
}

// The trace file of tests/data/determinism/ and its lines; an empty list for a missing file.
std::filesystem::path TraceFile(const std::string& name);
std::vector<std::uint64_t> ReadTrace(const std::filesystem::path& file);
void WriteTrace(const std::filesystem::path& file, const std::vector<std::uint64_t>& trace);

}  // namespace testsupport
