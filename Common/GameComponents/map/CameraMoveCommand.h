#pragma once
// The player's scroll starts and stops as camera commands: the mission turns each scroll record
// into one of these and queues it on the map camera, which runs it from its queue.

#include <cstdint>

#include "GameComponents/map/CameraCommand.h"

namespace map {

// What both scroll commands share: their direction bits and how they enter and leave the queue.
class CameraBaseMoveCommand : public CameraCommand {
public:
    explicit CameraBaseMoveCommand(std::int32_t directions) : Directions(directions) {}

    // AddCancelOthers asks every queued command to cancel, then appends this one; AddFirst puts
    // it ahead of the running one, AddLast appends it; any other mode leaves it unqueued.
    void Add(MapCamera& camera, std::int32_t mode) override;
    // Removes every entry of the queue that holds this command.
    void Finish(MapCamera& camera) override;

    std::int32_t Directions;  // the camera's movement bits
};

// Starts the camera moving in its directions.
class CameraMoveCommand : public CameraBaseMoveCommand {
public:
    using CameraBaseMoveCommand::CameraBaseMoveCommand;
    void Execute(MapCamera& camera) override;
};

// Stops the camera's movement in its directions.
class CameraStopCommand : public CameraBaseMoveCommand {
public:
    using CameraBaseMoveCommand::CameraBaseMoveCommand;
    void Execute(MapCamera& camera) override;
};

}  // namespace map
