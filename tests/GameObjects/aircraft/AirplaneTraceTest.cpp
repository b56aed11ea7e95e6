// The flight pinned epoch by epoch: position, heading, speed and flight state as hex floats, for
// a flight to a goal and round it, a fall onto land and a fall into the sea, each compared with
// its file of tests/data/airplane (run the tests with VHT_UPDATE_GOLDEN set to write them again).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "GameObjects/aircraft/AirplaneWorld.h"
#include "support/TempDir.h"

namespace {

using objects::GameObject;
using planetest::Airplane;
using planetest::AirplaneWorld;
using planetest::vec3;

class AirplaneTrace : public AirplaneWorld {
protected:
    // One line per epoch until `epochs` ran or the airplane is dead.
    std::string Trace(Airplane& plane, std::int32_t epochs) {
        std::string text;
        for (std::int32_t i = 0; i < epochs && (plane.Flags & GameObject::Dead) == 0; ++i) {
            RunEpoch();
            const objects::AirplaneState& s = plane.NextState();
            const vec3 p = s.Transformation.GetPosition();
            char line[160];
            std::snprintf(line, sizeof line, "%d %a %a %a %a %a %d\n", epoch, p.x, p.y, p.z,
                          s.Transformation.Angle, s.Speed, s.FlightState);
            text += line;
        }
        return text;
    }
};

TEST_F(AirplaneTrace, TheThreeFlightsAreThoseOfTheirFiles) {
    const struct {
        const char* file;
        std::function<std::string()> run;
    } rows[] = {
        {"trace-flight.txt",
         [&] {
             const auto plane = AddAirplane(1, vec3(-200, 100, 50), 0.4f);
             plane->SetMoveGoal(vec3(150, 100, -120), 0.0f, nullptr);
             return Trace(*plane, 300);
         }},
        {"trace-land.txt",
         [&] {
             const auto plane = AddAirplane(2, vec3(-300, 40, 10), 0.2f);
             plane->NextState().Speed = 3.0f;
             plane->Die(true);
             return Trace(*plane, 300);
         }},
        {"trace-sea.txt",
         [&] {
             for (float x = -400.0f; x <= 400.0f; x += 4.0f) {
                 for (float z = -40.0f; z <= 40.0f; z += 4.0f) {
                     MakeSea(vec3(x, 0, z), -5.0f);
                 }
             }
             const auto plane = AddAirplane(3, vec3(-300, 40, 0), 0.0f);
             plane->NextState().Speed = 3.0f;
             plane->Die(true);
             return Trace(*plane, 300);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        epoch = 0;
        const std::string written = row.run();
        stepped.clear();
        const std::filesystem::path path = std::filesystem::path(VHT_TEST_DATA_DIR) / "airplane" / row.file;
        if (std::getenv("VHT_UPDATE_GOLDEN") != nullptr) {
            std::ofstream(path, std::ios::binary) << written;
        }
        EXPECT_EQ(written, testsupport::ReadFileBytes(path));
    }
}

}  // namespace
