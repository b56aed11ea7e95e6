#pragma once
// The campaigns the game selector shows and the start screen plays through: every campaign in
// one XML archive, "campaigns.xml" in "./Media/Tools/", whose root item "Campaigns" is the list
// in file order.

#include <boost/serialization/version.hpp>

#include <string>
#include <vector>

// One mission of a campaign: its folder among the campaign missions (class version 0).
struct MissionData {
    std::wstring Name;

    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

// Class version 1 ("Description" and "TextureName" since 1).
struct CampaignData {
    std::wstring Name;  // identifies the campaign
    std::wstring Description;
    std::wstring TextureName;
    std::vector<MissionData> Data;  // in playing order

    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

BOOST_CLASS_VERSION(CampaignData, 1)

class CampaignList {
public:
    static constexpr wchar_t FileFolder[] = L"./Media/Tools/";
    static constexpr wchar_t FileName[] = L"campaigns.xml";

    // The shipped list in place of `out`. Without the folder or the file the list is empty (one
    // log line says so); a file that does not read is a common::failure naming it, and `out`
    // is kept.
    static void Load(std::vector<CampaignData>& out);
    // The first campaign of that name; null for none.
    static const CampaignData* Find(const std::vector<CampaignData>& campaigns, const std::wstring& name);
};
