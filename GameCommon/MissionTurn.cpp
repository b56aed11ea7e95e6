// The turn loop of the mission: the orders the player posts and the catch-up of the simulation
// with the game clock, one turn of the network layer per epoch.

#include "BaseComponents/Timer.h"
#include "GameCommon/Mission.h"
#include "GameCommon/NetGameAdapter.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "Network/Network.h"

namespace {

constexpr std::int32_t kRecording = 1;
constexpr std::int32_t kPlayback = 3;

// The catch-up hold of the game timer, released on every way out of the call that took it. A
// timer in fixed-step mode refuses holds; its time is put back by hand, so that frame capture
// keeps the time of its steps as well.
class TimerHold {
public:
    TimerHold(common::Timer& timer, bool take) : m_timer(timer), m_held(take) {
        if (!m_held) {
            return;
        }
        const std::int32_t before = m_timer.HoldCount();
        m_timer.Hold(true);
        m_restore = m_timer.HoldCount() == before;
        m_seconds = m_timer.ScaledSeconds;
        m_step = m_timer.StepSeconds;
    }
    ~TimerHold() { Release(); }
    TimerHold(const TimerHold&) = delete;
    TimerHold& operator=(const TimerHold&) = delete;

    void Release() {
        if (!m_held) {
            return;
        }
        m_held = false;
        if (m_restore) {
            m_timer.SetTime(m_seconds);
            m_timer.StepSeconds = m_step;
        } else {
            m_timer.Hold(false);
        }
    }

private:
    common::Timer& m_timer;
    bool m_held;
    bool m_restore = false;
    float m_seconds = 0.0f;
    float m_step = 0.0f;
};

}  // namespace

void Mission::PostCommand(const network::NetCommand& record) {
    network::Network& net = network::Network::Instance();
    if (record.Type > network::LastCameraCommand) {
        PendingCommands.push_back(record);
        return;
    }
    // The recording needs the camera records in the turn's list; the turn records them without
    // running them again.
    if (net.ReplayMode == kRecording) {
        PendingCommands.push_back(record);
    }
    ExecuteNetCommand(record, net.LocalId);
}

bool Mission::Advance() {
    managers::TimeManager& clock = managers::TimeManager::Instance();
    network::Network& net = network::Network::Instance();
    if (network::GetGameAdapter() == nullptr) {
        network::SetGameAdapter(&NetGameAdapter::Instance());
    }
    const std::int32_t current = clock.CurrentEpoch;
    std::int32_t due = current - clock.ProcessedEpoch;
    if (due == 0) {
        return false;
    }
    common::Timer& timer = clock.GetTimer();
    // After a long frame every due epoch runs in this call, each at its own game time; the time
    // the steps take is not game time.
    const bool catchUp = due > 1;
    TimerHold catchUpHold(timer, catchUp);
    const bool playback = net.ReplayMode == kPlayback;
    map::VisibilityTracker& tracker = m_map->Visibility;
    for (; due > 0; --due) {
        const std::int32_t turn = clock.ProcessedEpoch + 1;
        if (!net.TurnStep(turn)) {
            if (playback) {
                return true;
            }
            // Another player's turn is missing: game time stands until it comes.
            if (!WaitingForTurn) {
                timer.Hold(true);
            }
            WaitingForTurn = true;
            if (catchUp) {
                clock.SetEpoch(current);
                catchUpHold.Release();
            }
            return true;
        }
        if (WaitingForTurn) {
            timer.Hold(false);
        }
        tracker.ApplyChanges();
        WaitingForTurn = false;
        clock.ProcessedEpoch = turn;
        if (catchUp) {
            clock.SetEpoch(turn);
        }
        Epochs.RunEpoch(turn + 1);
        RunScriptMain();
        net.EndTurn(PendingCommands);
        tracker.MergeDeferredChanges();
        tracker.CheckTerrainChanges();
    }
    return true;
}
