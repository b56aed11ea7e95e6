#pragma once
// The command a player's network record becomes. Every peer runs a turn's records through this
// one function, so a record that could not be carried out is dropped on every peer alike, with
// one line in the log naming why, and the turn goes on: an unknown type, an object that does
// not exist or is not the sender's, a position that is not a finite number (or a trench position
// beyond the integers), a missing target. A record of type 23 whose cargo member does not exist
// is dropped without a line.

#include <cstdint>

#include "GameComponents/GameObjects/core/GameObjectEvent.h"
#include "GameComponents/GameObjects/core/NetCommand.h"

namespace objects {

// The first and the last type of the records that command an object.
inline constexpr std::int32_t FirstObjectCommand = 7;
inline constexpr std::int32_t LastObjectCommand = 36;

// The event that adds the record's command (origin 0) to its object, in mode 2 for a non-zero
// queue flag and 0 otherwise; null when the record is dropped. The sender is the player of the
// connection the turn came on, never a field of the record.
GameObjectEventPtr BuildNetCommand(const network::NetCommand& record, std::int32_t senderPlayerId);

}  // namespace objects
