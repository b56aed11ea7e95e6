// Angles kept in radians travel through binary archives as degrees, four bytes without a name.

#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

#include "BaseComponents/AngleSerialization.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"

namespace {

TEST(AngleSerialization, DegreesInTheFileRadiansInMemory) {
    const float quarter = 0.78539819f;  // pi / 4 as a float
    std::ostringstream out;
    {
        boost::archive::binary_oarchive archive(out, boost::archive::no_header);
        common::SaveAngleInDegreesBinary(archive, "EmitSpread", quarter);
    }
    const std::string bytes = out.str();
    ASSERT_EQ(bytes.size(), 4u);
    float degrees = 0;
    std::memcpy(&degrees, bytes.data(), 4);
    EXPECT_EQ(degrees, 45.0f);

    std::istringstream in(bytes);
    poly::CheckedBinaryIArchive archive(in, boost::archive::no_header);
    float radians = 0;
    common::LoadAngleInDegreesBinary(archive, "EmitSpread", radians);
    EXPECT_EQ(radians, quarter);
}

// What an angle of `radians` becomes when it is written to an XML archive and read back.
float ThroughXml(float radians) {
    std::ostringstream out;
    {
        boost::archive::xml_oarchive archive(out);
        common::SaveAngleInDegrees(archive, "Angle", radians);
    }
    std::istringstream in(out.str());
    boost::archive::xml_iarchive archive(in);
    float read = 0;
    common::SerializeAngleInDegrees(archive, "Angle", read);
    return read;
}

// Descs and particle systems are read and written again and again (editors, scripts saving
// descs): after the first pass an angle must keep its value, never drift by a digit each time.
TEST(AngleSerialization, AnAngleReadBackKeepsItsValueOnTheNextPass) {
    for (const float degrees : {10.0f, 28.647886f, 30.0f, 63.0f, 144.0f, 179.5f, -57.29578f, 359.9f}) {
        SCOPED_TRACE(degrees);
        const float once = ThroughXml(degrees * math::DegToRad);
        EXPECT_EQ(ThroughXml(once), once);
        EXPECT_NEAR(once * common::DegreesPerRadian, degrees, std::fabs(degrees) * 1e-6f);
    }
}

}  // namespace
