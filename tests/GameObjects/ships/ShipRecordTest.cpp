// A ship and a submarine in saved games: the round trip with the turrets through both archive
// forms, the older records, and the submarine desc's two numbers written back.

#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>

#include "BaseComponents/poly/ArchiveFile.h"
#include "GameComponents/descs/DescFiles.h"
#include "GameObjects/RecordArchive.h"
#include "GameObjects/ships/ShipFixture.h"
#include "support/AllocatedBytes.h"
#include "support/DamageSweep.h"
#include "support/TempDir.h"

namespace {

using boost::serialization::make_nvp;
using objects::GameObject;
using objects::GameObjectPtr;
using shiptest::Ship;
using shiptest::vec3;

std::string Fixture(const char* name) {
    return testsupport::ReadFileBytes(std::filesystem::path(VHT_TEST_DATA_DIR) / "ship" / name);
}

class ShipRecord : public shiptest::ShipWorld {
protected:
    template <class IArchive>
    common::counted_ptr<Ship> Load(const std::string& text) {
        const GameObjectPtr object = objtest::ReadListedText<IArchive>(text);
        const common::counted_ptr<Ship> ship(dynamic_cast<Ship*>(object.get()));
        if (ship) {
            made.push_back(ship);
        }
        return ship;
    }

    template <class OArchive, class IArchive>
    void RoundTrip() {
        const auto ship = AddShip(1, vec3(10, 0, 20), 0.5f);
        ship->NextShipState().ShipHarborState = 3;
        ship->Flags |= GameObject::NextStateChanged;
        ship->ApplyChanges();
        ship->Turrets.GetAt(1)->Health = 7.0f;
        const auto read = Load<IArchive>(objtest::WriteListedObject<OArchive>(ship));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->CurrentShipState().ShipHarborState, 3);
        EXPECT_EQ(read->NextShipState().ShipHarborState, 3);
        ASSERT_EQ(read->Turrets.GetCount(), 2);
        for (std::int32_t i = 0; i < 2; ++i) {
            const GameObject& turret = *read->Turrets.GetAt(static_cast<std::size_t>(i));
            EXPECT_EQ(turret.Id, 2 + i);
            EXPECT_EQ(turret.Carrier.get(), read.get());
            EXPECT_NE(turret.Flags & GameObject::Cargo, 0u);
        }
        EXPECT_EQ(read->Turrets.GetAt(1)->Health, 7.0f);
    }
};

TEST_F(ShipRecord, TheShipComesBackWithItsTurretsAndHarbourStateThroughXml) {
    RoundTrip<boost::archive::xml_oarchive, poly::CheckedXmlIArchive>();
}

TEST_F(ShipRecord, TheShipComesBackWithItsTurretsAndHarbourStateThroughTheBinaryForm) {
    RoundTrip<boost::archive::binary_oarchive, poly::CheckedBinaryIArchive>();
}

TEST_F(ShipRecord, OlderShipsHaveNoTurretsAndOlderStatesNoHarbourState) {
    const struct {
        const char* fixture;
        float x;
    } cases[] = {
        // Ship version 0 with its state at version 0 ("GameObjectState"), then version 1
        // with its state at version 1 ("UnitState") and an empty turret list.
        {"ship-v0.xml", 12.0f},
        {"ship-v1.xml", 14.0f},
    };
    for (const auto& c : cases) {
        const auto ship = Load<poly::CheckedXmlIArchive>(Fixture(c.fixture));
        ASSERT_TRUE(ship) << c.fixture;
        EXPECT_EQ(ship->Turrets.GetCount(), 0) << c.fixture;
        EXPECT_EQ(ship->CurrentShipState().ShipHarborState, 0) << c.fixture;
        EXPECT_EQ(ship->CurrentShipState().Transformation.GetPosition().x, c.x) << c.fixture;
        EXPECT_EQ(ship->NextShipState().Transformation.GetPosition().x, c.x) << c.fixture;
    }
}

TEST_F(ShipRecord, TheSubmarineComesBackAndItsDescKeepsItsTwoNumbers) {
    const auto submarine = Add<objects::Submarine>(shiptest::kSubmarineDesc, 1, vec3(4, 0, 8));
    const GameObjectPtr read = objtest::ReadListedText<poly::CheckedXmlIArchive>(objtest::WriteListedObject<boost::archive::xml_oarchive>(submarine));
    ASSERT_NE(dynamic_cast<objects::Submarine*>(read.get()), nullptr);
    EXPECT_EQ(read->CurrentState().Transformation.GetPosition(), vec3(4, 0, 8));

    const descs::DescPtr desc = descs::ReadDescXml(shiptest::kSubmarineDesc, Descs());
    descs::WriteDescXml(desc, L"Units/Ships/again.dsc", Descs());
    const descs::DescPtr again = descs::ReadDescXml(L"Units/Ships/again.dsc", Descs());
    const auto& sub = dynamic_cast<const objects::SubmarineDesc&>(*again);
    EXPECT_EQ(sub.HeightSpeed, 0.25f);
    EXPECT_EQ(sub.HeightAcceleration, 0.125f);
}

// Damaged copies of a ship's records, read from a file as the game reads its archives, load or
// fail as the object list's reads fail, in both forms, within the sweep's limits.
TEST_F(ShipRecord, DamagedRecordsLoadOrFail) {
    const auto ship = AddShip(1, vec3(10, 0, 20));
    const auto sweep = [&](const std::vector<testsupport::DamagedCopy>& cases, const wchar_t* name, auto tag) {
        objtest::SweepArchiveFile<typename decltype(tag)::type>(cases, dir.Path(), name, [&](auto& archive) {
            objtest::ReadListedObject(archive, [&](const GameObjectPtr& read) {
                if (auto* loaded = dynamic_cast<objects::Unit*>(read.get())) {
                    made.push_back(common::counted_ptr<objects::Unit>(loaded));
                }
            });
        });
    };
    sweep(testsupport::BinarySweep(objtest::WriteListedObject<boost::archive::binary_oarchive>(ship)), L"ship.dat",
          std::type_identity<poly::BinaryIArchiveFile>());
    sweep(testsupport::XmlSweep(Fixture("ship-v1.xml")), L"ship.xml", std::type_identity<poly::XmlIArchiveFile>());
}

// Damaged references in a ship's turret list: the ship itself, the ship followed by an item that
// fails, and the ship's save record or that record's base taken for an object. The ship itself
// closes a ring and is dropped from the list, which reads; each other record fails, and what it
// made, the ship holding itself included, is freed with the failed read: reading the copies again
// leaves memory where it was.
TEST_F(ShipRecord, DamagedTurretReferencesFailAndFreeWhatWasRead) {
    const std::string fixture = Fixture("ship-v1.xml");
    const std::string emptyList = "<count>0</count>\n\t\t\t<item_version>0</item_version>\n\t\t</Members>\n\t</Turrets>";
    const std::size_t at = fixture.rfind(emptyList);
    ASSERT_NE(at, std::string::npos);
    const auto withTurrets = [&](const std::string& items, int count) {
        return fixture.substr(0, at) + "<count>" + std::to_string(count) + "</count><item_version>0</item_version>" +
               items + "</Members></Turrets>" + fixture.substr(at + emptyList.size());
    };
    // Object _0 is the ship, _1 its save record, _2 that record's base; class 0 is the ship's.
    const auto reference = [](const char* object) {
        return std::string(R"(<item class_id_reference="0" object_id_reference=")") + object + "\"></item>";
    };
    const struct {
        const char* what;
        std::string text;
        bool reads;
    } cases[] = {
        {"the ship itself", withTurrets(reference("_0"), 1), true},
        {"the ship, then a damaged item", withTurrets(reference("_0") + R"(<item class_id_reference="77"></item>)", 2),
         false},
        {"the save record", withTurrets(reference("_1"), 1), false},
        {"the save record's base", withTurrets(reference("_2"), 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = [&] {
            return testsupport::ReadsOrFails([&] { objtest::ReadListedText<poly::CheckedXmlIArchive>(c.text); });
        };
        EXPECT_EQ(read(), c.reads);
        const std::size_t first = testsupport::AllocatedBytes();
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(read(), c.reads);
        }
        if (!c.reads) {
            EXPECT_LE(testsupport::AllocatedBytes(), first + 8 * 1024) << "after the first read " << first;
        }
    }
}

}  // namespace
