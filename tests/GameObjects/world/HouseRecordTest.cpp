// A house in saved games: the garrison comes back seated in the house through both archive
// forms, a record of version 0 has none, and damaged records load or fail.

#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>

#include "BaseComponents/poly/ArchiveFile.h"
#include "GameObjects/HouseFixture.h"
#include "GameObjects/RecordArchive.h"
#include "support/DamageSweep.h"
#include "support/LogCapture.h"

namespace {

using housetest::GameObject;
using housetest::GameObjectPtr;
using housetest::House;
using housetest::HouseWorld;

std::string Fixture(const char* name) {
    return testsupport::ReadFileBytes(std::filesystem::path(VHT_TEST_DATA_DIR) / "house" / name);
}

class HouseRecord : public HouseWorld {
protected:
    template <class IArchive>
    common::counted_ptr<House> Load(const std::string& text) {
        const GameObjectPtr object = objtest::ReadListedText<IArchive>(text);
        const common::counted_ptr<House> house(dynamic_cast<House*>(object.get()));
        if (house) {
            houses.push_back(house);
        }
        return house;
    }

    template <class OArchive, class IArchive>
    void RoundTrip() {
        const objects::PlayerPtr mine = AddPlayer(1, 1);
        const auto house = AddHouse();
        const auto soldiers = Garrison(*house, mine, 1, 2);
        soldiers[1]->Health = 33.0f;
        const auto read = Load<IArchive>(objtest::WriteListedObject<OArchive>(house));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->PlayerId, 1);
        ASSERT_EQ(read->GetGarrison().GetCount(), 2);
        for (std::int32_t i = 0; i < 2; ++i) {
            const GameObject& member = *read->GetGarrison().GetAt(static_cast<std::size_t>(i));
            EXPECT_EQ(member.Id, 1 + i);
            EXPECT_EQ(member.Carrier.get(), read.get());
            EXPECT_NE(member.Flags & GameObject::Cargo, 0u);
        }
        EXPECT_EQ(read->GetGarrison().GetAt(1)->Health, 33.0f);
        EXPECT_EQ(read->GetGarrison().Capacity, 4);
        EXPECT_EQ(read->GetDamageZones().size(), 6u);
        EXPECT_EQ(read->GetFreeFirePositions().size(), 2u);
    }
};

TEST_F(HouseRecord, TheGarrisonComesBackSeatedInTheHouseThroughXml) {
    RoundTrip<boost::archive::xml_oarchive, poly::CheckedXmlIArchive>();
}

TEST_F(HouseRecord, TheGarrisonComesBackSeatedInTheHouseThroughTheBinaryForm) {
    RoundTrip<boost::archive::binary_oarchive, poly::CheckedBinaryIArchive>();
}

// The fixture of version 1 (VHT_UPDATE_GOLDEN set: written again): a house at (12, 0, 0)
// holding two riflemen; house-v0.xml is the same house at version 0, without "Garrison".
TEST_F(HouseRecord, TheFixtureIsWhatTheWriterMakes) {
    const objects::PlayerPtr mine = AddPlayer(1, 1);
    const auto house = AddHouse(managers::GetNullPlayer(), housetest::kHouse, 12.0f);
    Garrison(*house, mine, 1, 2);
    const std::string written = objtest::WriteListedObject<boost::archive::xml_oarchive>(house);
    const auto path = std::filesystem::path(VHT_TEST_DATA_DIR) / "house" / "house-v1.xml";
    if (std::getenv("VHT_UPDATE_GOLDEN") != nullptr) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << written;
    }
    EXPECT_EQ(Fixture("house-v1.xml"), written);
    const auto read = Load<poly::CheckedXmlIArchive>(written);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetGarrison().GetCount(), 2);
}

TEST_F(HouseRecord, AHouseOfVersionZeroHasNoGarrison) {
    const auto house = Load<poly::CheckedXmlIArchive>(Fixture("house-v0.xml"));
    ASSERT_TRUE(house);
    EXPECT_TRUE(house->GetGarrison().IsEmpty());
    EXPECT_EQ(house->GetGarrison().Capacity, 4);
    EXPECT_EQ(house->CurrentState().Transformation.GetPosition().x, 12.0f);
}

// References that close a ring (a soldier carrying itself, or the house it sits in) would have
// every walk over the members follow the ring for ever: the member that closes it, found with
// the last list of the ring read, is dropped with a log line, and the rest stays.
TEST_F(HouseRecord, AMemberThatClosesARingIsDropped) {
    // The fixture's first rifleman (unit 1, object _3 of class 16) in house 100 (object _0 of
    // class 0).
    const std::string fixture = Fixture("house-v1.xml");
    const std::string empty = "<Passengers>\n\t\t\t\t\t\t\t<Capacity>0</Capacity>\n\t\t\t\t\t\t\t<Members>\n"
                              "\t\t\t\t\t\t\t\t<count>0</count>\n\t\t\t\t\t\t\t\t<item_version>0</item_version>\n";
    const std::size_t at = fixture.find(empty);
    ASSERT_NE(at, std::string::npos);
    const struct {
        const char* carried;
        std::int32_t garrison;
        const char* line;
    } cases[] = {
        {R"(class_id_reference="16" object_id_reference="_3")", 2, "Unit 1 (Rifleman): member 1 dropped"},
        {R"(class_id_reference="0" object_id_reference="_0")", 1, "Object 100 (Stone house): member 1 dropped"},
    };
    for (const auto& ring : cases) {
        std::string text = empty;
        text.replace(text.find("<count>0"), 8, "<count>1");
        text += std::string("<item ") + ring.carried + "></item>\n";
        std::string damaged = fixture;
        damaged.replace(at, empty.size(), text);
        const testsupport::LogCapture log(dir.Path() / "log.txt");
        const auto read = Load<poly::CheckedXmlIArchive>(damaged);
        ASSERT_TRUE(read) << ring.line;
        EXPECT_EQ(read->GetGarrison().GetCount(), ring.garrison) << ring.line;
        EXPECT_NE(log.Contents().find(ring.line), std::string::npos) << log.Contents();
        for (const GameObjectPtr& member : read->GetGarrison().Members) {
            EXPECT_TRUE(dynamic_cast<const objects::Unit&>(*member).Passengers.IsEmpty()) << ring.line;
        }
    }
}

// Damaged copies of a garrisoned house's records, read from a file as the game reads its
// archives, load or fail as the object list's reads fail, in both forms.
TEST_F(HouseRecord, DamagedRecordsLoadOrFail) {
    const objects::PlayerPtr mine = AddPlayer(1, 1);
    const auto house = AddHouse();
    Garrison(*house, mine, 1, 2);
    const auto sweep = [&](const std::vector<testsupport::DamagedCopy>& cases, const wchar_t* name, auto tag) {
        objtest::SweepArchiveFile<typename decltype(tag)::type>(cases, dir.Path(), name, [&](auto& archive) {
            const GameObjectPtr read = objtest::ReadListedObject(archive);
            if (auto* loaded = dynamic_cast<House*>(read.get())) {
                houses.push_back(common::counted_ptr<House>(loaded));
            }
        });
    };
    sweep(testsupport::BinarySweep(objtest::WriteListedObject<boost::archive::binary_oarchive>(house)), L"house.dat",
          std::type_identity<poly::BinaryIArchiveFile>());
    sweep(testsupport::XmlSweep(Fixture("house-v1.xml")), L"house.xml", std::type_identity<poly::XmlIArchiveFile>());
}

}  // namespace
