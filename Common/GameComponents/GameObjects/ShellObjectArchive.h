#pragma once
// The archive forms of the projectiles' base records. The flight data (Velocity, the launch
// values, the explosion name) is never written: a projectile is saved by its placement alone.

#include "GameComponents/GameObjects/GameObjectSerialization.h"
#include "GameComponents/GameObjects/ShellObject.h"

namespace boost::serialization {

// The state record adds no level of its own yet: it is the game-object state's, with its
// version.
template <>
struct version<objects::ShellObjectState> : version<objects::GameObjectState> {};

}  // namespace boost::serialization

namespace objects {

template <class Archive>
void serialize(Archive& archive, ShellObjectState& state, const unsigned int version) {
    serialize(archive, static_cast<GameObjectState&>(state), version);
}

// "GameObjectSave".
template <class Archive>
void serialize(Archive& archive, ShellObjectSaveState& save, const unsigned int /*version*/) {
    archive& boost::serialization::make_nvp("GameObjectSave",
                                            boost::serialization::base_object<GameObjectSaveState>(save));
}

}  // namespace objects
