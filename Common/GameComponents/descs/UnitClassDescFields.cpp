// The field tables of the unit classes with entries of their own (aeroplanes, guns, ships,
// soldiers and trains) and of their records.

#include "GameComponents/descs/AirplaneDesc.h"
#include "GameComponents/descs/CannonDesc.h"
#include "GameComponents/descs/DescEnumerations.h"
#include "GameComponents/descs/DescFieldTables.h"
#include "GameComponents/descs/ShipDesc.h"
#include "GameComponents/descs/SoldierDesc.h"
#include "GameComponents/descs/TrainDesc.h"

namespace objects {

using namespace descriptors;

// Starts from the unit's table and appends to the same root, so the aeroplane's entries follow the
// unit's. The FieldTable works on *root, and the finished root passes to the caller.
std::unique_ptr<common::StructFieldDescriptor> AirplaneDesc::CreateDescriptor() {
    auto root = UnitDesc::CreateDescriptor();
    FieldTable table(*root);
    table.File(ExplosionDescName, L"ExplosionDescName", FileItemDescriptor::Descs(), L"Detonations");
    // The smoke of a falling aeroplane is described by the same record type as an entry of the
    // unit's exhaust list.
    table.Add(ExhaustDescriptor::CreateDescriptor(FallSmokeDesc, L"FallSmokeDescriptor"));
    table.Text(AccelerationSound, L"AccelerationSound");
    table.Text(SlowdownSound, L"SlowdownSound");
    // The last two arguments are the bounds, so a flying height starts at 1 and has no practical
    // upper limit.
    table.Real(FlyingHeight, L"FlyingHeight", 1.0f, 1.0f, FloatMax);
    table.Angle(AssaultAngle, L"AssaultAngle");
    table.Real(AssaultMinHeight, L"AssaultMinHeight", 1.0f, 1.0f, FloatMax);
    table.Speed(HeightSpeed, L"HeightSpeed");
    table.Speed(HeightAcceleration, L"HeightAcceleration");
    table.Enum(AirplaneType, L"AirplaneType", objects::AirplaneType::Names());
    return root;
}

std::unique_ptr<common::StructFieldDescriptor> CannonDesc::CreateDescriptor() {
    auto root = UnitDesc::CreateDescriptor();
    FieldTable table(*root);
    // Both values may be -1 but nothing lower.
    table.Integer(DeadAnimation, L"DeadAnimation", 1, -1, IntMax);
    table.Integer(MinDragging, L"MinDragging", 1, -1, IntMax);
    return root;
}

// Builds the table of one turret record. It is static in use: the record comes as a parameter, and
// the callback fills the table that RecordDescriptor hands it.
std::unique_ptr<common::StructFieldDescriptor> ShipDesc::ShipTurretDescriptor::CreateDescriptor(
    ShipTurretDescriptor& record, const std::wstring& name) {
    return descriptors::RecordDescriptor(record, name, [&](FieldTable& table) {
        table.File(record.DescName, L"DescName", FileItemDescriptor::Descs(), L"Units");
    });
}

std::unique_ptr<common::StructFieldDescriptor> ShipDesc::CreateDescriptor() {
    auto root = UnitDesc::CreateDescriptor();
    FieldTable table(*root);
    // The final callback names an item by its turret's DescName and ignores the index, so two
    // turrets with the same desc get the same name.
    table.RecordList<ShipTurretDescriptor>(
        ShipTurrets, L"ShipTurrets", L"ShipTurret", descriptors::ListOfRecords,
        descriptors::SharedVectorItems<ShipTurretDescriptor>(),
        [](const ShipTurretDescriptor& turret, std::size_t) { return turret.DescName; });
    table.Enum(UnloadType, L"UnloadType", objects::UnloadType::Names());
    return root;
}

std::unique_ptr<common::StructFieldDescriptor> SoldierDesc::MineDisarmChance::CreateDescriptor(
    MineDisarmChance& record, const std::wstring& name) {
    return descriptors::RecordDescriptor(record, name, [&](FieldTable& table) {
        // Both chances are fractions between 0 and 1: a quarter is entered as 0.25, not as 25.
        table.Real(record.TankDisarmChance, L"TankDisarmChance", 0.05f, 0.0f, 1.0f);
        table.Real(record.PersonalDisarmChance, L"PersonalDisarmChance", 0.05f, 0.0f, 1.0f);
    });
}

std::unique_ptr<common::StructFieldDescriptor> SoldierDesc::SapperDescription::CreateDescriptor(
    SapperDescription& record, const std::wstring& name) {
    return descriptors::RecordDescriptor(record, name, [&](FieldTable& table) {
        table.Time(record.MineScanTime, L"MineScanTime");
        table.Time(record.SetMineTime, L"SetMineTime");
        table.Real(record.MineScanRadius, L"MineScanRadius", 1.0f, -FloatMax, FloatMax);
        // The index is picked from the mine names of the ammo slots rather than typed as a number.
        table.Enum(record.MineAmmoIndex, L"MineAmmoIndex", AmmoSlot::MineNames());
        table.Integer(record.MineAmmoAmount, L"MineAmmoAmount", 1, 0, IntMax);
        table.File(record.MineDescName, L"MineDescName", FileItemDescriptor::Descs(),
                   L"Objects/Fortifications/mines");
        // The chances nest one level deeper: the soldier's table holds SapperDesc, which holds
        // MineDisarmChance, which holds the two fractions.
        table.Add(MineDisarmChance::CreateDescriptor(record.MineDisarmChance, L"MineDisarmChance"));
    });
}

// Appends the soldier's entries to the unit's table. The sapper record is added as a single nested
// entry whatever the SoldierType, so the table has the same shape for all soldiers.
std::unique_ptr<common::StructFieldDescriptor> SoldierDesc::CreateDescriptor() {
    auto root = UnitDesc::CreateDescriptor();
    FieldTable table(*root);
    table.Real(Experience, L"Experience", 0.1f, 0.0f, FloatMax);
    table.Enum(SoldierType, L"SoldierType", objects::SoldierType::Names());
    table.Bool(CanBeCrew, L"CanBeCrew");
    table.Bool(CanBePilot, L"CanBePilot");
    table.Add(SapperDescription::CreateDescriptor(SapperDesc, L"SapperDesc"));
    table.Enum(FirePosition, L"FirePosition", objects::FirePosition::Names());
    table.Time(ChangePositionTime, L"ChangePositionTime");
    table.Real(BinocularDistance, L"BinocularDistance", 1.0f, 0.0f, FloatMax);
    table.Angle(BinocularSector, L"BinocularSector");
    return root;
}

std::unique_ptr<common::StructFieldDescriptor> TrainDesc::CreateDescriptor() {
    auto root = UnitDesc::CreateDescriptor();
    FieldTable table(*root);
    // The whole int range is accepted, which includes the -1 that stands for no coupling.
    table.Integer(ConnectorFront, L"ConnectorFront", 1, IntMin, IntMax);
    table.Integer(ConnectorBack, L"ConnectorBack", 1, IntMin, IntMax);
    return root;
}

}  // namespace objects
