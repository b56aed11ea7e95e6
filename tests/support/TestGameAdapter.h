#pragma once
// The network layer's way to the mission as tests implement it: it records every record it is
// asked to run with its sender, refuses or fails the records of chosen types, hands out a camera
// state and records the ones it is told to apply.

#include <cstdint>
#include <vector>

#include "BaseComponents/Exception.h"
#include "Network/GameAdapter.h"

namespace testsupport {

struct RanCommand {
    network::NetCommand Command;
    std::int32_t Sender = 0;
    friend bool operator==(const RanCommand&, const RanCommand&) = default;
};

class TestGameAdapter : public network::GameAdapter {
public:
    bool ExecuteCommand(const network::NetCommand& command, std::int32_t sender) override {
        if (command.Type == failingType) {
            throw common::failure(L"Unknown object");
        }
        if (command.Type == droppedType) {
            return false;
        }
        ran.push_back({command, sender});
        return true;
    }
    void OnReplayEnd() override { ++replayEnds; }
    void GetCameraState(network::CameraState& state) override {
        state = camera;
        // Every state differs from the one before, so that a replay shows which it moved to.
        camera.Eye[0] += 1.0f;
    }
    void ApplyCameraState(const network::CameraState& state) override { applied.push_back(state); }

    std::vector<RanCommand> ran;
    std::int32_t failingType = -1;
    std::int32_t droppedType = -1;
    int replayEnds = 0;
    network::CameraState camera{{1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}};
    std::vector<network::CameraState> applied;
};

}  // namespace testsupport
