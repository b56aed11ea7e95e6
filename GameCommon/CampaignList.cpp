/*
 * Reads the campaign list from its XML archive and finds campaigns in it by name. The read fills a
 * local vector, each campaign record pulling in its missions, and only a complete result reaches
 * the caller's list. A file that is absent counts as an empty list, while one that is damaged
 * counts as an error.
 */
#include "GameCommon/CampaignList.h"

#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include <utility>

#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/IoError.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/RecordVersion.h"
#include "BaseComponents/poly/ArchiveFailure.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/PolyContext.h"
#include "GameCommon/ArchiveFields.h"

namespace {

// Far more than the game ships; counts beyond them are damage.
constexpr std::size_t MaxCampaigns = 4096;
// Holds for each campaign separately, not for the missions of the whole list.
constexpr std::size_t MaxMissions = 4096;

constexpr char RootItem[] = "Campaigns";

}  // namespace

// Needs no explicit instantiation: those of CampaignData below reach it through the mission
// vector.
template <class Archive>
void MissionData::serialize(Archive& archive, const unsigned int version) {
    common::CheckRecordVersion<MissionData>(version, L"MissionData");
    archive& boost::serialization::make_nvp("Name", Name);
}

template <class Archive>
void CampaignData::serialize(Archive& archive, const unsigned int version) {
    using boost::serialization::make_nvp;
    common::CheckRecordVersion<CampaignData>(version, L"CampaignData");
    archive& make_nvp("Name", Name);
    // Items are read in file order, and a version 0 record goes from Name straight to Data. Asking
    // it for these two would break the read, so they stay empty.
    if (version >= 1) {
        archive& make_nvp("Description", Description);
        archive& make_nvp("TextureName", TextureName);
    }
    SerializeVector(archive, "Data", Data, MaxMissions, L"a campaign");
}

template void CampaignData::serialize(boost::archive::xml_oarchive&, unsigned int);
template void CampaignData::serialize(poly::CheckedXmlIArchive&, unsigned int);

void CampaignList::Load(std::vector<CampaignData>& out) {
    const std::wstring path = std::wstring(FileFolder) + FileName;
    poly::PolyContext folder;
    try {
        // A missing folder throws here and leaves the context empty, which the test below treats
        // like a missing file.
        folder = poly::GetVFS().GetContext(poly::PolyPath(FileFolder), false);
    } catch (const common::path_not_found_error&) {
    }
    if (!folder || !folder.FileExists(poly::PolyPath(FileName))) {
        // The game runs without campaigns; the selector shows none.
        debug::WriteLogLine(path + L" not found: no campaigns");
        out.clear();
        return;
    }
    std::vector<CampaignData> campaigns;
    poly::ReadMalformedAsFailure(L"Campaign list", folder.GetFilePath(poly::PolyPath(FileName)), [&] {
        poly::XmlIArchiveFile file(FileName, folder);
        common::CheckedVector<CampaignData> checked(campaigns, MaxCampaigns, L"the campaign list");
        file.archive >> boost::serialization::make_nvp(RootItem, checked);
    });
    // Reached only when the whole archive was read; an exception above leaves the caller's list
    // untouched.
    out = std::move(campaigns);
}

// The result points into the vector, so it holds only until that vector is changed or loaded
// again.
const CampaignData* CampaignList::Find(const std::vector<CampaignData>& campaigns, const std::wstring& name) {
    for (const CampaignData& campaign : campaigns) {
        if (campaign.Name == name) {
            return &campaign;
        }
    }
    return nullptr;
}
