#pragma once
// What a unit shoots with: its turrets, its guns, which gun prefers which kind of target (the
// priority table), how targets are weighted, how much ammunition of each kind it carries and a
// few firing constants. A plain record held by value in every unit desc.
//
// Angles are held in radians and shown in degrees; a turret's turn limits and a gun's stock
// angles are limited angles (see DescAngles.h). Times are held in whole epochs and shown in
// seconds, speeds held per epoch and shown per second. Lua arrays are keyed from 0.
//
// Invariants the unit objects rely on: a gun's TurretNumber is -1 or a turret's index (reading a
// record or a Lua table makes any other number -1, logging it), and once the model is bound,
// CheckPriorityTable has given the table at least 16 rows of one value per gun. The records are
// described in ArmamentDesc.cpp.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/math/Constants.h"

namespace boost::serialization {
class access;
}

namespace common {
class StructFieldDescriptor;
}

namespace scripts {
class LuaState;
}

namespace objects {

class ArmamentDesc {
public:
    // The rows of a complete priority table: one per target type.
    static constexpr std::size_t PriorityRows = 16;

    struct TurretDescriptor {
        std::wstring Name;
        std::int32_t BaseLocator = -1;
        float TurnLeftAngle = math::Pi;
        float TurnRightAngle = math::Pi;
        float RotationSpeed = 0.0f;  // radians per second
        std::int32_t WaitingCommandTime = 0;
        std::wstring TurnTurretSound;
        // The stock of the guns, which turret records held before version 2. Only the version-0
        // armament reads them, to give them to the guns; never written nor scripted.
        std::int32_t LegacyStockLocator = -1;
        float LegacyStockDirectAngle = 10.0f * math::DegToRad;
        float LegacyStockBallisticAngle = -1.0f;
        float LegacyStockZenithAngle = -1.0f;
        float LegacyStockRotationSpeed = 0.0f;

        template <class Archive>
        void serialize(Archive& archive, unsigned int version);

        static std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor(
            TurretDescriptor& record, const std::wstring& name);
    };

    struct GunDescriptor {
        std::wstring Name;
        std::int32_t TurretNumber = -1;  // -1: on no turret
        std::vector<std::int32_t> FireLocators;
        std::int32_t ReloadTime = 0;
        std::int32_t BurstReloadTime = 0;
        std::int32_t DelayTime = 0;
        std::int32_t BurstShots = 1;
        std::int32_t BurstDispersion = 0;
        std::int32_t BarrelLocator = -1;
        float RecoilSpeed = 0.05f;
        float RecoilSpring = 100.0f;
        bool CanFireDirect = true;
        bool CanFireBallistic = false;
        bool CanFireZenith = false;
        bool DirectOrder = false;
        bool IsBazooka = false;
        std::int32_t DefaultFireType = 0;  // objects::FireType
        float DirectDeadZone = 10.0f;
        float BallisticDeadZone = 100.0f;
        float DirectMaxRadius = 100.0f;
        float BallisticMaxRadius = 200.0f;
        std::int32_t StockLocator = -1;
        float StockDirectAngle = 10.0f * math::DegToRad;
        float StockBallisticAngle = -1.0f;
        float StockZenithAngle = -1.0f;
        float StockRotationSpeed = 0.0f;  // radians per second
        float LeftFiringSector = 0.0f;
        float RightFiringSector = 0.0f;
        std::int32_t UseAmmo = 0;  // objects::AmmoSlot
        std::int32_t AmmoAmount = 1;
        float Caliber = 0.0f;
        float Damage = 0.0f;
        float Accuracy = 0.0f;
        float Speed = 0.0f;  // per epoch
        float RockPower = 0.0f;
        std::vector<std::wstring> Particles;
        std::wstring DetonationDesc;
        std::wstring ShellDesc;
        std::wstring Sound;
        std::int32_t MinShooting = 1;

        template <class Archive>
        void serialize(Archive& archive, unsigned int version);

        static std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor(
            GunDescriptor& record, const std::wstring& name);
    };

    // Adds "Armament" to the table on the top of the stack.
    void ToLua(scripts::LuaState& state) const;
    // Reads "Armament" of the table at stack index 1, when it is a table.
    void FromLua(scripts::LuaState& state);
    // Run when the unit desc binds its model. A table of fewer than 16 rows on a unit with guns
    // is rebuilt as 16 rows of 1.0 per gun, and rows of another length than the guns' count are
    // padded with 1.0 or cut; either logs "Incorrect PriorityArray in %s" once. More than 16
    // rows pass: the unit objects refuse them.
    void CheckPriorityTable(const std::wstring& modelFile);
    // The ammunition, the guns and turrets, and the firing constants; the priorities are not
    // shown.
    static std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor(
        ArmamentDesc& record, const std::wstring& name);

    std::vector<TurretDescriptor> TurretDescs;
    std::vector<GunDescriptor> GunDescs;
    std::vector<std::vector<float>> PriorityTable;  // [target type][gun]
    std::int32_t FiringTimeOut = 20;
    std::int32_t NumberOfTries = 3;
    std::int32_t Ammo1 = 0;
    std::int32_t Ammo2 = 0;
    float DispersionDecCoef = 1.0f;
    float BurstReloadDecCoef = 1.0f;
    std::vector<float> TargetPriorities;  // [target type]
    bool GrenadeSecondaryFire = false;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    // Gives each gun of a version-0 record the legacy stock of its turret.
    void UpgradeVersion0Guns();
    // Makes every TurretNumber that names no turret -1, logging each.
    void CheckTurretNumbers();
};

}  // namespace objects
