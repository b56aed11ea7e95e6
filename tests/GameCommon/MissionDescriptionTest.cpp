// Mission descriptions: their records of every version, the briefing picture, damaged files,
// the shipped demo description, and the mission folders of each mission type with the checks
// on the names that pick them.

#include <gtest/gtest.h>

#include <boost/archive/archive_exception.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BaseComponents/Exception.h"
#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext_Impl_VFS.h"
#include "Engine/ConsoleRenderer.h"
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
using Slot = MissionDescription::PlayerDescription;

// Turns description records into XML text, reads that text back from temporary folders, and
// compares the result field by field with the record it came from. Most expected records start
// from DemoDescription and go through Written, so the edits and damage are applied to text the
// real writer produced. One fixture calls Load on a folder directly; the other mounts folders in
// the virtual file system, so that LoadMissionPreview must find the file from a mission type and a
// name. Tests that may load a picture set the global renderer first and take it back at the end.
const fs::path kDemoMission = fs::path(VHT_SOURCE_DIR) / "Media" / "Missions" / "Campaign" / "Demo";

// The description of the demo mission, as Media/Missions/Campaign/Demo/description.xml holds it.
MissionDescription DemoDescription() {
    // These values are also the expected content of the shipped file, which a later test compares
    // byte for byte. Changing one here means rewriting that file too.
    MissionDescription d;
    d.BriefDescription = L"Hold the river crossing against an armoured column.";
    d.MapName = L"Demo";
    d.BriefingText = L"Enemy armour guards the river crossing. Take the small bridge and destroy the red tanks; "
                     L"bring your three trucks through if you can. Lose both of your tanks and the mission is lost.";
    d.Players = {Slot{1, 1, true}, Slot{2, 4, true}};
    d.MinimalPlayerCount = 1;
    d.Multiplayer = true;
    return d;
}

// BriefingPicture is left out, as it is not part of the written record. The size check is an
// ASSERT because the loop indexes both lists; it ends only this helper, so the calling test goes
// on after a mismatch.
void ExpectSameRecord(const MissionDescription& a, const MissionDescription& b) {
    EXPECT_EQ(a.BriefDescription, b.BriefDescription);
    EXPECT_EQ(a.MapName, b.MapName);
    EXPECT_EQ(a.BriefingText, b.BriefingText);
    ASSERT_EQ(a.Players.size(), b.Players.size());
    for (std::size_t i = 0; i < a.Players.size(); ++i) {
        EXPECT_EQ(a.Players[i].PlayerId, b.Players[i].PlayerId) << i;
        EXPECT_EQ(a.Players[i].Color, b.Players[i].Color) << i;
        EXPECT_EQ(a.Players[i].CanBeHuman, b.Players[i].CanBeHuman) << i;
    }
    EXPECT_EQ(a.MinimalPlayerCount, b.MinimalPlayerCount);
    EXPECT_EQ(a.Multiplayer, b.Multiplayer);
}

std::string Written(const MissionDescription& d) { return xmlrecords::Written("MissionDescription", d); }

class Descriptions : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so dir exists by the time folder takes its
    // path. The global pointer is set last, when the renderer it points to is complete.
    Descriptions() : folder(Folder(dir.Path())) { render::g_renderer = &renderer; }
    // The body runs before any member is destroyed, so the global pointer never outlives the
    // renderer.
    ~Descriptions() override { render::g_renderer = nullptr; }

    // Overwrites the same file and loads into the same description each time, so whatever an
    // earlier load left behind is still there for the next one to replace or keep. Damaged text
    // comes out as an exception, not as false.
    bool LoadText(const std::string& text, bool withPicture = false) {
        dir.Write("description.xml", text);
        return description.Load(folder, withPicture);
    }

    render::ConsoleRenderer renderer;
    testsupport::TempDir dir;
    poly::PolyContext folder;
    MissionDescription description;
};

TEST_F(Descriptions, SlotsReadInFileOrderAndAnEmptyCollectionGivesNone) {
    MissionDescription none = DemoDescription();
    none.Players.clear();
    MissionDescription three = DemoDescription();
    three.Players.push_back(Slot{7, 8, false});
    for (const MissionDescription& written : {DemoDescription(), none, three}) {
        // A slot that no written record contains. If loading appended instead of replacing, it
        // would survive; the record without players must bring the count from one down to zero.
        description.Players = {Slot{9, 9, true}};
        ASSERT_TRUE(LoadText(Written(written)));
        ExpectSameRecord(description, written);
    }
    // Hand-edited flags: any number but 0 is true.
    std::string edited = Written(DemoDescription());
    // The edits rely on the writer giving true as 1. Afterwards 5 and -1 must both read as true.
    Replace(edited, "<CanBeHuman>1</CanBeHuman>", "<CanBeHuman>5</CanBeHuman>");
    Replace(edited, "<Multiplayer>1</Multiplayer>", "<Multiplayer>-1</Multiplayer>");
    ASSERT_TRUE(LoadText(edited));
    EXPECT_TRUE(description.Players[0].CanBeHuman);
    EXPECT_TRUE(description.Multiplayer);
}

TEST_F(Descriptions, AVersion0FileIsSinglePlayerAfterAMultiplayerOneAndANewerVersionIsRefused) {
    const std::string v1 = Written(DemoDescription());
    // Pins the exact header of the record. The version edits below search for part of this text,
    // so a change in the writer shows up here first.
    ASSERT_NE(v1.find("<MissionDescription class_id=\"0\" tracking_level=\"0\" version=\"1\">"), std::string::npos)
        << v1;
    // Builds the older form by hand: the Multiplayer element goes and the version number drops to
    // 0, so the reader finds nothing to set the flag from.
    std::string v0 = xmlrecords::Without(v1, "Multiplayer");
    Replace(v0, "tracking_level=\"0\" version=\"1\"", "tracking_level=\"0\" version=\"0\"");
    // Loading version 1 first leaves Multiplayer true in the same object. The version 0 load then
    // has to set it to false itself; merely skipping the field would keep the old value.
    ASSERT_TRUE(LoadText(v1));
    ASSERT_TRUE(description.Multiplayer);
    ASSERT_TRUE(LoadText(v0));
    EXPECT_FALSE(description.Multiplayer) << "a version-0 description says nothing of multiplayer";
    EXPECT_EQ(description.MinimalPlayerCount, 1);
    EXPECT_EQ(description.Players.size(), 2u);

    std::string v2 = v1;
    // Only the number changes and every element stays readable, so the refusal can come from the
    // version check alone.
    Replace(v2, "tracking_level=\"0\" version=\"1\"", "tracking_level=\"0\" version=\"2\"");
    ASSERT_TRUE(LoadText(v1));
    try {
        LoadText(v2);
        FAIL() << "a newer record was read";
    } catch (const common::failure& e) {
        EXPECT_NE(e.GetMessage().find(L"Unsupported version 2 of the MissionDescription record"), std::wstring::npos)
            << e.GetMessage();
    }
    // The refused load must not have touched the record read just before it.
    ExpectSameRecord(description, DemoDescription());
}

TEST_F(Descriptions, WithoutTheFileOrAFolderNothingIsReadAndTheRecordIsKept) {
    description = DemoDescription();
    // Nothing has been written to the folder yet, so this is the case of an absent file. The next
    // call passes a default context, which has no folder behind it. Both return false instead of
    // throwing.
    EXPECT_FALSE(description.Load(folder, true));
    EXPECT_FALSE(description.Load(poly::PolyContext(), true));
    ExpectSameRecord(description, DemoDescription());
    EXPECT_FALSE(description.BriefingPicture);
}

TEST_F(Descriptions, ThePictureIsTheBriefingElseTheMinimapAndALoadWithoutItReleasesIt) {
    const std::string text = Written(DemoDescription());
    // The same bytes serve for both picture files below, so the name alone tells which one was
    // chosen.
    const std::string picture = testsupport::ReadFileBytes(kDemoMission / "minimap.dds");
    ASSERT_TRUE(LoadText(text, true));
    ASSERT_TRUE(description.BriefingPicture);
    // With neither picture file present the object is still created, but with an empty name. Code
    // using it must not take a non-null picture as proof that there is an image.
    EXPECT_EQ(description.BriefingPicture->GetData()->GetName(), std::wstring());
    dir.Write("minimap.dds", picture);
    ASSERT_TRUE(LoadText(text, true));
    ASSERT_TRUE(description.BriefingPicture);
    EXPECT_EQ(description.BriefingPicture->GetData()->GetName(), L"minimap.dds");
    EXPECT_TRUE(description.BriefingPicture->GetImpl()) << "the picture loads from the mission folder";
    // Both files are in the folder from here on, so this shows the briefing picture going before
    // the minimap.
    dir.Write("briefing.dds", picture);
    ASSERT_TRUE(LoadText(text, true));
    EXPECT_EQ(description.BriefingPicture->GetData()->GetName(), L"briefing.dds");
    // The picture from the previous load is still held here; loading without one must drop it, or
    // a mission could show another's picture.
    ASSERT_TRUE(LoadText(text, false));
    EXPECT_FALSE(description.BriefingPicture);
}

TEST_F(Descriptions, ADamagedFileFailsNamingItAndKeepsTheRecord) {
    description = DemoDescription();
    std::string huge = Written(DemoDescription());
    // The XML stays well formed, but its count claims 4000000000 slots where two follow. The
    // reader has to end in the same kind of failure as for text cut off in the root tag, whatever
    // the count asks for.
    Replace(huge, "<count>2</count>", "<count>4000000000</count>");
    for (const std::string& text : {std::string("<?xml version=\"1.0\"?><boost_serialization"), huge}) {
        try {
            LoadText(text);
            FAIL() << text;
        } catch (const common::failure& e) {
            // The message must carry the full path, since the name description.xml is the same in
            // every mission folder.
            EXPECT_NE(e.GetMessage().find(L"Mission description " + folder.GetFilePath(L"description.xml")),
                      std::wstring::npos)
                << e.GetMessage();
        }
        ExpectSameRecord(description, DemoDescription());
    }
}

TEST_F(Descriptions, TheShippedDescriptionIsTheDemoMissionsAsTheGameWritesIt) {
    const std::string written = Written(DemoDescription());
    // Only the presence of the variable counts, not its value. The file is rewritten before the
    // comparison, so such a run confirms the write and nothing more. Binary mode keeps the line
    // ends as written.
    if (std::getenv("VHT_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(kDemoMission / "description.xml", std::ios::binary) << written;
    }
    EXPECT_EQ(testsupport::ReadFileBytes(kDemoMission / "description.xml"), written);
}

TEST_F(Descriptions, DamagedCopiesOfTheShippedDescriptionFailCleanly) {
    const std::string shipped = testsupport::ReadFileBytes(kDemoMission / "description.xml");
    // LoadText's result is ignored on purpose: some damaged copies still read, and others fail
    // with an exception.
    testsupport::RunSweep(testsupport::XmlSweep(shipped), [&](const std::string& bytes) {
        testsupport::ReadsOrFails([&] { LoadText(bytes, true); });
    });
}

// ---- Mission folders ---------------------------------------------------------------------------

class MissionFolders : public ::testing::Test {
protected:
    MissionFolders() {
        poly::CreateVFS();
        poly::GetVFS().Mount(L"Missions/", Folder(dir / "Missions"));
        poly::GetVFS().Mount(L"Games/", Folder(dir / "Games"));
    }

    // A mission folder whose description names it.
    void Mission(const std::string& folder) {
        // The folder's path becomes the brief description, so a test can tell which file was read.
        // Widening character by character is right for plain ASCII names only.
        MissionDescription d;
        d.BriefDescription = std::wstring(folder.begin(), folder.end());
        dir.Write(folder + "/description.xml", Written(d));
    }

    testsupport::TempDir dir;
    MissionDescription description;
};

TEST_F(MissionFolders, EachTypeHasItsTextAndFolder) {
    // Every folder holds a mission of the same name, M, so the type alone decides which
    // description is found.
    for (const char* folder : {"Missions/M", "Missions/Single/M", "Missions/Multi/M", "Missions/Campaign/M", "Games/M"}) {
        Mission(folder);
    }
    struct Case {
        std::int32_t type;
        const wchar_t* text;
        const wchar_t* folder;
    };
    // Types 7 and -1 are outside the known range and behave as type 0, in both text and folder.
    const Case cases[] = {
        {0, L"Unspecified", L"Missions/M"},      {1, L"Single", L"Missions/Single/M"},
        {2, L"Multi", L"Missions/Multi/M"},      {3, L"Campaign", L"Missions/Campaign/M"},
        {4, L"Old", L"Games/M"},                 {7, L"Unspecified", L"Missions/M"},
        {-1, L"Unspecified", L"Missions/M"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(GetMissionTypeText(c.type), c.text) << c.type;
        // Needed because neighbouring cases can share a folder: after type 7, a load for -1 that
        // did nothing would still show the right text.
        description.BriefDescription.clear();
        EXPECT_TRUE(LoadMissionPreview(c.type, L"M", description, false)) << c.type;
        EXPECT_EQ(description.BriefDescription, c.folder) << c.type;
    }
}

TEST_F(MissionFolders, NamesThatAreNotOneFolderNameAndMissingFoldersGiveFalseReadingNothing) {
    // Each of these would reach a description if it were taken as a path.
    for (const char* folder : {"Missions/x", "Missions/Campaign/a/b", "Missions/Campaign/C:x", "Missions/Campaign/M"}) {
        Mission(folder);
    }
    // Below "Missions/Campaign/", the name "../x" would lead to "Missions/x", which exists here.
    // The names with a control character stand beside the real M, and the empty and dotted names
    // would point at a folder itself.
    for (const wchar_t* name : {L"../x", L"..\\x", L"a/b", L"a\\b", L"C:x", L"", L".", L"..", L"M\n", L"M\x7f"}) {
        description.BriefDescription = L"untouched";
        EXPECT_FALSE(LoadMissionPreview(MissionCampaign, name, description, false)) << name;
        EXPECT_EQ(description.BriefDescription, L"untouched") << name;
    }
    EXPECT_FALSE(LoadMissionPreview(MissionCampaign, L"Nowhere", description, false));
    EXPECT_FALSE(LoadMissionPreview(MissionSingle, L"M", description, false)) << "no Single folder";
    EXPECT_EQ(description.BriefDescription, L"untouched");
    // The plain name still loads, so the refusals above were due to the names and not to an
    // unreachable folder.
    EXPECT_TRUE(LoadMissionPreview(MissionCampaign, L"M", description, false));
}

TEST_F(MissionFolders, ADamagedDescriptionLeavesTheMissionOutWithALogLine) {
    testsupport::LogCapture log(dir / "game.log");
    dir.Write("Missions/Multi/Broken/description.xml", "<?xml version=\"1.0\"?><boost_serialization");
    // Load would throw for this text; the preview turns that into false and exactly one log line,
    // so one broken mission does not stop a list of them.
    EXPECT_FALSE(LoadMissionPreview(MissionMulti, L"Broken", description, false));
    EXPECT_EQ(testsupport::CountOf(log.Contents(), "Mission description "), 1u) << log.Contents();
}

TEST(ShippedMissions, TheDemoIsACampaignMissionForTwoOnTheDemoMap) {
    render::ConsoleRenderer renderer;
    render::g_renderer = &renderer;
    // Mounts the real source tree in place of temporary folders, so this checks the description
    // and pictures as they are shipped.
    poly::MountStandardFolders(fs::path(VHT_SOURCE_DIR).wstring());
    MissionDescription description;
    ASSERT_TRUE(LoadMissionPreview(MissionCampaign, L"Demo", description, true));
    ExpectSameRecord(description, DemoDescription());
    ASSERT_TRUE(description.BriefingPicture);
    // The demo ships its own briefing picture.
    EXPECT_EQ(description.BriefingPicture->GetData()->GetName(), L"briefing.dds");
    render::g_renderer = nullptr;
}

}  // namespace
