#pragma once
// The archive form of a script group (class version 5, pointer key "Group"), as the registry
// holds it: counted references. Include this where a record that holds groups is saved or
// loaded; the bodies are compiled once, in GroupArchive.cpp, for the game's archives.

#include <boost/serialization/export.hpp>
#include <boost/serialization/version.hpp>

#include "Engine/CountedSerialization.h"
#include "GameComponents/GameObjects/units/Group.h"

namespace scripts {

// "Id", "Name", "PlayerId", "Script", "LuaData", "UnitIds". Writing takes the pending ids out of
// the group (Group::PrepareSave made them). Reading takes versions 0 to 5 (no "PlayerId" before
// 3, a dropped "Random" in 4, the older script values in 1 and 0) into the pending ids and the
// group's fields, and neither runs the script nor attaches units (Group::RestoreAfterLoad
// does); a newer version is a common::failure naming the record.
template <class Archive>
void serialize(Archive& archive, Group& group, unsigned int version);

}  // namespace scripts

BOOST_CLASS_VERSION(scripts::Group, 5)
BOOST_CLASS_EXPORT_KEY2(scripts::Group, "Group")
RENDER_COUNTED_LOAD_CONSTRUCT(scripts::Group)
