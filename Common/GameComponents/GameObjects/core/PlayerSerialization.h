#pragma once
// The archive form of a player (class version 12, pointer key "Player") and of the records it
// holds. Include this where a record that holds players is saved or loaded; the bodies are
// compiled once, in PlayerArchive.cpp, for the game's archives.

#include <boost/serialization/export.hpp>
#include <boost/serialization/version.hpp>

#include "Engine/CountedSerialization.h"
#include "GameComponents/GameObjects/core/Player.h"

namespace objects {

// Writing asks the player's script for its data first ("PreSave") and writes that data once.
// Reading ends with the player's post-load step (the script runs and hears its data). An old
// record's "ScriptName" must be one file name of "Scripts/", else the record is a
// common::failure naming the player; so is an empty reference in its list of objectives.
template <class Archive>
void serialize(Archive& archive, Player& player, unsigned int version);
template <class Archive>
void serialize(Archive& archive, PlayerTypes::PlayerStat& stat, unsigned int version);

}  // namespace objects

BOOST_CLASS_VERSION(objects::Player, 14)
BOOST_CLASS_VERSION(objects::PlayerTypes::PlayerStat, 1)
BOOST_CLASS_EXPORT_KEY2(objects::Player, "Player")
RENDER_COUNTED_LOAD_CONSTRUCT(objects::Player)
