#pragma once
// The saved game's item "Decals": an empty record whose stored form is the map's decals made
// during play (DecalContainer::SaveGameDecals and LoadGameDecals), read after the map has
// loaded its own. Binary archives only.

#include <boost/serialization/split_member.hpp>
#include <boost/serialization/version.hpp>

#include "BaseComponents/RecordVersion.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "GameComponents/map/GameMap.h"

namespace map {
struct GameDecalSaver;
}
BOOST_CLASS_VERSION(map::GameDecalSaver, 0)

namespace map {

struct GameDecalSaver {
    template <class Archive>
    void save(Archive& archive, unsigned int /*version*/) const {
        GameMap::Instance().Decals.SaveGameDecals(archive);
    }
    void load(poly::CheckedBinaryIArchive& archive, unsigned int version) {
        common::CheckRecordVersion<GameDecalSaver>(version, L"Decals");
        GameMap& gameMap = GameMap::Instance();
        gameMap.Decals.LoadGameDecals(gameMap, archive);
    }
    template <class Archive>
    void serialize(Archive& archive, unsigned int version) {
        boost::serialization::split_member(archive, *this, version);
    }
};

}  // namespace map
