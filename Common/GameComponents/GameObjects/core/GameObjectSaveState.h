#pragma once
// What a saved game keeps of an object beyond its description: the object is rebuilt from its
// desc on loading and this record is applied on top. Families derive their own records from it
// and add their fields after these. It exists only while the object is written (StoreSaveState
// to ReleaseSaveState) and after it was read, until the mission's PostLoad pass.

#include <cstdint>
#include <string>
#include <vector>

#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Vector.h"
#include "BaseComponents/scripts/LuaValue.h"
#include "GameComponents/models/ModelFrameState.h"

namespace objects {

// A queued command as the game-object record of version 5 keeps it: its class by its place in
// the record's class list (GameObjectArchive.cpp), its status and origin, and its payload; the
// object it names as an id, for the command is rebuilt once every object exists. An entry that
// repeats one before it in the same queue names that one's place (Repeats). From version 6 an
// event setter keeps the event's name and data.
struct SavedCommand {
    std::int32_t Class = 0;
    std::int32_t Status = 0;
    std::int32_t Origin = 0;
    std::int32_t Target = 0;
    std::int32_t Value = 0;
    float Radius = 0.0f;
    math::vec3 Position;
    math::mat4x4 Transform;
    std::int32_t Repeats = -1;
    std::wstring EventName;
    scripts::LuaValue EventData;
};

struct GameObjectSaveState {
    enum SaveFlags : std::uint32_t {
        SavedPlaced = 0x1,
        SavedAlive = 0x2,
        SavedStrategic = 0x4,
        HasModelFrames = 0x8,
        HasDamageZones = 0x10,
        HasDieEventName = 0x20,
        HasHealth = 0x40,
        HasFuel = 0x80,
        HasAmmo = 0x100,
    };

    GameObjectSaveState() = default;
    virtual ~GameObjectSaveState() = default;
    GameObjectSaveState(const GameObjectSaveState&) = delete;
    GameObjectSaveState& operator=(const GameObjectSaveState&) = delete;

    // The class version last read or written; 0 for a new record.
    std::int32_t Version = 0;
    std::uint32_t Flags = 0;
    std::vector<models::ModelFrameState> ModelFrames;
    // The model's damage-zone states (non-zero: active), one per zone.
    std::vector<std::uint8_t> DamageZones;
    scripts::LuaValue LuaData;
    std::wstring DieEventName;
    float Health = 0.0f;
    float Fuel = 0.0f;
    std::int32_t Ammo = 0;
    // Not part of this record: the object's queues as its record of version 5 held them, made
    // commands again by PostLoad.
    bool QueuesRead = false;
    std::vector<SavedCommand> Orders;
    std::vector<SavedCommand> States;
    // And from version 7 the attached unit's id and its delay, and the credited player's id.
    std::int32_t AttachedUnit = 0;
    std::int32_t AttachedUnitDelay = 0;
    std::int32_t CreditedPlayer = 0;
};

// The save layers of the family bases: no fields of their own, a record each in the archives.
struct StandingObjectSaveState : GameObjectSaveState {};
struct SpecialObjectSaveState : GameObjectSaveState {};
struct ShellObjectSaveState : GameObjectSaveState {};

}  // namespace objects
