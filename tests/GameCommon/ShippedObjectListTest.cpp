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
#include "GameComponents/GameObjects/Airplane.h"
#include "GameComponents/GameObjects/Bridge.h"
#include "GameComponents/GameObjects/Cannon.h"
#include "GameComponents/GameObjects/Mine.h"
#include "GameComponents/GameObjects/ObjectManager.h"
#include "GameComponents/GameObjects/Obstacle.h"
#include "GameComponents/GameObjects/Ship.h"
#include "GameComponents/GameObjects/Soldier.h"
#include "GameComponents/GameObjects/Stand.h"
#include "GameComponents/GameObjects/Submarine.h"
#include "GameComponents/GameObjects/Tank.h"
#include "GameComponents/GameObjects/Train.h"
#include "GameComponents/GameObjects/Tree.h"
#include "GameComponents/GameObjects/Vehicle.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapInfo.h"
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
    // A train on the rail's first segment, heading east along it: the wagon and the flatcar where
    // coupling them behind the locomotive put them (the models' couplings 10.1 apart, then the
    // wagon's back coupling 9.3 from the flatcar's centre, which has none of its own).
    {26, L"Units/Trains/locomotive.dsc", 1, -360.0f, 304.0f, -0.09966865f, typeid(objects::Train)},
    {27, L"Units/Trains/wagon.dsc", 1, -370.04987f, 302.99501f, -0.09966865f, typeid(objects::Train)},
    {28, L"Units/Trains/flatcar.dsc", 1, -379.30372f, 302.06963f, -0.09966865f, typeid(objects::Train)},
    // Airborne over the coast, at its cruising height.
    {40, L"Units/Air/fighter.dsc", 1, 0, -150, 0.0f, typeid(objects::Airplane)},
    // In the open sea along the south edge; a ship's turrets take the ids after its own.
    {50, L"Units/Ships/destroyer.dsc", 1, -200, -420, 0.0f, typeid(objects::Ship)},
    {53, L"Units/Ships/transport.dsc", 1, -120, -460, 0.0f, typeid(objects::Ship)},
    {54, L"Units/Ships/carrier.dsc", 2, 150, -440, math::Pi, typeid(objects::Ship)},
    {55, L"Units/Ships/submarine.dsc", 2, 250, -400, math::Pi, typeid(objects::Submarine)},
    // The squads on the open grass east of everything else: the first player's three riflemen
    // and a grenadier facing north, the second player's riflemen 120 m further north facing south.
    {80, L"Units/Infantry/rifleman.dsc", 1, 280, 40, math::Pi / 2.0f, typeid(objects::Soldier)},
    {81, L"Units/Infantry/rifleman.dsc", 1, 286, 40, math::Pi / 2.0f, typeid(objects::Soldier)},
    {82, L"Units/Infantry/rifleman.dsc", 1, 292, 40, math::Pi / 2.0f, typeid(objects::Soldier)},
    {83, L"Units/Infantry/grenadier.dsc", 1, 298, 40, math::Pi / 2.0f, typeid(objects::Soldier)},
    {84, L"Units/Infantry/rifleman.dsc", 2, 280, 160, -math::Pi / 2.0f, typeid(objects::Soldier)},
    {85, L"Units/Infantry/rifleman.dsc", 2, 289, 160, -math::Pi / 2.0f, typeid(objects::Soldier)},
    {86, L"Units/Infantry/rifleman.dsc", 2, 298, 160, -math::Pi / 2.0f, typeid(objects::Soldier)},
    // Nobody's supply truck beside the field gun, near enough for its runner.
    {180, L"Units/Vehicles/supply_truck.dsc", 0, -95, -55.5f, 0.0f, typeid(objects::Vehicle)},
};
// The train's cars in the list, the locomotive first; the wagon carries six riflemen and the
// flatcar a truck, made after the listed objects.
constexpr std::size_t kTrain = 12;
// The fighter's FlyingHeight: an airplane is listed in the air, not on the ground.
constexpr float kFlyingHeight = 100.0f;

bool AtSea(const ListedObject& row) { return row.type == typeid(objects::Ship) || row.type == typeid(objects::Submarine); }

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
        if (row.type == typeid(objects::Airplane)) {
            at.y = kFlyingHeight;
        } else if (AtSea(row)) {
            EXPECT_LT(at.y, map::MapInfo::Instance().SeaLevel) << row.id;
            at.y = map::MapInfo::Instance().SeaLevel;
        }
        manager.OIDs = row.id - 1;
        const objects::PlayerPtr owner = row.player == 0 ? managers::GetNullPlayer() : mission.Players[row.player - 1];
        list.Objects.push_back(manager.CreateObject(row.desc, owner, objects::Transformation(at, math::AxisY, row.angle)));
        // A unit's post is where it is listed: a supply unit works around it.
        if (auto* unit = dynamic_cast<objects::Unit*>(list.Objects.back().get())) {
            unit->OnChangeDislocation(at);
        }
    }
    const auto car = [&list](std::size_t i) { return objects::TrainOrNull(list.Objects[kTrain + i].get()); };
    car(1)->CoupleTo(*car(0));
    car(2)->CoupleTo(*car(1));
    const objects::Transformation aboard(vec3(), math::AxisY, 0.0f);
    for (int i = 0; i < 6; ++i) {
        car(1)->InsertPassenger(manager.CreateObject(L"Units/Infantry/rifleman.dsc", mission.Players[0], aboard), -1);
    }
    car(2)->InsertPassenger(manager.CreateObject(L"Units/Vehicles/truck.dsc", mission.Players[0], aboard), -1);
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
    // The units came with their crews, the destroyer with its turrets, the train coupled and loaded.
    for (const std::int32_t unit : {1, 4, 7, 10, 13, 17, 180}) {
        EXPECT_FALSE(static_cast<objects::Unit&>(*mission->Find(unit)).Crew.IsEmpty()) << unit;
    }
    EXPECT_EQ(static_cast<objects::Ship&>(*mission->Find(50)).Turrets.GetCount(), 2);
    mission->Activate();
    const auto& wagon = static_cast<objects::Unit&>(*mission->Find(27));
    EXPECT_EQ(wagon.GetParent().get(), mission->Find(26).get());
    EXPECT_EQ(wagon.GetChild().get(), mission->Find(28).get());
    EXPECT_EQ(wagon.Passengers.GetCount(), 6);
    EXPECT_EQ(static_cast<objects::Unit&>(*mission->Find(28)).Passengers.GetCount(), 1);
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
