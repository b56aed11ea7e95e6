// The map's way points: their order, the look-up and both archive forms.

#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <sstream>

#include "BaseComponents/Exception.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "GameComponents/GameObjects/world/WayPointManager.h"

namespace {

using managers::WayPointManager;

// Fills way point sets by hand, sends them through binary and XML archives in memory, and compares
// the names, coordinates and flags that come back. Names reads a set in its own iteration order,
// so comparing its result checks both content and sorting. The last test edits the archived bytes
// before reading them again, which relies on the byte layout of the binary form.
scripts::WayPoint Point(const wchar_t* name, float x, std::int32_t flags = 1) {
    return scripts::WayPoint{name, math::vec3(x, 2.0f, 3.0f), flags};
}

std::vector<std::wstring> Names(const WayPointManager& manager) {
    std::vector<std::wstring> names;
    for (const scripts::WayPoint& point : manager.WayPoints) {
        names.push_back(point.Name);
    }
    return names;
}

// Writes one manager and reads the result into the other, handing out the raw bytes if asked. The
// output archive lives in an inner scope because an XML archive writes its closing tag only when
// destroyed; taking the text earlier would give an unfinished document.
template <class Out, class In>
void RoundTrip(WayPointManager& from, WayPointManager& to, std::string* bytes = nullptr) {
    std::ostringstream out;
    {
        Out archive(out);
        archive << boost::serialization::make_nvp("Waypoints", from);
    }
    if (bytes != nullptr) {
        *bytes = out.str();
    }
    std::istringstream in(out.str());
    In archive(in);
    // Only the XML reader gets the init call, before anything is read from it; for the binary
    // reader the branch is discarded at compile time.
    if constexpr (std::is_same_v<In, poly::CheckedXmlIArchive>) {
        archive.init();
    }
    archive >> boost::serialization::make_nvp("Waypoints", to);
}

TEST(WayPoints, NamesSortPlainlyAndLookUpExactly) {
    WayPointManager manager;
    for (const wchar_t* name : {L"B", L"a", L"A"}) {
        manager.WayPoints.insert(Point(name, 1.0f));
    }
    // Order is by character code, A (65), B (66), a (97), and not by alphabet regardless of case.
    // For the same reason the look-up of "b" below does not find "B".
    EXPECT_EQ(Names(manager), (std::vector<std::wstring>{L"A", L"B", L"a"}));
    ASSERT_NE(manager.GetWayPoint(L"a"), nullptr);
    EXPECT_EQ(manager.GetWayPoint(L"a")->Name, L"a");
    EXPECT_EQ(manager.GetWayPoint(L"b"), nullptr);
    EXPECT_EQ(manager.GetWayPoint(L""), nullptr);
}

TEST(WayPoints, BothFormsReadBackTheSetAndReadingReplacesIt) {
    WayPointManager written;
    written.WayPoints.insert(Point(L"Bridge", 5.0f, 7));
    written.WayPoints.insert(Point(L"Alpha", -1.5f));
    for (const bool xml : {false, true}) {
        SCOPED_TRACE(xml);
        WayPointManager read;
        // Present before reading so that its absence afterwards shows that the old content is
        // replaced, not merged.
        read.WayPoints.insert(Point(L"Stale", 0.0f));
        std::string bytes;
        if (xml) {
            RoundTrip<boost::archive::xml_oarchive, poly::CheckedXmlIArchive>(written, read, &bytes);
            EXPECT_NE(bytes.find("<count>2</count>"), std::string::npos);
            EXPECT_NE(bytes.find("<item>"), std::string::npos);
        } else {
            RoundTrip<boost::archive::binary_oarchive, poly::CheckedBinaryIArchive>(written, read, &bytes);
        }
        EXPECT_EQ(Names(read), (std::vector<std::wstring>{L"Alpha", L"Bridge"}));
        EXPECT_EQ(read.GetWayPoint(L"Bridge")->Flags, 7);
        EXPECT_EQ(read.GetWayPoint(L"Alpha")->Coords, math::vec3(-1.5f, 2.0f, 3.0f));
    }
    // No way points: the count 0, read into an empty set.
    WayPointManager empty;
    WayPointManager read;
    read.WayPoints.insert(Point(L"Stale", 0.0f));
    std::string bytes;
    RoundTrip<boost::archive::binary_oarchive, poly::CheckedBinaryIArchive>(empty, read, &bytes);
    EXPECT_TRUE(read.WayPoints.empty());
    // Guards the subtraction in the next check: size() is unsigned and would wrap round below 4.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string(4, '\0'));
}

TEST(WayPoints, AHugeCountIsRefusedAndANameReadTwiceKeepsTheFirst) {
    WayPointManager written;
    written.WayPoints.insert(Point(L"Aa", 1.0f));
    written.WayPoints.insert(Point(L"Ab", 2.0f));
    std::string bytes;
    WayPointManager read;
    RoundTrip<boost::archive::binary_oarchive, poly::CheckedBinaryIArchive>(written, read, &bytes);
    // The second name made equal to the first.
    const std::size_t second = bytes.rfind('b');
    ASSERT_NE(second, std::string::npos);
    std::string twice = bytes;
    // Changes one byte in place, turning "Ab" into "Aa" without moving anything after it. The x of
    // 1 expected below belongs to the first point; the second has 2.
    twice[second] = 'a';
    {
        std::istringstream in(twice);
        poly::CheckedBinaryIArchive archive(in);
        archive >> read;
        ASSERT_EQ(read.WayPoints.size(), 1u);
        EXPECT_EQ(read.WayPoints.begin()->Coords.x, 1.0f);
    }
    // The count precedes the first name's length.
    const std::size_t count = bytes.find(std::string("\x02\0\0\0", 4));
    ASSERT_NE(count, std::string::npos);
    std::string huge = bytes;
    // In little-endian order these bytes are 0x0fffffff, or 268435455: still positive as a signed
    // 32-bit number, but far more points than the two that follow.
    huge.replace(count, 4, std::string("\xff\xff\xff\x0f", 4));
    std::istringstream in(huge);
    poly::CheckedBinaryIArchive archive(in);
    EXPECT_THROW(archive >> read, common::failure);
}

}  // namespace
