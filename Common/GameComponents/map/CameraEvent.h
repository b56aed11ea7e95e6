#pragma once
// A scroll start or stop of the local player on its way to the main camera: the mission keeps
// these until the in-game window's next camera tick (ten a second of real time) and then puts
// each command into the camera's queue, in the order they came.

#include <cstdint>

#include "BaseComponents/Counted.h"
#include "GameComponents/map/CameraCommand.h"

namespace map {

class MapCamera;

class CameraEvent : public common::basic_counted {
public:
    // The camera outlives its events: the mission owns both.
    CameraEvent(MapCamera& camera, CameraCommandPtr command, std::int32_t mode)
        : Mode(mode), Camera(&camera), Command(std::move(command)) {}

    void Execute() { Command->Add(*Camera, Mode); }

    // The queue mode of the command's Add (CameraCommand::AddLast for the player's scrolls).
    std::int32_t Mode;
    MapCamera* Camera;
    CameraCommandPtr Command;
};

using CameraEventPtr = common::counted_ptr<CameraEvent>;

}  // namespace map
