// The command dispatcher: one record of a turn (or a camera record the player just posted)
// becomes its effect. Camera records act on the main camera of this machine; object records
// become commands of the object model, queued for the next epoch step.

#include <cmath>
#include <limits>

#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/CommandRecords.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/CameraMoveCommand.h"
#include "GameComponents/map/GameMap.h"
#include "Network/Network.h"

namespace {

constexpr std::int32_t kPlayback = 3;
// The player of a peer the lobby gave none: no object is ever its.
constexpr std::int32_t kNoPlayer = std::numeric_limits<std::int32_t>::min();

// The epoch of the last order shown during playback: the first order of an epoch selects its
// object alone, the further ones add theirs.
std::int32_t g_lastReplaySelection = -1;

bool IsFinite(const network::NetCommand& record) {
    return std::isfinite(record.X) && std::isfinite(record.Y) && std::isfinite(record.Z);
}

}  // namespace

bool Mission::ExecuteNetCommand(const network::NetCommand& record, std::int32_t sender) {
    if (record.Type <= 0) {
        return false;
    }
    if (record.Type <= network::LastCameraCommand) {
        // Played-back camera records come from a file: a value that is not a number would
        // leave the camera nowhere.
        if (!IsFinite(record)) {
            return false;
        }
        const math::vec3 position(record.X, record.Y, record.Z);
        switch (record.Type) {
            case 1: {
                map::CameraCommandPtr command;
                if (record.Argument != 0) {
                    command = map::CameraCommandPtr(new map::CameraMoveCommand(record.ObjectId));
                } else {
                    command = map::CameraCommandPtr(new map::CameraStopCommand(record.ObjectId));
                }
                AddCameraEvent(map::CameraEventPtr(
                    new map::CameraEvent(MainCamera, std::move(command), map::CameraCommand::AddLast)));
                break;
            }
            case 2: MoveCamera(record.ObjectId, record.Argument, record.X); break;
            case 3: ZoomCamera(record.Argument, record.X); break;
            case 4: RotateCamera(record.ObjectId, record.Argument, record.X); break;
            case 5: LookAtPoint(position); break;
            default: PanCamera(position); break;
        }
        return true;
    }
    // A bonus is every player's alike: the record names no object to own.
    if (record.Type == BonusCommand) {
        return RunBonusRecord(record);
    }
    const network::Network& net = network::Network::Instance();
    std::int32_t player = kNoPlayer;
    if (sender == network::ReplaySender) {
        // The owner check passed when the record was recorded.
        if (const map::MapObjectPtr object = m_map->GetObject(record.ObjectId)) {
            player = static_cast<const objects::GameObject&>(*object).PlayerId;
        }
    } else if (!net.IsNetworkGame || sender == net.LocalId) {
        if (const objects::PlayerPtr& current = managers::ObjectManager::Instance().GetCurrentPlayer()) {
            player = current->Id;
        }
    } else if (const auto assigned = PeerPlayers.find(sender); assigned != PeerPlayers.end()) {
        player = assigned->second;
    }
    objects::GameObjectEventPtr event = objects::BuildNetCommand(record, player);
    if (!event) {
        return false;
    }
    if (net.ReplayMode == kPlayback) {
        const std::int32_t epoch = managers::TimeManager::Instance().ProcessedEpoch;
        m_map->Select(map::MapObjectPtr(event->Object.get()), epoch == g_lastReplaySelection ? 2 : 0);
        g_lastReplaySelection = epoch;
    }
    QueueEpochEvent(std::move(event));
    return true;
}
