#pragma once
// The demo mission for the tests and benchmarks that run objects on a real map: the shipped demo
// map with its rails and the zones of tests/data/demo/zones.xml on the device-less renderer, the
// shipped descs, models and particle systems, two players and an object list read as a mission
// reads its own, activated and stepped epoch by epoch as the
// mission loop steps them (RunVisibleEpoch). Every epoch leaves its lines in the trace: the
// synchronisation history it wrote, then one line per object of kinds 0-5 in the epoch's order
// (id, moving state for a unit, position and heading as hex floats), so that two runs can be
// compared byte by byte.
//
// One at a time per process: it owns the game map, the object manager's players and the clock
// while it lives. The object list is a file of tests/data/demo/, whose objects are registered by
// the caller's families (the test leaves of TestUnits.h and TestObjectArchive.h) and, for the
// soldiers, by the game's classes, or the list the game ships beside the demo map, whose objects
// are the game's own classes: the harness registers those itself.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameCommon/Mission.h"
#include "GameCommon/ObjectContainer.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "TempDir.h"

namespace render {
class ConsoleRenderer;
class Renderer;
}

namespace testsupport {

class DemoMission {
public:
    // The players' ids and alliances: two sides, hostile to each other.
    static constexpr std::int32_t FirstPlayer = 1;
    static constexpr std::int32_t SecondPlayer = 2;

    // Where the object list lies.
    enum class ListFolder { TestData, Shipped };
    // The shipped list's folder, beside the demo map, and the list's name in it.
    static std::filesystem::path ShippedListFolder();
    static constexpr const wchar_t* ShippedList = L"objects.xml";

    // Loads the map, makes the players (the first is the current one) and reads the object list
    // `objects` of the folder onto the map (none for an empty name). Failures pass out.
    // Without a renderer of the caller's (the global one, which it keeps) the mission draws on a
    // device-less renderer of its own.
    DemoMission(const std::wstring& objects, ListFolder folder, render::Renderer* renderer = nullptr);
    // As above, from tests/data/demo/.
    explicit DemoMission(const std::wstring& objects = L"objects.xml", render::Renderer* renderer = nullptr)
        : DemoMission(objects, ListFolder::TestData, renderer) {}
    // The shipped object list, read with the game's classes.
    static std::unique_ptr<DemoMission> Shipped(render::Renderer* renderer = nullptr) {
        return std::make_unique<DemoMission>(ShippedList, ListFolder::Shipped, renderer);
    }
    ~DemoMission();
    DemoMission(const DemoMission&) = delete;
    DemoMission& operator=(const DemoMission&) = delete;

    // Once, before the first epoch: every object's loading completed (the links between units
    // resolved once all are on the map) and every object activated, as a started mission's are.
    void Activate();
    // Runs the next `count` epochs; stops early, after an epoch, when `done` answers true.
    template <class Done>
    void Step(std::int32_t count, const Done& done) {
        for (std::int32_t i = 0; i < count; ++i) {
            RunNextEpoch();
            if (done()) {
                return;
            }
        }
    }
    void Step(std::int32_t count) {
        Step(count, [] { return false; });
    }
    void RunNextEpoch();

    // The last epoch run (0 before the first).
    std::int32_t GetEpoch() const { return m_epoch; }
    // The object of the list with the id; null for none.
    objects::GameObjectPtr Find(std::int32_t id) const;
    const std::vector<std::string>& GetTrace() const { return m_trace; }
    // A command event for the next epoch, as a turn's commands arrive.
    void Queue(objects::GameObjectEventPtr event) { m_queue.Events.push_back(std::move(event)); }

    mission_serial::ObjectContainer Objects;
    objects::PlayerPtr Players[2];
    // Off: the epochs leave no lines of their objects in the trace (long runs of many objects).
    bool TraceObjects = true;

private:
    void TraceEpoch();

    TempDir m_work;  // the map's work folder
    std::unique_ptr<render::ConsoleRenderer> m_renderer;
    Mission::EpochQueue m_queue;
    std::int32_t m_epoch = 0;
    std::size_t m_historySeen = 0;
    std::vector<std::string> m_trace;
};

}  // namespace testsupport
