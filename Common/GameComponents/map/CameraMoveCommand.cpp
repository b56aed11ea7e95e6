/*
 * Puts scroll commands into the camera's queue, takes them out again, and passes their direction
 * bits to StartMove or StopMove when the camera runs them.
 */
#include "GameComponents/map/CameraMoveCommand.h"

#include "GameComponents/map/MapCamera.h"

namespace map {

void CameraBaseMoveCommand::Add(MapCamera& camera, std::int32_t mode) {
    switch (mode) {
        case AddCancelOthers:
            // Runs before the append, so a command not yet queued keeps its own status. Those
            // marked here still execute once more in Run before they leave.
            for (const CameraCommandPtr& queued : camera.Commands) {
                queued->Status = StatusCancelRequested;
            }
            camera.Commands.emplace_back(this);
            break;
        case AddFirst:
            camera.Commands.emplace_front(this);
            break;
        case AddLast:
            camera.Commands.emplace_back(this);
            break;
        default:
            break;
    }
}

void CameraBaseMoveCommand::Finish(MapCamera& camera) {
    // Held while the entries go: the queue may hold the last reference.
    const CameraCommandPtr self(this);
    camera.Commands.remove(self);
}

void CameraMoveCommand::Execute(MapCamera& camera) {
    camera.StartMove(static_cast<std::uint32_t>(Directions), *this);
}

void CameraStopCommand::Execute(MapCamera& camera) {
    camera.StopMove(static_cast<std::uint32_t>(Directions), *this);
}

}  // namespace map
