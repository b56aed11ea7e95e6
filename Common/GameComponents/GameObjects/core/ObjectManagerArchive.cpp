// The object manager's record, compiled once for the XML and binary archives.

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/vector.hpp>

#include <set>
#include <utility>

#include "BaseComponents/Exception.h"
#include "BaseComponents/RecordVersion.h"
#include "BaseComponents/poly/BinaryOArchive.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "GameComponents/GameObjects/core/ObjectManagerSerialization.h"
#include "GameComponents/GameObjects/core/PlayerSerialization.h"

namespace managers {

using boost::serialization::make_nvp;

template <class Archive>
void save(Archive& archive, const ObjectManager& manager, unsigned int /*version*/) {
    archive << make_nvp("OIDs", manager.OIDs);
    archive << make_nvp("PIDs", manager.PIDs);
    archive << make_nvp("AIDs", manager.AIDs);
    archive << make_nvp("MIDs", manager.MIDs);
    archive << make_nvp("Players", manager.Players);
    // The null player is never stored; the current one is a reference back into "Players".
    const objects::PlayerPtr& current = manager.GetCurrentPlayer();
    const objects::PlayerPtr stored = current->Id != 0 ? current : objects::PlayerPtr();
    archive << make_nvp("CurrentPlayer", stored);
    archive << make_nvp("RandSeed", manager.RandSeed);
}

template <class Archive>
void load(Archive& archive, ObjectManager& manager, unsigned int version) {
    common::CheckRecordVersion<ObjectManager>(version, L"ObjectManager");
    archive >> make_nvp("OIDs", manager.OIDs);
    archive >> make_nvp("PIDs", manager.PIDs);
    archive >> make_nvp("AIDs", manager.AIDs);
    archive >> make_nvp("MIDs", manager.MIDs);
    // Read aside: a read that fails leaves the list it fills with empty places. The players read
    // of a list that is refused are released: their objectives and scripts hold them.
    ObjectManager::PlayerList players;
    try {
        archive >> make_nvp("Players", players);
        std::set<std::int32_t> ids;
        for (const objects::PlayerPtr& player : players) {
            if (!player || player->Id == 0) {
                throw common::failure(L"Invalid player list: a player without an id");
            }
            if (!ids.insert(player->Id).second) {
                throw common::failure(L"Invalid player list: two players of id %d") % player->Id;
            }
        }
    } catch (...) {
        for (const objects::PlayerPtr& player : players) {
            if (player) {
                player->Release();
            }
        }
        throw;
    }
    manager.Players = std::move(players);
    objects::PlayerPtr current;
    archive >> make_nvp("CurrentPlayer", current);
    // The records are read before the map is loaded: the fog of war is left alone.
    manager.SetCurrentPlayer(current ? current : manager.GetNullPlayer());
    if (version >= 1) {
        archive >> make_nvp("RandSeed", manager.RandSeed);
    }
}

#define OBJECT_MANAGER_ARCHIVE_INSTANCES(Out, In)                                  \
    template void save<Out>(Out&, const ObjectManager&, unsigned int);            \
    template void load<In>(In&, ObjectManager&, unsigned int);

OBJECT_MANAGER_ARCHIVE_INSTANCES(boost::archive::xml_oarchive, poly::CheckedXmlIArchive)
OBJECT_MANAGER_ARCHIVE_INSTANCES(boost::archive::binary_oarchive, poly::CheckedBinaryIArchive)
template void save<poly::BinaryOArchive>(poly::BinaryOArchive&, const ObjectManager&, unsigned int);

}  // namespace managers
