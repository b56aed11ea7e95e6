// The field tables of the scenery, projectile, detonation, effect and trigger descs and of their
// records.

#include "GameComponents/descs/BasicDescDescriptor.h"
#include "GameComponents/descs/DescEnumerations.h"
#include "GameComponents/descs/DescFieldTables.h"
#include "GameComponents/descs/DetonationDesc.h"
#include "GameComponents/descs/EffectDesc.h"
#include "GameComponents/descs/GameObjectDescFieldDescriptor.h"
#include "GameComponents/descs/HouseDesc.h"
#include "GameComponents/descs/MineDesc.h"
#include "GameComponents/descs/RuinDesc.h"
#include "GameComponents/descs/ShellObjectDesc.h"
#include "GameComponents/descs/StandDesc.h"
#include "GameComponents/descs/TreeDesc.h"
#include "GameComponents/descs/TriggerDesc.h"

namespace objects {

namespace {

using namespace descriptors;

// The root of the classes whose tables hold no game-object entries. Their sound fields load the
// schemes when they are made.
std::unique_ptr<common::StructFieldDescriptor> BareRoot(descs::BasicDesc& desc) {
    // Each caller fetches its root here before it adds an entry, so the presets are set up before
    // any file or sound entry of these tables is made.
    descriptors::InitFilePresets();
    return std::make_unique<descs::BasicDescDescriptor>(desc);
}

}  // namespace

// The game-object entries come first and the house's own follow. FieldTable works on the object
// behind root, so handing the pointer to the caller at the end leaves the entries where they are.
// In the numeric entries the last two numbers are the lowest and highest value, so a garrison
// cannot be negative.
std::unique_ptr<common::StructFieldDescriptor> HouseDesc::CreateDescriptor() {
    auto root = GameObjectDesc::CreateDescriptor();
    FieldTable table(*root);
    table.Integer(Garrison, L"Garrison", 1, 0, IntMax);
    table.Text(DestructionRules, L"DestructionRules");
    table.Real(AdjustVisibilityRange, L"AdjustVisibilityRange", 1.0f, 0.0f, FloatMax);
    table.Time(MicroAITimeout, L"MicroAITimeout");
    table.File(RoofBreakEffect, L"RoofBreakEffect", FileItemDescriptor::Descs());
    table.File(WallBreakEffect, L"WallBreakEffect", FileItemDescriptor::Descs());
    table.File(SmokeHouseEffect, L"SmokeHouseEffect", FileItemDescriptor::Descs());
    table.File(DeadDecal, L"DeadDecal", FileItemDescriptor::Decals());
    // A share of the damage: 0 spares those inside, 1 is the upper bound.
    table.Real(DamageToInside, L"DamageToInside", 0.01f, 0.0f, 1.0f);
    return root;
}

std::unique_ptr<common::StructFieldDescriptor> MineDesc::CreateDescriptor() {
    auto root = GameObjectDesc::CreateDescriptor();
    FieldTable table(*root);
    // The Descs preset serves many entries. "Detonations" sets this one apart, while the house
    // effects above pass no such name.
    table.File(DetonationDescName, L"DetonationDescName", FileItemDescriptor::Descs(),
               L"Detonations");
    table.Enum(Type, L"Type", MineType::Names());
    return root;
}

std::unique_ptr<common::StructFieldDescriptor> StandDesc::CreateDescriptor() {
    auto root = GameObjectDesc::CreateDescriptor();
    // A temporary FieldTable is enough for a single entry, since the entry goes into root and
    // outlives it.
    FieldTable(*root).File(DieExplosionDesc, L"DieExplosionDesc", FileItemDescriptor::Descs(),
                           L"Detonations");
    return root;
}

std::unique_ptr<common::StructFieldDescriptor> TreeDesc::CreateDescriptor() {
    auto root = GameObjectDesc::CreateDescriptor();
    FieldTable table(*root);
    table.Integer(CrownLevel, L"CrownLevel", 5, 0, 100);
    table.File(WaveEffect, L"WaveEffect", FileItemDescriptor::Descs(), L"Effects");
    table.File(DestructionEffect, L"DestructionEffect", FileItemDescriptor::Descs(), L"Effects");
    table.File(LeavesEffect, L"LeavesEffect", FileItemDescriptor::Descs(), L"Effects");
    return root;
}

// Builds the table of one trace. The lambda fills the FieldTable that RecordDescriptor hands it.
// It captures record by reference, so the entries are made from the caller's trace and not from a
// copy.
std::unique_ptr<common::StructFieldDescriptor> ShellObjectDesc::TraceDescriptor::CreateDescriptor(
    TraceDescriptor& record, const std::wstring& name) {
    return descriptors::RecordDescriptor(record, name, [&](FieldTable& table) {
        // The bounds span the whole int range, so the table does not hold the number to the
        // locators of a model.
        table.Integer(record.Locator, L"Locator", 1, IntMin, IntMax);
        table.File(record.ParticleSystem, L"ParticleSystem", FileItemDescriptor::Particles());
    });
}

std::unique_ptr<common::StructFieldDescriptor> ShellObjectDesc::CreateDescriptor() {
    auto root = GameObjectDesc::CreateDescriptor();
    FieldTable table(*root);
    table.Speed(Speed, L"Speed");
    // Traces can have any length, hence the vector items and the plain list kind. A trace is
    // labelled by its Name, which has no entry of its own in the trace's table, and the index is
    // ignored.
    table.RecordList<TraceDescriptor>(Traces, L"Traces", L"Trace", descriptors::ListOfRecords,
                                      descriptors::SharedVectorItems<TraceDescriptor>(),
                                      [](const TraceDescriptor& trace, std::size_t) { return trace.Name; });
    return root;
}

std::unique_ptr<common::StructFieldDescriptor> DetonationDesc::TerrainDescriptor::CreateDescriptor(
    TerrainDescriptor& record, const std::wstring& name) {
    // One terrain's share of a detonation: the particles and the decals for it, both lists of
    // files. DetonationDesc::CreateDescriptor holds one such record per terrain.
    return descriptors::RecordDescriptor(record, name, [&](FieldTable& table) {
        table.FileList(record.Particles, L"Particles", L"Particle", FileItemDescriptor::Particles());
        table.FileList(record.DecalDescs, L"DecalDescs", L"DecalDesc", FileItemDescriptor::Decals());
    });
}

std::unique_ptr<common::StructFieldDescriptor> DetonationDesc::CreateDescriptor() {
    // Starts from the bare root, so none of the game-object entries appear and everything beyond
    // the basic part is listed below.
    auto root = BareRoot(*this);
    FieldTable table(*root);
    table.Real(Damage, L"Damage", 1.0f, 0.0f, FloatMax);
    table.Real(Radius, L"Radius", 1.0f, 0.0f, FloatMax);
    table.FileList(ObjectParticles, L"ObjectParticles", L"ObjectParticle",
                   FileItemDescriptor::Particles());
    table.Scheme(ObjectSound, L"ObjectSound");
    // The lower bound is -1 here, so a negative size passes the table, while the dispersion below
    // stops at 0.
    table.Real(DecalSize, L"DecalSize", 1.0f, -1.0f, FloatMax);
    table.Real(DecalSizeDispersion, L"DecalSizeDispersion", 0.5f, 0.0f, FloatMax);
    // The position is the key: record n belongs to map::TerrainType[n], which also labels it, so
    // record 0 shows the name of terrain 0. The list is therefore of the fixed kind, over an
    // array, and a change in the order of the terrain types changes which record each one gets.
    table.RecordList<TerrainDescriptor>(
        Terrains, L"Terrains", L"Terrain", descriptors::FixedListOfRecords,
        descriptors::SharedArrayItems<TerrainDescriptor>(),
        [](const TerrainDescriptor&, std::size_t terrain) { return map::TerrainType[terrain]; });
    table.Time(TimeToLive, L"TimeToLive");
    return root;
}

// The static list item is built once, on the first call, and stays valid after the call returns,
// for later calls and for the tables already made.
std::unique_ptr<common::StructFieldDescriptor> EffectDesc::CreateDescriptor() {
    // The effect table's own list item, of the particle preset's values.
    static const FileItemDescriptor particleItems(
        FileItemDescriptor::Particles().Folder, FileItemDescriptor::Particles().Filter,
        FileItemDescriptor::Particles().SubFolder, FileItemDescriptor::Particles().Option);
    auto root = BareRoot(*this);
    FieldTable table(*root);
    // The sounds build their own descriptor, which is added whole as one nested entry.
    table.Add(GameObjectSound::CreateDescriptor(Sounds, L"Sounds"));
    // The entry names differ from the member's name, so renaming ParticleSystems must leave these
    // strings alone.
    table.FileList(ParticleSystems, L"ParticleSystemNames", L"ParticleSystemName", particleItems);
    table.Time(TimeToLive, L"TimeToLive");
    return root;
}

// The bare root brings in no game-object entries, so the few a ruin keeps are added by hand. An
// entry added to GameObjectDesc::CreateDescriptor does not show up here by itself.
std::unique_ptr<common::StructFieldDescriptor> RuinDesc::CreateDescriptor() {
    auto root = BareRoot(*this);
    FieldTable table(*root);
    table.Time(TimeToLive, L"TimeToLive");
    // The scales differ: transparency runs from 0 to 1, the two passabilities from 0 to 100.
    table.Real(Transparency, L"Transparency", 0.01f, 0.0f, 1.0f);
    table.Integer(VehiclePassability, L"VehiclePassability", 1, 0, 100);
    table.Integer(HumanPassability, L"HumanPassability", 1, 0, 100);
    table.File(LuaScript, L"LuaScriptName", descriptors::ScriptsPreset());
    // Takes the whole desc, as the leftover lists are inherited members, and puts their entries
    // after the script.
    descriptors::AddLeftoverEntries(table, *this);
    return root;
}

std::unique_ptr<common::StructFieldDescriptor> TriggerDesc::CreateDescriptor() {
    auto root = BareRoot(*this);
    // The script is the one entry a trigger adds to the basic part.
    FieldTable(*root).File(LuaScript, L"LuaScriptName", descriptors::ScriptsPreset());
    return root;
}

}  // namespace objects
