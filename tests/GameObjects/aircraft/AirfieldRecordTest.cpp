// The airfield's record: written as the game writes it, with its two parked airplanes; read back
// in both forms it holds them again, and each finds the airfield as its base when activated;
// damaged copies load or fail.

#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "GameObjects/RecordArchive.h"
#include "GameObjects/aircraft/AirfieldWorld.h"
#include "support/DamageSweep.h"

namespace {

using objects::GameObject;
using objects::GameObjectPtr;
using planetest::Airplane;
using planetest::vec3;

std::filesystem::path FixturePath(const char* name) {
    return std::filesystem::path(VHT_TEST_DATA_DIR) / "airfield" / name;
}

// Each test here starts from Field(), whose id, position and angle are part of the stored
// airfield.xml; changing one of them means writing that file again.
class AirfieldRecord : public planetest::AirfieldWorld {
protected:
    // Its airplanes take the ids after its own.
    common::counted_ptr<objects::Airfield> Field() {
        // The counter is set to the airfield's own id, so its airplanes get 2 and 3 on each call.
        // Left where earlier objects had moved it, the ids in the record would vary and the byte
        // comparison would fail.
        managers::ObjectManager::Instance().OIDs = 1;
        const auto field = Make<objects::Airfield>(planetest::kAirfield, 1, managers::GetNullPlayer(),
                                                   objects::Transformation(vec3(300, 1, 300), math::AxisY, 0.25f));
        for (const GameObjectPtr& plane : field->Passengers.Members) {
            Keep(plane);
        }
        return field;
    }
};

// As the game writes it (run the tests with VHT_UPDATE_GOLDEN set to write the file again).
TEST_F(AirfieldRecord, TheRecordIsWrittenAsTheGameWritesIt) {
    const std::string written = objtest::WriteListedObject<boost::archive::xml_oarchive>(Field());
    if (std::getenv("VHT_UPDATE_GOLDEN") != nullptr) {
        // Binary mode keeps line ends untranslated for the byte comparison below. The stream is a
        // temporary, so it is flushed and closed at the end of this statement, before the file is
        // read back.
        std::ofstream(FixturePath("airfield.xml"), std::ios::binary) << written;
    }
    EXPECT_EQ(written, testsupport::ReadFileBytes(FixturePath("airfield.xml")));
    // In an updating run the comparison above reads what was just written and proves nothing;
    // these two checks still do.
    EXPECT_NE(written.find("class_name=\"Airfield\""), std::string::npos);
    EXPECT_NE(written.find("class_name=\"AirfieldSave\""), std::string::npos);
}

TEST_F(AirfieldRecord, ReadBackItHoldsItsAirplanesAndTheyFindItAsTheirBase) {
    const GameObjectPtr field = Field();
    const struct {
        const char* form;
        std::function<GameObjectPtr()> read;
    } rows[] = {
        {"xml",
         [] {
             // Reads the stored file, while the binary row reads a record written a moment ago.
             return objtest::ReadListedText<poly::CheckedXmlIArchive>(
                 testsupport::ReadFileBytes(FixturePath("airfield.xml")));
         }},
        {"binary",
         [&] {
             return objtest::ReadListedText<poly::CheckedBinaryIArchive>(
                 objtest::WriteListedObject<boost::archive::binary_oarchive>(field));
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.form);
        const GameObjectPtr read = row.read();
        Keep(read);
        // A cast to a reference throws on a wrong class, so such a record ends the test here.
        auto& airfield = dynamic_cast<objects::Airfield&>(*read);
        ASSERT_EQ(airfield.Passengers.GetCount(), 2);
        EXPECT_EQ(airfield.Id, 1);
        EXPECT_NEAR(airfield.CurrentState().Transformation.Angle, 0.25f, 1e-6f);
        // The airfield is on the map before its airplanes are activated, since activation is when
        // they take their base.
        gameMap.AddObject(map::MapObjectPtr(read.get()));
        gameMap.FlushAddedObjects();
        for (const GameObjectPtr& member : airfield.Passengers.Members) {
            Keep(member);
            auto& plane = dynamic_cast<Airplane&>(*member);
            plane.Activate();
            // Compared by pointer, because the airfield from Field() has the same id 1 and must
            // not be taken for the base.
            EXPECT_EQ(plane.GetBase().get(), read.get());
            EXPECT_EQ(plane.GetFlightState(), Airplane::Parked);
        }
        // The next row's airfield has the same id and place, so this one leaves the map first.
        gameMap.RemoveObject(map::MapObjectPtr(read.get()));
        gameMap.FlushRemovedObjects();
    }
}

TEST_F(AirfieldRecord, DamagedRecordsLoadOrFail) {
    // The tag's value is unused; its type tells the generic lambda which archive class to read
    // with.
    const auto sweep = [&](const std::vector<testsupport::DamagedCopy>& cases, const wchar_t* name, auto tag) {
        objtest::SweepArchiveFile<typename decltype(tag)::type>(cases, dir.Path(), name, [&](auto& archive) {
            const GameObjectPtr read =
                objtest::ReadListedObject(archive, [&](const GameObjectPtr& object) { Keep(object); });
            // A damaged copy may give no object or one of another class, so this cast is to a
            // pointer and a null result is skipped. Nothing is expected of the object itself.
            if (auto* unit = dynamic_cast<objects::Unit*>(read.get())) {
                for (const GameObjectPtr& member : unit->Passengers.Members) {
                    Keep(member);
                }
            }
        });
    };
    sweep(testsupport::BinarySweep(objtest::WriteListedObject<boost::archive::binary_oarchive>(Field())), L"field.dat",
          std::type_identity<poly::BinaryIArchiveFile>());
    sweep(testsupport::XmlSweep(testsupport::ReadFileBytes(FixturePath("airfield.xml"))), L"field.xml",
          std::type_identity<poly::XmlIArchiveFile>());
}

}  // namespace
