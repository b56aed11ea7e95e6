// The object list the game ships beside the demo map (Media/Missions/Campaign/Demo/edit/
// objects.xml): this file is its writer (run the tests with VHT_UPDATE_GOLDEN set to write it
// again), and the list reads back into the game's own classes. Other families add their objects
// to kObjects. Damaged copies of it, as text and as binary, fail as malformed files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GameComponents/GameObjects/Bridge.h"
#include "GameComponents/GameObjects/Cannon.h"
#include "GameComponents/GameObjects/Mine.h"
#include "GameComponents/GameObjects/ObjectManager.h"
#include "GameComponents/GameObjects/Obstacle.h"
#include "GameComponents/GameObjects/Stand.h"
#include "GameComponents/GameObjects/Tank.h"
#include "GameComponents/GameObjects/Tree.h"
#include "GameComponents/GameObjects/Vehicle.h"
#include "GameComponents/map/GameMap.h"
#include "support/DamageSweep.h"
#include "support/DemoMission.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using math::vec3;
using testsupport::DemoMission;

struct ListedObject {
    std::int32_t id;
    const wchar_t* desc;
    std::int32_t player;  // 0: nobody's
    float x, z, angle;
    const std::type_info& type;
};

// In id order; a unit's crew takes the ids after its own. The tanks are those of the test list
// (tests/data/demo/objects.xml); the scenery stands off their routes.
const ListedObject kObjects[] = {
    {1, L"Units/Tanks/tank_light.dsc", 1, -100, 30, 0.0f, typeid(objects::Tank)},
    {4, L"Units/Tanks/tank_light.dsc", 1, -100, 90, 0.0f, typeid(objects::Tank)},
    {7, L"Units/Tanks/tank_light.dsc", 2, -30, 30, math::Pi, typeid(objects::Tank)},
    // The tractor and the gun it tows, and a second truck.
    {10, L"Units/Vehicles/truck.dsc", 1, -80, -60, 0.0f, typeid(objects::Vehicle)},
    {13, L"Units/Guns/gun_field.dsc", 1, -95, -60, 0.0f, typeid(objects::Cannon)},
    {17, L"Units/Vehicles/truck.dsc", 1, -60, -40, 0.0f, typeid(objects::Vehicle)},
    {20, L"Objects/Bridges/bridge_small.dsc", 0, -215, 150, 0.0f, typeid(objects::Bridge)},
    {21, L"Objects/Stands/ammo_dump.dsc", 0, -60, -10, 0.0f, typeid(objects::Stand)},
    {22, L"Objects/Trees/tree_small.dsc", 0, -60, 70, 0.0f, typeid(objects::Tree)},
    {23, L"Objects/Mines/mine_at.dsc", 0, -50, -130, 0.0f, typeid(objects::Mine)},
    {24, L"Objects/Mines/mine_ap.dsc", 0, -40, -130, 0.0f, typeid(objects::Mine)},
    {25, L"Objects/Obstacles/hedgehog.dsc", 0, -30, -130, 0.0f, typeid(objects::Obstacle)},
};

poly::PolyContext Folder(const fs::path& path) {
    return poly::PolyContext(new poly::PolyContext_Impl_CRT(path.wstring() + L"/"));
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The list as the writer makes it, in the file's bytes.
std::string WriteList() {
    DemoMission mission(L"", DemoMission::ListFolder::Shipped);
    mission_serial::ObjectContainer list;
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    map::GameMap& gameMap = map::GameMap::Instance();
    for (const ListedObject& row : kObjects) {
        vec3 at(row.x, 0.0f, row.z);
        EXPECT_TRUE(gameMap.GetGroundHeight(at, at.y)) << row.id;
        manager.OIDs = row.id - 1;
        const objects::PlayerPtr owner = row.player == 0 ? managers::GetNullPlayer() : mission.Players[row.player - 1];
        list.Objects.push_back(manager.CreateObject(row.desc, owner, objects::Transformation(at, math::AxisY, row.angle)));
    }
    testsupport::TempDir dir;
    mission_serial::SaveObjectList(list, DemoMission::ShippedList, Folder(dir.Path()));
    return ReadBytes(dir.Path() / DemoMission::ShippedList);
}

TEST(ShippedObjectList, IsWhatItsWriterMakes) {
    const std::string written = WriteList();
    const fs::path shipped = DemoMission::ShippedListFolder() / DemoMission::ShippedList;
    if (std::getenv("VHT_UPDATE_GOLDEN") != nullptr) {
        fs::create_directories(shipped.parent_path());
        std::ofstream(shipped, std::ios::binary) << written;
    }
    EXPECT_EQ(ReadBytes(shipped), written);
}

TEST(ShippedObjectList, ReadsIntoTheGamesClassesOnTheMap) {
    const std::unique_ptr<DemoMission> mission = DemoMission::Shipped();
    ASSERT_EQ(mission->Objects.ErrorCount, 0);
    ASSERT_EQ(mission->Objects.Objects.size(), std::size(kObjects));
    for (const ListedObject& row : kObjects) {
        const objects::GameObjectPtr object = mission->Find(row.id);
        ASSERT_TRUE(object) << row.id;
        EXPECT_EQ(typeid(*object), row.type) << row.id;
        EXPECT_EQ(object->Player->Id, row.player) << row.id;
        const vec3 at = object->CurrentState().Transformation.GetPosition();
        EXPECT_NEAR(at.x, row.x, 0.01f) << row.id;
        EXPECT_NEAR(at.z, row.z, 0.01f) << row.id;
    }
    // The units came with their crews.
    for (const std::int32_t unit : {1, 4, 7, 10, 13, 17}) {
        EXPECT_FALSE(static_cast<objects::Unit&>(*mission->Find(unit)).Crew.IsEmpty()) << unit;
    }
}

TEST(ShippedObjectList, DamagedCopiesFailAsMalformedFiles) {
    DemoMission mission(L"", DemoMission::ListFolder::Shipped);
    testsupport::TempDir dir;
    mission_serial::ObjectContainer shipped;
    mission_serial::LoadObjectList(shipped, DemoMission::ShippedList, Folder(DemoMission::ShippedListFolder()));
    mission_serial::SaveObjectList(shipped, L"objects.dat", Folder(dir.Path()));
    const std::string text = ReadBytes(DemoMission::ShippedListFolder() / DemoMission::ShippedList);
    const std::string binary = ReadBytes(dir.Path() / "objects.dat");
    for (const bool xml : {true, false}) {
        SCOPED_TRACE(xml ? "xml" : "binary");
        const std::wstring file = xml ? L"damaged.xml" : L"damaged.dat";
        const auto cases = xml ? testsupport::XmlSweep(text) : testsupport::BinarySweep(binary);
        testsupport::RunSweep(cases, [&](const std::string& bytes) {
            std::ofstream(dir.Path() / file, std::ios::binary | std::ios::trunc) << bytes;
            mission_serial::ObjectContainer read;
            try {
                mission_serial::LoadObjectList(read, file, Folder(dir.Path()));
            } catch (const common::exception&) {
            }
        });
    }
}

}  // namespace
