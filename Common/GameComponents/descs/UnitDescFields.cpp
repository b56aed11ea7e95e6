// The field tables of the unit desc and of its records: armour, terrain movement, traces,
// exhausts, tracer spawns, cargo places and the armament with its turrets and guns. The sound
// records' tables are in UnitDescSounds.cpp.

#include "GameComponents/descs/DescEnumerations.h"
#include "GameComponents/descs/DescFieldTables.h"
#include "GameComponents/descs/UnitDesc.h"
#include "GameComponents/map/TerrainType.h"

namespace objects {

namespace {

using namespace descriptors;

// Label callback for the Traces and Exhausts lists, built from both the locator and the name. The
// index parameter goes unused but must stay, because RecordList takes one callback shape and
// TerrainLabel needs the index.
template <class Record>
std::wstring EmitterLabel(const Record& record, std::size_t) {
    return descriptors::LocatorLabel(record.Locator, record.Name);
}

// Label callback for guns and turrets, which go by their name alone. A record whose Name is empty
// gets an empty label.
template <class Record>
std::wstring NameLabel(const Record& record, std::size_t) {
    return record.Name;
}

// The name and the model locator of an emitter record.
template <class Record>
void AddEmitterEntries(FieldTable& table, Record& record) {
    // Text and Integer bind the record's own members by reference, so what is edited is the desc
    // itself, not a copy. The record therefore has to outlive the table.
    table.Text(record.Name, L"Name");
    // The lower limit is 0, matching the member's default, so an emitter cannot be given the -1
    // that means "none" for other locators.
    table.Integer(record.Locator, L"Locator", 1, 0, IntMax);
}

// An emitter whose only other entry names one file of the preset.
template <class Record>
std::unique_ptr<common::StructFieldDescriptor> EmitterDescriptor(
    Record& record, const std::wstring& name, std::wstring& file, const wchar_t* label,
    const FileItemDescriptor& preset) {
    // The shared entries come first and the file last, so exhausts and tracer spawns list Name and
    // Locator in the same order as traces do. `file` has to be a member of `record`; it is passed
    // separately because its member name differs between the two record types.
    return descriptors::RecordDescriptor(record, name, [&](FieldTable& table) {
        AddEmitterEntries(table, record);
        table.File(file, label, preset);
    });
}

// A terrain record holds no name of its own; its position in the array is its terrain type. Item
// 9, for instance, gets the name of type 9, "Water". The index is not checked, so this suits only
// lists of at most TerrainCount items.
template <class Record>
std::wstring TerrainLabel(const Record&, std::size_t terrain) {
    return map::TerrainType[terrain];
}

}  // namespace

std::unique_ptr<common::StructFieldDescriptor> CargoDescription::CreateDescriptor(
    CargoDescription& record, const std::wstring& name) {
    return descriptors::RecordDescriptor(record, name, [&](FieldTable& table) {
        // Unlike an emitter's locator, a place's locator may be -1, which is also its default and
        // means that no locator is set.
        table.Integer(record.Locator, L"Locator", 1, -1, IntMax);
        // Animation stays an integer in the record and is chosen by name: the default 3 appears as
        // "Cargo_sitting_01". Reordering the names would change the meaning of the numbers already
        // held.
        table.Enum(record.Animation, L"Animation", CargoAnimation::Names());
    });
}

std::unique_ptr<common::StructFieldDescriptor> UnitDesc::Armor::CreateDescriptor(
    Armor& record, const std::wstring& name) {
    return descriptors::RecordDescriptor(record, name, [&](FieldTable& table) {
        // All five values share a step of 0.5 and a floor of 0 with no practical ceiling. Each
        // stands alone: changing Default does not alter Front, Back, Side or Turret.
        table.Real(record.Default, L"Default", 0.5f, 0.0f, FloatMax);
        table.Real(record.Front, L"Front", 0.5f, 0.0f, FloatMax);
        table.Real(record.Back, L"Back", 0.5f, 0.0f, FloatMax);
        table.Real(record.Side, L"Side", 0.5f, 0.0f, FloatMax);
        table.Real(record.Turret, L"Turret", 0.5f, 0.0f, FloatMax);
    });
}

// MaxSideSpeed and MaxSideAcceleration get no entry, so editing a terrain record through this
// table leaves them as they were.
std::unique_ptr<common::StructFieldDescriptor> UnitDesc::TerrainDescriptor::CreateDescriptor(
    TerrainDescriptor& record, const std::wstring& name) {
    return descriptors::RecordDescriptor(record, name, [&](FieldTable& table) {
        table.Speed(record.MaxSpeed, L"MaxSpeed");
        // The acceleration uses the same Speed entry as the speed above, so both are converted
        // between the held per-epoch value and the displayed per-second value by the same rule.
        table.Speed(record.MaxAcceleration, L"MaxAcceleration");
    });
}

std::unique_ptr<common::StructFieldDescriptor> UnitDesc::TraceDescriptor::CreateDescriptor(
    TraceDescriptor& record, const std::wstring& name) {
    return descriptors::RecordDescriptor(record, name, [&](FieldTable& table) {
        AddEmitterEntries(table, record);
        // The ten particle systems sit in a struct of their own, "Particles", nested in the trace,
        // which keeps them apart from Name and Locator.
        auto particles =
            std::make_unique<common::StructFieldDescriptor>(&record.ParticleSystems, L"Particles");
        FieldTable perTerrain(*particles);
        // One file entry per terrain type, with the array index serving as the type:
        // ParticleSystems[0] is labelled "No_pasaran" and ParticleSystems[9] "Water". An empty
        // string means the trace shows nothing on that terrain.
        for (std::size_t terrain = 0; terrain < TerrainCount; ++terrain) {
            perTerrain.File(record.ParticleSystems[terrain], map::TerrainType[terrain].c_str(),
                            FileItemDescriptor::Particles());
        }
        // This has to follow the loop: the move hands the struct to the outer table and leaves
        // `particles` null.
        table.Add(std::move(particles));
    });
}

std::unique_ptr<common::StructFieldDescriptor> UnitDesc::ExhaustDescriptor::CreateDescriptor(
    ExhaustDescriptor& record, const std::wstring& name) {
    // An exhaust has one particle system whatever the terrain, so it needs no nested struct like
    // that of a trace.
    return EmitterDescriptor(record, name, record.ParticleSystem, L"ParticleSystem",
                             FileItemDescriptor::Particles());
}

std::unique_ptr<common::StructFieldDescriptor> UnitDesc::TracerSpawnDescriptor::CreateDescriptor(
    TracerSpawnDescriptor& record, const std::wstring& name) {
    // The member Desc appears under the label "TracerDesc" and picks from the desc files, where an
    // exhaust picks from the particle files.
    return EmitterDescriptor(record, name, record.Desc, L"TracerDesc", FileItemDescriptor::Descs());
}

std::unique_ptr<common::StructFieldDescriptor> ArmamentDesc::TurretDescriptor::CreateDescriptor(
    TurretDescriptor& record, const std::wstring& name) {
    return descriptors::RecordDescriptor(record, name, [&](FieldTable& table) {
        table.Text(record.Name, L"Name");
        table.Integer(record.BaseLocator, L"BaseLocator", 1, -1, IntMax);
        table.Angle(record.TurnLeftAngle, L"TurnLeftAngle");
        table.Angle(record.TurnRightAngle, L"TurnRightAngle");
        // RotationSpeed goes through Angle, as the two turning limits do, so it gets the radian
        // and degree conversion rather than the per-second one of Speed.
        table.Angle(record.RotationSpeed, L"RotationSpeed");
        table.Time(record.WaitingCommandTime, L"WaitingCommandTime");
        table.Text(record.TurnTurretSound, L"TurnTurretSound");
    });
}

std::unique_ptr<common::StructFieldDescriptor> ArmamentDesc::GunDescriptor::CreateDescriptor(
    GunDescriptor& record, const std::wstring& name) {
    return descriptors::RecordDescriptor(record, name, [&](FieldTable& table) {
        table.Text(record.Name, L"Name");
        table.Real(record.Damage, L"Damage", 1.0f, 0.0f, FloatMax);
        table.Real(record.Caliber, L"Caliber", 0.01f, 0.0f, FloatMax);
        table.Real(record.Accuracy, L"Accuracy", 0.01f, 0.0f, FloatMax);
        table.Speed(record.Speed, L"Speed");
        // The ceiling is 0.1 with a step of 0.01, the same limits as the unit's own RockPower.
        table.Real(record.RockPower, L"RockPower", 0.01f, 0.0f, 0.1f);
        table.Bool(record.CanFireDirect, L"CanFireDirect");
        table.Bool(record.CanFireBallistic, L"CanFireBallistic");
        table.Bool(record.CanFireZenith, L"CanFireZenith");
        table.Bool(record.DirectOrder, L"DirectOrder");
        table.Bool(record.IsBazooka, L"IsBazooka");
        table.Time(record.ReloadTime, L"ReloadTime");
        table.Time(record.BurstReloadTime, L"BurstReloadTime");
        table.Time(record.DelayTime, L"DelayTime");
        table.Integer(record.BurstShots, L"BurstShots", 1, 0, IntMax);
        table.Integer(record.BurstDispersion, L"BurstDispersion", 1, 0, IntMax);
        table.Scaled(record.RecoilSpeed, L"RecoilSpeed", 1.0f, 0.1f, 0.0f, FloatMax);
        table.Scaled(record.RecoilSpring, L"RecoilSpring", 1.0f, 0.1f, 0.0f, FloatMax);
        table.Enum(record.UseAmmo, L"UseAmmo", AmmoSlot::Names());
        // At least 1, as for MinShooting below, while BurstShots and BurstDispersion may be 0.
        table.Integer(record.AmmoAmount, L"AmmoAmount", 1, 1, IntMax);
        // Existing locators start at 0; one added through the list takes the shared item's
        // limits.
        auto locators = std::make_unique<common::ArrayFieldDescriptor>(
            &record.FireLocators, L"FireLocators", L"FireLocator",
            &common::FieldDescriptorHelper::SharedIntItemDescriptor(), descriptors::ListOfValues);
        // The loop variable must be a reference: each entry keeps working on the address it is
        // given, and the address of a copy would be dead after the iteration. With FireLocators
        // {4, 7} the list gets two entries, one per element; an empty vector gives an empty list.
        // The addresses hold only until the vector reallocates.
        for (std::int32_t& locator : record.FireLocators) {
            locators->AddField(
                common::NumericFieldDescriptorInt(&locator, L"FireLocator", 1, 0, IntMax));
        }
        table.Add(std::move(locators));
        table.Enum(record.DefaultFireType, L"DefaultFireType", FireType::Names());
        // The four radius limits may be negative, unlike most lengths in these tables, whose floor
        // is 0.
        table.Real(record.DirectDeadZone, L"DirectDeadZone", 1.0f, -FloatMax, FloatMax);
        table.Real(record.DirectMaxRadius, L"DirectMaxRadius", 1.0f, -FloatMax, FloatMax);
        table.Real(record.BallisticDeadZone, L"BallisticDeadZone", 1.0f, -FloatMax, FloatMax);
        table.Real(record.BallisticMaxRadius, L"BallisticMaxRadius", 1.0f, -FloatMax, FloatMax);
        table.Angle(record.LeftFiringSector, L"LeftFiringSector");
        table.Angle(record.RightFiringSector, L"RightFiringSector");
        // The label "TurretIndex" differs from the member name TurretNumber; the same holds for
        // "DetonationDescName" and "SoundScheme" below. A search for a label will not find the
        // member by itself.
        table.Integer(record.TurretNumber, L"TurretIndex", 1, -1, IntMax);
        table.Integer(record.StockLocator, L"StockLocator", 1, -1, IntMax);
        table.Integer(record.BarrelLocator, L"BarrelLocator", 1, -1, IntMax);
        table.Angle(record.StockDirectAngle, L"StockDirectAngle");
        table.Angle(record.StockBallisticAngle, L"StockBallisticAngle");
        table.Angle(record.StockZenithAngle, L"StockZenithAngle");
        table.Angle(record.StockRotationSpeed, L"StockRotationSpeed");
        table.FileList(record.Particles, L"Particles", L"Particle", FileItemDescriptor::Particles());
        table.File(record.DetonationDesc, L"DetonationDescName", FileItemDescriptor::Descs(),
                   L"Detonations");
        table.File(record.ShellDesc, L"ShellDesc", FileItemDescriptor::Descs(), L"Mobile/Shells");
        table.Text(record.Sound, L"SoundScheme");
        table.Integer(record.MinShooting, L"MinShooting", 1, 1, IntMax);
    });
}

std::unique_ptr<common::StructFieldDescriptor> ArmamentDesc::CreateDescriptor(
    ArmamentDesc& record, const std::wstring& name) {
    return descriptors::RecordDescriptor(record, name, [&](FieldTable& table) {
        table.Integer(record.Ammo1, L"Ammo1", 1, 0, IntMax);
        table.Integer(record.Ammo2, L"Ammo2", 1, 0, IntMax);
        // Guns and turrets are vectors, so their lists can grow and shrink, and their items are
        // labelled by name. Guns refer to turrets by number, so removing or reordering turrets
        // calls for a look at each gun's TurretIndex.
        table.RecordList<GunDescriptor>(record.GunDescs, L"Guns", L"Gun", ListOfRecords,
                                        SharedVectorItems<GunDescriptor>(),
                                        NameLabel<GunDescriptor>);
        table.RecordList<TurretDescriptor>(record.TurretDescs, L"Turrets", L"Turret",
                                           ListOfRecords, SharedVectorItems<TurretDescriptor>(),
                                           NameLabel<TurretDescriptor>);
        table.Time(record.FiringTimeOut, L"FiringTimeOut");
        // The full integer range is accepted, negative numbers included, whereas the two
        // coefficients below are held between 0 and 1.
        table.Integer(record.NumberOfTries, L"NumberOfTries", 1, IntMin, IntMax);
        table.Real(record.DispersionDecCoef, L"DispersionDecCoef", 0.05f, 0.0f, 1.0f);
        table.Real(record.BurstReloadDecCoef, L"BurstReloadDecCoef", 0.05f, 0.0f, 1.0f);
        table.Bool(record.GrenadeSecondaryFire, L"GrenadeSecondaryFire");
    });
}

std::unique_ptr<common::StructFieldDescriptor> UnitDesc::CreateDescriptor() {
    // The base class builds the root and fills in its entries first; `table` then appends the
    // unit's entries to that same object. The entries work on this desc's members, so the desc
    // must outlive the returned tree.
    auto root = GameObjectDesc::CreateDescriptor();
    FieldTable table(*root);
    table.Text(UnitType, L"UnitType");
    table.Speed(FuelRate, L"FuelRate");
    table.Integer(CriticalSupplying, L"CriticalSupplying", 1, 0, IntMax);
    table.Integer(SupplyRepairCost, L"SupplyRepairCost", 1, 0, IntMax);
    table.Integer(SupplyAmmo1Cost, L"SupplyAmmo1Cost", 1, 0, IntMax);
    table.Integer(SupplyAmmo2Cost, L"SupplyAmmo2Cost", 1, 0, IntMax);
    table.Real(SupplyIncCoef, L"SupplyIncCoef", 1.0f, 0.0f, FloatMax);
    table.Add(objects::ArmamentDesc::CreateDescriptor(ArmamentDesc, L"Armaments"));
    // Before `::` only types and namespaces are looked up, so `Armor::` is the nested struct while
    // the argument `Armor` is the data member of the same name. The two sound records below rely
    // on the same rule.
    table.Add(Armor::CreateDescriptor(Armor, L"Armor"));
    table.Add(AcknowledgeSound::CreateDescriptor(AcknowledgeSound, L"AcknowledgeSound"));
    table.Add(UnitSound::CreateDescriptor(UnitSound, L"UnitSound"));
    // This is a plain array indexed by terrain type, hence the fixed list: adding, removing or
    // moving an item would shift every later terrain.
    table.RecordList<TerrainDescriptor>(TerrainDescriptors, L"TerrainDescriptors",
                                        L"TerrainDescriptor", descriptors::FixedListOfRecords,
                                        descriptors::SharedArrayItems<TerrainDescriptor>(),
                                        TerrainLabel<TerrainDescriptor>);
    table.Time(MicroAITimeout, L"MicroAITimeout");
    // The member holds a cosine but is edited as an angle from 0 to 180 degrees, over which each
    // angle has exactly one cosine. The default -1 shows as 180, and entering 60 stores 0.5. A
    // larger sector therefore means a smaller stored number.
    table.Cosine(VisibleSector, L"VisibleSector", 1.0f, 0.0f, 180.0f);
    table.Real(VisibleRange, L"VisibilityRange", 0.5f, 0.0f, FloatMax);
    table.Real(AlarmRange, L"AlarmRange", 0.5f, 0.0f, FloatMax);
    // Turn rates go through Speed, which also serves linear speeds, so only their time unit is
    // converted and the angle in them stays in radians.
    table.Speed(MaxTurnSpeed, L"MaxTurnSpeed");
    table.Speed(TurnAcceleration, L"TurnAcceleration");
    table.Angle(AngleToDestination, L"AngleToDestination");
    table.Real(DistanceToDestination, L"DistanceToDest", 0.5f, 1.0f, FloatMax);
    // SmoothingFactor, ObstacleExtent, WaterDepth, PathfindDelay and a few others of the movement
    // constants can be changed here; the TuningValue members have no entry.
    table.Integer(SmoothingFactor, L"SmoothingFactor", 1, 0, IntMax);
    table.RecordList<TraceDescriptor>(Traces, L"Traces", L"Trace", ListOfRecords,
                                      SharedVectorItems<TraceDescriptor>(),
                                      EmitterLabel<TraceDescriptor>);
    table.RecordList<ExhaustDescriptor>(Exhausts, L"Exhausts", L"Exhaust", ListOfRecords,
                                        SharedVectorItems<ExhaustDescriptor>(),
                                        EmitterLabel<ExhaustDescriptor>);
    table.Real(MinRadarRadius, L"MinRadarRadius", 0.5f, 0.0f, FloatMax);
    table.Real(MaxRadarRadius, L"MaxRadarRadius", 0.5f, 0.0f, FloatMax);
    table.Enum(UnitBattleState, L"UnitBattleState", objects::UnitBattleState::Names());
    table.Integer(BattleFrameGroupId, L"BattleFrameGroupId", 1, IntMin, IntMax);
    table.Integer(MarchFrameGroupId, L"MarchFrameGroupId", 1, IntMin, IntMax);
    table.Angle(BackMovingAngle, L"BackMovingAngle");
    // The floor of 0.1 keeps the coefficient from being set to 0; ObstacleExtent below has the
    // same floor.
    table.Real(BackMovingSpeedCoef, L"BackMovingSpeedCoef", 0.05f, 0.1f, FloatMax);
    table.Real(WaterDepth, L"WaterDepth", 0.05f, 0.0f, FloatMax);
    table.Real(ObstacleExtent, L"ObstacleExtent", 0.05f, 0.1f, FloatMax);
    // The count and the CrewDescriptors list are separate entries, and changing one does not
    // update the other. A crew of 3 needs three places in the list, or the units refuse the desc;
    // Passengers works the same way.
    table.Integer(Crew, L"Crew", 1, 0, IntMax);
    table.File(CrewDescName, L"CrewDescName", FileItemDescriptor::Descs(), L"Units");
    table.Integer(Passengers, L"Passengers", 1, 0, IntMax);
    table.File(PassengersDescName, L"PassengersDescName", FileItemDescriptor::Descs(), L"Units");
    table.Enum(CargoType, L"CargoType", objects::CargoType::Names());
    // One item descriptor serves both lists, as crew and passenger places are the same record
    // type.
    const common::ItemDescriptor& places = SharedVectorItems<CargoDescription>();
    // A place has no name to show, so the callback ignores its arguments and gives every item the
    // same fixed label.
    table.RecordList<CargoDescription>(
        CrewDescriptors, L"CrewDescriptors", L"CrewDescriptor", ListOfRecords, places,
        [](const CargoDescription&, std::size_t) { return std::wstring(L"CrewDescriptor"); });
    table.RecordList<CargoDescription>(
        PassengersDescriptors, L"PassengersDescriptors", L"PassengersDescriptor", ListOfRecords,
        places,
        [](const CargoDescription&, std::size_t) { return std::wstring(L"PassengersDescriptor"); });
    table.Integer(ConnectorLocator, L"ConnectorLocator", 1, -1, IntMax);
    table.Bool(IsAmphibian, L"IsAmphibian");
    table.Integer(WaterlineLocator, L"WaterlineLocator", 1, -1, IntMax);
    // The default of 10 is also the upper limit, so this value can only be lowered.
    table.Integer(PathfindDelay, L"PathfindDelay", 1, 0, 10);
    table.Integer(MaxPassability, L"MaxPassability", 1, 0, IntMax);
    table.Real(ExperiencePerWound, L"ExperiencePerWound", 0.1f, 0.0f, FloatMax);
    table.Real(ExperiencePerAmmo1, L"ExperiencePerAmmo1", 0.1f, 0.0f, FloatMax);
    table.Real(ExperiencePerAmmo2, L"ExperiencePerAmmo2", 0.1f, 0.0f, FloatMax);
    table.Real(RockPower, L"RockPower", 0.01f, 0.0f, 0.1f);
    table.File(EngineEffectDesc, L"EngineEffectDesc", FileItemDescriptor::Descs(), L"Effects");
    table.File(CargoExplosionDesc, L"CargoExplosionDesc", FileItemDescriptor::Descs(),
               L"Detonations");
    // This angle goes through Real, so it is shown exactly as held, unlike BackMovingAngle, which
    // is converted.
    table.Real(FloodTurnAngle, L"FloodTurnAngle", 0.01f, 0.0f, FloatMax);
    table.Real(FloodDepth, L"FloodDepth", 0.01f, 0.0f, FloatMax);
    // The default 1 is the top of the range, so an edit can only reduce it, down to 0.
    table.Real(DamageToInside, L"DamageToInside", 0.01f, 0.0f, 1.0f);
    // DamageParts, EngineLocator, BoxCount and BoxFrameGroups have no entry here: BindModel fills
    // them from the model.
    return root;
}

}  // namespace objects
