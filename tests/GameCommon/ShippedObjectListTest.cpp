// The object list the game ships beside the demo map (Media/Missions/Campaign/Demo/edit/
// objects.xml): this file is its writer (run the tests with VHT_UPDATE_GOLDEN set to write it
// again), and the list reads back into the game's own classes. Other families add their objects
// to kObjects. Damaged copies of it, as text and as binary, fail as malformed files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GameComponents/GameObjects/aircraft/Airfield.h"
#include "GameComponents/GameObjects/aircraft/Airplane.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/GameObjects/infantry/Trench.h"
#include "GameComponents/GameObjects/ships/Harbor.h"
#include "GameComponents/GameObjects/ships/Ship.h"
#include "GameComponents/GameObjects/ships/Submarine.h"
#include "GameComponents/GameObjects/vehicles/Cannon.h"
#include "GameComponents/GameObjects/vehicles/Tank.h"
#include "GameComponents/GameObjects/vehicles/Train.h"
#include "GameComponents/GameObjects/vehicles/Vehicle.h"
#include "GameComponents/GameObjects/world/Bridge.h"
#include "GameComponents/GameObjects/world/House.h"
#include "GameComponents/GameObjects/world/Mine.h"
#include "GameComponents/GameObjects/world/Obstacle.h"
#include "GameComponents/GameObjects/world/Stand.h"
#include "GameComponents/GameObjects/world/Tree.h"
#include "GameComponents/GameObjects/world/Trigger.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapInfo.h"
#include "support/AllocatedBytes.h"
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
    // Listed with the object flag Strategic: it may dock at a harbour.
    bool strategic = false;
    // A soldier listed at ease: it picks no idle animation for longer than any demo runs, so
    // that the rows listed after the rest draw nothing from the synchronous generator that the
    // demos of the objects before them were set up with.
    bool atEase = false;
    // The object's additional script, for the objects that watch something.
    const wchar_t* script = nullptr;
    // Or the file of the demo's folder that holds it.
    const char* scriptFile = nullptr;
};

// The bridge's trigger: every 10 epochs it looks at the zone "Bridge", and once units of the
// first player stand there and none of the second (the blasts of shells are no units), it sets
// the named event "BridgeTaken" (its data: how many of the first player's units took it), once,
// also across a saved game.
constexpr wchar_t kBridgeTrigger[] = LR"lua(local function Units(player)
    local count = 0
    for _, object in ipairs(GetZoneObjects("Bridge", player) or {}) do
        if GetUnitType(object) ~= nil then
            count = count + 1
        end
    end
    return count
end

function Main()
    if Saved.taken or GetGameEpoch() % 10 ~= 0 then
        return
    end
    local first = Units(1)
    if first > 0 and Units(2) == 0 then
        Saved.taken = true
        SetEvent("BridgeTaken", first)
    end
end
)lua";
// How long a soldier at ease stands before its first idle animation (epochs).
constexpr std::int32_t kAtEase = 1000000;

// In id order but for the harbour's rows at the end; a unit's crew takes the ids after its own. The tanks are those of the test list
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
    // On the dry shore north of the pond, where the sapper can walk to them.
    {23, L"Objects/Mines/mine_at.dsc", 0, -50, -110, 0.0f, typeid(objects::Mine)},
    {24, L"Objects/Mines/mine_ap.dsc", 0, -40, -110, 0.0f, typeid(objects::Mine)},
    {25, L"Objects/Obstacles/hedgehog.dsc", 0, -30, -130, 0.0f, typeid(objects::Obstacle)},
    // A train on the rail's first segment, heading east along it: the wagon and the flatcar where
    // coupling them behind the locomotive put them (the models' couplings 10.1 apart, then the
    // wagon's back coupling 9.3 from the flatcar's centre, which has none of its own).
    {26, L"Units/Trains/locomotive.dsc", 1, -360.0f, 304.0f, -0.09966865f, typeid(objects::Train)},
    {27, L"Units/Trains/wagon.dsc", 1, -370.04987f, 302.99501f, -0.09966865f, typeid(objects::Train)},
    {28, L"Units/Trains/flatcar.dsc", 1, -379.30372f, 302.06963f, -0.09966865f, typeid(objects::Train)},
    // Airborne over the coast, at its cruising height.
    {40, L"Units/Air/fighter.dsc", 1, 0, -150, 0.0f, typeid(objects::Airplane)},
    // In the open sea along the south edge; a ship's turrets and the carrier's fighters take the
    // ids after its own.
    {50, L"Units/Ships/destroyer.dsc", 1, -200, -420, 0.0f, typeid(objects::Ship)},
    {53, L"Units/Ships/transport.dsc", 1, -120, -460, 0.0f, typeid(objects::Ship), true},
    {54, L"Units/Ships/carrier.dsc", 2, 150, -440, math::Pi, typeid(objects::Ship)},
    {57, L"Units/Ships/submarine.dsc", 2, 250, -400, math::Pi, typeid(objects::Submarine)},
    // The squads on the open grass east of everything else: the first player's three riflemen
    // and a grenadier facing north, the second player's riflemen 120 m further north facing south.
    {80, L"Units/Infantry/rifleman.dsc", 1, 280, 40, math::Pi / 2.0f, typeid(objects::Soldier)},
    {81, L"Units/Infantry/rifleman.dsc", 1, 286, 40, math::Pi / 2.0f, typeid(objects::Soldier)},
    {82, L"Units/Infantry/rifleman.dsc", 1, 292, 40, math::Pi / 2.0f, typeid(objects::Soldier)},
    {83, L"Units/Infantry/grenadier.dsc", 1, 298, 40, math::Pi / 2.0f, typeid(objects::Soldier)},
    {84, L"Units/Infantry/rifleman.dsc", 2, 280, 160, -math::Pi / 2.0f, typeid(objects::Soldier)},
    {85, L"Units/Infantry/rifleman.dsc", 2, 289, 160, -math::Pi / 2.0f, typeid(objects::Soldier)},
    {86, L"Units/Infantry/rifleman.dsc", 2, 298, 160, -math::Pi / 2.0f, typeid(objects::Soldier)},
    // The stone house east of the squads, beyond their sight, owned by the first player through
    // its garrison of two riflemen (the ids after its own).
    {120, L"Objects/Buildings/house_stone.dsc", 1, 350, 100, 0.0f, typeid(objects::House)},
    // On the hill's top, landing towards +x over the map; its two bombers parked take the ids
    // after its own.
    {140, L"Units/Air/airfield.dsc", 1, 200, 220, math::Pi, typeid(objects::Airfield)},
    // Two linked trenches south of the field (laid out by LayTrenches), the sapper by the
    // mines, the medic and the observer behind the trenches.
    {170, L"Objects/Trenches/trench.dsc", 0, 10, -100, 0.0f, typeid(objects::Trench)},
    {171, L"Objects/Trenches/trench.dsc", 0, 22, -94, 0.0f, typeid(objects::Trench)},
    {172, L"Units/Infantry/sapper.dsc", 1, -45, -120, 0.0f, typeid(objects::Soldier)},
    {173, L"Units/Infantry/medic.dsc", 1, 5, -110, 0.0f, typeid(objects::Soldier)},
    {174, L"Units/Infantry/observer.dsc", 1, 0, -110, 0.0f, typeid(objects::Soldier)},
    // Nobody's supply truck beside the field gun, near enough for its runner.
    {180, L"Units/Vehicles/supply_truck.dsc", 0, -95, -55.5f, 0.0f, typeid(objects::Vehicle)},
    // West of the river's mouth, a berth a ship enters bow first toward the shore (its origin,
    // where a docked hull lies, at sea level); the first player's four riflemen at ease on the
    // beach behind its landing stage. Listed last: made before the rows above, their draws at
    // creation and on activation would change those of the objects listed after them.
    {160, L"Units/Harbors/harbor.dsc", 0, -330, -140, math::Pi / 2.0f, typeid(objects::Harbor)},
    {161, L"Units/Infantry/rifleman.dsc", 1, -342, -94, math::Pi / 2.0f, typeid(objects::Soldier), false, true},
    {162, L"Units/Infantry/rifleman.dsc", 1, -336, -94, math::Pi / 2.0f, typeid(objects::Soldier), false, true},
    {163, L"Units/Infantry/rifleman.dsc", 1, -324, -94, math::Pi / 2.0f, typeid(objects::Soldier), false, true},
    {164, L"Units/Infantry/rifleman.dsc", 1, -318, -94, math::Pi / 2.0f, typeid(objects::Soldier), false, true},
    // Beside the bridge (object 20), nobody's.
    {192, L"Objects/Triggers/trigger_demo.dsc", 0, -205, 140, 0.0f, typeid(objects::Trigger), false, false,
     kBridgeTrigger},
    // The second player's patrol tank (its crew the two ids after its own) east of the first way
    // point of its patrol, which its script drives to and from.
    {193, L"Units/Tanks/tank_light.dsc", 2, 7, 30, math::Pi, typeid(objects::Tank), false, false, nullptr,
     "red_patrol.lua"},
};
// The row of a listed id.
std::size_t RowOf(std::int32_t id) {
    std::size_t row = 0;
    while (kObjects[row].id != id) {
        ++row;
    }
    return row;
}
// The two trenches in the list.
const std::size_t kTrenches = RowOf(170);
// The harbour and its riflemen, the last rows.
const std::size_t kHarbour = RowOf(160);
// The train's cars in the list, the locomotive first; the wagon carries six riflemen and the
// flatcar a truck, made after the listed objects.
constexpr std::size_t kTrain = 12;
// The riflemen in the stone house.
constexpr int kGarrison = 2;
// The fighter's FlyingHeight: an airplane is listed in the air, not on the ground.
constexpr float kFlyingHeight = 100.0f;

bool AtSea(const ListedObject& row) { return row.type == typeid(objects::Ship) || row.type == typeid(objects::Submarine); }

// A trench along the corners given (world x, z, on the ground), `width` from its axis and 1.5
// deep, with a position every `spacing` along it from `first` on, linked at its end to `next`
// (at the next one's start) when given.
void LayTrench(objects::Trench& trench, std::initializer_list<std::pair<float, float>> corners, float first,
               float spacing, std::int32_t positions) {
    map::GameMap& gameMap = map::GameMap::Instance();
    const auto ground = [&](float x, float z) {
        vec3 at(x, 0.0f, z);
        EXPECT_TRUE(gameMap.GetGroundHeight(at, at.y));
        return at;
    };
    std::vector<vec3> points;
    for (const auto& [x, z] : corners) {
        points.push_back(ground(x, z));
    }
    trench.Width = 1.5f;
    trench.Depth = 1.5f;
    trench.Length = 0.0f;
    vec3 low = points.front();
    vec3 high = points.front();
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const vec3 dir = points[i + 1] - points[i];
        trench.Segments.push_back(objects::Trench::TrenchSegment{points[i], dir, math::AxisY, dir.Length()});
        trench.Length += dir.Length();
        low = vec3(std::min(low.x, points[i + 1].x), std::min(low.y, points[i + 1].y), std::min(low.z, points[i + 1].z));
        high = vec3(std::max(high.x, points[i + 1].x), std::max(high.y, points[i + 1].y), std::max(high.z, points[i + 1].z));
    }
    const vec3 origin = trench.CurrentState().Transformation.GetPosition();
    const vec3 margin(trench.Width, trench.Depth, trench.Width);
    trench.Box = math::box((low + high) * 0.5f - origin, (high - low) * 0.5f + margin);
    for (std::int32_t p = 0; p < positions; ++p) {
        objects::Trench::TrenchPosition position;
        position.Distance = first + spacing * static_cast<float>(p);
        float along = position.Distance;
        for (const objects::Trench::TrenchSegment& segment : trench.Segments) {
            if (along <= segment.Length) {
                const vec3 at = segment.From + segment.Dir * (along / segment.Length);
                position.Position = ground(at.x, at.z);
                break;
            }
            along -= segment.Length;
        }
        trench.Positions.push_back(position);
    }
}

// The two trenches: the first of three segments and eight positions, its end linked both ways
// to the start of the second.
void LayTrenches(const mission_serial::ObjectContainer& list) {
    auto& first = static_cast<objects::Trench&>(*list.Objects[kTrenches]);
    auto& second = static_cast<objects::Trench&>(*list.Objects[kTrenches + 1]);
    LayTrench(first, {{10.0f, -100.0f}, {16.0f, -100.0f}, {16.0f, -94.0f}, {22.0f, -94.0f}}, 1.0f, 2.25f, 8);
    LayTrench(second, {{22.0f, -94.0f}, {22.0f, -84.0f}}, 2.0f, 2.0f, 4);
    objects::Trench::Connection there;
    there.Point = first.Segments.back().From + first.Segments.back().Dir;
    there.Distance = first.Length;
    there.Trench = second.Id;
    there.TrenchDistance = 0.0f;
    first.Connections.push_back(there);
    objects::Trench::Connection back;
    back.Point = there.Point;
    back.Distance = 0.0f;
    back.Trench = first.Id;
    back.TrenchDistance = first.Length;
    second.Connections.push_back(back);
}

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
    const auto make = [&](const ListedObject& row) {
        vec3 at(row.x, 0.0f, row.z);
        EXPECT_TRUE(gameMap.GetGroundHeight(at, at.y)) << row.id;
        if (row.type == typeid(objects::Airplane)) {
            at.y = kFlyingHeight;
        } else if (AtSea(row) || row.type == typeid(objects::Harbor)) {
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
        if (auto* house = dynamic_cast<objects::House*>(list.Objects.back().get())) {
            for (int i = 0; i < kGarrison; ++i) {
                const objects::GameObjectPtr rifleman =
                    manager.CreateObject(L"Units/Infantry/rifleman.dsc", owner, objects::Transformation(at, math::AxisY, 0.0f));
                house->AddToGarrison(rifleman);
                rifleman->LoadInto(house->CurrentState().Transformation.Matrix, list.Objects.back());
            }
        }
        if (row.strategic) {
            list.Objects.back()->Flags |= objects::GameObject::Strategic;
        }
        if (row.script != nullptr) {
            list.Objects.back()->AdditionalScript = row.script;
        }
        if (row.scriptFile != nullptr) {
            list.Objects.back()->AdditionalScript =
                common::ToWide(ReadBytes(DemoMission::ShippedListFolder().parent_path() / row.scriptFile).c_str());
        }
        if (row.atEase) {
            static_cast<objects::Soldier&>(*list.Objects.back()).IdleTimer = kAtEase;
        }
    };
    // The harbour's rows are made after everything else, the train's load included.
    const auto harbour = std::begin(kObjects) + static_cast<std::ptrdiff_t>(kHarbour);
    std::for_each(std::begin(kObjects), harbour, make);
    LayTrenches(list);
    const auto car = [&list](std::size_t i) { return objects::TrainOrNull(list.Objects[kTrain + i].get()); };
    car(1)->CoupleTo(*car(0));
    car(2)->CoupleTo(*car(1));
    const objects::Transformation aboard(vec3(), math::AxisY, 0.0f);
    for (int i = 0; i < 6; ++i) {
        car(1)->InsertPassenger(manager.CreateObject(L"Units/Infantry/rifleman.dsc", mission.Players[0], aboard), -1);
    }
    car(2)->InsertPassenger(manager.CreateObject(L"Units/Vehicles/truck.dsc", mission.Players[0], aboard), -1);
    std::for_each(harbour, std::end(kObjects), make);
    testsupport::TempDir dir;
    mission_serial::SaveObjectList(list, DemoMission::ShippedList, Folder(dir.Path()));
    // Made here and placed nowhere: nothing else lets them go.
    list.Release();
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
        if (AtSea(row)) {
            EXPECT_EQ((object->Flags & objects::GameObject::Strategic) != 0, row.strategic) << row.id;
        }
    }
    // The carrier came with its two fighters, the transport empty.
    EXPECT_EQ(static_cast<objects::Unit&>(*mission->Find(54)).Passengers.GetCount(), 2);
    EXPECT_TRUE(static_cast<objects::Unit&>(*mission->Find(53)).Passengers.IsEmpty());
    // The units came with their crews, the destroyer with its turrets, the train coupled and loaded.
    for (const std::int32_t unit : {1, 4, 7, 10, 13, 17, 180, 193}) {
        EXPECT_FALSE(static_cast<objects::Unit&>(*mission->Find(unit)).Crew.IsEmpty()) << unit;
    }
    EXPECT_EQ(static_cast<objects::Ship&>(*mission->Find(50)).Turrets.GetCount(), 2);
    const auto& house = static_cast<objects::House&>(*mission->Find(120));
    ASSERT_EQ(house.GetGarrison().GetCount(), kGarrison);
    for (std::int32_t i = 0; i < kGarrison; ++i) {
        const objects::GameObject& member = *house.GetGarrison().GetAt(static_cast<std::size_t>(i));
        EXPECT_EQ(member.Id, 121 + i);
        EXPECT_EQ(member.Carrier.get(), &house);
    }
    EXPECT_EQ(static_cast<objects::Unit&>(*mission->Find(140)).Passengers.GetCount(), 2);
    mission->Activate();
    const auto& wagon = static_cast<objects::Unit&>(*mission->Find(27));
    EXPECT_EQ(wagon.GetParent().get(), mission->Find(26).get());
    EXPECT_EQ(wagon.GetChild().get(), mission->Find(28).get());
    EXPECT_EQ(wagon.Passengers.GetCount(), 6);
    EXPECT_EQ(static_cast<objects::Unit&>(*mission->Find(28)).Passengers.GetCount(), 1);
    // The trenches are linked and offer their places across the link.
    auto& trench = static_cast<objects::Trench&>(*mission->Find(170));
    ASSERT_EQ(trench.Positions.size(), 8u);
    ASSERT_EQ(trench.Connections.size(), 1u);
    EXPECT_EQ(trench.Connections[0].TrenchObject.get(), mission->Find(171).get());
    std::vector<objects::TrenchPlace> places;
    trench.FindPlaces(trench.Segments[0].From + trench.Segments[0].Dir * 0.5f, 12, places);
    EXPECT_EQ(places.size(), 12u);
}

// A read that fails two thirds into the list, inside an object's record, after vehicles with
// their crews and the house with its garrison were rebuilt: all it made goes, again and again.
TEST(ShippedObjectList, AReadThatFailsLeavesNothingBehind) {
    DemoMission mission(L"", DemoMission::ListFolder::Shipped);
    testsupport::TempDir dir;
    const std::string text = ReadBytes(DemoMission::ShippedListFolder() / DemoMission::ShippedList);
    const std::size_t cut = text.find("<Name>", text.size() * 2 / 3);
    ASSERT_NE(cut, std::string::npos);
    std::ofstream(dir.Path() / "cut.xml", std::ios::binary) << text.substr(0, cut + 6);
    constexpr int kReads = 10;
    std::size_t first = 0;
    for (int i = 1; i <= kReads; ++i) {
        mission_serial::ObjectContainer read;
        EXPECT_THROW(mission_serial::LoadObjectList(read, L"cut.xml", Folder(dir.Path())), common::failure);
        EXPECT_TRUE(read.Objects.empty());
        if (i == 1) {
            first = testsupport::AllocatedBytes();
        }
    }
    EXPECT_LE(testsupport::AllocatedBytes(), first + 32 * 1024) << "after the first read " << first;
}

// A damaged reference among the destroyer's turrets that names the destroyer's own save record
// (its base, object 116) rather than an object: the bytes of a record that is freed once its
// object is rebuilt would be taken for a turret and freed again with the list. The list fails
// instead, and what it read goes with it.
TEST(ShippedObjectList, AReferenceToARecordOfAnotherKindFails) {
    DemoMission mission(L"", DemoMission::ListFolder::Shipped);
    testsupport::TempDir dir;
    std::string text = ReadBytes(DemoMission::ShippedListFolder() / DemoMission::ShippedList);
    const std::size_t destroyer = text.find("<Name>Destroyer</Name>");
    ASSERT_NE(destroyer, std::string::npos);
    const std::size_t turrets = text.find("<Turrets>", destroyer);
    const std::size_t count = text.find("<count>2</count>", turrets);
    const std::size_t end = text.find("</Members>", turrets);
    ASSERT_TRUE(turrets != std::string::npos && count < end && end != std::string::npos);
    const std::size_t last = text.rfind("</item>", end);
    text.insert(last + 7, R"(<item class_id_reference="24" object_id_reference="_116"></item>)");
    text.replace(count, 16, "<count>3</count>");
    std::ofstream(dir.Path() / "damaged.xml", std::ios::binary) << text;
    for (int i = 0; i < 3; ++i) {
        mission_serial::ObjectContainer read;
        EXPECT_THROW(mission_serial::LoadObjectList(read, L"damaged.xml", Folder(dir.Path())), common::failure);
        EXPECT_TRUE(read.Objects.empty());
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
#if defined(VHT_SANITIZED)
        // A load of the whole list costs the sanitizers a great deal: fewer places of each kind.
        constexpr std::size_t kPlaces = 200;
#else
        constexpr std::size_t kPlaces = 65536;
#endif
        const auto cases = xml ? testsupport::XmlSweep(text, kPlaces) : testsupport::BinarySweep(binary, kPlaces);
        testsupport::RunSweep(cases, [&](const std::string& bytes) {
            std::ofstream(dir.Path() / file, std::ios::binary | std::ios::trunc) << bytes;
            mission_serial::ObjectContainer read;
            try {
                mission_serial::LoadObjectList(read, file, Folder(dir.Path()));
            } catch (const common::exception&) {
            }
            read.Release();
        });
    }
    shipped.Release();
}

}  // namespace
