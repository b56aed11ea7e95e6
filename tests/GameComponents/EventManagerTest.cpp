// The named-event store: what readers see of stored, replaced, taken and empty-named events, and
// its saved-game record in both archive forms, damaged ones included.

#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <cstring>
#include <filesystem>
#include <string>

#include "BaseComponents/Exception.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GameComponents/managers/EventManager.h"
#include "GameComponents/partsys/PartSysManager.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using managers::EventManager;
using scripts::Event;
using scripts::LuaValue;
using EventPtr = EventManager::EventPtr;

// The event is handed straight to a counted pointer, so the store and a test can hold the same
// object and compare it by address or by RefCount.
EventPtr MakeEvent(LuaValue data) { return EventPtr(new Event(std::move(data))); }

// The fixture works on the process-wide store and saves it below a temporary folder. The members
// are built in declaration order: dir has to stand before folder, whose context is made from dir's
// path.
class EventStore : public ::testing::Test {
protected:
    // The store outlives a single test, so it is emptied first; events left behind would upset the
    // size checks below.
    EventStore() : folder(new poly::PolyContext_Impl_CRT(dir.Path().wstring() + L"/")) { events.ClearAll(); }

    template <class Writer>
    void Write(const std::wstring& file) {
        // The archive type decides the form of the file, so one helper serves both the binary and
        // the XML record.
        poly::OArchiveFile<Writer> out(file, folder);
        out.archive << boost::serialization::make_nvp("EventManager", events);
        out.Close();
    }
    template <class Reader>
    void Read(const std::wstring& file) {
        poly::IArchiveFile<Reader> in(file, folder);
        // The name has to be the one Write used, since the XML form stores it as the tag around
        // the record.
        in.archive >> boost::serialization::make_nvp("EventManager", events);
    }

    // A shared event, a plain one, and one stored before the read that the read drops.
    template <class Writer, class Reader>
    void ExpectSharedAfterRoundTrip() {
        LuaValue::TableType table;
        table.GetNumbered(1) = LuaValue(L"one");
        table.SetKeyed(L"id", LuaValue(12));
        const EventPtr shared = MakeEvent(LuaValue(table));
        events.SetEvent(L"Win", shared);
        events.SetEvent(L"Alias", shared);
        // A null pointer stores an event all the same, one whose Data is true, as the check on
        // Other below shows.
        events.SetEvent(L"Other", nullptr);
        Write<Writer>(L"events.sav");
        events.ClearAll();
        // Stale exists only in memory when the read starts, so its absence afterwards shows that a
        // read replaces the contents and does not merge into them.
        events.SetEvent(L"Stale", nullptr);
        Read<Reader>(L"events.sav");
        ASSERT_EQ(events.GetEvents().size(), 3u);
        // Equal addresses, not just equal data, are wanted: the record must keep one event under
        // two names instead of making two copies. Other guards the opposite mistake of joining
        // separate events.
        EXPECT_EQ(events.GetEvent(L"Win").get(), events.GetEvent(L"Alias").get());
        EXPECT_NE(events.GetEvent(L"Win").get(), events.GetEvent(L"Other").get());
        EXPECT_EQ(events.GetEvent(L"Win")->Data, LuaValue(table));
        EXPECT_EQ(events.GetEvent(L"Other")->Data, LuaValue(true));
        EXPECT_FALSE(events.IsEventPresent(L"Stale"));
    }

    EventManager& events = EventManager::Instance();
    testsupport::TempDir dir;
    poly::PolyContext folder;
};

TEST_F(EventStore, ReadersSeeStoredReplacedAndTakenEventsByExactName) {
    events.SetEvent(L"Plain", nullptr);
    // An event whose data is nil still counts as present; presence depends on the name and not on
    // the value.
    events.SetEvent(L"Nil", MakeEvent(LuaValue()));
    EXPECT_EQ(events.GetEvent(L"Plain")->Data, LuaValue(true));
    EXPECT_TRUE(events.GetEvent(L"Nil")->Data.IsNil());
    EXPECT_TRUE(events.IsEventPresent(L"Nil"));
    EXPECT_FALSE(events.IsEventPresent(L"plain"));

    const EventPtr first = events.GetEvent(L"Plain");
    events.SetEvent(L"Plain", MakeEvent(LuaValue(7)));
    EXPECT_EQ(first->Data, LuaValue(true));
    // A count of one means that the store let go of the replaced event, while the reader's own
    // pointer keeps it alive with its old data.
    EXPECT_EQ(first->RefCount(), 1);
    EXPECT_EQ(events.GetEvent(L"Plain")->Data, LuaValue(7));

    const EventPtr taken = events.GetClearEvent(L"Plain");
    EXPECT_EQ(taken->Data, LuaValue(7));
    EXPECT_FALSE(events.IsEventPresent(L"Plain"));
    // The first call handed out the event and removed it, so a second one finds nothing and
    // returns null.
    EXPECT_EQ(events.GetClearEvent(L"Plain"), nullptr);
    events.ClearEvent(L"Nil");
    EXPECT_TRUE(events.GetEvents().empty());
}

TEST_F(EventStore, TheEmptyNameIsStoredSavedAndLeftAloneByEveryReaderButClearAll) {
    events.SetEvent(L"", MakeEvent(LuaValue(L"hidden")));
    EXPECT_FALSE(events.IsEventPresent(L""));
    EXPECT_EQ(events.GetEvent(L""), nullptr);
    EXPECT_EQ(events.GetClearEvent(L""), nullptr);
    events.ClearEvent(L"");
    // The entry is still there after ClearEvent with the empty name, so only the raw map from
    // GetEvents can show it.
    ASSERT_EQ(events.GetEvents().size(), 1u);
    Write<boost::archive::xml_oarchive>(L"events.xml");
    events.ClearAll();
    Read<poly::CheckedXmlIArchive>(L"events.xml");
    ASSERT_EQ(events.GetEvents().count(L""), 1u);
    EXPECT_EQ(events.GetEvents().at(L"")->Data, LuaValue(L"hidden"));
    events.ClearAll();
    EXPECT_TRUE(events.GetEvents().empty());
}

TEST_F(EventStore, TheParticleCreationLogRunsWhileItsEventIsStored) {
    testsupport::LogCapture log(dir / "game.log");
    events.ConnectParticleLog();
    // The connected handler looks for the stored event at each creation, so of the three calls
    // only the middle one leaves a line. The exception is expected in all three and says nothing
    // about logging.
    const auto create = [](const wchar_t* name) {
        // No such file: the system fails after its log line.
        EXPECT_THROW(partsys::PartSysManager::Instance().Create(name), std::exception);
    };
    create(L"before.psy");
    events.SetEvent(L"log.particles.Create", nullptr);
    create(L"during.psy");
    events.ClearEvent(L"log.particles.Create");
    create(L"after.psy");
    debug::LogFile::Instance().Close();
    EXPECT_EQ(log.Contents(), " Create PartSys(during.psy)\n");
}

// U+1F600 is the surrogate pair D83D DE00 in UTF-16, and D83D is below FF21, so it sorts before
// U+FF21 although its code point is higher. Comparing 32-bit wchar_t values directly would swap
// the last two names.
TEST_F(EventStore, NamesAreOrderedByUtf16CodeUnits) {
    events.SetEvent(L"\uFF21", nullptr);
    events.SetEvent(L"\U0001F600", nullptr);
    events.SetEvent(L"Z", nullptr);
    auto it = events.GetEvents().begin();
    EXPECT_EQ((it++)->first, L"Z");
    EXPECT_EQ((it++)->first, L"\U0001F600");
    EXPECT_EQ(it->first, L"\uFF21");
}

TEST_F(EventStore, AnEventUnderTwoNamesStaysSharedAfterABinaryRoundTrip) {
    ExpectSharedAfterRoundTrip<boost::archive::binary_oarchive, poly::CheckedBinaryIArchive>();
}

TEST_F(EventStore, AnEventUnderTwoNamesStaysSharedAfterAnXmlRoundTrip) {
    ExpectSharedAfterRoundTrip<boost::archive::xml_oarchive, poly::CheckedXmlIArchive>();
}

TEST_F(EventStore, ASecondEntryOfOneNameInAFileIsDropped) {
    events.SetEvent(L"First", MakeEvent(LuaValue(1)));
    events.SetEvent(L"Second", MakeEvent(LuaValue(2)));
    Write<boost::archive::xml_oarchive>(L"events.xml");
    std::string text = testsupport::ReadFileBytes(dir / "events.xml");
    const std::size_t at = text.find("<first>Second</first>");
    ASSERT_NE(at, std::string::npos);
    // Renaming the second entry in the text gives a file with two entries called First, which the
    // store could not write itself. The entry read first, with the data 1, wins.
    text.replace(at, std::strlen("<first>Second</first>"), "<first>First</first>");
    dir.Write("events.xml", text);
    Read<poly::CheckedXmlIArchive>(L"events.xml");
    ASSERT_EQ(events.GetEvents().size(), 1u);
    EXPECT_EQ(events.GetEvent(L"First")->Data, LuaValue(1));
}

TEST_F(EventStore, ACountBeyondTheBytesLeftIsRefusedBeforeReading) {
    for (const wchar_t* name : {L"a", L"b", L"c"}) {
        events.SetEvent(name, nullptr);
    }
    Write<boost::archive::binary_oarchive>(L"events.sav");
    std::string bytes = testsupport::ReadFileBytes(dir / "events.sav");
    const std::uint64_t three = 3;
    // The count is searched for as an eight-byte 3 in the machine's own byte order, the layout the
    // binary archive writes. Three events were stored to give that number.
    const std::size_t at = bytes.find(std::string(reinterpret_cast<const char*>(&three), sizeof three));
    ASSERT_NE(at, std::string::npos);
    const std::uint64_t huge = 1u << 20;
    // The new count has the same width, so every later byte keeps its place and only the count is
    // wrong: 1 << 20 is the 1048576 of the expected message.
    bytes.replace(at, sizeof huge, reinterpret_cast<const char*>(&huge), sizeof huge);
    dir.Write("events.sav", bytes);
    try {
        Read<poly::CheckedBinaryIArchive>(L"events.sav");
        FAIL() << "a count beyond the file was read";
    } catch (const common::failure& e) {
        EXPECT_NE(e.GetMessage().find(L"Invalid container of 1048576 items"), std::wstring::npos)
            << e.GetMessage();
    }
}

}  // namespace
