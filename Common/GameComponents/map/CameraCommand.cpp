/*
 * Moves a camera command one step per call, with Status choosing between executing and leaving the
 * queue.
 */
#include "GameComponents/map/CameraCommand.h"

namespace map {

void CameraCommand::Run(MapCamera& camera) {
    switch (Status) {
        case StatusNew:
            Execute(camera);
            // Written after Execute, so a done mark set during the first run is overwritten and
            // the command executes again.
            Status = StatusStarted;
            break;
        case StatusStarted:
            Execute(camera);
            break;
        case StatusCancelRequested:
            Execute(camera);
            Finish(camera);
            break;
        case StatusDone:
        case StatusFailed:
            Finish(camera);
            break;
        default:
            break;
    }
}

}  // namespace map
