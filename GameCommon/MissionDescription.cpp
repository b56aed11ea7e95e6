/*
 * Reads and writes the record of a mission's description and loads it, with an optional picture,
 * from a mission folder. Load opens the XML archive, whose root item runs
 * MissionDescription::serialize, which hands the player slots on to their own serialize.
 * Everything lands in a temporary that replaces the object only once each step has succeeded.
 */
#include "GameCommon/MissionDescription.h"

#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>

#include <utility>

#include "BaseComponents/RecordVersion.h"
#include "BaseComponents/poly/ArchiveFailure.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/PolyContext.h"
#include "GameCommon/ArchiveFields.h"

namespace {

// Far more slots than a lobby shows; a count beyond it is damage.
constexpr std::size_t MaxPlayers = 256;

constexpr char RootItem[] = "MissionDescription";

// The order of the names is the order of preference. The result is never a null pointer, even when
// neither file exists.
render::TexturePtr LoadPicture(const poly::PolyContext& folder) {
    for (const wchar_t* name : {L"briefing.dds", L"minimap.dds"}) {
        if (folder.FileExists(poly::PolyPath(name))) {
            return render::TexturePtr(new render::Texture(name, folder, 0));
        }
    }
    return render::TexturePtr(new render::Texture());
}

}  // namespace

// The slot type declares no class version, so Boost stores its records as version 0.
template <class Archive>
void MissionDescription::PlayerDescription::serialize(Archive& archive, const unsigned int version) {
    using boost::serialization::make_nvp;
    common::CheckRecordVersion<PlayerDescription>(version, L"PlayerDescription");
    archive& make_nvp("PlayerId", PlayerId);
    archive& make_nvp("Color", Color);
    SerializeFlag(archive, "CanBeHuman", CanBeHuman);
}

template <class Archive>
void MissionDescription::serialize(Archive& archive, const unsigned int version) {
    using boost::serialization::make_nvp;
    common::CheckRecordVersion<MissionDescription>(version, L"MissionDescription");
    archive& make_nvp("BriefDescription", BriefDescription);
    archive& make_nvp("MapName", MapName);
    archive& make_nvp("BriefingText", BriefingText);
    SerializeVector(archive, "Players", Players, MaxPlayers, L"a mission description");
    archive& make_nvp("MinimalPlayerCount", MinimalPlayerCount);
    // A version 0 record ends before this item, so reading one leaves Multiplayer untouched; a
    // saved record has version 1 and holds it.
    if (version >= 1) {
        SerializeFlag(archive, "Multiplayer", Multiplayer);
    }
}

template void MissionDescription::serialize(boost::archive::xml_oarchive&, unsigned int);
template void MissionDescription::serialize(poly::CheckedXmlIArchive&, unsigned int);

bool MissionDescription::Load(const poly::PolyContext& folder, bool withPicture) {
    if (!folder || !folder.FileExists(poly::PolyPath(FileName))) {
        return false;
    }
    // Read into a fresh record: a damaged file keeps the old one, and an older file without
    // "Multiplayer" reads as a single-player mission rather than keeping the last one's flag.
    MissionDescription loaded;
    poly::ReadMalformedAsFailure(L"Mission description", folder.GetFilePath(poly::PolyPath(FileName)), [&] {
        poly::XmlIArchiveFile file(FileName, folder);
        file.archive >> boost::serialization::make_nvp(RootItem, loaded);
    });
    // The picture is loaded before the assignment, so a texture that throws also leaves the old
    // record whole.
    loaded.BriefingPicture = withPicture ? LoadPicture(folder) : render::TexturePtr();
    *this = std::move(loaded);
    return true;
}
