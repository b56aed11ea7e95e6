// The descs' field tables: the tree of every desc class and of their records, the labels of list
// elements, the item descriptors of the record lists, the sound-scheme choices, and editing a
// real desc through its tree.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BaseComponents/ROIniFile.h"
#include "BaseComponents/fields/ConvertingFieldDescriptors.h"
#include "BaseComponents/fields/EnumFieldDescriptor.h"
#include "BaseComponents/fields/ItemDescriptors.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GameComponents/DescTestSupport.h"
#include "GameComponents/FieldTreeSupport.h"
#include "GameComponents/descs/AirfieldDesc.h"
#include "GameComponents/descs/AirplaneDesc.h"
#include "GameComponents/descs/BridgeDesc.h"
#include "GameComponents/descs/CannonDesc.h"
#include "GameComponents/descs/DescClasses.h"
#include "GameComponents/descs/DescEnumerations.h"
#include "GameComponents/descs/DescFieldTables.h"
#include "GameComponents/descs/DescFiles.h"
#include "GameComponents/descs/DetonationDesc.h"
#include "GameComponents/descs/EffectDesc.h"
#include "GameComponents/descs/HarborDesc.h"
#include "GameComponents/descs/HouseDesc.h"
#include "GameComponents/descs/MineDesc.h"
#include "GameComponents/descs/ObstacleDesc.h"
#include "GameComponents/descs/RuinDesc.h"
#include "GameComponents/descs/ShellDesc.h"
#include "GameComponents/descs/ShipDesc.h"
#include "GameComponents/descs/SoldierDesc.h"
#include "GameComponents/descs/StandDesc.h"
#include "GameComponents/descs/SubmarineDesc.h"
#include "GameComponents/descs/TankDesc.h"
#include "GameComponents/descs/TorpedoDesc.h"
#include "GameComponents/descs/TracerDesc.h"
#include "GameComponents/descs/TrainDesc.h"
#include "GameComponents/descs/TreeDesc.h"
#include "GameComponents/descs/TrenchDesc.h"
#include "GameComponents/descs/TriggerDesc.h"
#include "GameComponents/descs/UnitDesc.h"
#include "GameComponents/descs/VehicleDesc.h"
#include "GameComponents/map/TerrainType.h"

namespace {

using common::FieldDescriptor;
using fieldtest::Child;
using fieldtest::Children;
using fieldtest::Labels;
using fieldtest::Lines;
using Strings = std::vector<std::string>;
using WStrings = std::vector<std::wstring>;
namespace od = objects::descriptors;
namespace helper = common::FieldDescriptorHelper;

// Expected output of Lines() for the entries shared by the game object classes, one string per
// field: its name, then its kind with parameters. Numbers read as step, lower and upper limit, so
// real(0.01,0,1) moves by 0.01 between 0 and 1. The count in record(n) is the number of entries,
// and the last number of a list is its current element count, 0 for a freshly made desc. The order
// counts, since the vectors are compared position by position.
const Strings kGameObjectLines = {
    "Name text",
    "ModelName file(Models/,)",
    "BoundingRadius real(0.5,0,max)",
    "TargetType enum(TargetType)",
    "TargetCost int(1,0,max)",
    "Tag int(1,0,max)",
    "DamageDiagramIndex int(1,-1,max)",
    "LuaScriptName file(Scripts,)",
    "Fuel int(1,0,max)",
    "Ammo int(1,0,max)",
    "SupplyType enum(SupplyType)",
    "SupplyRate speed",
    "Health real(1,-max,max)",
    "HealthBarSize int(1,0,max)",
    "Transparency real(0.01,0,1)",
    "VehiclePassability int(1,0,100)",
    "HumanPassability int(1,0,100)",
    "StoppedAnimation int(1,-1,max)",
    "RuinDescs list(0,RuinDesc,0)",
    "DecalDescs list(0,DecalDesc,0)",
    "EffectDescs list(0,EffectDesc,0)",
    "EffectLocator int(1,-1,max)",
    "Rotations list(2,Rotation,0)",
    "Sounds record(2)",
    "IconIndex int(1,min,max)",
    "StrategicIconIndex int(1,min,max)",
    "UnloadDelay time",
    "CollisionType enum(CollisionType)",
};

// Entries that the unit classes show after the game object ones. The terrain list already has 10
// elements in a new desc, while the other lists start empty.
const Strings kUnitLines = {
    "UnitType text",
    "FuelRate speed",
    "CriticalSupplying int(1,0,max)",
    "SupplyRepairCost int(1,0,max)",
    "SupplyAmmo1Cost int(1,0,max)",
    "SupplyAmmo2Cost int(1,0,max)",
    "SupplyIncCoef real(1,0,max)",
    "Armaments record(9)",
    "Armor record(5)",
    "AcknowledgeSound record(29)",
    "UnitSound record(1)",
    "TerrainDescriptors list(3,TerrainDescriptor,10)",
    "MicroAITimeout time",
    "VisibleSector cos(1,0,180)",
    "VisibilityRange real(0.5,0,max)",
    "AlarmRange real(0.5,0,max)",
    "MaxTurnSpeed speed",
    "TurnAcceleration speed",
    "AngleToDestination angle",
    "DistanceToDest real(0.5,1,max)",
    "SmoothingFactor int(1,0,max)",
    "Traces list(2,Trace,0)",
    "Exhausts list(2,Exhaust,0)",
    "MinRadarRadius real(0.5,0,max)",
    "MaxRadarRadius real(0.5,0,max)",
    "UnitBattleState enum(UnitBattleState)",
    "BattleFrameGroupId int(1,min,max)",
    "MarchFrameGroupId int(1,min,max)",
    "BackMovingAngle angle",
    "BackMovingSpeedCoef real(0.05,0.1,max)",
    "WaterDepth real(0.05,0,max)",
    "ObstacleExtent real(0.05,0.1,max)",
    "Crew int(1,0,max)",
    "CrewDescName file(Descs/,Units)",
    "Passengers int(1,0,max)",
    "PassengersDescName file(Descs/,Units)",
    "CargoType enum(CargoType)",
    "CrewDescriptors list(2,CrewDescriptor,0)",
    "PassengersDescriptors list(2,PassengersDescriptor,0)",
    "ConnectorLocator int(1,-1,max)",
    "IsAmphibian bool",
    "WaterlineLocator int(1,-1,max)",
    "PathfindDelay int(1,0,10)",
    "MaxPassability int(1,0,max)",
    "ExperiencePerWound real(0.1,0,max)",
    "ExperiencePerAmmo1 real(0.1,0,max)",
    "ExperiencePerAmmo2 real(0.1,0,max)",
    "RockPower real(0.01,0,0.1)",
    "EngineEffectDesc file(Descs/,Effects)",
    "CargoExplosionDesc file(Descs/,Detonations)",
    "FloodTurnAngle real(0.01,0,max)",
    "FloodDepth real(0.01,0,max)",
    "DamageToInside real(0.01,0,1)",
};

// RuinDesc shows these four entries after its own, with the same limits as in the game object list
// but without the rest of that list.
const Strings kLeftoverLines = {
    "RuinDescs list(0,RuinDesc,0)",
    "DecalDescs list(0,DecalDesc,0)",
    "EffectDescs list(0,EffectDesc,0)",
    "EffectLocator int(1,-1,max)",
};

// Appends copies of the parts in argument order. The expected tables are compared in order, so the
// base lines have to be passed before a class's own lines.
Strings Joined(std::initializer_list<Strings> parts) {
    Strings lines;
    for (const Strings& part : parts) {
        lines.insert(lines.end(), part.begin(), part.end());
    }
    return lines;
}

// Takes the first count names of the terrain array. The range is not checked, so count must not
// exceed map::TerrainTypeCount. A count of 10 ends with Water, 13 with AntiAir.
WStrings TerrainNames(std::size_t count) {
    return WStrings(map::TerrainType, map::TerrainType + count);
}

// Creates a default desc of the given class. Naming an instance such as Make<objects::TankDesc>
// gives a plain function that the case table can store as a factory, so each desc is created when
// its own case runs.
template <class T>
common::counted_ptr<T> Make() {
    return common::counted_ptr<T>(new T);
}

// Builds a default desc of each class and compares its whole tree with the expected lines. A class
// that adds nothing, such as HarborDesc, must show exactly the joined base lists.
TEST(DescFieldTables, EachClassShowsItsBaseTableThenItsOwnEntries) {
    // The unit list is shared by ten of the cases below, so its length is pinned on its own. An
    // entry removed from both the table and the list would otherwise go unnoticed.
    EXPECT_EQ(kUnitLines.size(), 53u);
    // Shared by the shell, torpedo and tracer cases, which must show the same two entries after
    // the game object ones.
    const Strings shellObject = {"Speed speed", "Traces list(2,Trace,0)"};
    const struct {
        const char* name;
        std::function<descs::DescPtr()> make;
        Strings lines;
    } cases[] = {
        {"TankDesc", Make<objects::TankDesc>, Joined({kGameObjectLines, kUnitLines})},
        {"AirfieldDesc", Make<objects::AirfieldDesc>, Joined({kGameObjectLines, kUnitLines})},
        {"AirplaneDesc", Make<objects::AirplaneDesc>,
         Joined({kGameObjectLines, kUnitLines,
                 {"ExplosionDescName file(Descs/,Detonations)", "FallSmokeDescriptor record(3)", "AccelerationSound text",
                  "SlowdownSound text", "FlyingHeight real(1,1,max)", "AssaultAngle angle",
                  "AssaultMinHeight real(1,1,max)", "HeightSpeed speed", "HeightAcceleration speed",
                  "AirplaneType enum(AirplaneType)"}})},
        {"CannonDesc", Make<objects::CannonDesc>,
         Joined({kGameObjectLines, kUnitLines, {"DeadAnimation int(1,-1,max)", "MinDragging int(1,-1,max)"}})},
        {"ShipDesc", Make<objects::ShipDesc>,
         Joined({kGameObjectLines, kUnitLines, {"ShipTurrets list(2,ShipTurret,0)", "UnloadType enum(UnloadType)"}})},
        {"SoldierDesc", Make<objects::SoldierDesc>,
         Joined({kGameObjectLines, kUnitLines,
                 {"Experience real(0.1,0,max)", "SoldierType enum(SoldierType)", "CanBeCrew bool", "CanBePilot bool",
                  "SapperDesc record(7)", "FirePosition enum(FirePosition)", "ChangePositionTime time",
                  "BinocularDistance real(1,0,max)", "BinocularSector angle"}})},
        {"TrainDesc", Make<objects::TrainDesc>,
         Joined({kGameObjectLines, kUnitLines, {"ConnectorFront int(1,min,max)", "ConnectorBack int(1,min,max)"}})},
        {"HarborDesc", Make<objects::HarborDesc>, Joined({kGameObjectLines, kUnitLines})},
        {"SubmarineDesc", Make<objects::SubmarineDesc>, Joined({kGameObjectLines, kUnitLines})},
        {"VehicleDesc", Make<objects::VehicleDesc>, Joined({kGameObjectLines, kUnitLines})},
        {"BridgeDesc", Make<objects::BridgeDesc>, kGameObjectLines},
        {"ObstacleDesc", Make<objects::ObstacleDesc>, kGameObjectLines},
        {"TrenchDesc", Make<objects::TrenchDesc>, kGameObjectLines},
        {"TriggerDesc", Make<objects::TriggerDesc>, {"LuaScriptName file(Scripts,)"}},
        {"HouseDesc", Make<objects::HouseDesc>,
         Joined({kGameObjectLines,
                 {"Garrison int(1,0,max)", "DestructionRules text", "AdjustVisibilityRange real(1,0,max)",
                  "MicroAITimeout time", "RoofBreakEffect file(Descs/,)", "WallBreakEffect file(Descs/,)",
                  "SmokeHouseEffect file(Descs/,)", "DeadDecal file(Decals/,)", "DamageToInside real(0.01,0,1)"}})},
        {"MineDesc", Make<objects::MineDesc>,
         Joined({kGameObjectLines, {"DetonationDescName file(Descs/,Detonations)", "Type enum(MineType)"}})},
        {"StandDesc", Make<objects::StandDesc>,
         Joined({kGameObjectLines, {"DieExplosionDesc file(Descs/,Detonations)"}})},
        {"TreeDesc", Make<objects::TreeDesc>,
         Joined({kGameObjectLines,
                 {"CrownLevel int(5,0,100)", "WaveEffect file(Descs/,Effects)", "DestructionEffect file(Descs/,Effects)",
                  "LeavesEffect file(Descs/,Effects)"}})},
        {"ShellDesc", Make<objects::ShellDesc>, Joined({kGameObjectLines, shellObject})},
        {"TorpedoDesc", Make<objects::TorpedoDesc>, Joined({kGameObjectLines, shellObject})},
        {"TracerDesc", Make<objects::TracerDesc>, Joined({kGameObjectLines, shellObject})},
        {"RuinDesc", Make<objects::RuinDesc>,
         Joined({{"TimeToLive time", "Transparency real(0.01,0,1)", "VehiclePassability int(1,0,100)",
                  "HumanPassability int(1,0,100)", "LuaScriptName file(Scripts,)"},
                 kLeftoverLines})},
        {"DetonationDesc", Make<objects::DetonationDesc>,
         {"Damage real(1,0,max)", "Radius real(1,0,max)", "ObjectParticles list(0,ObjectParticle,0)",
          "ObjectSound scheme", "DecalSize real(1,-1,max)", "DecalSizeDispersion real(0.5,0,max)",
          "Terrains list(3,Terrain,13)", "TimeToLive time"}},
        {"EffectDesc", Make<objects::EffectDesc>,
         {"Sounds record(2)", "ParticleSystemNames list(0,ParticleSystemName,0)", "TimeToLive time"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the root so that it is destroyed after it: the descriptors hold
        // addresses inside the desc and do not replace it.
        const descs::DescPtr desc = c.make();
        const auto root = desc->CreateDescriptor();
        // The root is named after the class. The name is widened character by character, which is
        // enough for plain ASCII class names.
        EXPECT_EQ(root->GetName(), std::wstring(c.name, c.name + std::strlen(c.name)));
        // The root is bound to the desc object itself; the entries below it are bound to its
        // members.
        EXPECT_EQ(root->GetAddress(), desc.get());
        EXPECT_EQ(Lines(*root), c.lines);
    }
}

// Checks the tables of nested records. A record inside a list can be reached only through an
// element, so the descs are filled first, then the trees are built, and then the records are
// picked out of the trees.
TEST(DescFieldTables, RecordTablesHoldTheirEntriesInOrder) {
    objects::TankDesc tank;
    // One default element per list is enough to give it a child. With an empty list, taking
    // Children(...)[0] below would read outside the vector.
    tank.Rotations.resize(1);
    tank.Traces.resize(1);
    tank.Exhausts.resize(1);
    tank.CrewDescriptors.resize(1);
    tank.ArmamentDesc.GunDescs.resize(1);
    tank.ArmamentDesc.TurretDescs.resize(1);
    // Needs no resize: its terrain list has 13 elements from the start, which is why the case
    // table can take element 12.
    objects::DetonationDesc blast;
    objects::ShellDesc shell;
    shell.Traces.resize(1);
    objects::UnitDesc::TracerSpawnDescriptor spawn;
    objects::SoldierDesc sapper;
    objects::AirplaneDesc plane;
    objects::ShipDesc ship;
    // Two turrets, so that the label and address checks further down can tell the second element
    // from the first.
    ship.ShipTurrets = {{L"Units/Guns/gun_field.dsc"}, {L"Units/Guns/aa.dsc"}};
    // The trees are built after the lists are filled, because a list's children are set up when
    // its tree is built. Elements added later would not appear.
    const auto sapperRoot = sapper.CreateDescriptor();
    const auto planeRoot = plane.CreateDescriptor();
    const auto shipRoot = ship.CreateDescriptor();
    const auto tankRoot = tank.CreateDescriptor();
    const auto blastRoot = blast.CreateDescriptor();
    const auto shellRoot = shell.CreateDescriptor();
    // Points into tankRoot and is valid as long as that root lives. The turret and gun cases start
    // from it, since both lists sit inside the armament record.
    const FieldDescriptor& armament = *Child(*tankRoot, L"Armaments");
    // The record pointers are borrowed from the roots above, which have to stay alive until the
    // loop has finished.
    const struct {
        const char* name;
        const FieldDescriptor* record;
        Strings lines;
    } cases[] = {
        {"rotation", Children(*Child(*tankRoot, L"Rotations"))[0], {"Name text", "Locator int(1,0,max)", "Speed speed"}},
        {"sounds", Child(*tankRoot, L"Sounds"), {"IdleSound scheme", "DeathSound scheme"}},
        {"armour", Child(*tankRoot, L"Armor"),
         {"Default real(0.5,0,max)", "Front real(0.5,0,max)", "Back real(0.5,0,max)", "Side real(0.5,0,max)",
          "Turret real(0.5,0,max)"}},
        {"unit terrain", Children(*Child(*tankRoot, L"TerrainDescriptors"))[9], {"MaxSpeed speed", "MaxAcceleration speed"}},
        {"unit trace", Children(*Child(*tankRoot, L"Traces"))[0],
         {"Name text", "Locator int(1,0,max)", "Particles record(10)"}},
        {"exhaust", Children(*Child(*tankRoot, L"Exhausts"))[0],
         {"Name text", "Locator int(1,0,max)", "ParticleSystem file(Particles/,)"}},
        {"cargo place", Children(*Child(*tankRoot, L"CrewDescriptors"))[0],
         {"Locator int(1,-1,max)", "Animation enum(CargoAnimation)"}},
        {"unit sound", Child(*tankRoot, L"UnitSound"), {"Moving scheme"}},
        {"armament", &armament,
         {"Ammo1 int(1,0,max)", "Ammo2 int(1,0,max)", "Guns list(2,Gun,1)", "Turrets list(2,Turret,1)",
          "FiringTimeOut time", "NumberOfTries int(1,min,max)", "DispersionDecCoef real(0.05,0,1)",
          "BurstReloadDecCoef real(0.05,0,1)", "GrenadeSecondaryFire bool"}},
        {"turret", Children(*Child(armament, L"Turrets"))[0],
         {"Name text", "BaseLocator int(1,-1,max)", "TurnLeftAngle angle", "TurnRightAngle angle",
          "RotationSpeed angle", "WaitingCommandTime time", "TurnTurretSound text"}},
        {"gun", Children(*Child(armament, L"Guns"))[0],
         {"Name text", "Damage real(1,0,max)", "Caliber real(0.01,0,max)", "Accuracy real(0.01,0,max)",
          "Speed speed", "RockPower real(0.01,0,0.1)", "CanFireDirect bool", "CanFireBallistic bool",
          "CanFireZenith bool", "DirectOrder bool", "IsBazooka bool", "ReloadTime time",
          "BurstReloadTime time", "DelayTime time", "BurstShots int(1,0,max)",
          "BurstDispersion int(1,0,max)", "RecoilSpeed scaled(1,0.1,0,max)",
          "RecoilSpring scaled(1,0.1,0,max)", "UseAmmo enum(AmmoSlot)", "AmmoAmount int(1,1,max)",
          "FireLocators list(0,FireLocator,0)", "DefaultFireType enum(FireType)",
          "DirectDeadZone real(1,-max,max)", "DirectMaxRadius real(1,-max,max)",
          "BallisticDeadZone real(1,-max,max)", "BallisticMaxRadius real(1,-max,max)",
          "LeftFiringSector angle", "RightFiringSector angle", "TurretIndex int(1,-1,max)",
          "StockLocator int(1,-1,max)", "BarrelLocator int(1,-1,max)", "StockDirectAngle angle",
          "StockBallisticAngle angle", "StockZenithAngle angle", "StockRotationSpeed angle",
          "Particles list(0,Particle,0)", "DetonationDescName file(Descs/,Detonations)",
          "ShellDesc file(Descs/,Mobile/Shells)", "SoundScheme text", "MinShooting int(1,1,max)"}},
        {"detonation terrain", Children(*Child(*blastRoot, L"Terrains"))[12],
         {"Particles list(0,Particle,0)", "DecalDescs list(0,DecalDesc,0)"}},
        {"shell trace", Children(*Child(*shellRoot, L"Traces"))[0],
         {"Locator int(1,min,max)", "ParticleSystem file(Particles/,)"}},
        {"sapper", Child(*sapperRoot, L"SapperDesc"),
         {"MineScanTime time", "SetMineTime time", "MineScanRadius real(1,-max,max)", "MineAmmoIndex enum(MineAmmoSlot)",
          "MineAmmoAmount int(1,0,max)", "MineDescName file(Descs/,Objects/Fortifications/mines)",
          "MineDisarmChance record(2)"}},
        {"mine disarm chances", Child(*Child(*sapperRoot, L"SapperDesc"), L"MineDisarmChance"),
         {"TankDisarmChance real(0.05,0,1)", "PersonalDisarmChance real(0.05,0,1)"}},
        {"fall smoke", Child(*planeRoot, L"FallSmokeDescriptor"),
         {"Name text", "Locator int(1,0,max)", "ParticleSystem file(Particles/,)"}},
        {"ship turret", Children(*Child(*shipRoot, L"ShipTurrets"))[1], {"DescName file(Descs/,Units)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The next line dereferences the record, so a null one ends the test here.
        ASSERT_NE(c.record, nullptr);
        EXPECT_EQ(Lines(*c.record), c.lines);
    }
    // The record shows a single text, the desc file name, and that name also labels the element.
    EXPECT_EQ(Labels(*Child(*shipRoot, L"ShipTurrets")), (WStrings{L"Units/Guns/gun_field.dsc", L"Units/Guns/aa.dsc"}));
    // Checked on the second element, because an element bound to the start of the list by mistake
    // would still have the right address at index 0.
    EXPECT_EQ(Children(*Child(*shipRoot, L"ShipTurrets"))[1]->GetAddress(), &ship.ShipTurrets[1]);
    // The entry is shown as FallSmokeDescriptor but belongs to the member FallSmokeDesc, so the
    // address confirms the binding that the differing names leave open.
    EXPECT_EQ(Child(*planeRoot, L"FallSmokeDescriptor")->GetAddress(), &plane.FallSmokeDesc);
    // This record is not reached through any of the trees above, so its table is built directly
    // from a local object with the static CreateDescriptor.
    const auto spawnTable = objects::UnitDesc::TracerSpawnDescriptor::CreateDescriptor(spawn, L"Spawn");
    EXPECT_EQ(spawnTable->GetAddress(), &spawn);
    EXPECT_EQ(Lines(*spawnTable), (Strings{"Name text", "Locator int(1,0,max)", "TracerDesc file(Descs/,)"}));

    // The acknowledgements in member order, each bound to its own name.
    const FieldDescriptor& acknowledge = *Child(*tankRoot, L"AcknowledgeSound");
    const WStrings labels = Labels(acknowledge);
    // Guards the fixed indices that follow: 28 is the last valid one when there are 29 entries.
    ASSERT_EQ(labels.size(), 29u);
    EXPECT_EQ(labels.front(), L"UnitSelected");
    EXPECT_EQ(labels[3], L"ShipStartMoving");
    EXPECT_EQ(labels.back(), L"EnemySighted");
    // Matching names alone would not show that an entry edits the right member. The first and the
    // last address are compared with the members of the same name.
    EXPECT_EQ(Children(acknowledge)[0]->GetAddress(), &tank.AcknowledgeSound.UnitSelected);
    EXPECT_EQ(Children(acknowledge)[28]->GetAddress(), &tank.AcknowledgeSound.EnemySighted);
}

// Covers the two lists whose length is fixed by the terrain types. Their item descriptors must
// refuse to insert and must ignore a removal, since an element's position is its terrain type.
TEST(DescFieldTables, TerrainListsAreLabelledByTerrainAndNeitherGrowNorShrink) {
    objects::TankDesc tank;
    objects::DetonationDesc blast;
    const auto tankRoot = tank.CreateDescriptor();
    const auto blastRoot = blast.CreateDescriptor();
    // The lists are held by reference into the two trees. The cast to a reference throws
    // std::bad_cast if a child is not an array, so a wrong kind of field cannot slip through as a
    // null pointer.
    const struct {
        const char* name;
        common::ArrayFieldDescriptor& list;
        std::size_t count;
        const void* first;
    } cases[] = {
        {"unit", dynamic_cast<common::ArrayFieldDescriptor&>(*Child(*tankRoot, L"TerrainDescriptors")),
         objects::UnitDesc::TerrainCount, &tank.TerrainDescriptors[0]},
        {"detonation", dynamic_cast<common::ArrayFieldDescriptor&>(*Child(*blastRoot, L"Terrains")),
         objects::DetonationDesc::TerrainCount, &blast.Terrains[0]},
    };
    EXPECT_EQ(cases[1].count, 13u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The labels come from the terrain names in order: 10 for the unit, No_pasaran to Water,
        // and 13 for the detonation, which also takes in Unit, House and AntiAir.
        EXPECT_EQ(Labels(c.list), TerrainNames(c.count));
        EXPECT_EQ(c.list.GetFields()[0]->GetAddress(), c.first);
        // A null result means that no element was added; elsewhere InsertItem returns the
        // descriptor of the new element.
        EXPECT_EQ(c.list.GetItemDescriptor()->InsertItem(c.list.GetAddress(), 0, L"More"), nullptr);
        // RemoveItem reports nothing, so the check after it looks at the list instead: element 1
        // must still be at the address the tree recorded before the call.
        c.list.GetItemDescriptor()->RemoveItem(c.list.GetAddress(), 0);
        EXPECT_EQ(c.list.GetItemDescriptor()->GetItemAddress(c.list.GetAddress(), 1),
                  c.list.GetFields()[1]->GetAddress());
    }
    EXPECT_EQ(Children(*cases[1].list.GetFields()[12])[0]->GetName(), L"Particles");
    // Index 12 is the last of the 13 detonation terrains, and its label must agree with its
    // position in the terrain names.
    EXPECT_EQ(cases[1].list.GetFields()[12]->GetName(), L"AntiAir");

    // A unit trace's particle systems, whatever its name.
    tank.Traces = {{L"Dust", 1, {}}};
    // A new tree is needed here. The one in tankRoot was built while Traces was empty, so it has
    // no element for the trace just assigned.
    const auto again = tank.CreateDescriptor();
    const FieldDescriptor& particles = *Child(*Children(*Child(*again, L"Traces"))[0], L"Particles");
    // The trace is called Dust, yet its ten particle entries carry the terrain names. Their labels
    // depend on the position alone.
    EXPECT_EQ(Labels(particles), TerrainNames(10));
    // Element 9 is the last of the ten, the one for Water.
    EXPECT_EQ(Children(particles)[9]->GetAddress(), &tank.Traces[0].ParticleSystems[9]);
}

// Fills the lists with distinct names and locators and reads back the labels. Traces and exhausts
// combine both values, rotations and guns use the name alone.
TEST(DescFieldTables, TracesAndExhaustsAreLabelledByLocatorAndName) {
    objects::TankDesc tank;
    tank.Traces = {{L"Left", 2, {}}, {L"Right", 5, {}}};
    // The first exhaust tests the edge of the label format: with locator -1 and no name the label
    // is still "-1 - ", with the separator and its trailing space kept.
    tank.Exhausts = {{L"", -1, L""}, {L"Smoke", 3, L"smoke.psy"}};
    tank.Rotations = {{L"fan", 1, 0.5f}, {L"radar", 2, 0.1f}};
    // The first gun keeps its default empty name, so an empty label is expected for it rather than
    // a substitute.
    tank.ArmamentDesc.GunDescs.resize(2);
    tank.ArmamentDesc.GunDescs[1].Name = L"Cannon";
    const auto root = tank.CreateDescriptor();
    EXPECT_EQ(Labels(*Child(*root, L"Traces")), (WStrings{L"2 - Left", L"5 - Right"}));
    EXPECT_EQ(Labels(*Child(*root, L"Exhausts")), (WStrings{L"-1 - ", L"3 - Smoke"}));
    EXPECT_EQ(Labels(*Child(*root, L"Rotations")), (WStrings{L"fan", L"radar"}));
    EXPECT_EQ(Labels(*Child(*Child(*root, L"Armaments"), L"Guns")), (WStrings{L"", L"Cannon"}));
    EXPECT_EQ(Children(*Child(*root, L"Exhausts"))[1]->GetAddress(), &tank.Exhausts[1]);

    // Shell traces by their name, which the table does not show.
    objects::TracerDesc tracer;
    // The last member, glow, is the name. The trace's table lists just the locator and the
    // particle system, so the label is where the name can be seen.
    tracer.Traces = {{4, L"sparks.psy", L"glow"}};
    const auto tracerRoot = tracer.CreateDescriptor();
    EXPECT_EQ(Labels(*Child(*tracerRoot, L"Traces")), WStrings{L"glow"});
}

// Follows the scheme names from the ini sections to the choice fields. A field shows the position
// of its text in the list, and setting a position writes the text found there.
TEST(DescFieldTables, SchemeFieldsChooseFromTheSectionsOfTheSchemeFile) {
    const common::ROIniFile file(L"schemes.ini", desctest::Fixture("schemes.ini"));
    // The section names come in file order behind an added empty name, so a section's position in
    // the file is shifted by one: Shot, the first section, becomes choice 1.
    const WStrings schemes = od::ReadSoundSchemeNames(file);
    // The numbers expected below are positions in this list, so nothing after it would make sense
    // if the list differed.
    ASSERT_EQ(schemes, (WStrings{L"", L"Shot", L"Engine", L"Horn"}));
    // An empty text and a text that is not in the list are both shown as 0, the position of the
    // empty name.
    const struct {
        const wchar_t* value;
        std::int32_t shown;
    } cases[] = {{L"Shot", 1}, {L"Engine", 2}, {L"Horn", 3}, {L"", 0}, {L"Missing", 0}};
    for (const auto& c : cases) {
        // A fresh copy for each case, because the field writes into the string it was given. It is
        // declared before the field so that it outlives it.
        std::wstring scheme = c.value;
        common::StringEnumFieldDescriptor field(&scheme, L"Sound", schemes);
        EXPECT_EQ(fieldtest::ShownInt(field), c.shown);
        // Outside the table: nothing changes.
        for (std::int32_t outside : {-1, 4}) {
            // With four names the valid positions are 0 to 3, so -1 and 4 lie just outside on
            // either side. Even the unlisted text Missing has to survive these calls.
            field.SetValue(&outside);
            EXPECT_EQ(scheme, c.value);
        }
        // The last valid position. Setting it replaces the text whatever it was before, including
        // one that is not in the list.
        const std::int32_t horn = 3;
        field.SetValue(&horn);
        EXPECT_EQ(scheme, L"Horn");
    }

    // A missing file offers the empty name only; the names stop where the old buffer ended.
    const desctest::DescFolders folders;
    // One empty name rather than an empty list, so position 0 exists even when there is nothing to
    // choose from.
    EXPECT_EQ(od::ReadSoundSchemeNames(common::ROIniFile(L"Media/Sounds/none.ini")), WStrings{L""});
    std::string many;
    // Four-digit numbers from 1000 to 7999 keep the names equally long, so the place where the
    // list stops can be calculated.
    for (int i = 0; i < 7000; ++i) {
        many += "[Scheme" + std::to_string(1000 + i) + "]\n";  // eleven characters with the terminator
    }
    const WStrings capped = od::ReadSoundSchemeNames(common::ROIniFile(L"many.ini", many));
    // 65356 / 11 is 5941 in whole numbers, and the empty name in front makes 5942 entries.
    EXPECT_EQ(capped.size(), 1u + 65356u / 11u);
    // The 5941 names that fit start with Scheme1000, so the last one is Scheme6940, from 1000 +
    // 5940.
    EXPECT_EQ(capped.back(), L"Scheme6940");

    // The process-wide list is read once, the empty name first.
    const WStrings& names = od::SoundSchemeNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), L"");
    // Loading again must leave the list in place: the reference taken above, and any other one
    // handed out before, stays valid.
    od::LoadSoundSchemeNames();
    EXPECT_EQ(&od::SoundSchemeNames(), &names);
}

// Runs real desc fields against the process-wide list. The test must hold whether the list comes
// from the file written here or was read earlier, so it uses positions taken from the list and no
// fixed numbers.
TEST(DescFieldTables, ATankShowsItsSchemesByTheirPositionInTheList) {
    // The list is read once per process: from this file when no table was built before.
    const desctest::DescFolders folders;
    // The file has to be written and Media/ mounted before the first request for the names. The
    // list is read once, so a later mount would have no effect on it.
    folders.dir.Write("Media/Sounds/schemes.ini", desctest::Fixture("schemes.ini"));
    poly::GetVFS().Mount(L"Media/", poly::PolyContext(new poly::PolyContext_Impl_CRT(
                                        (folders.dir / "Media").wstring() + L"/")));
    const WStrings& names = od::SoundSchemeNames();
    objects::TankDesc tank;
    // The last name exists in any list, because the empty name is at least there. If it is the
    // only one, the expected position is 0 and the checks below still hold.
    tank.Sounds.DeathSound = names.back();
    tank.Sounds.IdleSound = L"no such scheme";
    tank.UnitSound.Moving = names.back();
    const auto root = tank.CreateDescriptor();
    const FieldDescriptor& sounds = *Child(*root, L"Sounds");
    // With the four names of the fixture this is 3.
    const auto last = static_cast<std::int32_t>(names.size() - 1);
    EXPECT_EQ(fieldtest::ShownInt(*Child(sounds, L"DeathSound")), last);
    EXPECT_EQ(fieldtest::ShownInt(*Child(sounds, L"IdleSound")), 0);
    EXPECT_EQ(fieldtest::ShownInt(*Child(*Child(*root, L"UnitSound"), L"Moving")), last);
    // Idle was not set above, so it keeps its default and shows the empty choice.
    EXPECT_EQ(fieldtest::ShownInt(*Child(*Child(*root, L"AcknowledgeSound"), L"Idle")), 0);
    // Showing the unknown name as the empty one does not change it.
    EXPECT_EQ(tank.Sounds.IdleSound, L"no such scheme");
}

// Edits lists through their item descriptors and checks the desc itself afterwards. The
// descriptors work on the container in the desc, not on the nodes of the tree, so the result is
// read from the desc members.
TEST(DescFieldTables, RecordListsInsertAndRemoveThroughTheirItemDescriptors) {
    objects::TankDesc tank;
    // Two named rotations and three exhausts, so that an insertion at the front and a removal from
    // the middle both visibly shift the remaining elements.
    tank.Rotations = {{L"a", 1, 0.5f}, {L"b", 2, 0.25f}};
    tank.Exhausts = {{L"one", 1, L"1.psy"}, {L"two", 2, L"2.psy"}, {L"three", 3, L"3.psy"}};
    tank.ArmamentDesc.GunDescs.resize(1);
    tank.ArmamentDesc.GunDescs[0].FireLocators = {4};
    objects::ShellDesc shell;
    const auto root = tank.CreateDescriptor();
    const auto shellRoot = shell.CreateDescriptor();
    // Finds a child list by name and returns a reference into the parent's tree, so the root has
    // to outlive it. A child that is not an array makes the cast throw.
    auto list = [](const FieldDescriptor& parent, const wchar_t* name) -> common::ArrayFieldDescriptor& {
        return dynamic_cast<common::ArrayFieldDescriptor&>(*Child(parent, name));
    };
    // Passes the address of the edited container together with the position and a label. The
    // result describes the new element, or is null if the list refuses it.
    auto insert = [](common::ArrayFieldDescriptor& into, std::int32_t at, const wchar_t* name) {
        return into.GetItemDescriptor()->InsertItem(into.GetAddress(), at, name);
    };

    const auto rotation = insert(list(*root, L"Rotations"), 0, L"New");
    ASSERT_NE(rotation, nullptr);
    // The name passed in labels the returned descriptor and nothing more. The record's own Name
    // stays empty, as checked a few lines below.
    EXPECT_EQ(rotation->GetName(), L"New");
    EXPECT_EQ(Lines(*rotation), (Strings{"Name text", "Locator int(1,0,max)", "Speed speed"}));
    ASSERT_EQ(tank.Rotations.size(), 3u);
    // Inserted at 0, so the descriptor must be bound to the new front element, while a and b have
    // moved to 1 and 2.
    EXPECT_EQ(rotation->GetAddress(), &tank.Rotations[0]);
    EXPECT_EQ(tank.Rotations[0].Name, L"");
    EXPECT_EQ(tank.Rotations[0].Locator, 0);
    EXPECT_EQ(tank.Rotations[0].Speed, 0.0f);
    EXPECT_EQ(tank.Rotations[1].Name, L"a");
    EXPECT_EQ(tank.Rotations[2].Name, L"b");
    // The tree keeps its snapshot: the editor rebuilds it.
    EXPECT_EQ(list(*root, L"Rotations").GetFields().size(), 2u);

    common::ArrayFieldDescriptor& exhausts = list(*root, L"Exhausts");
    // Removes the middle one of three. Removing the last would look the same as simply shortening
    // the list; here three has to move from index 2 to index 1.
    exhausts.GetItemDescriptor()->RemoveItem(exhausts.GetAddress(), 1);
    ASSERT_EQ(tank.Exhausts.size(), 2u);
    EXPECT_EQ(tank.Exhausts[0].Name, L"one");
    EXPECT_EQ(tank.Exhausts[1].Name, L"three");

    // The crew and the passengers share one item descriptor.
    common::ArrayFieldDescriptor& crew = list(*root, L"CrewDescriptors");
    // Compares the pointers, so the two lists must use one and the same object. It can serve both
    // because the container's address is passed in with each call.
    EXPECT_EQ(crew.GetItemDescriptor(), list(*root, L"PassengersDescriptors").GetItemDescriptor());
    const auto place = insert(crew, 0, L"CrewDescriptor");
    ASSERT_NE(place, nullptr);
    // A new place starts at -1, the lower limit of its locator field, and not at 0 as a new
    // rotation or shell trace does.
    EXPECT_EQ(fieldtest::ShownInt(*Child(*place, L"Locator")), -1);
    auto& animation = dynamic_cast<common::EnumFieldDescriptor&>(*Child(*place, L"Animation"));
    // The shown number is turned back into a name through the enumeration's table. A new place
    // starts with value 3, Cargo_sitting_01, rather than with None.
    EXPECT_EQ(*objects::CargoAnimation::Names().NameOf(fieldtest::ShownInt(animation)), L"Cargo_sitting_01");

    const auto trace = insert(list(*shellRoot, L"Traces"), 0, L"Trace");
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(fieldtest::ShownInt(*Child(*trace, L"Locator")), 0);
    ASSERT_EQ(shell.Traces.size(), 1u);
    // The name is read from the desc because the trace's table has no entry for it.
    EXPECT_EQ(shell.Traces[0].Name, L"");

    // Fire locators: the existing ones from 0, an added one anywhere in the int range.
    const FieldDescriptor& gun = *Children(list(*Child(*root, L"Armaments"), L"Guns"))[0];
    common::ArrayFieldDescriptor& locators = list(gun, L"FireLocators");
    // Lines() of a list describes its elements, so the single existing locator gives one line. Its
    // lower limit is 0.
    EXPECT_EQ(Lines(locators), Strings{"FireLocator int(1,0,max)"});
    const auto added = insert(locators, 1, L"FireLocator");
    ASSERT_NE(added, nullptr);
    // The same kind of element has no narrower limits when it comes from the item descriptor, so
    // the limits of a locator depend on which path built its descriptor.
    EXPECT_EQ(fieldtest::Describe(*added), "FireLocator int(1,min,max)");
    EXPECT_EQ(tank.ArmamentDesc.GunDescs[0].FireLocators.size(), 2u);
    // Position 1 is just behind the single existing locator, so the value 4 must stay in front.
    EXPECT_EQ(tank.ArmamentDesc.GunDescs[0].FireLocators[0], 4);

    // Guns and turrets get the records' defaults.
    const auto newGun = insert(list(*Child(*root, L"Armaments"), L"Guns"), 1, L"Gun");
    ASSERT_NE(newGun, nullptr);
    // The same 40 entries as a gun taken from the tree, so an inserted gun can be edited in full
    // without rebuilding the tree first.
    EXPECT_EQ(Lines(*newGun).size(), 40u);
    // A non-zero default shows that the new gun was built with the record's own default values and
    // not merely filled with zeros.
    EXPECT_EQ(tank.ArmamentDesc.GunDescs[1].RecoilSpring, 100.0f);
}

// Checks two things separately: which item descriptor a file list uses, and in which folder its
// elements start. The first is a shared preset, the second belongs to the list's entry.
TEST(DescFieldTables, FileListsUseTheSharedPresetsAndTheirEntriesStartFolders) {
    // A ruin's table may be the first one a process builds.
    objects::RuinDesc ruin;
    // Each list gets one file, so that it has an element whose line and filter can be examined.
    ruin.RuinDescs = {L"Effects/ruins/a.dsc"};
    ruin.EffectDescs = {L"Effects/smoke/b.dsc"};
    ruin.DecalDescs = {L"crater.dcd"};
    const auto root = ruin.CreateDescriptor();
    // RuinDescs and EffectDescs expect the same preset but different start folders, Effects/ruins
    // and Effects. The folder therefore cannot come from the preset.
    const struct {
        const wchar_t* list;
        const helper::FileItemDescriptor& preset;
        const char* element;
    } cases[] = {
        {L"RuinDescs", helper::FileItemDescriptor::Descs(), "RuinDesc file(Descs/,Effects/ruins)"},
        {L"EffectDescs", helper::FileItemDescriptor::Descs(), "EffectDesc file(Descs/,Effects)"},
        {L"DecalDescs", helper::FileItemDescriptor::Decals(), "DecalDesc file(Decals/,)"},
    };
    for (const auto& c : cases) {
        auto& list = dynamic_cast<common::ArrayFieldDescriptor&>(*Child(*root, c.list));
        // Compares addresses: the list must refer to the shared preset object itself, not to a
        // copy with equal values.
        EXPECT_EQ(list.GetItemDescriptor(), &c.preset);
        EXPECT_EQ(Lines(list), Strings{c.element});
        const auto& file = dynamic_cast<common::FileFieldDescriptor&>(*list.GetFields()[0]);
        // The existing elements are built by the entry, not by the preset, so their filter has to
        // be compared with the preset's on its own.
        EXPECT_EQ(file.Filter, c.preset.Filter);
    }
    EXPECT_EQ(helper::FileItemDescriptor::Descs().Folder, L"Descs/");
    // Windows file dialog notation: a description and its pattern are separated by a bar, and two
    // bars end the list.
    EXPECT_EQ(helper::FileItemDescriptor::Descs().Filter, L"Desc files (*.dsc)|*.dsc||");
    EXPECT_EQ(helper::FileItemDescriptor::Decals().Filter, L"Decals files (*.dcd)|*.dcd||");
    EXPECT_EQ(helper::FileItemDescriptor::Particles().Filter, L"Particle Systems|*.psy||");
    EXPECT_EQ(dynamic_cast<common::FileFieldDescriptor&>(*Child(*root, L"LuaScriptName")).Filter,
              L"LuaScript files|*.lua||");

    // An element added later starts in the preset's folder, not the entry's.
    auto& effects = dynamic_cast<common::ArrayFieldDescriptor&>(*Child(*root, L"EffectDescs"));
    // Position 1 is the end of the list, which already holds one file.
    const auto added = effects.GetItemDescriptor()->InsertItem(effects.GetAddress(), 1, L"EffectDesc");
    ASSERT_NE(added, nullptr);
    // The start folder after the comma is empty, whereas the existing element of the same list has
    // Effects there.
    EXPECT_EQ(fieldtest::Describe(*added), "EffectDesc file(Descs/,)");
    // The insertion adds an empty file name to the desc itself and leaves the existing one in
    // front.
    EXPECT_EQ(ruin.EffectDescs, (WStrings{L"Effects/smoke/b.dsc", L""}));

    // The effect's particle list has an item descriptor of its own with the preset's values.
    objects::EffectDesc effect;
    const auto effectRoot = effect.CreateDescriptor();
    auto& particles = dynamic_cast<common::ArrayFieldDescriptor&>(*Child(*effectRoot, L"ParticleSystemNames"));
    // The pointer form of the cast gives null for another type of item descriptor, which the
    // assertion below catches before Folder and Filter are read.
    const auto* own = dynamic_cast<const helper::FileItemDescriptor*>(particles.GetItemDescriptor());
    ASSERT_NE(own, nullptr);
    // Must be a different object from the shared preset. The values are compared separately below,
    // since equal addresses are not to be expected here.
    EXPECT_NE(own, &helper::FileItemDescriptor::Particles());
    EXPECT_EQ(own->Folder, L"Particles/");
    EXPECT_EQ(own->Filter, L"Particle Systems|*.psy||");
    objects::TankDesc tank;
    const auto tankRoot = tank.CreateDescriptor();
    EXPECT_EQ(dynamic_cast<common::FileFieldDescriptor&>(*Child(*tankRoot, L"ModelName")).Filter, L"Model files|*.mdl|XML Model files|*.xmdl|All files|*.*||");
}

// Uses one desc with two trees. The first part compares the saved desc before and after building
// them; the second sets shown values through the first tree and checks what is stored; the last
// reads through the second tree once the first is gone.
TEST(DescFieldTables, EditingThroughTheTreeConvertsAndLeavesTheRestAlone) {
    desctest::DescFolders folders;
    const common::counted_ptr<objects::TankDesc> tank(new objects::TankDesc);
    tank->Traces = {{L"Left", 2, {}}};
    // A scheme that is not in the list is shown as the empty choice. Having it in the saved file
    // proves that building a tree does not write that choice back.
    tank->Sounds.IdleSound = L"no such scheme";
    tank->Transparency = 0.5f;
    // Saved before any tree exists, to serve as the reference for the comparison below.
    descs::WriteDescXml(tank, L"before.dsc", folders.Descs());
    auto first = tank->CreateDescriptor();
    const auto second = tank->CreateDescriptor();
    // Building reads the desc and changes nothing, limits included.
    descs::WriteDescXml(tank, L"after.dsc", folders.Descs());
    // Comparing the bytes of the two files covers whatever the desc writes, without naming each
    // member here.
    EXPECT_EQ(testsupport::ReadFileBytes(folders.DescPath("after.dsc")),
              testsupport::ReadFileBytes(folders.DescPath("before.dsc")));

    // SetValue takes the address of the value, so the type behind it must be the one the field
    // shows. The numeric fields set through this helper are shown as float, even where the member
    // is an integer, as with UnloadDelay.
    auto set = [](FieldDescriptor& field, float shown) { field.SetValue(&shown); };
    set(*Child(*first, L"SupplyRate"), 5.0f);
    // A speed is shown as ten times the stored value, so 5 is stored as 0.5.
    EXPECT_FLOAT_EQ(tank->SupplyingRate, 0.5f);
    set(*Child(*first, L"UnloadDelay"), 2.57f);
    // Times are shown at a tenth of the stored whole number. 2.57 becomes 25.7 and the fraction is
    // cut off; rounding would give 26.
    EXPECT_EQ(tank->UnloadDelay, 25);
    set(*Child(*first, L"AngleToDestination"), 90.0f);
    // Angles are shown in degrees and stored in radians.
    EXPECT_FLOAT_EQ(tank->AngleToDestination, math::Pi / 2.0f);
    set(*Child(*first, L"VisibleSector"), 60.0f);
    // A sector is stored as the cosine of the shown angle, and the cosine of 60 degrees is 0.5.
    EXPECT_NEAR(tank->VisibleSector, 0.5f, 1e-6f);
    // Reading converts the cosine back into degrees. The tolerance allows for the rounding of both
    // conversions.
    EXPECT_NEAR(fieldtest::ShownFloat(*Child(*first, L"VisibleSector")), 60.0f, 1e-4f);
    set(*Child(*Children(*Child(*first, L"TerrainDescriptors"))[2], L"MaxSpeed"), 30.0f);
    // The conversion also applies inside list elements: 30 is stored as 3, in the element for
    // Asphalt at index 2.
    EXPECT_FLOAT_EQ(tank->TerrainDescriptors[2].MaxSpeed, 3.0f);
    // Limits are hints: a transparency of 5 is stored as given.
    set(*Child(*first, L"Transparency"), 5.0f);
    // The field's upper limit is 1, yet neither the field nor the desc clamps the value. Code that
    // needs the range has to enforce it itself.
    EXPECT_EQ(tank->Transparency, 5.0f);

    // Two trees over the same members: the second still works when the first is gone.
    first.reset();
    // The value was set through the first tree. The second shows it because both read the same
    // member and neither keeps a copy.
    EXPECT_FLOAT_EQ(fieldtest::ShownFloat(*Child(*second, L"SupplyRate")), 5.0f);
    const std::wstring name = L"Heavy";
    // Text fields take the address of a std::wstring, in the same way as the numeric fields take
    // that of a number.
    Child(*Children(*Child(*second, L"Traces"))[0], L"Name")->SetValue(&name);
    EXPECT_EQ(tank->Traces[0].Name, L"Heavy");
    // The label stays what it was when the tree was built.
    EXPECT_EQ(Children(*Child(*second, L"Traces"))[0]->GetName(), L"2 - Left");
}

}  // namespace
