#pragma once
// A request the map camera runs from its queue: the player's scroll starts and stops reach the
// camera this way through the mission's turn machinery. The camera runs its front command once
// per frame; a command executes on two frames and leaves the queue on the third. The command
// family (moves and stops by direction) derives from this base.

#include <cstdint>

#include "BaseComponents/Counted.h"

namespace map {

class MapCamera;

class CameraCommand : public common::basic_counted {
public:
    enum : std::int32_t {
        StatusNew = 0,
        StatusStarted = 1,
        StatusCancelRequested = 2,
        StatusDone = 3,
        StatusFailed = 4,
    };
    // Queue modes of Add.
    enum : std::int32_t {
        AddCancelOthers = 0,  // every queued command is asked to cancel, then this one follows
        AddFirst = 1,
        AddLast = 2,
    };

    // Queues the command on the camera; an unknown mode queues nothing.
    virtual void Add(MapCamera& camera, std::int32_t mode) = 0;
    // Takes the command out of the camera's queue.
    virtual void Finish(MapCamera& camera) = 0;
    // The command's camera operation; the camera marks the command done.
    virtual void Execute(MapCamera& camera) = 0;

    // One frame of the command, by its status: a new one executes and is started, a started
    // one executes, a cancelled one executes and finishes, a done or failed one finishes.
    void Run(MapCamera& camera);

    std::int32_t Status = StatusNew;
};

using CameraCommandPtr = common::counted_ptr<CameraCommand>;

}  // namespace map
