// The campaign list: its records of every version, lookups by name, a missing or damaged file,
// and the shipped demo list.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/poly/PolyContext_Impl_VFS.h"
#include "GameCommon/CampaignList.h"
#include "GameCommon/MissionDescription.h"
#include "GameCommon/MissionType.h"
#include "XmlRecordSupport.h"
#include "support/DamageSweep.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using xmlrecords::Folder;
using xmlrecords::Replace;

// The path leads into the source tree itself, not the temporary folder, so a golden update changes
// the file that ships.
const fs::path kShippedList = fs::path(VHT_SOURCE_DIR) / "Media" / "Tools" / "campaigns.xml";

CampaignData Campaign(std::wstring name, std::vector<std::wstring> missions, std::wstring description = L"",
                      std::wstring picture = L"") {
    CampaignData campaign;
    campaign.Name = std::move(name);
    campaign.Description = std::move(description);
    campaign.TextureName = std::move(picture);
    for (std::wstring& mission : missions) {
        campaign.Data.push_back(MissionData{std::move(mission)});
    }
    return campaign;
}

// The list that Media/Tools/campaigns.xml holds: the demo campaign of the one demo mission.
std::vector<CampaignData> DemoCampaigns() {
    // These values have to match the shipped campaigns.xml byte for byte once written, so a change
    // here needs the file regenerated in the same step.
    return {Campaign(L"Demo", {L"Demo"}, L"A short campaign of one mission: hold the river crossing.",
                     L"Missions/Campaign/Demo/minimap.dds")};
}

// Keeps the order of the missions, so one comparison checks names, count and order together.
std::vector<std::wstring> Missions(const CampaignData& campaign) {
    std::vector<std::wstring> names;
    for (const MissionData& mission : campaign.Data) {
        names.push_back(mission.Name);
    }
    return names;
}

std::string Written(const std::vector<CampaignData>& campaigns) { return xmlrecords::Written("Campaigns", campaigns); }

class Campaigns : public ::testing::Test {
protected:
    // Load takes no path and finds its file through the VFS. Mounting the temporary folder at the
    // root is what makes it read the list a test has written there.
    Campaigns() {
        poly::CreateVFS();
        poly::GetVFS().Mount(L"./", Folder(dir.Path()));
    }

    std::vector<CampaignData> LoadText(const std::string& text) {
        dir.Write("Media/Tools/campaigns.xml", text);
        // The entry already in the list shows that Load replaces what it is given: reading a list
        // of no campaigns must return none, not this one.
        std::vector<CampaignData> campaigns = {Campaign(L"left from before", {})};
        CampaignList::Load(campaigns);
        return campaigns;
    }

    testsupport::TempDir dir;
};

TEST_F(Campaigns, TheListIsInFileOrderAndANameFindsItsFirstCampaign) {
    // Two campaigns share the name "Twin" with different missions, so a lookup that returned the
    // last match would give index 2 instead of 0.
    const std::vector<CampaignData> campaigns = LoadText(Written(
        {Campaign(L"Twin", {L"One", L"Two"}, L"first", L"first.dds"), Campaign(L"Empty", {}), Campaign(L"Twin", {L"Three"})}));
    ASSERT_EQ(campaigns.size(), 3u);
    EXPECT_EQ(campaigns[0].Description, L"first");
    EXPECT_EQ(campaigns[0].TextureName, L"first.dds");
    EXPECT_EQ(Missions(campaigns[0]), (std::vector<std::wstring>{L"One", L"Two"}));
    EXPECT_EQ(CampaignList::Find(campaigns, L"Twin"), &campaigns[0]);
    ASSERT_EQ(CampaignList::Find(campaigns, L"Empty"), &campaigns[1]);
    EXPECT_TRUE(campaigns[1].Data.empty()) << "listed, with no mission to play";
    // The lookup is case-sensitive.
    EXPECT_EQ(CampaignList::Find(campaigns, L"twin"), nullptr);
    EXPECT_TRUE(LoadText(Written({})).empty());
}

TEST_F(Campaigns, AVersion0CampaignHasNoDescriptionOrPictureAndANewerOneIsRefused) {
    const std::string v1 = Written({Campaign(L"Old", {L"M"}, L"text", L"pic.dds")});
    // The edits below rely on this exact text. If the archive's layout changes, the test stops
    // here instead of passing on an unedited record.
    ASSERT_NE(v1.find("tracking_level=\"0\" version=\"1\">"), std::string::npos) << v1;
    // A version 0 record is made from a version 1 record by dropping the two later fields and
    // lowering the version in both places it is written: the class attribute and the vector's
    // item_version.
    std::string v0 = xmlrecords::Without(xmlrecords::Without(v1, "Description"), "TextureName");
    Replace(v0, "tracking_level=\"0\" version=\"1\">", "tracking_level=\"0\" version=\"0\">");
    Replace(v0, "<item_version>1</item_version>", "<item_version>0</item_version>");
    const std::vector<CampaignData> old = LoadText(v0);
    ASSERT_EQ(old.size(), 1u) << v0;
    EXPECT_EQ(old[0].Name, L"Old");
    EXPECT_EQ(old[0].Description, L"");
    EXPECT_EQ(old[0].TextureName, L"");
    EXPECT_EQ(Missions(old[0]), std::vector<std::wstring>{L"M"});

    std::string v2 = v1;
    // Only the class attribute is raised and item_version stays at 1, yet the error has to name
    // version 2.
    Replace(v2, "tracking_level=\"0\" version=\"1\">", "tracking_level=\"0\" version=\"2\">");
    try {
        LoadText(v2);
        FAIL() << "a newer record was read";
    } catch (const common::failure& e) {
        EXPECT_NE(e.GetMessage().find(L"Unsupported version 2 of the CampaignData record"), std::wstring::npos)
            << e.GetMessage();
    }
}

TEST_F(Campaigns, WithoutTheFolderOrTheFileTheListIsEmptyAndOneLineSaysSo) {
    testsupport::LogCapture log(dir / "game.log");
    // Starts from a filled list, so that an empty one afterwards proves Load cleared it.
    std::vector<CampaignData> campaigns = DemoCampaigns();
    CampaignList::Load(campaigns);
    EXPECT_TRUE(campaigns.empty());
    EXPECT_EQ(testsupport::CountOf(log.Contents(), "campaigns.xml not found"), 1u) << log.Contents();
    fs::create_directories(dir / "Media" / "Tools");
    campaigns = DemoCampaigns();
    CampaignList::Load(campaigns);
    EXPECT_TRUE(campaigns.empty());
    // The log is not emptied between the two loads, so the count runs on: 1 without the folder, 2
    // once the folder exists but the file does not.
    EXPECT_EQ(testsupport::CountOf(log.Contents(), "campaigns.xml not found"), 2u) << log.Contents();
    // A failed lookup must not leave a new file behind.
    EXPECT_FALSE(fs::exists(dir / "Media" / "Tools" / "campaigns.xml"));
}

TEST_F(Campaigns, ADamagedListFailsNamingTheFileAndKeepsTheOldOne) {
    std::string huge = Written(DemoCampaigns());
    // The list claims 4000000000 entries but holds one. It has to end in the same "malformed"
    // error as the text cut off inside its root tag.
    Replace(huge, "<count>1</count>", "<count>4000000000</count>");
    for (const std::string& text : {std::string("<?xml version=\"1.0\"?><boost_serialization"), huge}) {
        dir.Write("Media/Tools/campaigns.xml", text);
        std::vector<CampaignData> campaigns = DemoCampaigns();
        try {
            CampaignList::Load(campaigns);
            FAIL() << text;
        } catch (const common::failure& e) {
            EXPECT_NE(e.GetMessage().find(L"Campaign list "), std::wstring::npos) << e.GetMessage();
            EXPECT_NE(e.GetMessage().find(L"campaigns.xml is malformed"), std::wstring::npos) << e.GetMessage();
        }
        // Unlike a missing file, which empties the list, a damaged one leaves the caller's
        // campaigns in place.
        EXPECT_EQ(campaigns.size(), 1u);
    }
}

TEST_F(Campaigns, TheShippedListIsTheDemoCampaignAsTheGameWritesIt) {
    const std::string written = Written(DemoCampaigns());
    // With the variable set, the file is rewritten before it is compared, so the check below then
    // passes on the new text. The temporary stream closes at the end of its statement, so the
    // bytes are on disk before they are read back.
    if (std::getenv("VHT_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(kShippedList, std::ios::binary) << written;
    }
    EXPECT_EQ(testsupport::ReadFileBytes(kShippedList), written);
}

TEST_F(Campaigns, EveryShippedCampaignMissionHasADescription) {
    // The test's own folder holds no list, so the campaigns come from the source tree. Missions
    // get a mount of their own because they lie under Media there.
    poly::GetVFS().Mount(L"./", Folder(VHT_SOURCE_DIR));
    poly::GetVFS().Mount(L"Missions/", Folder(fs::path(VHT_SOURCE_DIR) / "Media" / "Missions"));
    std::vector<CampaignData> campaigns;
    CampaignList::Load(campaigns);
    // A list that is not found loads as empty without an error, and the loops below would then
    // check nothing.
    ASSERT_FALSE(campaigns.empty());
    for (const CampaignData& campaign : campaigns) {
        for (const MissionData& mission : campaign.Data) {
            MissionDescription description;
            EXPECT_TRUE(LoadMissionPreview(MissionCampaign, mission.Name, description, false)) << mission.Name;
        }
    }
}

TEST_F(Campaigns, DamagedCopiesOfTheShippedListFailCleanly) {
    // Each damaged copy is written to the temporary folder by LoadText, so the shipped file is
    // only read.
    testsupport::RunSweep(testsupport::XmlSweep(testsupport::ReadFileBytes(kShippedList)), [&](const std::string& bytes) {
        testsupport::ReadsOrFails([&] { LoadText(bytes); });
    });
}

}  // namespace
