// The mission objective's record, compiled once for the XML and binary archives.

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>

#include <algorithm>
#include <string>

#include "BaseComponents/RecordVersion.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/math/Truncate.h"
#include "BaseComponents/poly/BinaryOArchive.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "BaseComponents/scripts/LuaDataRecord.h"
#include "GameComponents/GameObjects/core/MissionObjectiveSerialization.h"

namespace scripts {

// The order of the fields is the format: binary archives store no names, so both branches must
// keep the same order. Writing produces the newest layout only; the version tests concern reading.
template <class Archive>
void serialize(Archive& archive, MissionObjective& objective, unsigned int version) {
    using boost::serialization::make_nvp;
    if constexpr (Archive::is_saving::value) {
        // Comes before any field, because the hook may change the objective and sets the LuaData
        // written further down.
        objective.PreSave();
        archive << make_nvp("Type", objective.Type);
        archive << make_nvp("State", objective.State);
        archive << make_nvp("Id", objective.Id);
        archive << make_nvp("Name", objective.Name);
        archive << make_nvp("Text", objective.Text);
        archive << make_nvp("Script", objective.Script);
        // A Timeout of 25 epochs is stored as 2.5 and read back as 25; a negative one is stored as
        // 0.
        const float seconds = static_cast<float>(std::max(objective.Timeout, 0)) * (1.0f / MissionObjective::EpochsPerSecond);
        archive << make_nvp("Timeout", seconds);
        archive << make_nvp("IconId", objective.IconId);
        archive << make_nvp("BriefText", objective.BriefText);
        SaveLuaData(archive, "LuaData", objective.TakeDataToWrite());
        const std::int32_t nextRun = objective.GetNextRun();
        archive << make_nvp("NextRun", nextRun);
    } else {
        common::CheckRecordVersion<MissionObjective>(version, L"MissionObjective");
        archive >> make_nvp("Type", objective.Type);
        archive >> make_nvp("State", objective.State);
        archive >> make_nvp("Id", objective.Id);
        archive >> make_nvp("Name", objective.Name);
        // A version 0 record ends after the name; Text, Script and Timeout keep the values the
        // objective already has.
        if (version >= 1) {
            archive >> make_nvp("Text", objective.Text);
            archive >> make_nvp("Script", objective.Script);
            float seconds = 0.0f;
            archive >> make_nvp("Timeout", seconds);
            // NaN reads as 0, a value beyond the counter saturates.
            objective.Timeout = std::max(math::TruncateToInt32(seconds * MissionObjective::EpochsPerSecond), 0);
        }
        if (version == 5) {
            // The value is read only to move the archive on to the next field, and is then
            // dropped.
            math::RandomNG random;
            archive >> make_nvp("Random", random);
        }
        // Records below version 2 have no icon, so an earlier value must not remain.
        objective.IconId = 0;
        if (version >= 2) {
            archive >> make_nvp("IconId", objective.IconId);
        }
        if (version >= 3) {
            archive >> make_nvp("BriefText", objective.BriefText);
        }
        if (version >= 4) {
            objective.LuaData = LoadLuaData(archive, "LuaData");
        }
        if (version >= 7) {
            std::int32_t nextRun = 0;
            archive >> make_nvp("NextRun", nextRun);
            // Older records leave the schedule as it is, which is 0 for a new objective.
            objective.SetNextRun(nextRun);
        }
        // Must stay last: it runs the script just read, whose hook is given the LuaData just read.
        objective.PostLoad();
    }
}

// The template's body is visible in this file only, so an archive type missing from the list below
// fails at link time.
#define OBJECTIVE_ARCHIVE_INSTANCES(Archive) template void serialize<Archive>(Archive&, MissionObjective&, unsigned int);

OBJECTIVE_ARCHIVE_INSTANCES(boost::archive::xml_oarchive)
OBJECTIVE_ARCHIVE_INSTANCES(boost::archive::binary_oarchive)
OBJECTIVE_ARCHIVE_INSTANCES(poly::BinaryOArchive)
OBJECTIVE_ARCHIVE_INSTANCES(poly::CheckedXmlIArchive)
OBJECTIVE_ARCHIVE_INSTANCES(poly::CheckedBinaryIArchive)

}  // namespace scripts

// Completes the export key declared in the header and belongs in a single source file. It
// registers the class for the archives whose headers are included above.
BOOST_CLASS_EXPORT_IMPLEMENT(scripts::MissionObjective)
