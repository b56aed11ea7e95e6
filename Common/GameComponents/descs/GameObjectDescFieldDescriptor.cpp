/*
 * Builds the tree of editable entries over a game-object desc. CreateDescriptor loads what the
 * entries choose from and then makes the table, whose constructor ties members of the desc to
 * named entries with their steps and limits. Rotations and sounds are records of their own, so
 * each has a CreateDescriptor that fills a small table in the same way. The entries for what is
 * left behind are added by a separate function, because the ruin table uses them as well.
 */
#include "GameComponents/descs/GameObjectDescFieldDescriptor.h"

#include "GameComponents/descs/DescEnumerations.h"
#include "GameComponents/descs/DescFieldTables.h"
#include "GameComponents/descs/GameObjectDesc.h"

namespace objects {

namespace descriptors {

namespace {

// Built on the first call and then shared by all tables. Locator 0 is also the lowest value the
// "Locator" entry of a rotation takes, so the record's default of -1 would start a new item below
// its own limit.
const common::ItemDescriptor& RotationItems() {
    // A new rotation spins locator 0, not the record's "none".
    static const PrototypeItemDescriptor<GameObjectDesc::RotationDescriptor> items(
        GameObjectDesc::RotationDescriptor{L"", 0, 0.0f});
    return items;
}

}  // namespace

void AddLeftoverEntries(FieldTable& table, GameObjectDesc& desc) {
    table.FileList(desc.RuinDescs, L"RuinDescs", L"RuinDesc", FileItemDescriptor::Descs(),
                   L"Effects/ruins");
    table.FileList(desc.DecalDescs, L"DecalDescs", L"DecalDesc", FileItemDescriptor::Decals());
    table.FileList(desc.EffectDescs, L"EffectDescs", L"EffectDesc", FileItemDescriptor::Descs(),
                   L"Effects");
    // The lower limit is -1, not 0, so that the default, no locator, can be chosen again.
    table.Integer(desc.EffectLocator, L"EffectLocator", 1, -1, IntMax);
}

// The entries stand in the order of these calls, with the shared leftover entries between
// "StoppedAnimation" and "Rotations".
GameObjectDescFieldDescriptor::GameObjectDescFieldDescriptor(GameObjectDesc& desc)
    : descs::BasicDescDescriptor(desc) {
    FieldTable table(*this);
    table.Text(desc.Name, L"Name");
    table.File(desc.ModelFile, L"ModelName", ModelsPreset());
    table.Real(desc.BoundingRadius, L"BoundingRadius", 0.5f, 0.0f, FloatMax);
    table.Enum(desc.TargetType, L"TargetType", TargetType::Names());
    table.Integer(desc.TargetCost, L"TargetCost", 1, 0, IntMax);
    table.Integer(desc.Tag, L"Tag", 1, 0, IntMax);
    table.Integer(desc.DamageDiagramIndex, L"DamageDiagramIndex", 1, -1, IntMax);
    table.File(desc.LuaScript, L"LuaScriptName", ScriptsPreset());
    table.Integer(desc.Fuel, L"Fuel", 1, 0, IntMax);
    table.Integer(desc.Ammo, L"Ammo", 1, 0, IntMax);
    table.Enum(desc.SupplyType, L"SupplyType", SupplyType::Names());
    // Held per epoch like the speed of a rotation, so it takes the same kind of entry and not a
    // plain real one.
    table.Speed(desc.SupplyingRate, L"SupplyRate");
    table.Real(desc.Health, L"Health", 1.0f, -FloatMax, FloatMax);
    table.Integer(desc.HealthBarSize, L"HealthBarSize", 1, 0, IntMax);
    table.Real(desc.Transparency, L"Transparency", 0.01f, 0.0f, 1.0f);
    table.Integer(desc.VehiclePassability, L"VehiclePassability", 1, 0, 100);
    table.Integer(desc.HumanPassability, L"HumanPassability", 1, 0, 100);
    table.Integer(desc.StoppedAnimationIndex, L"StoppedAnimation", 1, -1, IntMax);
    AddLeftoverEntries(table, desc);
    // The lambda names each list item by the rotation's Name and ignores its index, so rotations
    // with equal names look alike in the list.
    table.RecordList<GameObjectDesc::RotationDescriptor>(
        desc.Rotations, L"Rotations", L"Rotation", ListOfRecords, RotationItems(),
        [](const GameObjectDesc::RotationDescriptor& rotation, std::size_t) { return rotation.Name; });
    table.Add(GameObjectDesc::GameObjectSound::CreateDescriptor(desc.Sounds, L"Sounds"));
    table.Integer(desc.IconIndex, L"IconIndex", 1, IntMin, IntMax);
    table.Integer(desc.StrategicIconIndex, L"StrategicIconIndex", 1, IntMin, IntMax);
    table.Time(desc.UnloadDelay, L"UnloadDelay");
    table.Enum(desc.CollisionType, L"CollisionType", CollisionType::Names());
}

}  // namespace descriptors

// Both loads must come before the table is made: its constructor already asks for the model and
// script presets and builds the sound entries, which choose from the scheme names.
std::unique_ptr<common::StructFieldDescriptor> GameObjectDesc::CreateDescriptor() {
    descriptors::InitFilePresets();
    descriptors::LoadSoundSchemeNames();
    return std::make_unique<descriptors::GameObjectDescFieldDescriptor>(*this);
}

std::unique_ptr<common::StructFieldDescriptor> GameObjectDesc::RotationDescriptor::CreateDescriptor(
    RotationDescriptor& record, const std::wstring& name) {
    return descriptors::RecordDescriptor(record, name, [&](descriptors::FieldTable& table) {
        table.Text(record.Name, L"Name");
        table.Integer(record.Locator, L"Locator", 1, 0, descriptors::IntMax);
        table.Speed(record.Speed, L"Speed");
    });
}

std::unique_ptr<common::StructFieldDescriptor> GameObjectDesc::GameObjectSound::CreateDescriptor(
    GameObjectSound& record, const std::wstring& name) {
    return descriptors::RecordDescriptor(record, name, [&](descriptors::FieldTable& table) {
        table.Scheme(record.IdleSound, L"IdleSound");
        table.Scheme(record.DeathSound, L"DeathSound");
    });
}

}  // namespace objects
