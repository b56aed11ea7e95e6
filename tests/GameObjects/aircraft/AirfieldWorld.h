#pragma once
// The world of the airfield tests: the airplanes' world with the shipped airfield (two bombers
// parked at its two parking places), its airplanes' ids following the airfield's.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "GameComponents/GameObjects/aircraft/Airfield.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameObjects/aircraft/AirplaneWorld.h"

namespace planetest {

inline const std::wstring kAirfield = L"Units/Air/airfield.dsc";

class AirfieldWorld : public AirplaneWorld {
protected:
    AirfieldWorld() {
        namespace fs = std::filesystem;
        const fs::path media = fs::path(VHT_SOURCE_DIR) / "Media" / "Descs";
        fs::create_directories((dir.Path() / "Descs" / kAirfield).parent_path());
        fs::copy_file(media / kAirfield, dir.Path() / "Descs" / kAirfield);
    }

    // The airfield at the position heading along +x, on the map, activated and stepped; its
    // airplanes get the next ids.
    common::counted_ptr<objects::Airfield> AddAirfield(std::int32_t id, const vec3& at, float angle = 0.0f) {
        managers::ObjectManager::Instance().OIDs = id;
        const auto field = Make<objects::Airfield>(kAirfield, id, managers::GetNullPlayer(),
                                                   objects::Transformation(at, math::AxisY, angle));
        for (const objects::GameObjectPtr& plane : field->Passengers.Members) {
            Keep(plane);
        }
        gameMap.AddObject(map::MapObjectPtr(field.get()));
        gameMap.FlushAddedObjects();
        field->Activate();
        // Drawn where it stands, as a frame would draw it: its locators answer in the world.
        field->SetRenderPlacement(field->CurrentState().Transformation.Matrix);
        for (const objects::GameObjectPtr& plane : field->Passengers.Members) {
            plane->Activate();
        }
        Step(field);
        return field;
    }
    static Airplane& Plane(const objects::Airfield& field, std::size_t index) {
        return static_cast<Airplane&>(*field.Passengers.Members.at(index));
    }
    // The airfield's locator in the world.
    static vec3 FieldPoint(const objects::Airfield& field, std::int32_t locator) {
        const math::mat4x4& placement = field.CurrentState().Transformation.Matrix;
        return math::TransformCoord(field.Model.GetLocatorPosition(locator), placement);
    }
    // The airplane put out of the airfield as its launch puts it out, stepped from then on.
    common::counted_ptr<Airplane> PutOut(objects::Airfield& field, std::size_t index) {
        const common::counted_ptr<Airplane> plane(&Plane(field, index));
        field.Passengers.Remove(plane.get());
        field.EjectUnit(plane, false, true, vec3());
        gameMap.FlushAddedObjects();
        Step(plane);
        return plane;
    }
    static void Give(objects::GameObject& object, objects::GameObjectCommand* command,
                     std::int32_t mode = objects::GameObjectCommand::ModeAppend) {
        objects::GameObjectCommandPtr(command)->Add(object, mode);
    }
    // The flight states the airplane passes through, each once, while the epochs run.
    template <class Done>
    std::vector<std::int32_t> FlightStates(const Airplane& plane, std::int32_t count, const Done& done) {
        std::vector<std::int32_t> seen{plane.GetFlightState()};
        RunUntil(count, [&] {
            if (plane.GetFlightState() != seen.back()) {
                seen.push_back(plane.GetFlightState());
            }
            return done();
        });
        return seen;
    }
};

}  // namespace planetest
