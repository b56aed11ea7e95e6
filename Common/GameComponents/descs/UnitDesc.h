#pragma once
// The desc part shared by the units: soldiers, guns, vehicles, trains, aircraft and ships. Beyond
// a map object it tells how fast the unit moves and turns on each terrain type, what it sees,
// its armour and armament, how it is supplied, its crew and passenger places, the particle
// emitters it carries (traces with one system per terrain type, exhausts) and the sound schemes
// that acknowledge orders. Abstract: the concrete unit classes name themselves.
//
// Rates are held per epoch and times in whole epochs (shown per second and in seconds), angles in
// radians (shown in degrees); VisibleSector holds the cosine of the sector angle. Locator and
// frame-group values index the bound model; -1 is none. Crew and Passengers are the lengths of
// their place lists; the units refuse a desc where they differ, this desc does not.
//
// Several members share their type's name (Armor, ArmamentDesc ...): outside the class the types
// are named `struct UnitDesc::Armor`. The Lua form is described in UnitDesc.cpp, the record in
// UnitDescRecord.cpp, the sound records in UnitDescSounds.cpp, the model binding in
// UnitDescBinding.cpp.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/math/Constants.h"
#include "GameComponents/descs/ArmamentDesc.h"
#include "GameComponents/descs/GameObjectDesc.h"

namespace objects {

// One crew or passenger place.
struct CargoDescription {
    std::int32_t Locator = -1;
    std::int32_t Animation = 3;  // objects::CargoAnimation, "Cargo_sitting_01"

    bool operator==(const CargoDescription&) const = default;

    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    static std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor(
        CargoDescription& record, const std::wstring& name);
};

class UnitDesc : public GameObjectDesc {
public:
    // The terrain types 0 ("No_pasaran") to 9 ("Water") a unit moves on.
    static constexpr std::size_t TerrainCount = 10;

    struct Armor {
        float Default = 0.0f;
        float Front = 0.0f;
        float Back = 0.0f;
        float Side = 0.0f;
        float Turret = 0.0f;

        static std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor(
            Armor& record, const std::wstring& name);

        // Adds "Armor" to the table on the top of the stack; reads it from the table at index 1,
        // each number that is present replacing its member.
        void ToLua(scripts::LuaState& state) const;
        void FromLua(scripts::LuaState& state);
        template <class Archive>
        void serialize(Archive& archive, unsigned int version);
    };

    // Movement on one terrain type; all per epoch.
    struct TerrainDescriptor {
        float MaxSpeed = 0.0f;
        float MaxAcceleration = 0.0f;
        float MaxSideSpeed = 0.0f;
        float MaxSideAcceleration = 0.0f;
        float Reserved = 0.0f;  // neither stored nor scripted

        template <class Archive>
        void serialize(Archive& archive, unsigned int version);

        // The speed and the acceleration only.
        static std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor(
            TerrainDescriptor& record, const std::wstring& name);
    };

    // A trail emitter at a model locator, with a particle system per terrain type (empty: none).
    struct TraceDescriptor {
        std::wstring Name;
        std::int32_t Locator = 0;
        std::wstring ParticleSystems[TerrainCount];

        template <class Archive>
        void serialize(Archive& archive, unsigned int version);

        static std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor(
            TraceDescriptor& record, const std::wstring& name);
    };

    struct ExhaustDescriptor {
        std::wstring Name;
        std::int32_t Locator = 0;
        std::wstring ParticleSystem;

        template <class Archive>
        void serialize(Archive& archive, unsigned int version);

        static std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor(
            ExhaustDescriptor& record, const std::wstring& name);
    };

    // Tracer spawners of old records, read only to be dropped.
    struct TracerSpawnDescriptor {
        std::wstring Name;
        std::int32_t Locator = 0;
        std::wstring Desc;

        template <class Archive>
        void serialize(Archive& archive, unsigned int version);

        static std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor(
            TracerSpawnDescriptor& record, const std::wstring& name);
    };

    // Model indices of the parts that show damage, filled when the model is bound; -1 for none.
    // Zone members index the model's damage zones, Group members its frame groups; the Unused
    // members are never filled.
    struct DamageParts {
        // The model names of one part: its damage zone "damagezone_" + part, its frame group
        // (the part's name) and its destroyed group part + "_destroyed".
        struct PartNames {
            std::wstring Zone;
            std::wstring Group;
            std::wstring DestroyedGroup;
        };

        // Fills the record, every member from -1, from the model of a desc of type `typeId`.
        void Bind(const models::Model& model, std::int32_t typeId);
        // zone := the part's damage zone; only when the model has it, BindPartGroups.
        static void BindPart(const models::Model& model, const PartNames& part, std::int32_t& zone,
                             std::int32_t& group, std::int32_t& destroyedGroup);
        // Both groups of the part; either missing logs "Incorrect damage part(%s): %s".
        static void BindPartGroups(const models::Model& model, const PartNames& part, std::int32_t& group,
                                   std::int32_t& destroyedGroup);

        std::int32_t TurretZone = -1;
        std::int32_t TurretGroup = -1;
        std::int32_t TurretDestroyedGroup = -1;
        std::int32_t Unused4 = -1;
        std::int32_t BodyGroup = -1;
        std::int32_t BodyDestroyedGroup = -1;
        std::int32_t LeftZone = -1;
        std::int32_t LeftTrackGroup = -1;
        std::int32_t LeftTrackDestroyedGroup = -1;
        std::int32_t LeftTrackDestroyedGroup2 = -1;
        std::int32_t RightZone = -1;
        std::int32_t RightTrackGroup = -1;
        std::int32_t RightTrackDestroyedGroup = -1;
        std::int32_t RightTrackDestroyedGroup2 = -1;
        std::int32_t GunZone = -1;
        std::int32_t GunGroup = -1;
        std::int32_t GunDestroyedGroup = -1;
        std::int32_t ChassisZone = -1;
        std::int32_t Unused19 = -1;
        std::int32_t Unused20 = -1;
        std::int32_t FrontZone = -1;
        std::int32_t BackZone = -1;
        std::int32_t CrewZone = -1;
        std::int32_t CargoZone = -1;
        std::int32_t Unused25 = -1;
    };

    // The sound schemes (sections of "Media/Sounds/schemes.ini") that acknowledge selections and
    // orders; empty for none. The member names are the Lua keys and the record's item names.
    struct AcknowledgeSound {
        std::wstring UnitSelected;
        std::wstring CommandAccepted;
        std::wstring CommandFailed;
        std::wstring ShipStartMoving;
        std::wstring ShipStopMoving;
        std::wstring FireObjectAccepted;
        std::wstring FirePointAccepted;
        std::wstring PeriodicFire;
        std::wstring FireFailed;
        std::wstring TooClose;
        std::wstring TooFar;
        std::wstring InvalidTarget;
        std::wstring LowAmmo;
        std::wstring OutOfAmmo;
        std::wstring LowFuel;
        std::wstring OutOfFuel;
        std::wstring MineField;
        std::wstring TakeOff;
        std::wstring Landing;
        std::wstring Attack;
        std::wstring AirDamage;
        std::wstring AckDamage;
        std::wstring Damage;
        std::wstring CriticalDamage;
        std::wstring OutOfSpace;
        std::wstring BeginSupply;
        std::wstring EndSupply;
        std::wstring Idle;
        std::wstring EnemySighted;

        // The 29 schemes in member order.
        static std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor(
            AcknowledgeSound& record, const std::wstring& name);

        // "Acknowledges" in the table "Sounds" that the game-object part made (on the top of the
        // stack), and back from "Sounds" of the table at index 1: each string replaces its member.
        void ToLua(scripts::LuaState& state) const;
        void FromLua(scripts::LuaState& state);
        template <class Archive>
        void serialize(Archive& archive, unsigned int version);
    };

    // The scheme played while the unit moves.
    struct UnitSound {
        std::wstring Moving;

        static std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor(
            UnitSound& record, const std::wstring& name);

        // "Moving" of "Sounds" of the table at index 1, when a string.
        void FromLua(scripts::LuaState& state);
        template <class Archive>
        void serialize(Archive& archive, unsigned int version);
    };

    UnitDesc();
    ~UnitDesc() override;

    // The game-object table, then the unit entries.
    std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor() override;

    int ToLua(scripts::LuaState& state, const std::wstring& fileName) override;
    int LuaKeyCount() const override;
    void FromLua(scripts::LuaState& state) override;
    // The game-object binding, the armament's priority check, the damage parts and, for a
    // supplier, the supply boxes. Everything it fills starts again from its constructor value.
    void BindModel(const models::Model& model) override;
    // The damage parts and the engine locator; soldiers and airfields have none.
    void BindDamageParts(const models::Model& model);

    float FuelRate = 0.0f;  // per epoch
    std::int32_t CriticalSupplying = 0;
    std::int32_t SupplyRepairCost = 0;
    std::int32_t SupplyAmmo1Cost = 0;
    std::int32_t SupplyAmmo2Cost = 0;
    float MinRadarRadius = 0.0f;  // edited through the field table only
    float MaxRadarRadius = 0.0f;
    std::int32_t MicroAITimeout = 50;  // epochs
    float VisibleSector = -1.0f;       // cos(180 degrees)
    float VisibleRange = 16.0f;
    float AlarmRange = 100.0f;
    float MaxTurnSpeed = 0.05f;      // per epoch
    float TurnAcceleration = 0.04f;  // per epoch
    float AngleToDestination = 63.0f * math::DegToRad;
    float DistanceToDestination = 4.0f;
    // Movement constants of the unit code; neither stored, scripted nor edited.
    float TuningValue1 = 2.5f;
    float TuningValue2 = 0.25f;
    float TuningValue3 = 3.0f;
    float TuningValue4 = 1.5f;
    float TuningValue5 = 5.0f;
    std::int32_t SmoothingFactor = 3;
    float ObstacleExtent = 0.85f;
    std::int32_t TuningValue6 = 4;
    std::int32_t TuningValue7 = 7;
    std::int32_t PathfindDelay = 10;
    std::int32_t TuningValue8 = 5;
    float WaterDepth = 0.5f;
    std::int32_t TuningValue9 = 5;
    std::int32_t UnitBattleState = 1;  // objects::UnitBattleState
    float BackMovingAngle = 144.0f * math::DegToRad;
    float BackMovingSpeedCoef = 0.8f;
    std::int32_t MaxPassability = 100;
    objects::ArmamentDesc ArmamentDesc;
    struct Armor Armor;
    struct AcknowledgeSound AcknowledgeSound;
    struct UnitSound UnitSound;
    std::int32_t Crew = 0;
    std::int32_t Passengers = 0;
    std::wstring CrewDescName;
    std::wstring PassengersDescName;
    std::int32_t CargoType = 0;  // objects::CargoType
    std::vector<CargoDescription> CrewDescriptors;
    std::vector<CargoDescription> PassengersDescriptors;
    bool IsAmphibian = false;
    std::int32_t WaterlineLocator = -1;
    std::int32_t BattleFrameGroupId = -1;
    std::int32_t MarchFrameGroupId = -1;
    std::wstring UnitType;
    float ExperiencePerWound = 0.0f;
    float ExperiencePerAmmo1 = 0.0f;
    float ExperiencePerAmmo2 = 0.0f;
    float RockPower = 0.0f;
    float SupplyIncCoef = 0.0f;
    float FloodTurnAngle = 0.0f;
    float FloodDepth = 0.0f;
    float DamageToInside = 1.0f;
    TerrainDescriptor TerrainDescriptors[TerrainCount];
    // Kept at every graphics detail: descs must agree between lockstep peers, and the units'
    // emitters skip them at the lowest detail instead.
    std::vector<TraceDescriptor> Traces;
    std::vector<ExhaustDescriptor> Exhausts;
    std::int32_t ConnectorLocator = -1;
    struct DamageParts DamageParts;
    float AshesPerHit = 0.04f;
    std::int32_t EngineLocator = -1;
    std::wstring EngineEffectDesc;
    std::wstring CargoExplosionDesc;
    std::int32_t BoxCount = 0;  // supply boxes on the model: 0, 1 or 4
    std::int32_t BoxFrameGroups[MaxBoxGroups] = {-1, -1, -1, -1};

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
    template <class Archive>
    void SerializeCargoPlaces(Archive& archive, unsigned int version, const char* descriptors,
                              const char* descs, const char* locators,
                              std::vector<CargoDescription>& places);

protected:
    // The parts of the Lua form: each writes into the table on the top of the stack and reads
    // from the table at index 1.
    void TerrainSpeedsToLua(scripts::LuaState& state) const;
    void TerrainSpeedsFromLua(scripts::LuaState& state);
    void TracesToLua(scripts::LuaState& state) const;
    void TracesFromLua(scripts::LuaState& state);
    void ExhaustsToLua(scripts::LuaState& state) const;
    void ExhaustsFromLua(scripts::LuaState& state);
    // The crew list under "CargoDescriptors", the passengers under "PassengersDescriptors".
    static void CargoDescriptorsToLua(scripts::LuaState& state,
                                      const std::vector<CargoDescription>& places, bool crew);
    void CargoDescriptorsFromLua(scripts::LuaState& state, bool crew);
};

}  // namespace objects
