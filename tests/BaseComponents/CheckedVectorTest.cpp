/*
 * Vectors written by Boost as plain std::vector are read back through CheckedVector, which fills a
 * vector of the caller's and carries a limit on the count and a name for the error message. The
 * tests cover three things: equal contents after a round trip, refusal of a count above the limit,
 * and class numbering that stays in step with the writer. Binary archives are read with
 * CheckedBinaryIArchive, XML ones with Boost's own reader.
 */
#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/vector.hpp>

#include <sstream>
#include <vector>

#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"

using boost::serialization::make_nvp;

namespace {

// A class type, so Boost stores class information with it, unlike the plain numbers in the byte
// vector.
struct Record {
    int a = 0;
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        archive& make_nvp("a", a);
    }
    bool operator==(const Record&) const = default;
};

// Writes two vectors of each kind and a trailing number, reads them back through the checked
// reader: the trailing number shows that every byte of class information was consumed.
template <class OArchive, class IArchive>
void RoundTrip() {
    // Boost stores a type's class information at its first appearance only, so r1 is read with it
    // and r2 without; reading both covers the two layouts.
    const std::vector<Record> records{{1}, {2}, {3}};
    const std::vector<unsigned char> bytes{7, 8};
    const int tail = 12345;
    std::stringstream stream;
    {
        // The archive must be destroyed before reading starts: the XML writer puts out its closing
        // tag in its destructor.
        OArchive out(stream);
        out << make_nvp("r1", records) << make_nvp("b", bytes) << make_nvp("r2", records)
            << make_nvp("tail", tail);
    }
    std::vector<Record> r1, r2;
    std::vector<unsigned char> b;
    int readTail = 0;
    {
        IArchive in(stream);
        // Each wrapper fills the vector it is given, so the results are checked in r1, b and r2.
        // The counts 3 and 2 stay under the limit of 10.
        common::CheckedVector<Record> c1(r1, 10, L"a test record");
        common::CheckedVector<unsigned char> cb(b, 10, L"a test record");
        common::CheckedVector<Record> c2(r2, 10, L"a test record");
        in >> make_nvp("r1", c1) >> make_nvp("b", cb) >> make_nvp("r2", c2) >> make_nvp("tail", readTail);
    }
    EXPECT_EQ(r1, records);
    EXPECT_EQ(r2, records);
    EXPECT_EQ(b, bytes);
    EXPECT_EQ(readTail, tail);
}

}  // namespace

TEST(CheckedVector, ReadsWhatBoostWritesForRecordsAndNumbers) {
    RoundTrip<boost::archive::binary_oarchive, poly::CheckedBinaryIArchive>();
    RoundTrip<boost::archive::xml_oarchive, boost::archive::xml_iarchive>();
}

TEST(CheckedVector, RefusesACountBeyondTheLimitBeforeAllocating) {
    std::stringstream stream;
    {
        boost::archive::binary_oarchive out(stream);
        out << std::vector<Record>(5);
    }
    std::vector<Record> read;
    poly::CheckedBinaryIArchive in(stream);
    // The limit is 4 and the stream announces 5 items, one too many.
    common::CheckedVector<Record> checked(read, 4, L"a test record");
    try {
        in >> checked;
        FAIL() << "no failure";
    } catch (const common::failure& e) {
        // The message holds both the refused count and the name given to the wrapper.
        EXPECT_NE(e.GetMessage().find(L"Invalid container of 5 items in a test record"), std::wstring::npos);
    }
}

namespace {

struct Node {
    int value = 0;
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        archive& make_nvp("value", value);
    }
};

}  // namespace

// A vector of numbers takes a class id in the writer as in the reader: classes whose first
// object comes after it keep their numbers, so a second pointer to such a class resolves.
TEST(CheckedVector, NumbersTakeTheWritersClassIdSoLaterPointersResolve) {
    const std::vector<int> numbers{1, 2};
    Node first{5}, second{6};
    // Boost stores a class id with an object written through a pointer. If the vector takes id 0,
    // Node takes 1; a reader that did not count the vector would put Node at 0 and find no class 1
    // for the second pointer.
    Node* const written[2] = {&first, &second};
    for (const bool xml : {false, true}) {
        std::stringstream stream;
        if (xml) {
            boost::archive::xml_oarchive out(stream);
            out << make_nvp("n", numbers) << make_nvp("a", written[0]) << make_nvp("b", written[1]);
        } else {
            boost::archive::binary_oarchive out(stream);
            out << make_nvp("n", numbers) << make_nvp("a", written[0]) << make_nvp("b", written[1]);
        }
        std::vector<int> readNumbers;
        common::CheckedVector<int> checked(readNumbers, 10, L"a test record");
        // Loading through a pointer allocates the object with new, so the test owns both nodes and
        // deletes them below.
        Node* a = nullptr;
        Node* b = nullptr;
        const auto read = [&](auto& in) { in >> make_nvp("n", checked) >> make_nvp("a", a) >> make_nvp("b", b); };
        if (xml) {
            boost::archive::xml_iarchive in(stream);
            EXPECT_NO_THROW(read(in));
        } else {
            poly::CheckedBinaryIArchive in(stream);
            EXPECT_NO_THROW(read(in));
        }
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->value, 5);
        EXPECT_EQ(b->value, 6);
        delete a;
        delete b;
    }
}
