#pragma once
// The network layer's way to the running mission: the turns run their records through
// Mission::ExecuteNetCommand, replays read and move the main camera, and the end of a playback
// reaches the screen on top. Registered with the network layer by the first Mission::Advance.
// The replay's mouse flag of the configuration is kept here for the replay's use.

#include "Network/GameAdapter.h"

class NetGameAdapter : public network::GameAdapter {
public:
    // Process-wide instance, created on first use; "Dead Reference Detected" after exit.
    static NetGameAdapter& Instance();

    NetGameAdapter() = default;
    // No longer registered with the network layer afterwards.
    ~NetGameAdapter() override;
    NetGameAdapter(const NetGameAdapter&) = delete;
    NetGameAdapter& operator=(const NetGameAdapter&) = delete;

    bool ExecuteCommand(const network::NetCommand& command, std::int32_t sender) override;
    // The dialog on top ends as if OK were pressed; any other window on top tells its top-level
    // window, which ends the replay ({27, ReplayEndedCode, the window's id}).
    void OnReplayEnd() override;
    // The main camera's eye, view direction and up vector.
    void GetCameraState(network::CameraState& state) override;
    // Nothing during the first 30 epochs; a recorded eye more than 10 units away is jumped to,
    // a nearer one eased to. A state with a value that is not a number or a direction or up
    // vector of no length is ignored: it comes from a file.
    void ApplyCameraState(const network::CameraState& state) override;

    // The notification code of the end of a playback.
    static constexpr int ReplayEndedCode = 1001;

    bool Mouse = false;
};
