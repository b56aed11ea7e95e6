#pragma once
// The network layer's way to the running mission: the turns run their command records through
// it, replays read and move the camera through it and tell it when playback has ended. The
// mission lies above this library, so the game's network-game adapter implements this role and
// registers itself with SetGameAdapter; tests implement it in tests/support/. A turn step
// without one is a common::failure.

#include <cstdint>

#include "BaseComponents/Counted.h"
#include "GameComponents/GameObjects/core/NetCommand.h"

namespace network {

// The main camera as a replay stores it: eye, view direction, up vector.
struct CameraState {
    float Eye[3] = {};
    float Dir[3] = {};
    float Up[3] = {};
};
static_assert(sizeof(CameraState) == 36, "stored byte for byte in replays");

class GameAdapter : public virtual common::basic_counted {
public:
    // Runs one record of a turn for the player whose packet carried it (`sender`: a peer id,
    // the local id for this player's own, ReplaySender in playback). False when the record was
    // dropped, as one for an object that player does not own; a failure is a common::failure.
    virtual bool ExecuteCommand(const NetCommand& command, std::int32_t sender) = 0;
    virtual void OnReplayEnd() = 0;
    virtual void GetCameraState(CameraState& state) = 0;
    virtual void ApplyCameraState(const CameraState& state) = 0;
};

// The adapter is not owned: it is a single instance that outlives every turn. Null unregisters.
void SetGameAdapter(GameAdapter* adapter);
GameAdapter* GetGameAdapter();

}  // namespace network
