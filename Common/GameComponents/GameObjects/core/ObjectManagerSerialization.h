#pragma once
// The object manager's record "ObjectManager" (class version 1; 0 read): the four id counters,
// the players, the current player (a null reference for the null player) and RandSeed. Reading
// refuses a player of id 0 or two players of one id (owners are matched by id) and makes the
// stored current player current. Include this where a record that holds the manager is saved or
// loaded; the bodies are compiled once, in ObjectManagerArchive.cpp, for the game's archives.

#include <boost/serialization/split_free.hpp>
#include <boost/serialization/version.hpp>

#include "GameComponents/GameObjects/core/ObjectManager.h"

namespace managers {

template <class Archive>
void save(Archive& archive, const ObjectManager& manager, unsigned int version);
template <class Archive>
void load(Archive& archive, ObjectManager& manager, unsigned int version);

template <class Archive>
void serialize(Archive& archive, ObjectManager& manager, unsigned int version) {
    boost::serialization::split_free(archive, manager, version);
}

}  // namespace managers

BOOST_CLASS_VERSION(managers::ObjectManager, 1)
