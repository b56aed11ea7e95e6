// Angles kept in radians travel through binary archives as degrees, four bytes without a name.

#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <cstring>
#include <sstream>

#include "BaseComponents/AngleSerialization.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"

namespace {

TEST(AngleSerialization, DegreesInTheFileRadiansInMemory) {
    const float sixth = 0.52359879f;  // pi / 6 as a float
    std::ostringstream out;
    {
        boost::archive::binary_oarchive archive(out, boost::archive::no_header);
        common::SaveAngleInDegreesBinary(archive, "EmitSpread", sixth);
    }
    const std::string bytes = out.str();
    ASSERT_EQ(bytes.size(), 4u);
    float degrees = 0;
    std::memcpy(&degrees, bytes.data(), 4);
    EXPECT_EQ(degrees, 30.0f);

    std::istringstream in(bytes);
    poly::CheckedBinaryIArchive archive(in, boost::archive::no_header);
    float radians = 0;
    common::LoadAngleInDegreesBinary(archive, "EmitSpread", radians);
    EXPECT_EQ(radians, sixth);
}

}  // namespace
