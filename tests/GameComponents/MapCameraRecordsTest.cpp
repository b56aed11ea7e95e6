/*
 * Saves map cameras and their settings through Boost archives and checks what comes back. A fresh
 * camera is compared with a stored text, a customised one is sent through binary and XML, and a
 * version 0 settings record is read from a fixture. Customise and ExpectSameSettings work as a
 * pair: the first moves the values away from their defaults, so the second can tell a value that
 * was read from one that was left alone. State that is not stored, such as the aspect and the
 * frustums, is checked against a camera rebuilt by ordinary calls.
 */
#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <fstream>
#include <sstream>
#include <string>

#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "GameComponents/map/MapCamera.h"
#include "GameComponents/map/MapCameraSettings.h"

namespace {

using map::MapCamera;
using map::MapCameraSettings;
using math::vec3;

const std::string kData = std::string(VHT_TEST_DATA_DIR) + "/map/";

std::string CameraXml(const MapCamera& camera) {
    std::ostringstream text;
    {
        // The archive writes its closing tags when it is destroyed, so the inner block must end
        // before the text is taken.
        boost::archive::xml_oarchive archive(text);
        archive << boost::serialization::make_nvp("MainCamera", camera);
    }
    return text.str();
}

// Goes through the float members by pointer and compares them exactly, as a round trip must not
// change a bit. Bounds is an integer and is compared apart. A new stored setting has to be added
// to the list, or its loss goes unnoticed.
void ExpectSameSettings(const MapCameraSettings& a, const MapCameraSettings& b) {
    const float MapCameraSettings::*fields[] = {
        &MapCameraSettings::FovY,         &MapCameraSettings::MinZ,
        &MapCameraSettings::MaxZ,         &MapCameraSettings::MoveSpeed,
        &MapCameraSettings::RotateSpeed,  &MapCameraSettings::ZoomSpeed,
        &MapCameraSettings::MinAltitude,  &MapCameraSettings::MaxAltitude,
        &MapCameraSettings::MinDistance,  &MapCameraSettings::MaxDistance,
        &MapCameraSettings::MinDistance2, &MapCameraSettings::MaxDistance2,
        &MapCameraSettings::MinAngle,     &MapCameraSettings::MaxAngle,
        &MapCameraSettings::RealMaxAngle, &MapCameraSettings::BorderSize};
    int i = 0;
    for (const auto field : fields) {
        EXPECT_EQ(a.*field, b.*field) << "field " << i++;
    }
    EXPECT_EQ(a.Bounds, b.Bounds);
}

// A camera that differs from a fresh one in every stored value.
void Customise(MapCamera& camera) {
    MapCameraSettings settings;
    settings.SetProjection(0.9f, 2.0f, 800.0f);
    settings.SetSpeeds(50.0f, 1.25f, 45.0f);
    settings.MinAltitude = 5.0f;
    settings.MaxAltitude = 900.0f;
    // The two distance pairs hold four different numbers, so a record that mixed up the pairs or
    // their ends would fail the comparison.
    settings.MinDistance = 61.0f;
    settings.MaxDistance = 111.0f;
    settings.MinDistance2 = 62.0f;
    settings.MaxDistance2 = 112.0f;
    settings.MinAngle = 0.7f;
    settings.MaxAngle = 1.3f;
    settings.RealMaxAngle = 1.35f;
    settings.BorderSize = 12.0f;
    // This makes 42, where a fresh camera has 26.
    settings.Bounds = 2 | 8 | 32;
    // The aspect of 1.6 is set so that the reading test can show that it is not carried over.
    camera.SetSettings(settings, 1.6f);
    camera.JumpTo(vec3(3, 70, -8), vec3(0.2f, -1, 0.7f), vec3(0, 1, 1));
    camera.Id = 3;
}

// Compares the whole text, so a change in the names, order, versions or defaults of the stored
// values fails here.
TEST(MapCameraRecords, AFreshCameraWritesTheGoldenRecord) {
    const MapCamera camera;
    std::ifstream golden(kData + "MapCameraFresh.xml");
    ASSERT_TRUE(golden) << "missing fixture";
    std::ostringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(CameraXml(camera), expected.str());
}

TEST(MapCameraRecords, RoundTripsRebuildTheProjectionAtAspectOne) {
    MapCamera original;
    Customise(original);
    const MapCamera& saved = original;

    std::stringstream bytes;
    {
        // Closed by the end of the block before the bytes are read, as the text archive is in
        // CameraXml.
        boost::archive::binary_oarchive archive(bytes);
        archive << boost::serialization::make_nvp("MainCamera", saved);
    }
    const std::string xml = CameraXml(original);

    for (int form = 0; form < 2; ++form) {
        MapCamera read;
        // Starts the reader with an aspect that is neither the saved 1.6 nor 1, so the later check
        // for 1 proves that reading resets it.
        read.SetAspect(2.0f);
        if (form == 0) {
            poly::CheckedBinaryIArchive archive(bytes);
            archive >> boost::serialization::make_nvp("MainCamera", read);
        } else {
            std::istringstream text(xml);
            boost::archive::xml_iarchive archive(text);
            archive >> boost::serialization::make_nvp("MainCamera", read);
        }
        SCOPED_TRACE(form == 0 ? "binary" : "xml");
        EXPECT_EQ(read.Eye, original.Eye);
        EXPECT_EQ(read.Dir, original.Dir);
        EXPECT_EQ(read.Up, original.Up);
        EXPECT_EQ(read.Right, original.Right);
        EXPECT_EQ(read.FovY, 0.9f);
        EXPECT_EQ(read.ZFar, 800.0f);
        EXPECT_EQ(read.Id, 3);
        ExpectSameSettings(read.Settings, original.Settings);

        // Not stored: the aspect is 1 after reading, and both frustums follow the new pose.
        EXPECT_EQ(read.Aspect, 1.0f);
        // A fresh camera has aspect 1, so the same projection and pose give the frustums that
        // reading should have rebuilt. They are compared with a tolerance because they are
        // computed and not stored.
        MapCamera rebuilt;
        rebuilt.SetPerspective(0.9f, 2.0f, 800.0f);
        rebuilt.JumpTo(original.Eye, original.Dir, original.Up);
        for (int i = 0; i < 8; ++i) {
            EXPECT_TRUE(math::IsEqual(read.Corners[i], rebuilt.Corners[i], 1e-3f)) << i;
        }
        for (int i = 0; i < 6; ++i) {
            EXPECT_TRUE(math::IsEqual(read.CullFrustum.Planes[i].Point,
                                      rebuilt.CullFrustum.Planes[i].Point, 1e-3f))
                << i;
        }
    }
}

// Reads a record in the older layout: the second distance pair must come out equal to the first,
// 70 and 120, and not as the defaults of a fresh object.
TEST(MapCameraRecords, AVersionZeroSettingsRecordTakesTheFirstDistancesTwice) {
    std::ifstream file(kData + "MapCameraSettingsV0.xml");
    ASSERT_TRUE(file) << "missing fixture";
    boost::archive::xml_iarchive archive(file);
    MapCameraSettings settings;
    archive >> boost::serialization::make_nvp("Settings", settings);
    EXPECT_EQ(settings.MoveSpeed, 50.0f);
    EXPECT_EQ(settings.MinDistance, 70.0f);
    EXPECT_EQ(settings.MaxDistance, 120.0f);
    EXPECT_EQ(settings.MinDistance2, 70.0f);
    EXPECT_EQ(settings.MaxDistance2, 120.0f);
    EXPECT_EQ(settings.BorderSize, 10.0f);
    EXPECT_EQ(settings.Bounds, 2);
}

}  // namespace
