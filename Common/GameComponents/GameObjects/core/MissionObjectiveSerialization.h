#pragma once
// The archive form of a mission objective (class version 7, pointer key "MissionObjective"), as
// the player record holds it: a sequence of counted references. Include this where a record
// that holds objectives is saved or loaded; the bodies are compiled once, in
// MissionObjectiveArchive.cpp, for the game's archives.

#include <boost/serialization/export.hpp>
#include <boost/serialization/version.hpp>

#include "Engine/CountedSerialization.h"
#include "GameComponents/GameObjects/core/MissionObjective.h"

namespace scripts {

// Writing asks the script for its data first ("PreSave") and writes that data once; Timeout is
// stored in seconds; version 7 adds the epoch of the next run ("NextRun"), so that a saved game
// goes on with the objective's schedule. Reading takes versions 0 to 7 (a stored Timeout that is no number or below
// 0 reads as 0, one beyond the epoch counter saturates) and ends with the objective's post-load
// step (the script runs and hears its data); a newer version is a common::failure naming the
// record.
template <class Archive>
void serialize(Archive& archive, MissionObjective& objective, unsigned int version);

}  // namespace scripts

BOOST_CLASS_VERSION(scripts::MissionObjective, 7)
BOOST_CLASS_EXPORT_KEY2(scripts::MissionObjective, "MissionObjective")
RENDER_COUNTED_LOAD_CONSTRUCT(scripts::MissionObjective)
