/*
 * Turns a unit desc into a Lua table and back, converting rates, times and angles on the way.
 * Writing depends on stack order: the base part leaves the desc's table on top, and each helper
 * pushes its own table, fills it and stores it with an index of -2, which brings the desc's table
 * back to the top. Reading instead finds the desc's table at index 1, so it must be there before
 * FromLua is called. The two directions list their keys separately and have to be changed
 * together.
 */
#include "GameComponents/descs/UnitDesc.h"

#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/descs/DescAngles.h"
#include "GameComponents/descs/DescLuaFields.h"
#include "GameComponents/descs/DescLuaRecords.h"

// The Lua form. Writing adds the unit keys after the game-object ones (which made "Sounds"):
// the sound schemes, "Armor", the scalars, "TerrainSpeeds" (entries 0 to 9 and "Turn"), the
// emitters, the cargo places and last "Armament". Reading takes each key only when it has the
// member's Lua type; the four lists (traces, exhausts, crew and passenger places) are replaced,
// and emptied when their key holds no table. "AngleToDestination" is written as -1 when negative
// and read plainly; "BackMovingAngle" is written plainly and read as -1 radian when negative.

namespace objects {

UnitDesc::UnitDesc() = default;

UnitDesc::~UnitDesc() = default;

void UnitDesc::Armor::ToLua(scripts::LuaState& state) const {
    using namespace descs;
    // The sizes reserve no array slots and five named ones, one for each value below. They only
    // save reallocation; a sixth key would still fit.
    state.CreateTable(0, 5);
    SetNumberField(state, "Default", Default);
    SetNumberField(state, "Front", Front);
    SetNumberField(state, "Back", Back);
    SetNumberField(state, "Side", Side);
    SetNumberField(state, "Turret", Turret);
    // SetField takes the new table off the stack and stores it in the table beneath it, which is
    // the desc's.
    state.SetField("Armor", -2);
}

void UnitDesc::Armor::FromLua(scripts::LuaState& state) {
    using namespace descs;
    const LuaStackGuard guard(state);
    // Index 1 is absolute, so the lookup does not depend on what else has been pushed.
    state.GetField("Armor", 1);
    // A missing key yields nil and ends here too. The armour keeps its values, and the pushed
    // value is left for the guard to drop.
    if (!state.IsTable(-1)) {
        return;
    }
    // The position is taken as an absolute index because -1 would mean another value as soon as a
    // field is pushed. With the armour table at 2, a field read from it sits at 3 and the table is
    // still 2.
    const int armor = state.GetTop();
    ReadNumberField(state, "Default", Default, armor);
    ReadNumberField(state, "Front", Front, armor);
    ReadNumberField(state, "Back", Back, armor);
    ReadNumberField(state, "Side", Side, armor);
    ReadNumberField(state, "Turret", Turret, armor);
}

// The number for the unit's own keys is written by hand and not derived from ToLua, so adding or
// removing a key there means changing it here.
int UnitDesc::LuaKeyCount() const { return GameObjectDesc::LuaKeyCount() + 43; }

int UnitDesc::ToLua(scripts::LuaState& state, const std::wstring& fileName) {
    const int result = GameObjectDesc::ToLua(state, fileName);
    // Everything below writes into the table on top of the stack, which is there only after a
    // result of 1.
    if (result != 1) {
        return result;
    }
    using namespace descs;
    AcknowledgeSound.ToLua(state);
    // "Moving" belongs inside the table the base part has already stored. Lua tables are
    // references, so the fetched one is extended in place and needs no storing back, only the pop
    // that uncovers the desc's table again.
    state.GetField("Sounds", -1);
    SetStringField(state, "Moving", UnitSound.Moving);
    state.Pop(1);
    Armor.ToLua(state);
    SetStringField(state, "UnitType", UnitType);
    SetIntField(state, "MaxPassability", MaxPassability);
    // The per-second helpers are used in both directions, so scripts see the rate per second and
    // not in the unit the member is kept in.
    SetPerSecondField(state, "FuelRate", FuelRate);
    SetIntField(state, "CriticalSupplying", CriticalSupplying);
    SetIntField(state, "SupplyRepairCost", SupplyRepairCost);
    SetIntField(state, "SupplyAmmo1Cost", SupplyAmmo1Cost);
    SetIntField(state, "SupplyAmmo2Cost", SupplyAmmo2Cost);
    SetNumberField(state, "SupplyIncCoef", SupplyIncCoef);
    SetNumberField(state, "DistanceToDestination", DistanceToDestination);
    SetLimitedDegreesField(state, "AngleToDestination", AngleToDestination);
    SetIntField(state, "Crew", Crew);
    SetStringField(state, "CrewDescName", CrewDescName);
    SetIntField(state, "Passengers", Passengers);
    SetStringField(state, "PassengersDescName", PassengersDescName);
    SetIntField(state, "ConnectorLocator", ConnectorLocator);
    TerrainSpeedsToLua(state);
    TracesToLua(state);
    ExhaustsToLua(state);
    // The flag chooses the key and must match the list passed with it: true goes with the crew,
    // false with the passengers.
    CargoDescriptorsToLua(state, CrewDescriptors, true);
    CargoDescriptorsToLua(state, PassengersDescriptors, false);
    SetIntField(state, "BattleFrameGroupId", BattleFrameGroupId);
    SetIntField(state, "MarchFrameGroupId", MarchFrameGroupId);
    SetSecondsField(state, "MicroAITimeout", MicroAITimeout);
    // The key differs from the member's name, and FromLua reads this same spelling.
    SetNumberField(state, "VisibilityRange", VisibleRange);
    SetNumberField(state, "AlarmRange", AlarmRange);
    SetDegreesField(state, "BackMovingAngle", BackMovingAngle);
    SetNumberField(state, "BackMovingSpeedCoef", BackMovingSpeedCoef);
    SetNumberField(state, "ExperiencePerWound", ExperiencePerWound);
    SetNumberField(state, "ExperiencePerAmmo1", ExperiencePerAmmo1);
    SetNumberField(state, "ExperiencePerAmmo2", ExperiencePerAmmo2);
    SetNumberField(state, "RockPower", RockPower);
    SetIntField(state, "PathfindDelay", PathfindDelay);
    SetNumberField(state, "AshesPerHit", AshesPerHit);
    SetStringField(state, "EngineEffectDesc", EngineEffectDesc);
    SetStringField(state, "CargoExplosionDesc", CargoExplosionDesc);
    SetIntField(state, "CargoType", CargoType);
    SetNumberField(state, "ObstacleExtent", ObstacleExtent);
    SetNumberField(state, "WaterDepth", WaterDepth);
    SetNumberField(state, "FloodTurnAngle", FloodTurnAngle);
    SetNumberField(state, "FloodDepth", FloodDepth);
    SetNumberField(state, "DamageToInside", DamageToInside);
    ArmamentDesc.ToLua(state);
    return 1;
}

void UnitDesc::FromLua(scripts::LuaState& state) {
    using namespace descs;
    const LuaStackGuard guard(state);
    // The base part is read first, then the unit's keys. All of them are looked up by name, so the
    // order of keys in the script does not matter.
    GameObjectDesc::FromLua(state);
    AcknowledgeSound.FromLua(state);
    UnitSound.FromLua(state);
    Armor.FromLua(state);
    ReadStringField(state, "UnitType", UnitType);
    ReadIntField(state, "MaxPassability", MaxPassability);
    ReadPerSecondField(state, "FuelRate", FuelRate);
    ReadIntField(state, "CriticalSupplying", CriticalSupplying);
    ReadIntField(state, "SupplyRepairCost", SupplyRepairCost);
    ReadIntField(state, "SupplyAmmo1Cost", SupplyAmmo1Cost);
    ReadIntField(state, "SupplyAmmo2Cost", SupplyAmmo2Cost);
    ReadNumberField(state, "SupplyIncCoef", SupplyIncCoef);
    ReadNumberField(state, "DistanceToDestination", DistanceToDestination);
    // A negative angle keeps its sign through writing and reading but not its size: -0.5 radian is
    // written as -1 and comes back as -1 degree, about -0.017 radian.
    ReadDegreesField(state, "AngleToDestination", AngleToDestination);
    ReadIntField(state, "Crew", Crew);
    ReadStringField(state, "CrewDescName", CrewDescName);
    ReadIntField(state, "Passengers", Passengers);
    ReadStringField(state, "PassengersDescName", PassengersDescName);
    ReadIntField(state, "ConnectorLocator", ConnectorLocator);
    TerrainSpeedsFromLua(state);
    TracesFromLua(state);
    ExhaustsFromLua(state);
    CargoDescriptorsFromLua(state, true);
    CargoDescriptorsFromLua(state, false);
    ReadIntField(state, "BattleFrameGroupId", BattleFrameGroupId);
    ReadIntField(state, "MarchFrameGroupId", MarchFrameGroupId);
    ReadSecondsField(state, "MicroAITimeout", MicroAITimeout);
    ReadNumberField(state, "VisibilityRange", VisibleRange);
    ReadNumberField(state, "AlarmRange", AlarmRange);
    // Here -1 radian is stable: it is written as about -57.3 degrees and, being negative, is read
    // back as -1 radian. Any other negative angle becomes -1 radian at the first reading.
    ReadLimitedDegreesField(state, "BackMovingAngle", BackMovingAngle);
    ReadNumberField(state, "BackMovingSpeedCoef", BackMovingSpeedCoef);
    ReadNumberField(state, "ExperiencePerWound", ExperiencePerWound);
    ReadNumberField(state, "ExperiencePerAmmo1", ExperiencePerAmmo1);
    ReadNumberField(state, "ExperiencePerAmmo2", ExperiencePerAmmo2);
    ReadNumberField(state, "RockPower", RockPower);
    ReadIntField(state, "PathfindDelay", PathfindDelay);
    ReadNumberField(state, "AshesPerHit", AshesPerHit);
    ReadStringField(state, "EngineEffectDesc", EngineEffectDesc);
    ReadStringField(state, "CargoExplosionDesc", CargoExplosionDesc);
    ReadIntField(state, "CargoType", CargoType);
    ReadNumberField(state, "ObstacleExtent", ObstacleExtent);
    ReadNumberField(state, "WaterDepth", WaterDepth);
    ReadNumberField(state, "FloodTurnAngle", FloodTurnAngle);
    ReadNumberField(state, "FloodDepth", FloodDepth);
    ReadNumberField(state, "DamageToInside", DamageToInside);
    ArmamentDesc.FromLua(state);
}

// Writes one table for each terrain under its zero-based index, and the turning values beside them
// under "Turn".
void UnitDesc::TerrainSpeedsToLua(scripts::LuaState& state) const {
    using namespace descs;
    // Lua's array part starts at 1, so of the ten terrains entries 1 to 9 take array slots. Entry
    // 0 and "Turn" take the two named slots.
    state.CreateTable(static_cast<int>(TerrainCount - 1), 2);
    for (std::size_t t = 0; t < TerrainCount; ++t) {
        state.CreateTable(0, 2);
        SetPerSecondField(state, "Speed", TerrainDescriptors[t].MaxSpeed);
        SetPerSecondField(state, "Acceleration", TerrainDescriptors[t].MaxAcceleration);
        // Stores the entry and pops it, leaving "TerrainSpeeds" on top for the next terrain.
        // Script code that walks the list with ipairs starts at 1 and so misses entry 0.
        state.RawSetI(static_cast<int>(t), -2);
    }
    state.CreateTable(0, 2);
    SetPerSecondField(state, "Speed", MaxTurnSpeed);
    SetPerSecondField(state, "Acceleration", TurnAcceleration);
    state.SetField("Turn", -2);
    state.SetField("TerrainSpeeds", -2);
}

void UnitDesc::TerrainSpeedsFromLua(scripts::LuaState& state) {
    using namespace descs;
    const LuaStackGuard guard(state);
    state.GetField("TerrainSpeeds", 1);
    const int speeds = state.GetTop();
    // Without the table all terrain and turning speeds stay as they are.
    if (!state.IsTable(speeds)) {
        return;
    }
    for (std::size_t t = 0; t < TerrainCount; ++t) {
        state.RawGetI(static_cast<int>(t), speeds);
        // An entry that is absent or no table leaves that terrain's two values alone, so a script
        // may list only the terrains it changes.
        if (state.IsTable(-1)) {
            const int entry = state.GetTop();
            ReadPerSecondField(state, "Speed", TerrainDescriptors[t].MaxSpeed, entry);
            ReadPerSecondField(state, "Acceleration", TerrainDescriptors[t].MaxAcceleration, entry);
        }
        // Cutting the stack back to the "TerrainSpeeds" table drops the entry whether or not it
        // was a table, so each round starts at the same height.
        state.SetTop(speeds);
    }
    // The final argument makes the lookup start in "TerrainSpeeds"; the callback receives the
    // index of the "Turn" table found there.
    ReadTableField(
        state, "Turn",
        [&](int turn) {
            ReadPerSecondField(state, "Speed", MaxTurnSpeed, turn);
            ReadPerSecondField(state, "Acceleration", TurnAcceleration, turn);
        },
        speeds);
}

// Writes each trace as a record of three keys, the count given as the last argument. The third key
// holds a list with one particle system name for each terrain.
void UnitDesc::TracesToLua(scripts::LuaState& state) const {
    descs::SetRecordListField(state, "Traces", Traces, [&state](const TraceDescriptor& trace) {
        descs::SetStringField(state, "Name", trace.Name);
        descs::SetIntField(state, "Locator", trace.Locator);
        // Entries 1 to 9 go to the array part and entry 0 to the single named slot; there is no
        // "Turn" here.
        state.CreateTable(static_cast<int>(TerrainCount - 1), 1);
        for (std::size_t t = 0; t < TerrainCount; ++t) {
            state.PushWString(trace.ParticleSystems[t]);
            state.RawSetI(static_cast<int>(t), -2);
        }
        state.SetField("PartSysNames", -2);
    }, 3);
}

void UnitDesc::TracesFromLua(scripts::LuaState& state) {
    descs::ReadRecordListField(state, "Traces", Traces, [&state](TraceDescriptor& trace, int table) {
        descs::ReadStringField(state, "Name", trace.Name, table);
        descs::ReadIntField(state, "Locator", trace.Locator, table);
        // The names are fetched by hand because they form a list inside the record. The value
        // pushed here is removed by the last pop of the callback, table or not, so the stack is
        // level again for the next record.
        state.GetField("PartSysNames", table);
        const int names = state.GetTop();
        if (state.IsTable(names)) {
            // Unlike a list, a name that is no string leaves only its own entry empty.
            for (std::size_t t = 0; t < TerrainCount; ++t) {
                state.RawGetI(static_cast<int>(t), names);
                if (state.IsString(-1)) {
                    trace.ParticleSystems[t] = state.ToWString(-1);
                }
                // Balances the RawGetI of this round; without it ten values would pile up above
                // the names table.
                state.Pop(1);
            }
        }
        state.Pop(1);
    });
}

// An exhaust has a single particle system under "PartSysName", unlike a trace with its list under
// "PartSysNames".
void UnitDesc::ExhaustsToLua(scripts::LuaState& state) const {
    descs::SetRecordListField(state, "Exhausts", Exhausts, [&state](const ExhaustDescriptor& exhaust) {
        descs::SetStringField(state, "Name", exhaust.Name);
        descs::SetIntField(state, "Locator", exhaust.Locator);
        descs::SetStringField(state, "PartSysName", exhaust.ParticleSystem);
    }, 3);
}

void UnitDesc::ExhaustsFromLua(scripts::LuaState& state) {
    descs::ReadRecordListField(state, "Exhausts", Exhausts, [&state](ExhaustDescriptor& exhaust, int table) {
        descs::ReadStringField(state, "Name", exhaust.Name, table);
        descs::ReadIntField(state, "Locator", exhaust.Locator, table);
        descs::ReadStringField(state, "PartSysName", exhaust.ParticleSystem, table);
    });
}

namespace {

// The crew's key is "CargoDescriptors", not one named after the crew. Both directions take the key
// from here, so they cannot drift apart.
const char* CargoKey(bool crew) { return crew ? "CargoDescriptors" : "PassengersDescriptors"; }

}  // namespace

// Writes either list of places, which the caller passes in, as records of a locator and an
// animation.
void UnitDesc::CargoDescriptorsToLua(scripts::LuaState& state, const std::vector<CargoDescription>& places,
                                     bool crew) {
    descs::SetRecordListField(state, CargoKey(crew), places, [&state](const CargoDescription& place) {
        descs::SetIntField(state, "Locator", place.Locator);
        descs::SetIntField(state, "Animation", place.Animation);
    }, 2);
}

void UnitDesc::CargoDescriptorsFromLua(scripts::LuaState& state, bool crew) {
    // Both branches name member vectors of the same type, so the conditional yields the chosen
    // member itself and not a copy, and the places read end up in the desc.
    descs::ReadRecordListField(state, CargoKey(crew), crew ? CrewDescriptors : PassengersDescriptors,
                               [&state](CargoDescription& place, int table) {
                                   descs::ReadIntField(state, "Locator", place.Locator, table);
                                   descs::ReadIntField(state, "Animation", place.Animation, table);
                               });
}

}  // namespace objects
