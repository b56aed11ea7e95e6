#pragma once
// A command to be added to its object when the next epoch step runs: the mission queues one for
// every command record of a turn, and the epoch step executes them before the objects live.

#include <cstdint>

#include "BaseComponents/Counted.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/GameObjectCommand.h"

namespace objects {

class GameObjectEvent : public common::basic_counted {
public:
    GameObjectEvent(GameObjectPtr object, GameObjectCommandPtr command, std::int32_t mode)
        : Mode(mode), Object(std::move(object)), Command(std::move(command)) {}

    void Execute() { Command->Add(*Object, Mode); }

    // The queue mode of the command's Add: 2 (append) or 0 (replace) for a player's order.
    std::int32_t Mode;
    GameObjectPtr Object;
    GameObjectCommandPtr Command;
};

using GameObjectEventPtr = common::counted_ptr<GameObjectEvent>;

}  // namespace objects
