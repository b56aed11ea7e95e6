// The undo action record through the game's XML and binary archives: held by counted
// references, as the game holds counted objects, and pinned by a golden XML file.

#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Game/Undo/BaseActionSerialization.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using ActionPtr = common::counted_ptr<undo::BaseAction>;

const fs::path kGolden = fs::path(VHT_TEST_DATA_DIR) / "undo/base_action.xml";

class BaseActionTest : public testing::Test {
protected:
    BaseActionTest() { undo::RegisterArchiveKeys(); }

    poly::PolyContext Folder() const { return poly::PolyContext(new poly::PolyContext_Impl_CRT(dir.Path().wstring() + L"/")); }

    static ActionPtr Make(const std::wstring& text) {
        ActionPtr action(new undo::BaseAction);
        action->Action = text;
        return action;
    }

    // Writes the two references as "First" and "Second" and reads them back.
    template <class Out, class In>
    std::pair<ActionPtr, ActionPtr> RoundTrip(const std::wstring& file, const ActionPtr& first, const ActionPtr& second) {
        {
            Out out(file, Folder());
            out.archive << boost::serialization::make_nvp("First", first) << boost::serialization::make_nvp("Second", second);
            out.Close();
        }
        In in(file, Folder());
        std::pair<ActionPtr, ActionPtr> read;
        in.archive >> boost::serialization::make_nvp("First", read.first) >> boost::serialization::make_nvp("Second", read.second);
        return read;
    }

    // Both forms: one record written through two references reads back as one record.
    template <class Out, class In>
    void ExpectRoundTrips(const std::wstring& file) {
        for (const wchar_t* text : {L"Move", L""}) {
            SCOPED_TRACE(testing::Message() << "text of " << std::wcslen(text) << " characters");
            const ActionPtr written = Make(text);
            const auto [first, second] = RoundTrip<Out, In>(file, written, written);
            ASSERT_NE(first, nullptr);
            EXPECT_NE(first, written);
            EXPECT_EQ(first, second);
            EXPECT_EQ(first->Action, text);
            EXPECT_EQ(first->RefCount(), 2);
            EXPECT_EQ(first->Undo(), 0);
        }
        // Two records stay two.
        const auto [a, b] = RoundTrip<Out, In>(file, Make(L"Move"), Make(L"Fire"));
        EXPECT_NE(a, b);
        EXPECT_EQ(a->Action, L"Move");
        EXPECT_EQ(b->Action, L"Fire");
    }

    std::string Read(const std::string& file) const { return testsupport::ReadFileBytes(dir / file); }

    testsupport::TempDir dir;
};

TEST_F(BaseActionTest, XmlAndBinaryArchivesWriteTheRecordOnceAndReadItBack) {
    ExpectRoundTrips<poly::XmlOArchiveFile, poly::XmlIArchiveFile>(L"action.xml");
    ExpectRoundTrips<poly::BinaryOArchiveFile, poly::BinaryIArchiveFile>(L"action.bin");
}

TEST_F(BaseActionTest, TheFormsHoldTheTextAlone) {
    RoundTrip<poly::XmlOArchiveFile, poly::XmlIArchiveFile>(L"empty.xml", Make(L""), nullptr);
    const std::string empty = Read("empty.xml");
    EXPECT_NE(empty.find("<Action></Action>"), std::string::npos) << empty;

    // The binary text is its count and its characters, without a terminator.
    RoundTrip<poly::BinaryOArchiveFile, poly::BinaryIArchiveFile>(L"empty.bin", Make(L""), nullptr);
    RoundTrip<poly::BinaryOArchiveFile, poly::BinaryIArchiveFile>(L"move.bin", Make(L"Move"), nullptr);
    EXPECT_EQ(Read("move.bin").size() - Read("empty.bin").size(), 4 * sizeof(wchar_t));
}

// With VHT_UPDATE_REFERENCE=1 the test writes the golden file instead, for review.
TEST_F(BaseActionTest, TheXmlFormIsTheGoldenFile) {
    const ActionPtr move = Make(L"Move \u00c4");
    RoundTrip<poly::XmlOArchiveFile, poly::XmlIArchiveFile>(L"golden.xml", move, move);
    if (const char* update = std::getenv("VHT_UPDATE_REFERENCE"); update && std::string(update) == "1") {
        std::ofstream(kGolden, std::ios::binary) << Read("golden.xml");
        GTEST_SKIP() << "wrote " << kGolden;
    }
    EXPECT_EQ(Read("golden.xml"), testsupport::ReadFileBytes(kGolden));

    // And the golden file reads back as one record of that text.
    poly::XmlIArchiveFile in(L"base_action.xml", poly::PolyContext(new poly::PolyContext_Impl_CRT(kGolden.parent_path().wstring() + L"/")));
    ActionPtr first;
    ActionPtr second;
    in.archive >> boost::serialization::make_nvp("First", first) >> boost::serialization::make_nvp("Second", second);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->Action, L"Move \u00c4");
}

// A writer that holds the record through a base pointer names its class by the export key; the
// reader knows the record by it.
TEST_F(BaseActionTest, ARecordNamedByItsClassKeyIsRead) {
    std::string text = testsupport::ReadFileBytes(kGolden);
    const std::string first = "<intrusive_ptr class_id=\"1\"";
    const std::size_t at = text.find(first);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + first.size(), " class_name=\"BaseAction\"");
    std::ofstream(dir / "named.xml", std::ios::binary) << text;
    poly::XmlIArchiveFile in(L"named.xml", Folder());
    ActionPtr read;
    in.archive >> boost::serialization::make_nvp("First", read);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Action, L"Move \u00c4");
}

}  // namespace
