// The mission message table: texts by language, its records of every version, the shipped demo
// table, and the mission's message ids refreshed from it.

#include <gtest/gtest.h>

#include <boost/archive/archive_exception.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BaseComponents/Exception.h"
#include "BaseComponents/LocaleId.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "BaseComponents/poly/PolyContext_Impl_VFS.h"
#include "GameCommon/MessageTable.h"
#include "GameCommon/Mission.h"
#include "support/DamageSweep.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using common::LocaleId;

// Replaces each occurrence of `from` and resumes the search behind the inserted text, so a `to`
// that contains `from` is not replaced again. `from` must not be empty: an empty string is found
// at every position and the loop would not end.
void Replace(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

poly::PolyContext Folder(const std::filesystem::path& path) {
    return poly::PolyContext(new poly::PolyContext_Impl_CRT(path.wstring() + L"/"));
}

// Sets the fields most tests need. SoundSchemes and MissionName keep their defaults, so a caller
// that wants them assigns them on the returned record.
MessageData Message(std::int32_t id, std::wstring nonLocale, std::map<LocaleId, std::wstring> locales = {},
                    bool share = false) {
    MessageData message;
    message.ID = id;
    message.NonLocale = std::move(nonLocale);
    message.Locales = std::move(locales);
    message.Share = share;
    return message;
}

// The demo table that Media/Tools/messages.xml holds: English and German texts and sound
// schemes, one message shared by every mission, one with only its NonLocale text, and what the
// demo's script announces.
std::vector<MessageData> DemoMessages() {
    MessageData welcome = Message(1, L"Welcome", {{LocaleId::English, L"Welcome to the front, commander."},
                                                 {LocaleId::German, L"Willkommen an der Front, Kommandant."}});
    welcome.SoundSchemes = {{LocaleId::English, L"Briefing_En"}, {LocaleId::German, L"Briefing_De"}};
    welcome.MissionName = L"Demo";
    // The umlauts are universal character names, so the wide strings do not depend on the encoding
    // the compiler assumes for this source.
    MessageData bridge = Message(2, L"The bridge is taken.", {{LocaleId::English, L"The bridge is taken."},
                                                             {LocaleId::German, L"Die Br\u00fccke ist genommen."}});
    bridge.MissionName = L"Demo";
    // The one shared record in this table, and it names no mission. The start-up test expects a
    // refresh from an empty id set to give exactly {3}, so sharing another message here changes
    // that result too.
    MessageData reinforcements =
        Message(3, L"Reinforcements are on their way.",
                {{LocaleId::English, L"Reinforcements are on their way."},
                 {LocaleId::German, L"Verst\u00e4rkung ist unterwegs."}},
                true);
    // It has no Locales on purpose: with German set, a lookup of id 10 has to fall back to the
    // NonLocale text.
    MessageData radio = Message(10, L"Radio check.");
    radio.MissionName = L"Demo";
    // The blue side's objectives and their changes, as the mission script announces them.
    std::vector<MessageData> messages{welcome, bridge, reinforcements, radio};
    const struct {
        std::int32_t id;
        const wchar_t* english;
        const wchar_t* german;
    } objectives[] = {
        {11, L"Objective completed: Take the bridge.", L"Ziel erreicht: Die Br\u00fccke einnehmen."},
        {12, L"Objective completed: Destroy the red tanks.", L"Ziel erreicht: Die roten Panzer zerst\u00f6ren."},
        {13, L"Objective failed: Keep your trucks.", L"Ziel verfehlt: Die Lastwagen behalten."},
        // The objectives told at the start, the other sides' moves and the end.
        {21, L"Objective: Take the bridge.", L"Ziel: Die Br\u00fccke einnehmen."},
        {22, L"Objective: Destroy the red tanks.", L"Ziel: Die roten Panzer zerst\u00f6ren."},
        {23, L"Secondary objective: Keep your trucks.", L"Nebenziel: Die Lastwagen behalten."},
        {24, L"Red reinforcements sighted.", L"Rote Verst\u00e4rkung gesichtet."},
        {25, L"The red side has seen us in its base.", L"Die Roten haben uns in ihrer Basis entdeckt."},
        {26, L"The red guard is breaking.", L"Die rote Wache bricht zusammen."},
        {27, L"Mission accomplished.", L"Auftrag erf\u00fcllt."},
        {28, L"All our tanks are lost.", L"Alle unsere Panzer sind verloren."},
    };
    for (const auto& objective : objectives) {
        // The English text also serves as the NonLocale text, so a language other than these two
        // shows the English line instead of an empty one.
        MessageData message = Message(objective.id, objective.english,
                                      {{LocaleId::English, objective.english}, {LocaleId::German, objective.german}});
        message.MissionName = L"Demo";
        messages.push_back(message);
    }
    // The order of the records counts: they are written in this order and the shipped file is
    // compared with the result byte for byte. A new, moved or reworded message therefore needs
    // messages.xml rewritten as well.
    return messages;
}

// Each test works on the table shared by the whole process, but with a temporary folder of its own
// for the files it writes and loads.
class Messages : public ::testing::Test {
protected:
    Messages() : folder(Folder(dir.Path())) {
        // The table outlives the fixture, so the records and the language of the test before must
        // be dropped here.
        table.Records.clear();
        table.Language = LocaleId::Unknown;
    }

    // The table written by the game's writer, as text.
    std::string Written(const std::vector<MessageData>& records) {
        // The given records stay in the table after the call. A test that loads the text again has
        // to clear them first, or it could be looking at what it wrote.
        table.Records = records;
        table.Save(L"written.xml", folder);
        return testsupport::ReadFileBytes(dir / "written.xml");
    }
    // Overwrites the same messages.xml on each call and lets the exceptions of Load through to the
    // caller, which the version and damage tests rely on.
    void LoadText(const std::string& text) {
        dir.Write("messages.xml", text);
        table.Load(L"messages.xml", folder);
    }

    MessageTable& table = MessageTable::Instance();
    // `dir` must stay declared before `folder`: members are initialised in declaration order, and
    // the constructor builds `folder` from the path of `dir`.
    testsupport::TempDir dir;
    poly::PolyContext folder;
};

TEST_F(Messages, TextsComeInTheCurrentLanguageElseTheNonLocaleTextAndTheFirstRecordOfAnIdAnswers) {
    table.Records = {Message(1, L"plain", {{LocaleId::English, L"english"}, {LocaleId::German, L"deutsch"}}),
                     Message(2, L"only plain"), Message(1, L"second of id 1", {{LocaleId::German, L"zweite"}})};
    struct Case {
        LocaleId language;
        std::int32_t id;
        const wchar_t* text;
    };
    // French has no text in record 1 and Unknown is no language of it, so both give "plain".
    // German for id 1 gives "deutsch" and not "zweite", because the later record with the same id
    // is not consulted. Id 7 is in no record and gives an empty text.
    const Case cases[] = {
        {LocaleId::German, 1, L"deutsch"},  {LocaleId::English, 1, L"english"}, {LocaleId::French, 1, L"plain"},
        {LocaleId::Unknown, 1, L"plain"},   {LocaleId::German, 2, L"only plain"}, {LocaleId::German, 7, L""},
    };
    for (const Case& c : cases) {
        table.Language = c.language;
        EXPECT_EQ(table.GetText(c.id), c.text) << static_cast<int>(c.language) << " " << c.id;
    }
    // Comparing addresses shows two things: the answer is the record in the table itself and not a
    // copy, and of the two records with id 1 it is the one at index 0.
    EXPECT_EQ(table.Find(1), &table.Records[0]);
    EXPECT_EQ(table.Find(7), nullptr);
}

TEST_F(Messages, RefreshingKeepsTheIdsTheTableHoldsAndAddsTheSharedOnes) {
    table.Records = {Message(1, L"one"), Message(2, L"two", {}, true), Message(3, L"three", {}, true)};
    Mission& mission = Mission::Instance();
    // Id 1 is in the table and stays although it is not shared, 4 and 99 are not in it and go, and
    // the shared 2 and 3 come in, which gives {1, 2, 3}.
    mission.MessageIDs = {1, 4, 99};
    mission.RefreshMessageIds();
    EXPECT_EQ(mission.MessageIDs, (std::set<std::int32_t>{1, 2, 3}));
}

TEST_F(Messages, RecordsOfEveryVersionAreReadAndANewerOneIsRefused) {
    // One record that fills all the fields, so a field lost or misread in any version shows up in
    // the comparisons below.
    std::vector<MessageData> records = {Message(5, L"five", {{LocaleId::German, L"f\u00fcnf"}}, true)};
    records[0].SoundSchemes = {{LocaleId::German, L"Scheme"}};
    records[0].MissionName = L"Demo";
    const std::string v2 = Written(records);
    // Guards the text edits below: if the writer named the version in another form, the
    // replacements would find nothing and the "older" files would still be version 2.
    ASSERT_NE(v2.find("class_id=\"1\" tracking_level=\"0\" version=\"2\""), std::string::npos) << v2;
    // A file of an older version names it in the class's first record and in the vector's item
    // version, and lacks the fields added since.
    const auto older = [](std::string text, int from, const std::string& dropped) {
        // Each call goes back a single version, so version 0 has to be made from the version 1
        // text and not from version 2.
        const std::string to = std::to_string(from - 1);
        // The closing quote is part of the pattern, so going from 1 to 0 does not touch a longer
        // number such as the 1.0 of an XML declaration.
        Replace(text, "version=\"" + std::to_string(from) + "\"", "version=\"" + to + "\"");
        Replace(text, "<item_version>" + std::to_string(from) + "<", "<item_version>" + to + "<");
        for (std::size_t at; (at = text.find("<" + dropped + ">")) != std::string::npos;) {
            // The 3 counts the characters of "</" and ">" around the name: for MissionName the
            // closing tag is 11 + 3 = 14 long. The tabs and line breaks behind it go too, so the
            // next tag moves to where the dropped one began.
            const std::size_t end = text.find_first_not_of("\t\n", text.find("</" + dropped + ">", at) + dropped.size() + 3);
            text.erase(at, end - at);
        }
        return text;
    };
    const std::string v1 = older(v2, 2, "MissionName");
    const std::string v0 = older(v1, 1, "Share");
    struct Case {
        // A reference, so v2, v1 and v0 must outlive the cases; the temporary result of a call to
        // `older` must not be put here directly.
        const std::string& text;
        bool share;
        const wchar_t* missionName;
    };
    // A field that a version lacks must come back as its default: version 1 still has Share but an
    // empty MissionName, version 0 has neither.
    const Case cases[] = {{v2, true, L"Demo"}, {v1, true, L""}, {v0, false, L""}};
    for (const Case& c : cases) {
        // Without this the record left by Written or by the case before could pass the checks even
        // if the load read nothing.
        table.Records.clear();
        LoadText(c.text);
        ASSERT_EQ(table.Records.size(), 1u) << c.text;
        const MessageData& read = table.Records[0];
        EXPECT_EQ(read.ID, 5);
        EXPECT_EQ(read.NonLocale, L"five");
        EXPECT_EQ(read.Locales, records[0].Locales);
        EXPECT_EQ(read.SoundSchemes, records[0].SoundSchemes);
        EXPECT_EQ(read.Share, c.share) << c.text;
        EXPECT_EQ(read.MissionName, c.missionName) << c.text;
    }
    // Puts a known record back, so that the size check at the end can tell a kept table from one
    // that the refused load emptied or filled.
    table.Records = records;
    try {
        std::string v3 = v2;
        // Only the version attribute is raised; the item version in the text stays at 2.
        Replace(v3, "version=\"2\"", "version=\"3\"");
        LoadText(v3);
        // FAIL records a fatal failure and returns from the test; it does not throw, so the
        // handler below cannot swallow it.
        FAIL() << "a newer record was read";
    } catch (const common::failure& e) {
        EXPECT_NE(e.GetMessage().find(L"Unsupported version 3 of the MessageData record"), std::wstring::npos);
    }
    EXPECT_EQ(table.Records.size(), 1u) << "a failed load keeps the table";
}

// Points into the source tree and not into a build or temporary folder, so an update of the golden
// file changes the shipped table itself.
std::filesystem::path ShippedTable() { return std::filesystem::path(VHT_SOURCE_DIR) / "Media" / "Tools" / "messages.xml"; }

TEST_F(Messages, TheShippedTableIsTheDemoTableAsTheGameWritesIt) {
    const std::string written = Written(DemoMessages());
    // Any value of the variable counts, even an empty one. The shipped file is then rewritten
    // first, so the comparison below holds by construction in such a run.
    if (std::getenv("VHT_UPDATE_GOLDEN") != nullptr) {
        // Binary mode keeps the line ends exactly as written. The temporary stream is closed at
        // the end of this statement, so the read below sees the whole file.
        std::ofstream(ShippedTable(), std::ios::binary) << written;
    }
    EXPECT_EQ(testsupport::ReadFileBytes(ShippedTable()), written);
}

TEST_F(Messages, StartUpReadsTheShippedTableInTheStringTablesLanguage) {
    poly::CreateVFS();
    // The source folder becomes "./", the root under which Initialize looks for
    // Media/Tools/messages.xml.
    poly::GetVFS().Mount(L"./", Folder(VHT_SOURCE_DIR));
    // The lower-case name is deliberate: the language must be found although its case differs from
    // LocaleId's own name.
    table.Initialize(L"german");
    EXPECT_EQ(table.Language, LocaleId::German);
    EXPECT_EQ(table.GetText(3), L"Verst\u00e4rkung ist unterwegs.");
    EXPECT_EQ(table.GetText(10), L"Radio check.");
    // A language nobody knows is no error: the table is still read, and the texts come from
    // NonLocale.
    table.Initialize(L"Klingon");
    EXPECT_EQ(table.Language, LocaleId::Unknown);
    EXPECT_EQ(table.GetText(1), L"Welcome");
    // Starting from no ids leaves just those that the refresh adds by itself, the shared ones.
    Mission::Instance().MessageIDs.clear();
    Mission::Instance().RefreshMessageIds();
    EXPECT_EQ(Mission::Instance().MessageIDs, std::set<std::int32_t>{3});
}

TEST_F(Messages, StartUpWithoutTheFileOrWithADamagedOneLeavesTheTableEmpty) {
    poly::CreateVFS();
    poly::GetVFS().Mount(L"./", folder);
    // A leftover record shows that Initialize empties the table even when there is no file to
    // read; with an empty table the check would prove nothing.
    table.Records = {Message(1, L"left from before")};
    table.Initialize(L"English");
    EXPECT_TRUE(table.Records.empty());
    // The capture begins after the run without a file, so what it holds comes from the damaged
    // one.
    testsupport::LogCapture log(dir / "game.log");
    // The text breaks off inside the opening tag, before a single record. Initialize must report
    // this in the log and return, while a direct Load throws.
    dir.Write("Media/Tools/messages.xml", "<?xml version=\"1.0\"?><boost_serialization");
    table.Initialize(L"English");
    EXPECT_TRUE(table.Records.empty());
    EXPECT_NE(log.Contents().find("./Media/Tools/messages.xml: "), std::string::npos) << log.Contents();
    EXPECT_NE(log.Contents().find("; the mission messages are left out"), std::string::npos);
}

TEST_F(Messages, DamagedCopiesOfTheShippedTableFailCleanly) {
    testsupport::RunSweep(testsupport::XmlSweep(testsupport::ReadFileBytes(ShippedTable())), [&](const std::string& bytes) {
        // A damaged copy may load, since some damage leaves valid text, or throw one of these two
        // kinds. Any other exception leaves the sweep and fails the test. What the table holds
        // afterwards is not checked.
        try {
            LoadText(bytes);
        } catch (const common::exception&) {
        } catch (const boost::archive::archive_exception&) {
        }
    });
}

TEST(LocaleId, NamesAndNumbersMatchInBothDirections) {
    for (std::int32_t n = 0; n < common::LocaleCount; ++n) {
        EXPECT_EQ(common::FindLocale(common::GetLocaleName(static_cast<LocaleId>(n))), static_cast<LocaleId>(n));
    }
    EXPECT_STREQ(common::GetLocaleName(LocaleId::Portugese), L"Portugese");
    EXPECT_STREQ(common::GetLocaleName(LocaleId::Norwegian), L"Norwegian");
    // Pins the number as well as the name, so inserting a language before this one makes the test
    // fail.
    EXPECT_EQ(static_cast<int>(LocaleId::Norwegian), 19);
    // 20 is the first number behind Norwegian; a number without a language is named "Unknown"
    // instead of being read past the names.
    EXPECT_STREQ(common::GetLocaleName(static_cast<LocaleId>(20)), L"Unknown");
    // The lookup knows the name only as spelled above, so the spelling with the second u finds
    // nothing.
    EXPECT_EQ(common::FindLocale(L"Portuguese"), LocaleId::Unknown);
}

}  // namespace
