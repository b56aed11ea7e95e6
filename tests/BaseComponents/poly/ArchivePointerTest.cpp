// Pointers in binary input archives: a class id below the null pointer's is refused before the
// library indexes its class table with it; the null pointer itself still reads.

#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "BaseComponents/Exception.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"

namespace {

struct Record {
    std::int32_t value = 0;
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        archive& value;
    }
};

// With no header the pointer's class id comes first: two bytes.
std::string WithClassId(std::int16_t id) {
    std::ostringstream out;
    {
        boost::archive::binary_oarchive archive(out, boost::archive::no_header);
        const Record record{5};
        const Record* pointer = &record;
        archive << pointer;
    }
    std::string bytes = out.str();
    std::memcpy(bytes.data(), &id, sizeof id);
    return bytes;
}

Record* Read(const std::string& bytes) {
    std::istringstream in(bytes);
    poly::CheckedBinaryIArchive archive(in, boost::archive::no_header);
    Record* pointer = nullptr;
    archive >> pointer;
    return pointer;
}

TEST(ArchivePointer, ClassIdsBelowTheNullPointersAreRefused) {
    const std::unique_ptr<Record> good(Read(WithClassId(0)));
    ASSERT_TRUE(good);
    EXPECT_EQ(good->value, 5);
    EXPECT_EQ(Read(WithClassId(-1)), nullptr);
    for (std::int16_t id : {-2, -300, INT16_MIN}) EXPECT_THROW(Read(WithClassId(id)), common::failure) << id;
}

}  // namespace
