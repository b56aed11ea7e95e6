// The player's record, compiled once for the XML and binary archives.

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/RecordVersion.h"
#include "BaseComponents/math/MathSerialization.h"
#include "BaseComponents/poly/BinaryOArchive.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "BaseComponents/scripts/LuaDataRecord.h"
#include "Engine/TextureSerialization.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/MissionObjectiveSerialization.h"
#include "GameComponents/GameObjects/core/PlayerSerialization.h"
#include "GameComponents/map/GameMap.h"

namespace objects {

namespace {

using boost::serialization::make_nvp;

// The alliance of players stored before version 5.
struct Alliance {
    std::int32_t Id = 0;

    template <class Archive>
    void serialize(Archive& archive, unsigned int /*version*/) {
        // The key and the nesting belong to the old layout: AllianceId was then a record of its
        // own holding just this number.
        archive& make_nvp("Id", Id);
    }
};

// Releases the objectives read so far when the rest of the record fails: their scripts' states
// hold them, and nothing would close those states otherwise.
class ObjectivesGuard {
public:
    explicit ObjectivesGuard(Player& player) : m_player(player) {}
    // Runs on every way out of the read, an exception included; only a call to Keep stops the
    // release.
    ~ObjectivesGuard() {
        if (!m_kept) {
            ReleaseObjectives(m_player.MissionObjectives);
        }
    }
    ObjectivesGuard(const ObjectivesGuard&) = delete;
    ObjectivesGuard& operator=(const ObjectivesGuard&) = delete;
    void Keep() { m_kept = true; }

    // The list is emptied before the first Release, so a script reaching the player meanwhile
    // finds no half-released objectives. Null entries are skipped because a failed read can leave
    // them behind.
    static void ReleaseObjectives(std::vector<scripts::MissionObjectivePtr>& objectives) {
        std::vector<scripts::MissionObjectivePtr> released;
        released.swap(objectives);
        for (const scripts::MissionObjectivePtr& objective : released) {
            if (objective) {
                objective->Release();
            }
        }
    }

private:
    Player& m_player;
    bool m_kept = false;
};

// A script file named by an old record: one file name of the "Scripts/" folder.
bool IsOneFileName(const std::wstring& name) {
    // The ".." test looks anywhere in the name, so "a..b" is refused as well as "../b".
    // "intro.lua" passes, "maps/intro.lua" fails at the slash, and quotes and control characters
    // fail too. An empty name is refused here, so a caller that accepts "no script" has to test
    // for that first.
    if (name.empty() || name == L"." || name.find(L"..") != std::wstring::npos) {
        return false;
    }
    for (const wchar_t c : name) {
        if (c < 0x20 || c == 0x7F || c == L'/' || c == L'\\' || c == L':' || c == L'"' || c == L'\'') {
            return false;
        }
    }
    return true;
}

// The detection lists a saved game keeps, by their keys, in the order of Player::DetectionIds.
std::array<std::pair<const char*, const Player::ObjectList*>, 3> DetectionLists(const Player& player) {
    // Position is meaning here: entry i is read into slot i of the pending ids, which
    // ResolveDetections then puts into its own list i. Reordering one of the three places alone
    // would swap enemies and friends in loaded games.
    return {{{"VisibleEnemies", &player.VisibleEnemies},
             {"VisibleFriends", &player.VisibleFriends},
             {"VisibleAircraft", &player.VisibleAircraft}}};
}

}  // namespace

template <class Archive>
void serialize(Archive& archive, PlayerTypes::PlayerStat& stat, unsigned int version) {
    common::CheckRecordVersion<PlayerTypes::PlayerStat>(version, L"PlayerStat");
    // A version 0 record has no score, so stat.Score keeps the value it had. TargetType3 is not
    // written at all: a stat of one ship and one such object reads back into a fresh stat as Total
    // 2, Ships 1, TargetType3 0.
    if (version >= 1) {
        archive& make_nvp("Score", stat.Score);
    }
    archive& make_nvp("Total", stat.Total);
    archive& make_nvp("Strategics", stat.Strategics);
    archive& make_nvp("Ships", stat.Ships);
    archive& make_nvp("Soldiers", stat.Soldiers);
    archive& make_nvp("Tanks", stat.Tanks);
    archive& make_nvp("Planes", stat.Planes);
    archive& make_nvp("Transports", stat.Transports);
}

template <class Archive>
void serialize(Archive& archive, Player& player, unsigned int version) {
    // Saving writes just the newest layout, while loading walks through all versions. Binary
    // archives carry no keys, so both branches must handle the fields in the same order, and a new
    // field needs a version test on the reading side.
    if constexpr (Archive::is_saving::value) {
        archive << make_nvp("Id", player.Id);
        archive << make_nvp("AllianceId", player.AllianceId);
        archive << make_nvp("Name", player.Name);
        archive << make_nvp("Country", player.Country);
        archive << make_nvp("Color", player.Color);
        // Must come before the data is taken below, because the script's answer becomes the
        // LuaData that is written. Fields written after this point also show what the hook changed
        // in them.
        player.PreSave();
        const std::wstring script = player.GetStoredScript();
        archive << make_nvp("Script", script);
        scripts::SaveLuaData(archive, "LuaData", player.TakeDataToWrite());
        archive << make_nvp("MissionObjectives", player.MissionObjectives);
        archive << make_nvp("DefaultCameraPosition", player.DefaultCameraPosition);
        // This is the one bit of Flags that is stored; the relation to the current player and the
        // other bits do not enter the record.
        const bool canBeHuman = (player.Flags & Player::CanBeHuman) != 0;
        archive << make_nvp("CanBeHuman", canBeHuman);
        archive << make_nvp("BriefingSound", player.BriefingSound);
        archive << make_nvp("KilledStat", player.KilledStat);
        archive << make_nvp("LostStat", player.LostStat);
        archive << make_nvp("DetectionCountdown", player.DetectionCountdown);
        for (const auto& [name, list] : DetectionLists(player)) {
            std::vector<std::int32_t> ids;
            ids.reserve(list->size());
            // What has left the map since the last pass (a detonation that ended) is no
            // longer found when the game is loaded; it is left out here already.
            const map::ObjectBuckets& index = map::GameMap::Instance().ObjectIndex;
            for (const GameObjectPtr& object : *list) {
                // Comparing the pointer as well as looking up the id drops an object whose id the
                // map now gives to another one, or to none.
                if (index.Find(object->Id).get() == object.get()) {
                    ids.push_back(object->Id);
                }
            }
            archive << make_nvp(name, ids);
        }
        // Version 14: the order the player's objects joined it in, which its passes go by.
        std::vector<std::int32_t> order;
        order.reserve(player.Objects.size());
        for (const GameObjectPtr& object : player.Objects) {
            order.push_back(object->Id);
        }
        archive << make_nvp("ObjectOrder", order);
    } else {
        common::CheckRecordVersion<Player>(version, L"Player");
        archive >> make_nvp("Id", player.Id);
        // A version 4 record holds the nested Alliance, from which only the id is taken; from
        // version 5 on the number stands directly in the player.
        if (version > 4) {
            archive >> make_nvp("AllianceId", player.AllianceId);
        } else {
            Alliance alliance;
            archive >> make_nvp("Alliance", alliance);
            player.AllianceId = alliance.Id;
        }
        archive >> make_nvp("Name", player.Name);
        // For this and the later version tests without an else, an older record leaves the member
        // as it was, which for a new player is its default.
        if (version > 7) {
            archive >> make_nvp("Country", player.Country);
        }
        if (version > 8) {
            archive >> make_nvp("Color", player.Color);
        }
        // Script and ScriptFile are alternatives: newer records fill the first and leave the file
        // name empty, older ones do the reverse.
        player.ScriptFile.clear();
        if (version > 5) {
            archive >> make_nvp("Script", player.Script);
        } else {
            // The named file runs through the sandboxed loader; its name is never made part of
            // a script's text.
            std::wstring scriptName;
            archive >> make_nvp("ScriptName", scriptName);
            // An empty name is valid and means the player has no script. A bad name ends the load
            // before it is stored in the player.
            if (!scriptName.empty() && !IsOneFileName(scriptName)) {
                throw common::failure(L"Player %d (%s) names a script that is not one file name") % player.Id %
                    player.Name;
            }
            player.Script.clear();
            player.ScriptFile = scriptName;
        }
        if (version > 10) {
            player.LuaData = scripts::LoadLuaData(archive, "LuaData");
        }
        // Versions 0 and 1 kept a flag texture here. It has to be read to bring the archive to the
        // next field, and is then dropped.
        if (version < 2) {
            render::TexturePtr flag;
            archive >> make_nvp("FlagTexture", flag);
        }
        // Created before the first objective is read, so that a failure in any later field, up to
        // Keep, releases them.
        ObjectivesGuard objectives(player);
        if (version > 2) {
            // Objectives the player already held are released first; reading over them would drop
            // them without that call.
            ObjectivesGuard::ReleaseObjectives(player.MissionObjectives);
            archive >> make_nvp("MissionObjectives", player.MissionObjectives);
            // The loop that sets the owner below dereferences each entry unchecked, so an empty
            // one has to stop the load here.
            for (const scripts::MissionObjectivePtr& objective : player.MissionObjectives) {
                if (!objective) {
                    throw common::failure(L"Player %d (%s) has an empty mission objective") % player.Id % player.Name;
                }
            }
        }
        if (version > 3) {
            archive >> make_nvp("DefaultCameraPosition", player.DefaultCameraPosition);
        }
        if (version > 0) {
            bool canBeHuman = false;
            archive >> make_nvp("CanBeHuman", canBeHuman);
            // Only this bit is replaced: Flags 0x9 read with false becomes 0x1, so the
            // current-player bit survives.
            player.Flags = canBeHuman ? player.Flags | Player::CanBeHuman : player.Flags & ~Player::CanBeHuman;
        }
        if (version > 6) {
            archive >> make_nvp("BriefingSound", player.BriefingSound);
        }
        if (version > 9) {
            archive >> make_nvp("KilledStat", player.KilledStat);
            archive >> make_nvp("LostStat", player.LostStat);
        }
        // Without pending ids, as after a version 12 record, ResolveDetections leaves the
        // detection lists as they are.
        player.PendingDetections.reset();
        if (version > 12) {
            archive >> make_nvp("DetectionCountdown", player.DetectionCountdown);
            // Filled aside and handed over once all three lists are read, so a failure midway
            // leaves the player with no partial set.
            auto pending = std::make_unique<Player::DetectionIds>();
            for (std::size_t i = 0; i < pending->size(); ++i) {
                common::CheckedVector<std::int32_t> checked((*pending)[i], std::numeric_limits<std::int32_t>::max(),
                                                            L"Player");
                archive >> make_nvp(DetectionLists(player)[i].first, checked);
            }
            player.PendingDetections = std::move(pending);
        }
        player.SavedObjectOrder.clear();
        // Version 13 records have detections but no order; the empty list then makes
        // ResolveDetections skip the sorting.
        if (version > 13) {
            common::CheckedVector<std::int32_t> checked(player.SavedObjectOrder,
                                                        std::numeric_limits<std::int32_t>::max(), L"Player");
            archive >> make_nvp("ObjectOrder", checked);
        }
        // The objectives take the player as their owner before its script runs.
        objectives.Keep();
        // (Each takes its reference before the temporary's goes: a player being read has none
        // of its own yet.)
        for (const scripts::MissionObjectivePtr& objective : player.MissionObjectives) {
            objective->SetPlayer(PlayerPtr(&player));
        }
        // Comes last because the script runs here and may look at whatever was read, its LuaData
        // above all. The detection lists are still mere ids at this point; they are filled later
        // by ResolveDetections.
        player.PostLoad();
    }
}

// The serialize templates are defined in this source file, so other sources can link only against
// the archive types instantiated here. Supporting another archive means adding a line below.
#define PLAYER_ARCHIVE_INSTANCES(Archive)                                                     \
    template void serialize<Archive>(Archive&, Player&, unsigned int);                        \
    template void serialize<Archive>(Archive&, PlayerTypes::PlayerStat&, unsigned int);

PLAYER_ARCHIVE_INSTANCES(boost::archive::xml_oarchive)
PLAYER_ARCHIVE_INSTANCES(boost::archive::binary_oarchive)
PLAYER_ARCHIVE_INSTANCES(poly::BinaryOArchive)
PLAYER_ARCHIVE_INSTANCES(poly::CheckedXmlIArchive)
PLAYER_ARCHIVE_INSTANCES(poly::CheckedBinaryIArchive)

}  // namespace objects

// Registers the class with Boost.Serialization so that it can be stored through a base pointer;
// the macro belongs in a single source file, after the archive headers.
BOOST_CLASS_EXPORT_IMPLEMENT(objects::Player)
