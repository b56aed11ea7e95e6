// The descs the game ships under Media/Descs: this file is their writer (run the tests with
// VHT_UPDATE_GOLDEN set to write them again), and each one reads and writes back unchanged.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GameComponents/DescTestSupport.h"
#include "GameComponents/ModelTestSupport.h"
#include "GameComponents/descs/AirfieldDesc.h"
#include "GameComponents/descs/AirplaneDesc.h"
#include "GameComponents/descs/BridgeDesc.h"
#include "GameComponents/descs/CannonDesc.h"
#include "GameComponents/descs/DescClasses.h"
#include "GameComponents/descs/DescEnumerations.h"
#include "GameComponents/descs/DescFiles.h"
#include "GameComponents/descs/DescRegistry.h"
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
#include "GameComponents/descs/VehicleDesc.h"
#include "GameComponents/descs/WeaponDesc.h"
#include "GameComponents/models/ModelCache.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kMediaDescs = fs::path(VHT_SOURCE_DIR) / "Media" / "Descs";

template <class T>
common::counted_ptr<T> Make(const std::function<void(T&)>& fill) {
    common::counted_ptr<T> desc(new T);
    fill(*desc);
    return desc;
}

descs::DescPtr Effect(std::vector<std::wstring> particles, std::int32_t timeToLive) {
    return Make<objects::EffectDesc>([&](objects::EffectDesc& effect) {
        effect.ParticleSystems = std::move(particles);
        effect.TimeToLive = timeToLive;
    });
}

// Degrees and radians, seconds and epochs differ by a rounding, so an angle or a rate may move by
// a last digit each time a file is read: what is shipped is what the writer makes of the desc
// once reading it back changes nothing.
descs::DescPtr Settled(descs::DescPtr desc) {
    const testsupport::TempDir dir;
    const poly::PolyContext folder(new poly::PolyContext_Impl_CRT(dir.Path().wstring()));
    std::string written;
    for (int pass = 0; pass < 8; ++pass) {
        descs::WriteDescXml(desc, L"settled.dsc", folder);
        const std::string again = testsupport::ReadFileBytes(dir / "settled.dsc");
        if (again == written) {
            return desc;
        }
        written = again;
        desc = descs::ReadDescXml(L"settled.dsc", folder);
    }
    ADD_FAILURE() << "the desc does not settle";
    return desc;
}

// The light tank: a turret carrying a main gun and a machine gun, two crew places, tracks that
// raise dust on land and an exhaust.
descs::DescPtr LightTank() {
    return Settled(Make<objects::TankDesc>([](objects::TankDesc& tank) {
        using objects::ArmamentDesc;
        using objects::TargetType;
        tank.ModelFile = L"units/tank_small.xmdl";
        tank.Name = L"Light tank";
        tank.DamageDiagramIndex = 0;
        tank.TargetType = TargetType::Tank;
        tank.TargetCost = 60;
        tank.Score = 250;
        tank.Fuel = 300;
        tank.Health = 400.0f;
        tank.BoundingRadius = 2.5f;
        tank.HealthBarSize = 200;
        tank.Sounds.IdleSound = L"Engine";
        tank.Sounds.DeathSound = L"Explosion";
        tank.UnitType = L"Light tank";
        tank.FuelRate = 0.02f;
        tank.CriticalSupplying = 30;
        tank.SupplyRepairCost = 10;
        tank.SupplyAmmo1Cost = 2;
        tank.SupplyAmmo2Cost = 1;
        tank.MaxTurnSpeed = 0.06f;
        tank.TurnAcceleration = 0.05f;
        // A tank sees as far as it answers enemies: one that only its infantry could point out
        // would stop fighting when they fall.
        tank.VisibleRange = 120.0f;
        tank.AlarmRange = 120.0f;
        tank.MaxPassability = 80;
        tank.ExperiencePerWound = 0.5f;
        tank.ExperiencePerAmmo1 = 0.25f;
        tank.ExperiencePerAmmo2 = 0.01f;
        tank.RockPower = 0.05f;
        // Speeds per epoch on each terrain type: none on impassable ground and water.
        const float speeds[objects::UnitDesc::TerrainCount] = {0.0f, 0.4f, 1.2f, 0.8f, 0.6f, 0.3f, 0.9f, 1.0f, 0.5f, 0.0f};
        for (std::size_t t = 0; t < objects::UnitDesc::TerrainCount; ++t) {
            tank.TerrainDescriptors[t].MaxSpeed = speeds[t];
            tank.TerrainDescriptors[t].MaxAcceleration = speeds[t] / 8.0f;
            tank.TerrainDescriptors[t].MaxSideSpeed = speeds[t] / 4.0f;
            tank.TerrainDescriptors[t].MaxSideAcceleration = speeds[t] / 16.0f;
        }

        ArmamentDesc& armament = tank.ArmamentDesc;
        ArmamentDesc::TurretDescriptor turret;
        turret.Name = L"Turret";
        turret.BaseLocator = 0;  // "turret"
        turret.RotationSpeed = 0.5f;
        turret.WaitingCommandTime = 20;
        turret.TurnTurretSound = L"Tank_TurretTurn";
        armament.TurretDescs = {turret};
        ArmamentDesc::GunDescriptor main;
        main.Name = L"Main gun";
        main.TurretNumber = 0;
        main.FireLocators = {1};  // "gun_muzzle"
        main.ReloadTime = 40;
        main.DelayTime = 2;
        main.CanFireBallistic = true;
        main.DirectMaxRadius = 250.0f;
        main.BallisticMaxRadius = 400.0f;
        main.UseAmmo = objects::AmmoSlot::Ammo1;
        main.Caliber = 45.0f;
        main.Damage = 80.0f;
        // The spread grows with the range: at 100 m a shell lands within a metre of its aim.
        main.Accuracy = 0.02f;
        main.Speed = 45.0f;
        main.RockPower = 0.05f;
        main.Particles = {L"smoke.psy"};
        main.DetonationDesc = L"Detonations/shell_small.dsc";
        main.ShellDesc = L"Mobile/Shells/shell_small.dsc";
        main.Sound = L"Tank_MainGun";
        ArmamentDesc::GunDescriptor machineGun;
        machineGun.Name = L"Machine gun";
        machineGun.TurretNumber = 0;
        machineGun.FireLocators = {1};
        machineGun.ReloadTime = 1;
        machineGun.BurstReloadTime = 20;
        machineGun.BurstShots = 5;
        machineGun.BurstDispersion = 2;
        machineGun.DirectMaxRadius = 150.0f;
        machineGun.UseAmmo = objects::AmmoSlot::Ammo2;
        machineGun.Caliber = 7.5f;
        machineGun.Damage = 5.0f;
        machineGun.Accuracy = 0.04f;
        machineGun.Speed = 60.0f;
        machineGun.DetonationDesc = L"Detonations/bullet.dsc";
        machineGun.Sound = L"Tank_MachineGun";
        armament.GunDescs = {main, machineGun};
        // One row per target type, one value per gun: the main gun for armour and buildings,
        // the machine gun for soft targets and men.
        armament.PriorityTable.assign(ArmamentDesc::PriorityRows, {1.0f, 1.0f});
        for (std::int32_t type : {TargetType::APC, TargetType::Tank, TargetType::Gun, TargetType::Fortification,
                                  TargetType::Howitzer, TargetType::House}) {
            armament.PriorityTable[type] = {2.0f, 0.5f};
        }
        for (std::int32_t type : {TargetType::Soft, TargetType::Man}) {
            armament.PriorityTable[type] = {0.5f, 2.0f};
        }
        armament.TargetPriorities.assign(ArmamentDesc::PriorityRows, 1.0f);
        armament.TargetPriorities[TargetType::Tank] = 3.0f;
        armament.TargetPriorities[TargetType::Gun] = 2.0f;
        armament.Ammo1 = 40;
        armament.Ammo2 = 1500;

        tank.Armor = {20.0f, 45.0f, 15.0f, 25.0f, 35.0f};
        auto& ack = tank.AcknowledgeSound;
        ack.UnitSelected = L"Tank_Selected";
        ack.CommandAccepted = L"Tank_CommandAccepted";
        ack.CommandFailed = L"Tank_CommandFailed";
        ack.FireObjectAccepted = L"Tank_FireAccepted";
        ack.FirePointAccepted = L"Tank_FireAccepted";
        ack.TooClose = L"Tank_TargetOutOfReach";
        ack.TooFar = L"Tank_TargetOutOfReach";
        ack.InvalidTarget = L"Tank_TargetOutOfReach";
        ack.OutOfAmmo = L"Tank_OutOfAmmo";
        ack.Damage = L"Tank_Damaged";
        ack.CriticalDamage = L"Tank_Damaged";
        tank.UnitSound.Moving = L"Engine";
        tank.Crew = 2;
        tank.CrewDescName = L"Units/Infantry/tankman.dsc";
        tank.CrewDescriptors = {{-1, objects::CargoAnimation::Sitting01}, {-1, objects::CargoAnimation::Sitting02}};

        objects::UnitDesc::TraceDescriptor tracks;
        tracks.Name = L"Tracks";
        for (std::int32_t t = map::TerrainHeavyGoing; t < map::TerrainWater; ++t) {
            tracks.ParticleSystems[t] = L"dust.psy";
        }
        tank.Traces = {tracks};
        tank.Exhausts = {{L"Exhaust", 0, L"exhaust.psy"}};
    }));
}

// The armament's tables for a unit with one gun: every row the same but those given.
void OneGunPriorities(objects::ArmamentDesc& armament, std::initializer_list<std::int32_t> preferred) {
    armament.PriorityTable.assign(objects::ArmamentDesc::PriorityRows, {1.0f});
    for (const std::int32_t type : preferred) {
        armament.PriorityTable[type] = {2.0f};
    }
    armament.TargetPriorities.assign(objects::ArmamentDesc::PriorityRows, 1.0f);
}

// A foot soldier of the soldier model, who can crew guns and vehicles, with one gun on the
// model's muzzle in every stance.
descs::DescPtr FootSoldier(const wchar_t* name, const wchar_t* gunName, float range, std::int32_t reload) {
    return Settled(Make<objects::SoldierDesc>([&](objects::SoldierDesc& man) {
        using objects::TargetType;
        man.ModelFile = L"units/soldier.mdl";
        man.Name = name;
        man.DamageDiagramIndex = 3;
        man.TargetType = TargetType::Man;
        man.TargetCost = 5;
        man.Score = 10;
        man.BoundingRadius = 0.5f;
        man.HealthBarSize = 100;
        man.UnitType = L"Infantry";
        man.VisibleRange = 40.0f;
        man.AlarmRange = 60.0f;
        man.MaxTurnSpeed = 0.3f;
        man.TurnAcceleration = 0.2f;
        man.DistanceToDestination = 1.0f;
        man.ExperiencePerWound = 1.0f;
        // Per epoch: none on impassable ground and water.
        const float speeds[objects::UnitDesc::TerrainCount] = {0.0f, 0.3f, 0.5f, 0.4f, 0.35f, 0.3f, 0.4f, 0.45f, 0.3f, 0.0f};
        for (std::size_t t = 0; t < objects::UnitDesc::TerrainCount; ++t) {
            man.TerrainDescriptors[t].MaxSpeed = speeds[t];
            man.TerrainDescriptors[t].MaxAcceleration = speeds[t] / 2.0f;
            man.TerrainDescriptors[t].MaxSideSpeed = speeds[t] / 2.0f;
            man.TerrainDescriptors[t].MaxSideAcceleration = speeds[t] / 4.0f;
        }
        objects::ArmamentDesc::GunDescriptor gun;
        gun.Name = gunName;
        gun.FireLocators = {0, 0, 0};  // standing, crouched, prone: "gun_muzzle"
        gun.ReloadTime = reload;
        gun.DirectDeadZone = 1.0f;
        gun.DirectMaxRadius = range;
        gun.UseAmmo = objects::AmmoSlot::Ammo2;
        gun.Caliber = 7.5f;
        gun.Damage = 20.0f;
        gun.Accuracy = 0.6f;
        gun.Speed = 60.0f;
        gun.ShellDesc = L"Mobile/Shells/shell_small.dsc";
        man.ArmamentDesc.GunDescs = {gun};
        OneGunPriorities(man.ArmamentDesc, {TargetType::Soft, TargetType::Man});
        man.ArmamentDesc.Ammo2 = 120;
        man.SoldierType = objects::SoldierType::Infantry;
        man.CanBeCrew = true;
        man.FirePosition = objects::FirePosition::Sitting;
        man.ChangePositionTime = 30;
    }));
}

// A soldier of the field leaves his body where he falls.
// The soldier's row of the interface's soldier icons.
descs::DescPtr WithIcon(std::int32_t row, descs::DescPtr desc) {
    dynamic_cast<objects::GameObjectDesc&>(*desc).IconIndex = row;
    return desc;
}

// The object's row of the strategic map's pictograms.
descs::DescPtr WithPictogram(std::int32_t row, descs::DescPtr desc) {
    dynamic_cast<objects::GameObjectDesc&>(*desc).StrategicIconIndex = row;
    return desc;
}

descs::DescPtr WithBody(descs::DescPtr desc) {
    dynamic_cast<objects::GameObjectDesc&>(*desc).RuinDescs = {L"Effects/ruins/soldier_body.dsc"};
    return Settled(desc);
}

// The grenadier: the rifleman's rifle and, as gun 1, hand grenades thrown at short range, which
// burst as the small shell does.
descs::DescPtr Grenadier() {
    descs::DescPtr desc = FootSoldier(L"Grenadier", L"Rifle", 120.0f, 25);
    auto& man = dynamic_cast<objects::SoldierDesc&>(*desc);
    objects::ArmamentDesc& armament = man.ArmamentDesc;
    objects::ArmamentDesc::GunDescriptor grenade;
    grenade.Name = L"Grenade";
    grenade.FireLocators = {0, 0, 0};
    grenade.ReloadTime = 60;
    grenade.BurstReloadTime = 8;
    grenade.DirectDeadZone = 5.0f;
    grenade.DirectMaxRadius = 25.0f;
    grenade.UseAmmo = objects::AmmoSlot::Ammo1;
    grenade.Caliber = 40.0f;
    grenade.Damage = 60.0f;
    grenade.Accuracy = 0.1f;
    grenade.Speed = 15.0f;
    grenade.DetonationDesc = L"Detonations/shell_small.dsc";
    grenade.ShellDesc = L"Mobile/Shells/shell_small.dsc";
    armament.GunDescs.push_back(grenade);
    // Within their reach grenades are preferred.
    for (std::vector<float>& row : armament.PriorityTable) {
        row.push_back(row.front() * 2.0f);
    }
    armament.GrenadeSecondaryFire = true;
    armament.DispersionDecCoef = 0.5f;
    armament.Ammo1 = 4;
    return WithBody(desc);
}

// The field gun: a gun on a turning mount, served by three riflemen, dragged by two of them.
descs::DescPtr FieldGun() {
    return Settled(Make<objects::CannonDesc>([](objects::CannonDesc& cannon) {
        using objects::ArmamentDesc;
        using objects::TargetType;
        cannon.ModelFile = L"units/gun_field.mdl";
        cannon.Name = L"Field gun";
        cannon.DamageDiagramIndex = 2;
        cannon.TargetType = TargetType::Gun;
        cannon.TargetCost = 30;
        cannon.Score = 120;
        cannon.Health = 250.0f;
        cannon.BoundingRadius = 1.8f;
        cannon.HealthBarSize = 100;
        cannon.UnitType = L"Field gun";
        cannon.VisibleRange = 50.0f;
        cannon.AlarmRange = 150.0f;
        cannon.MaxTurnSpeed = 0.02f;
        cannon.TurnAcceleration = 0.01f;
        // Moved by hand only, slowly, on firm ground.
        for (std::size_t t = 1; t + 1 < objects::UnitDesc::TerrainCount; ++t) {
            cannon.TerrainDescriptors[t].MaxSpeed = 0.05f;
            cannon.TerrainDescriptors[t].MaxAcceleration = 0.01f;
        }
        ArmamentDesc& armament = cannon.ArmamentDesc;
        ArmamentDesc::TurretDescriptor mount;
        mount.Name = L"Mount";
        mount.BaseLocator = 0;  // "turret"
        mount.TurnLeftAngle = 30.0f * math::DegToRad;
        mount.TurnRightAngle = 30.0f * math::DegToRad;
        mount.RotationSpeed = 0.3f;
        mount.WaitingCommandTime = 20;
        armament.TurretDescs = {mount};
        ArmamentDesc::GunDescriptor gun;
        gun.Name = L"Field gun";
        gun.TurretNumber = 0;
        gun.FireLocators = {1};  // "gun_muzzle"
        gun.ReloadTime = 50;
        gun.DelayTime = 3;
        gun.CanFireBallistic = true;
        gun.DirectMaxRadius = 300.0f;
        gun.BallisticMaxRadius = 600.0f;
        gun.UseAmmo = objects::AmmoSlot::Ammo1;
        gun.Caliber = 76.0f;
        gun.Damage = 90.0f;
        gun.Accuracy = 0.7f;
        gun.Speed = 50.0f;
        gun.RockPower = 0.1f;
        gun.Particles = {L"smoke.psy"};
        gun.DetonationDesc = L"Detonations/shell_small.dsc";
        gun.ShellDesc = L"Mobile/Shells/shell_small.dsc";
        armament.GunDescs = {gun};
        OneGunPriorities(armament, {TargetType::APC, TargetType::Tank, TargetType::Gun, TargetType::Fortification});
        armament.Ammo1 = 30;
        cannon.Armor = {5.0f, 15.0f, 2.0f, 5.0f, 15.0f};
        cannon.Crew = 3;
        cannon.CrewDescName = L"Units/Infantry/rifleman.dsc";
        // Locators "locator_crew_01" to "locator_crew_03".
        cannon.CrewDescriptors = {{2, objects::CargoAnimation::Sitting01},
                                  {3, objects::CargoAnimation::Sitting02},
                                  {4, objects::CargoAnimation::Standing01}};
        cannon.MinDragging = 2;
        // Its model's "connector", "march" and "battle" groups and "crew_dead" animation.
        cannon.ConnectorLocator = 5;
        cannon.MarchFrameGroupId = 4;
        cannon.BattleFrameGroupId = 5;
        cannon.DeadAnimation = 2;
    }));
}

// The naval gun: the field gun fixed on a deck, turning all round, served by no crew, with more
// shells aboard.
descs::DescPtr NavalGun() {
    const descs::DescPtr made = FieldGun();
    auto& gun = dynamic_cast<objects::CannonDesc&>(*made);
    gun.Name = L"Naval gun";
    gun.UnitType = L"Naval gun";
    gun.Crew = 0;
    gun.CrewDescName.clear();
    gun.CrewDescriptors.clear();
    gun.MinDragging = 0;
    gun.ArmamentDesc.Ammo1 = 60;
    gun.ArmamentDesc.TurretDescs[0].TurnLeftAngle = math::Pi;
    gun.ArmamentDesc.TurretDescs[0].TurnRightAngle = math::Pi;
    gun.ArmamentDesc.GunDescs[0].MinShooting = 0;
    for (objects::UnitDesc::TerrainDescriptor& terrain : gun.TerrainDescriptors) {
        terrain = objects::UnitDesc::TerrainDescriptor();
    }
    return Settled(made);
}

// The terrain type of water.
constexpr std::size_t kWaterTerrain = 9;

// A ship type on one of the shipped hulls: slow to speed up and to turn, afloat in water only.
objects::ShipDesc& ShipHull(objects::ShipDesc& ship, const wchar_t* name, const wchar_t* model, float radius) {
    ship.Name = name;
    ship.DamageDiagramIndex = 6;
    ship.UnitType = name;
    ship.ModelFile = model;
    ship.TargetType = objects::TargetType::Ship;
    ship.BoundingRadius = radius;
    ship.Health = 2000.0f;
    ship.HealthBarSize = 300;
    ship.VisibleRange = 120.0f;
    ship.AlarmRange = 300.0f;
    ship.MaxTurnSpeed = 0.02f;
    ship.TurnAcceleration = 0.004f;
    ship.DistanceToDestination = 8.0f;
    ship.BackMovingSpeedCoef = 0.3f;
    ship.RockPower = 0.5f;
    ship.FloodTurnAngle = 0.3f;
    ship.FloodDepth = 6.0f;
    ship.TerrainDescriptors[kWaterTerrain].MaxSpeed = 0.8f;
    ship.TerrainDescriptors[kWaterTerrain].MaxAcceleration = 0.02f;
    return ship;
}

// The destroyer: two naval guns fore and aft, a draught of 3 m.
descs::DescPtr Destroyer() {
    return Settled(Make<objects::ShipDesc>([](objects::ShipDesc& ship) {
        ShipHull(ship, L"Destroyer", L"units/ship_small.mdl", 12.0f);
        ship.WaterDepth = 3.0f;
        ship.ShipTurrets = {{L"Units/Ships/naval_gun.dsc"}, {L"Units/Ships/naval_gun.dsc"}};
    }));
}

// The transport: room for six riflemen below deck, who board it in harbour; put ashore over its
// ramp on land only. It sails out empty.
descs::DescPtr Transport() {
    return Settled(Make<objects::ShipDesc>([](objects::ShipDesc& ship) {
        ShipHull(ship, L"Transport", L"units/ship_small.mdl", 12.0f);
        ship.WaterDepth = 2.0f;
        ship.Passengers = 6;
        ship.PassengersDescriptors.assign(6, objects::CargoDescription());
        ship.UnloadType = objects::UnloadType::OnLand;
        ship.UnloadDelay = 10;
    }));
}

// The carrier: a flight deck with the three airfield locators and two fighters parked.
descs::DescPtr Carrier() {
    return Settled(Make<objects::ShipDesc>([](objects::ShipDesc& ship) {
        ShipHull(ship, L"Carrier", L"units/carrier_small.mdl", 30.0f);
        ship.WaterDepth = 5.0f;
        ship.MaxTurnSpeed = 0.01f;
        ship.Passengers = 2;
        ship.PassengersDescName = L"Units/Air/fighter.dsc";
        // Locators "locator_parking_01" and "_02".
        ship.PassengersDescriptors = {{3, objects::CargoAnimation::Sitting01}, {4, objects::CargoAnimation::Sitting01}};
    }));
}

// The harbour: a quay whose model marks the way in for ships, the unload points and the load
// point where units step aboard a docked ship.
descs::DescPtr Harbor() {
    return Make<objects::HarborDesc>([](objects::HarborDesc& harbor) {
        harbor.Name = L"Harbour";
        harbor.UnitType = L"Harbour";
        harbor.ModelFile = L"units/harbor.mdl";
        harbor.Health = 5000.0f;
        harbor.BoundingRadius = 30.0f;
    });
}

// The submarine: on the surface, as every submarine; its depth speeds are kept for the editor.
descs::DescPtr Submarine() {
    return Settled(Make<objects::SubmarineDesc>([](objects::SubmarineDesc& submarine) {
        submarine.Name = L"Submarine";
        submarine.DamageDiagramIndex = 6;
        submarine.UnitType = L"Submarine";
        submarine.ModelFile = L"units/submarine.mdl";
        submarine.TargetType = objects::TargetType::Ship;
        submarine.BoundingRadius = 10.0f;
        submarine.Health = 800.0f;
        submarine.HealthBarSize = 200;
        submarine.VisibleRange = 80.0f;
        submarine.MaxTurnSpeed = 0.03f;
        submarine.TurnAcceleration = 0.006f;
        submarine.DistanceToDestination = 6.0f;
        submarine.WaterDepth = 4.0f;
        submarine.TerrainDescriptors[kWaterTerrain].MaxSpeed = 0.6f;
        submarine.TerrainDescriptors[kWaterTerrain].MaxAcceleration = 0.02f;
        submarine.HeightSpeed = 0.1f;
        submarine.HeightAcceleration = 0.01f;
    }));
}

// The truck: two crew seats in the cab for tankmen, four passenger seats on the bed, a ramp
// over the tailgate that cargo takes in five epochs, dust behind and an exhaust; a hit on its
// load of fuel detonates.
void FillTruck(objects::VehicleDesc& truck) {
        using objects::CargoAnimation;
        truck.ModelFile = L"units/truck_small.xmdl";
        truck.Name = L"Truck";
        truck.DamageDiagramIndex = 1;
        truck.TargetType = objects::TargetType::Soft;
        truck.TargetCost = 20;
        truck.Score = 60;
        truck.Fuel = 200;
        truck.Health = 150.0f;
        truck.BoundingRadius = 2.5f;
        truck.HealthBarSize = 200;
        truck.Sounds.IdleSound = L"Engine";
        truck.Sounds.DeathSound = L"Explosion";
        truck.UnitType = L"Truck";
        truck.FuelRate = 0.01f;
        truck.CriticalSupplying = 20;
        truck.SupplyRepairCost = 5;
        truck.MaxTurnSpeed = 0.05f;
        truck.TurnAcceleration = 0.04f;
        truck.VisibleRange = 40.0f;
        truck.AlarmRange = 80.0f;
        truck.MaxPassability = 60;
        // Fast on roads, slow off them, never on water or impassable ground.
        const float speeds[objects::UnitDesc::TerrainCount] = {0.0f, 0.2f, 1.5f, 0.9f, 0.4f, 0.2f, 0.8f, 0.8f, 0.3f, 0.0f};
        for (std::size_t t = 0; t < objects::UnitDesc::TerrainCount; ++t) {
            truck.TerrainDescriptors[t].MaxSpeed = speeds[t];
            truck.TerrainDescriptors[t].MaxAcceleration = speeds[t] / 6.0f;
            truck.TerrainDescriptors[t].MaxSideSpeed = speeds[t] / 4.0f;
            truck.TerrainDescriptors[t].MaxSideAcceleration = speeds[t] / 12.0f;
        }
        truck.Armor = {2.0f, 4.0f, 2.0f, 2.0f, 0.0f};
        truck.UnitSound.Moving = L"Engine";
        // Locators "seat_driver", "seat_crew" and "seat_passenger_01" to "_04".
        truck.Crew = 2;
        truck.CrewDescName = L"Units/Infantry/tankman.dsc";
        truck.CrewDescriptors = {{0, CargoAnimation::Sitting01}, {1, CargoAnimation::Sitting02}};
        truck.Passengers = 4;
        truck.PassengersDescriptors = {{2, CargoAnimation::Sitting01},
                                       {3, CargoAnimation::Sitting02},
                                       {4, CargoAnimation::Sitting03},
                                       {5, CargoAnimation::Sitting01}};
        truck.UnloadDelay = 5;
        truck.CargoExplosionDesc = L"Detonations/shell_small.dsc";

        objects::UnitDesc::TraceDescriptor dust;
        dust.Name = L"Dust";
        dust.Locator = 7;  // "trace"
        for (std::int32_t t = map::TerrainHeavyGoing; t < map::TerrainWater; ++t) {
            dust.ParticleSystems[t] = L"dust.psy";
        }
        truck.Traces = {dust};
        truck.Exhausts = {{L"Exhaust", 6, L"exhaust.psy"}};  // "exhaust"
        truck.ConnectorLocator = 10;  // "tow_hook": it tows
}

descs::DescPtr Truck() { return Settled(Make<objects::VehicleDesc>(FillTruck)); }

// The supply truck: the truck with a stock of ammunition on its bed, handed out a round an
// epoch to the units of its post that run short; the boxes on the bed show what is left.
descs::DescPtr SupplyTruck() {
    return Settled(Make<objects::VehicleDesc>([](objects::VehicleDesc& truck) {
        FillTruck(truck);
        truck.ModelFile = L"units/truck_supply.xmdl";
        truck.Name = L"Supply truck";
        truck.SupplyType = objects::SupplyType::Supplier;
        truck.Ammo = 400;
        truck.SupplyingRate = 1.0f;
        truck.AlarmRange = 60.0f;
    }));
}

// The airfield: a runway of the airfield model, two bombers parked at "locator_parking_01" and
// "_02", launched 20 epochs after the order.
descs::DescPtr Airfield() {
    return Settled(Make<objects::AirfieldDesc>([](objects::AirfieldDesc& field) {
        field.Name = L"Airfield";
        field.UnitType = L"Airfield";
        field.ModelFile = L"units/airfield.mdl";
        field.TargetType = objects::TargetType::Fortification;
        field.TargetCost = 50;
        field.Score = 500;
        field.Health = 3000.0f;
        field.BoundingRadius = 60.0f;
        field.HealthBarSize = 300;
        field.VisibleRange = 150.0f;
        field.Passengers = 2;
        field.PassengersDescName = L"Units/Air/bomber.dsc";
        field.PassengersDescriptors = {{3, objects::CargoAnimation::Sitting01}, {4, objects::CargoAnimation::Sitting01}};
        field.UnloadDelay = 20;
        field.AcknowledgeSound.OutOfSpace = L"OutOfSpace";
    }));
}

// An airplane of the small airplane model with a forward gun at "gun_muzzle" and, for a bomber,
// a bomb bay at "bomb_bay": it flies at 30 a second and rolls at 10 on a runway, trails smoke from
// "smoke" when shot down and splashes with the shipped detonation.
descs::DescPtr Airplane(const wchar_t* name, bool bomber) {
    return Settled(Make<objects::AirplaneDesc>([&](objects::AirplaneDesc& plane) {
        using objects::ArmamentDesc;
        using objects::TargetType;
        plane.ModelFile = L"units/airplane_small.mdl";
        plane.Name = name;
        plane.TargetType = bomber ? TargetType::Bomber : TargetType::Plane;
        plane.TargetCost = bomber ? 80 : 60;
        plane.Score = bomber ? 400 : 300;
        plane.Health = bomber ? 300.0f : 200.0f;
        plane.BoundingRadius = 3.0f;
        plane.HealthBarSize = 200;
        plane.Sounds.DeathSound = L"Explosion";
        plane.UnitType = name;
        plane.MaxTurnSpeed = 0.08f;
        plane.TurnAcceleration = 0.01f;
        plane.DistanceToDestination = 10.0f;
        plane.VisibleRange = 150.0f;
        plane.AlarmRange = 200.0f;
        // Per epoch: "Air" and "AirStrip" only.
        plane.TerrainDescriptors[1].MaxSpeed = 3.0f;
        plane.TerrainDescriptors[1].MaxAcceleration = 0.1f;
        plane.TerrainDescriptors[2].MaxSpeed = 1.0f;
        plane.TerrainDescriptors[2].MaxAcceleration = 0.05f;
        plane.UnitSound.Moving = L"Engine";
        ArmamentDesc::GunDescriptor gun;
        gun.Name = L"Machine gun";
        gun.FireLocators = {2};  // "gun_muzzle"
        gun.ReloadTime = 1;
        gun.BurstReloadTime = 20;
        gun.BurstShots = 5;
        gun.DirectMaxRadius = 200.0f;
        gun.UseAmmo = objects::AmmoSlot::Ammo2;
        gun.Caliber = 12.7f;
        gun.Damage = 8.0f;
        gun.Accuracy = 0.5f;
        gun.Speed = 80.0f;
        gun.ShellDesc = L"Mobile/Shells/shell_small.dsc";
        gun.DetonationDesc = L"Detonations/shell_small.dsc";
        gun.Sound = L"Tank_MachineGun";
        plane.ArmamentDesc.GunDescs = {gun};
        if (bomber) {
            ArmamentDesc::GunDescriptor bombs;
            // Named so that the desc finds its bomb gun: "bomb" is looked for as written.
            bombs.Name = L"bomb bay";
            bombs.FireLocators = {3};  // "bomb_bay"
            bombs.ReloadTime = 10;
            bombs.CanFireBallistic = true;
            bombs.BallisticMaxRadius = 50.0f;
            bombs.UseAmmo = objects::AmmoSlot::Ammo1;
            bombs.Caliber = 100.0f;
            bombs.Damage = 150.0f;
            bombs.Accuracy = 0.5f;
            bombs.Speed = 10.0f;
            bombs.ShellDesc = L"Mobile/Shells/shell_small.dsc";
            bombs.DetonationDesc = L"Detonations/shell_small.dsc";
            plane.ArmamentDesc.GunDescs.push_back(bombs);
            plane.ArmamentDesc.PriorityTable.assign(ArmamentDesc::PriorityRows, {1.0f, 1.0f});
            plane.ArmamentDesc.TargetPriorities.assign(ArmamentDesc::PriorityRows, 1.0f);
            plane.ArmamentDesc.Ammo1 = 8;
        } else {
            OneGunPriorities(plane.ArmamentDesc, {TargetType::Plane, TargetType::Bomber});
        }
        plane.ArmamentDesc.Ammo2 = 1000;
        plane.ExplosionDescName = L"Detonations/shell_small.dsc";
        plane.FallSmokeDesc = {L"Smoke", 4, L"smoke.psy"};  // "smoke"
        plane.AirplaneType = bomber ? objects::AirplaneType::Bomber : objects::AirplaneType::Interceptor;
        // Per epoch: its nose rises or falls at most 0.5 radian (HeightSpeed x 10).
        plane.HeightSpeed = 0.05f;
        plane.HeightAcceleration = 0.02f;
    }));
}

// A rail car on the locomotive or wagon model ("connector_front" 0, "connector_back" 1, the
// wagon's "seat_passenger_01" .. "_06" from 2): it runs only on the rail, terrain entry 1, and
// leaves the house's ruin. A car without connectors couples at the ends of its bounds.
descs::DescPtr RailCar(const wchar_t* model, const wchar_t* name, float railSpeed, bool connectors,
                       std::int32_t cargoType, std::int32_t places) {
    return Settled(Make<objects::TrainDesc>([&](objects::TrainDesc& car) {
        car.ModelFile = model;
        car.Name = name;
        car.TargetType = objects::TargetType::Soft;
        car.TargetCost = 30;
        car.Score = 80;
        car.Health = 600.0f;
        car.BoundingRadius = 5.5f;
        car.HealthBarSize = 300;
        car.Sounds.DeathSound = L"Explosion";
        car.UnitType = name;
        car.MaxTurnSpeed = 0.05f;
        car.TurnAcceleration = 0.05f;
        car.DistanceToDestination = 4.0f;
        car.VisibleRange = 50.0f;
        car.AlarmRange = 80.0f;
        car.MaxPassability = 100;
        car.Armor = {6.0f, 6.0f, 6.0f, 6.0f, 0.0f};
        for (objects::UnitDesc::TerrainDescriptor& terrain : car.TerrainDescriptors) {
            terrain = objects::UnitDesc::TerrainDescriptor();
        }
        car.TerrainDescriptors[1].MaxSpeed = railSpeed;
        car.TerrainDescriptors[1].MaxAcceleration = railSpeed / 10.0f;
        if (railSpeed > 0.0f) {
            car.UnitSound.Moving = L"Engine";
        }
        if (connectors) {
            car.ConnectorFront = 0;
            car.ConnectorBack = 1;
        }
        car.CargoType = cargoType;
        car.Passengers = places;
        for (std::int32_t i = 0; i < places; ++i) {
            car.PassengersDescriptors.push_back({2 + i, objects::CargoAnimation::Sitting01});
        }
        car.UnloadDelay = 5;
        car.RuinDescs = {L"Effects/ruins/house_small.dsc"};
    }));
}

// A foot soldier as FootSoldier makes it, then changed: the soldiers of one trade.
descs::DescPtr Specialist(const wchar_t* name, const wchar_t* gunName, float range, std::int32_t reload,
                          const std::function<void(objects::SoldierDesc&)>& change) {
    descs::DescPtr desc = FootSoldier(name, gunName, range, reload);
    change(dynamic_cast<objects::SoldierDesc&>(*desc));
    return Settled(desc);
}

// The sapper: the rifle on the first counter, two anti-personnel mines on the second; it lays
// a mine in 3 seconds and scans 15 around it in 2.
descs::DescPtr Sapper() {
    return Specialist(L"Sapper", L"Rifle", 120.0f, 25, [](objects::SoldierDesc& man) {
        man.ArmamentDesc.GunDescs[0].UseAmmo = objects::AmmoSlot::Ammo1;
        man.ArmamentDesc.Ammo1 = 120;
        man.ArmamentDesc.Ammo2 = 2;
        objects::SoldierDesc::SapperDescription& sapper = man.SapperDesc;
        sapper.SetMineTime = 90;
        sapper.MineScanTime = 60;
        sapper.MineScanRadius = 15.0f;
        sapper.MineAmmoIndex = objects::AmmoSlot::Ammo2;
        sapper.MineAmmoAmount = 1;
        sapper.MineDescName = L"Objects/Mines/mine_ap.dsc";
        sapper.MineDisarmChance.PersonalDisarmChance = 0.9f;
        sapper.MineDisarmChance.TankDisarmChance = 0.7f;
    });
}

// The medic: a pistol on the first counter and 20 medical supplies on the second, healing half
// a point an epoch.
descs::DescPtr Medic() {
    return Specialist(L"Medic", L"Pistol", 30.0f, 10, [](objects::SoldierDesc& man) {
        man.ArmamentDesc.GunDescs[0].UseAmmo = objects::AmmoSlot::Ammo1;
        man.ArmamentDesc.Ammo1 = 30;
        man.ArmamentDesc.Ammo2 = 20;
        man.SupplyType = objects::SupplyType::Doctor;
        man.SupplyingRate = 0.5f;
    });
}

// The observer: a pistol and binoculars that see 200 far in a sector of 60 degrees.
descs::DescPtr Observer() {
    return Specialist(L"Observer", L"Pistol", 30.0f, 10, [](objects::SoldierDesc& man) {
        man.BinocularDistance = 200.0f;
        man.BinocularSector = 60.0f * 3.14159265f / 180.0f;
    });
}

// A mine of the shipped detonation; type 0 is anti-tank, 1 anti-personnel.
descs::DescPtr Mine(const wchar_t* name, std::int32_t type) {
    return Make<objects::MineDesc>([&](objects::MineDesc& mine) {
        mine.ModelFile = L"objects/mine.mdl";
        mine.Name = name;
        mine.Health = 10.0f;
        // A mine lies flat on the ground: left impassable, the path search steers units round it.
        mine.VehiclePassability = 0;
        mine.HumanPassability = 0;
        mine.DetonationDescName = L"Detonations/shell_small.dsc";
        mine.Type = type;
    });
}

struct Shipped {
    const wchar_t* name;  // below Media/Descs
    std::function<descs::DescPtr()> make;
};

const Shipped kShipped[] = {
    {L"Objects/Buildings/house_small.dsc",
     [] {
         return Make<objects::HouseDesc>([](objects::HouseDesc& house) {
             house.ModelFile = L"buildings/house_small.mdl";
             house.Name = L"Small house";
             house.DamageDiagramIndex = 5;
             house.TargetType = objects::TargetType::House;
             house.TargetCost = 20;
             house.Score = 100;
             house.Health = 600.0f;
             house.VehiclePassability = 0;
             house.HumanPassability = 0;
             house.BoundingRadius = 4.5f;
             house.LuaScript = L"Objects/house_small.lua";
             house.RuinDescs = {L"Effects/ruins/house_small.dsc"};
             house.EffectDescs = {L"Effects/buildings/house_collapse.dsc"};
             house.Sounds.DeathSound = L"Explosion";
             house.Garrison = 2;
             house.DeadDecal = L"crater.dcd";
         });
     }},
    // The demo's stone house: four soldiers fire from its two walls; it breaks wall by wall.
    {L"Objects/Buildings/house_stone.dsc",
     [] {
         return Make<objects::HouseDesc>([](objects::HouseDesc& house) {
             house.ModelFile = L"buildings/house_stone.mdl";
             house.Name = L"Stone house";
             house.DamageDiagramIndex = 5;
             house.TargetType = objects::TargetType::House;
             house.TargetCost = 30;
             house.Score = 150;
             house.Health = 1000.0f;
             house.VehiclePassability = 0;
             house.HumanPassability = 0;
             house.BoundingRadius = 5.0f;
             house.RuinDescs = {L"Effects/ruins/house_small.dsc"};
             house.EffectDescs = {L"Effects/buildings/house_collapse.dsc"};
             house.Sounds.DeathSound = L"Explosion";
             house.Garrison = 4;
             house.DeadDecal = L"crater.dcd";
         });
     }},
    {L"Effects/ruins/house_small.dsc",
     [] {
         return Make<objects::RuinDesc>([](objects::RuinDesc& ruin) {
             ruin.TimeToLive = 1800;
             ruin.VehiclePassability = 20;
             ruin.HumanPassability = 60;
             ruin.DecalDescs = {L"crater.dcd"};
             ruin.EffectDescs = {L"Effects/smoke/house_bigger.dsc"};
         });
     }},
    {L"Effects/ruins/soldier_body.dsc",
     [] {
         // The body shows the soldier's last frame for two minutes and blocks no one.
         return Make<objects::RuinDesc>([](objects::RuinDesc& ruin) {
             ruin.TimeToLive = 1200;
             ruin.VehiclePassability = 100;
             ruin.HumanPassability = 100;
         });
     }},
    {L"Effects/buildings/house_collapse.dsc", [] { return Effect({L"dust.psy", L"smoke.psy"}, 80); }},
    {L"Effects/buildings/roof_break.dsc", [] { return Effect({L"dust.psy"}, 30); }},
    {L"Effects/buildings/stone_brick_big.dsc", [] { return Effect({L"dust.psy", L"explosion.psy"}, 40); }},
    {L"Effects/smoke/house_bigger.dsc", [] { return Effect({L"smoke.psy"}, 600); }},
    // A bullet's strike: a puff of dust where it lands, no blast and no crater; its damage is the
    // gun's own, dealt to what the ray hit.
    {L"Detonations/bullet.dsc",
     [] {
         return Make<objects::DetonationDesc>([](objects::DetonationDesc& strike) {
             strike.TimeToLive = 5;
             for (std::int32_t type = 0; type < objects::DetonationDesc::TerrainCount; ++type) {
                 if (type != map::TerrainWater) {
                     strike.Terrains[type].Particles = {L"dust.psy"};
                 }
             }
         });
     }},
    {L"Detonations/shell_small.dsc",
     [] {
         return Make<objects::DetonationDesc>([](objects::DetonationDesc& blast) {
             blast.Damage = 35.0f;
             blast.Radius = 4.0f;
             blast.ObjectParticles = {L"explosion.psy"};
             blast.ObjectSound = L"Explosion";
             blast.DecalSize = 1.5f;
             blast.DecalSizeDispersion = 0.25f;
             blast.TimeToLive = 20;
             for (std::int32_t type = 0; type < objects::DetonationDesc::TerrainCount; ++type) {
                 objects::DetonationDesc::TerrainDescriptor& terrain = blast.Terrains[type];
                 terrain.Sound = L"Explosion";
                 if (type == map::TerrainWater) {
                     terrain.Particles = {L"smoke.psy"};
                 } else if (type < map::TerrainWater) {
                     terrain.Particles = {L"explosion.psy", L"dust.psy"};
                     terrain.DecalDescs = {L"crater.dcd"};
                 } else {
                     terrain.Particles = {L"explosion.psy"};
                 }
             }
         });
     }},
    {L"Mobile/Shells/shell_small.dsc",
     [] {
         return Make<objects::ShellDesc>([](objects::ShellDesc& shell) {
             shell.Name = L"Small shell";
             shell.Health = 1.0f;
             shell.Speed = 50.0f;
         });
     }},
    {L"Mobile/Shells/tracer.dsc",
     [] {
         return Make<objects::TracerDesc>([](objects::TracerDesc& tracer) {
             tracer.Name = L"Tracer";
             tracer.Speed = 80.0f;
         });
     }},
    {L"Mobile/Shells/torpedo.dsc",
     [] {
         return Make<objects::TorpedoDesc>([](objects::TorpedoDesc& torpedo) {
             torpedo.Name = L"Torpedo";
             torpedo.Health = 1.0f;
             torpedo.Speed = 2.0f;
         });
     }},
    {L"Units/Tanks/tank_light.dsc", LightTank},
    {L"Units/Infantry/grenadier.dsc", [] { return WithIcon(1, Grenadier()); }},
    {L"Units/Air/airfield.dsc", [] { return WithPictogram(0, Airfield()); }},
    {L"Units/Air/fighter.dsc", [] { return WithIcon(7, Airplane(L"Fighter", false)); }},
    {L"Units/Air/bomber.dsc", [] { return WithIcon(6, Airplane(L"Bomber", true)); }},
    {L"Units/Infantry/medic.dsc", [] { return WithIcon(2, WithBody(Medic())); }},
    {L"Units/Infantry/observer.dsc", [] { return WithIcon(3, WithBody(Observer())); }},
    {L"Units/Infantry/rifleman.dsc", [] { return WithIcon(0, WithBody(FootSoldier(L"Rifleman", L"Rifle", 120.0f, 25))); }},
    {L"Units/Infantry/sapper.dsc", [] { return WithIcon(4, WithBody(Sapper())); }},
    {L"Units/Infantry/tankman.dsc", [] { return WithIcon(5, FootSoldier(L"Tankman", L"Pistol", 30.0f, 10)); }},
    {L"Units/Guns/gun_field.dsc", FieldGun},
    {L"Units/Vehicles/supply_truck.dsc", SupplyTruck},
    {L"Units/Ships/naval_gun.dsc", NavalGun},
    {L"Units/Ships/destroyer.dsc", [] { return WithPictogram(2, Destroyer()); }},
    {L"Units/Ships/transport.dsc", [] { return WithPictogram(2, Transport()); }},
    {L"Units/Ships/carrier.dsc", [] { return WithPictogram(2, Carrier()); }},
    {L"Units/Harbors/harbor.dsc", [] { return WithPictogram(1, Harbor()); }},
    {L"Units/Ships/submarine.dsc", [] { return WithPictogram(3, Submarine()); }},
    {L"Units/Vehicles/truck.dsc", Truck},
    {L"Units/Trains/locomotive.dsc",
     [] { return WithPictogram(4, RailCar(L"units/locomotive.mdl", L"Locomotive", 0.8f, true, 0, 0)); }},
    {L"Units/Trains/wagon.dsc", [] { return WithPictogram(4, RailCar(L"units/wagon.mdl", L"Wagon", 0.0f, true, 0, 6)); }},
    {L"Units/Trains/flatcar.dsc",
     [] { return WithPictogram(4, RailCar(L"units/wagon.mdl", L"Flatcar", 0.0f, false, 1, 1)); }},
    {L"Weapons/rifle.dsc",
     [] {
         return Make<objects::WeaponDesc>([](objects::WeaponDesc& rifle) {
             rifle.Type = 1;
             rifle.Caliber = 7.62f;
             rifle.Damage = 10.0f;
             rifle.Distance = 400.0f;
             rifle.Dispersion = 2.0f;
             rifle.Speed = 80.0f;
             rifle.Particles = {L"smoke.psy"};
             rifle.DetonationDescName = L"Detonations/shell_small.dsc";
             rifle.ShellDesc = L"Mobile/Shells/shell_small.dsc";
             rifle.FirstSoundScheme = L"Rifle_ShotFirst";
             rifle.MiddleSoundScheme = L"Rifle_Shot";
             rifle.LastSoundScheme = L"Rifle_ShotLast";
         });
     }},
    {L"Objects/Bridges/bridge_small.dsc",
     [] {
         return Make<objects::BridgeDesc>([](objects::BridgeDesc& bridge) {
             bridge.ModelFile = L"objects/bridge_small.mdl";
             bridge.Name = L"Small bridge";
             bridge.Health = 1000.0f;
             bridge.BoundingRadius = 12.5f;
         });
     }},
    {L"Objects/Stands/ammo_dump.dsc",
     [] {
         return Make<objects::StandDesc>([](objects::StandDesc& dump) {
             dump.ModelFile = L"objects/ammo_dump.mdl";
             dump.Name = L"Ammunition dump";
             dump.Health = 200.0f;
             dump.SupplyType = objects::SupplyType::Supplier;
             dump.Ammo = 100;
             // One round an epoch to the unit it serves.
             dump.SupplyingRate = 1.0f;
             dump.BoundingRadius = 2.5f;
             dump.DieExplosionDesc = L"Detonations/shell_small.dsc";
             dump.RuinDescs = {L"Effects/ruins/house_small.dsc"};
         });
     }},
    {L"Objects/Trees/tree_small.dsc",
     [] {
         return Make<objects::TreeDesc>([](objects::TreeDesc& tree) {
             tree.ModelFile = L"trees/tree_small.mdl";
             tree.Name = L"Small tree";
             tree.Health = 100.0f;
             tree.BoundingRadius = 1.5f;
         });
     }},
    {L"Effects/trees/green_tree_touch.dsc", [] { return Effect({L"dust.psy"}, 20); }},
    {L"Effects/trees/tree.dsc", [] { return Effect({L"dust.psy", L"smoke.psy"}, 40); }},
    {L"Effects/trees/green_tree_splash.dsc", [] { return Effect({L"dust.psy"}, 30); }},
    {L"Objects/Mines/mine_at.dsc", [] { return Mine(L"Anti-tank mine", 0); }},
    {L"Objects/Mines/mine_ap.dsc", [] { return Mine(L"Anti-personnel mine", 1); }},
    {L"Objects/Trenches/trench.dsc",
     [] {
         return Make<objects::TrenchDesc>([](objects::TrenchDesc& trench) {
             trench.Name = L"Trench";
             trench.BoundingRadius = 2.0f;
             // Soldiers walk into it to take their positions.
             trench.HumanPassability = 0;
         });
     }},
    {L"Objects/Obstacles/hedgehog.dsc",
     [] {
         return Make<objects::ObstacleDesc>([](objects::ObstacleDesc& hedgehog) {
             hedgehog.ModelFile = L"objects/hedgehog.mdl";
             hedgehog.Name = L"Hedgehog";
             hedgehog.Health = 300.0f;
             hedgehog.VehiclePassability = 100;
             hedgehog.HumanPassability = 20;
             hedgehog.BoundingRadius = 1.0f;
         });
     }},
    {L"Objects/Triggers/trigger_demo.dsc",
     [] {
         return Make<objects::TriggerDesc>([](objects::TriggerDesc& trigger) {
             trigger.LuaScript = L"Objects/trigger_demo.lua";
         });
     }},
};

// A registry over the shipped descs, scripts and models, with a renderer to load models.
class ShippedDescs : public modeltest::ModelFixture {
protected:
    ShippedDescs() {
        for (const poly::FolderMount& row : poly::StandardFolderTable()) {
            if (row.name == L"Descs/" || row.name == L"Scripts" || row.name == L"Models/") {
                poly::MountFolderTable(fs::path(VHT_SOURCE_DIR).wstring(), {row});
            }
        }
        registry.Initialize(true);
    }
    // The models hold resources of the fixture's renderer.
    ~ShippedDescs() override { models::ModelCache::Instance().Clear(); }

    descs::DescRegistry& registry = descs::DescRegistry::Instance();
    testsupport::TempDir out;
};

TEST_F(ShippedDescs, AreWhatTheirWriterMakes) {
    const poly::PolyContext folder(new poly::PolyContext_Impl_CRT(out.Path().wstring()));
    for (const Shipped& shipped : kShipped) {
        SCOPED_TRACE(fs::path(shipped.name).string());
        descs::WriteDescXml(shipped.make(), L"written.dsc", folder);
        const std::string written = testsupport::ReadFileBytes(out / "written.dsc");
        EXPECT_EQ(written, desctest::GoldenFile(kMediaDescs / shipped.name, written));
    }
}

TEST_F(ShippedDescs, EachReadsAndWritesBackByteForByte) {
    const poly::PolyContext folder(new poly::PolyContext_Impl_CRT(out.Path().wstring()));
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kMediaDescs)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        const descs::DescPtr desc = registry.GetDesc(fs::relative(entry.path(), kMediaDescs).generic_wstring());
        descs::WriteDescXml(desc, L"again.dsc", folder);
        EXPECT_EQ(testsupport::ReadFileBytes(out / "again.dsc"), testsupport::ReadFileBytes(entry.path()));
        ++count;
    }
    EXPECT_EQ(count, static_cast<int>(std::size(kShipped)));
}

// Descs must agree between lockstep peers whatever their display settings: the lowest graphics
// detail keeps the tank's emitters, which the units skip there instead.
TEST_F(ShippedDescs, TheTankKeepsItsTracesAndExhaustsAtTheLowestDetail) {
    for (const int detail : {render::Renderer::DetailLow, render::Renderer::DetailHigh}) {
        SCOPED_TRACE(detail);
        renderer->SetGraphDetail(detail);
        registry.ClearCaches();
        const descs::DescPtr desc = registry.GetDesc(L"Units/Tanks/tank_light.dsc");
        const auto& tank = dynamic_cast<const objects::TankDesc&>(*desc);
        EXPECT_EQ(tank.Traces.size(), 1u);
        EXPECT_EQ(tank.Exhausts.size(), 1u);
        EXPECT_EQ(tank.ArmamentDesc.GunDescs.size(), 2u);
    }
}

TEST_F(ShippedDescs, TheHouseKeepsItsReferencesAndBindsToItsModel) {
    const descs::DescPtr desc = registry.GetDesc(L"Objects/Buildings/house_small.dsc");
    auto& house = dynamic_cast<objects::HouseDesc&>(*desc);
    EXPECT_EQ(house.LuaScript, L"Objects/house_small.lua");
    EXPECT_EQ(house.RuinDescs.size(), 1u);
    EXPECT_EQ(house.EffectDescs.size(), 1u);
    for (const std::wstring* effect : {&house.RoofBreakEffect, &house.WallBreakEffect, &house.SmokeHouseEffect}) {
        EXPECT_NE(dynamic_cast<objects::EffectDesc*>(registry.GetDesc(*effect).get()), nullptr);
    }
    ASSERT_NE(house.GetModel(), nullptr);
    EXPECT_EQ(house.FirePositions.size(), 2u);
    EXPECT_NE(house.EntranceLocator, -1);
    // "damagezone_1" is the one wall, "damagezone_roof" the one roof.
    ASSERT_EQ(house.DamageParts.size(), 2u);
    EXPECT_EQ(house.DamageParts[0].Name, L"wall_1");
    EXPECT_FLOAT_EQ(house.DamageParts[0].HealthShare, 420.0f);
    EXPECT_NE(house.DamageParts[0].FrameGroup, -1);
    EXPECT_EQ(house.DamageParts[1].Name, L"roof");
    EXPECT_NE(house.DamageParts[1].FrameGroup, -1);
}

TEST_F(ShippedDescs, TheUnitsCrewsAreSoldiersWhoCanCrewAndEachBindsItsModel) {
    for (const wchar_t* unit : {L"Units/Tanks/tank_light.dsc", L"Units/Guns/gun_field.dsc", L"Units/Vehicles/truck.dsc",
                                L"Units/Vehicles/supply_truck.dsc"}) {
        SCOPED_TRACE(fs::path(unit).string());
        auto& desc = dynamic_cast<objects::UnitDesc&>(*registry.GetDesc(unit));
        const descs::DescPtr crew = registry.GetDesc(desc.CrewDescName);
        const auto* soldier = dynamic_cast<const objects::SoldierDesc*>(crew.get());
        ASSERT_NE(soldier, nullptr);
        EXPECT_TRUE(soldier->CanBeCrew);
        EXPECT_EQ(desc.CrewDescriptors.size(), static_cast<std::size_t>(desc.Crew));
    }

    // The supply truck's boxes show its stock.
    auto& supplies = dynamic_cast<objects::UnitDesc&>(*registry.GetDesc(L"Units/Vehicles/supply_truck.dsc"));
    ASSERT_NE(supplies.GetModel(), nullptr);
    EXPECT_EQ(supplies.BoxCount, objects::UnitDesc::MaxBoxGroups);

    auto& gun = dynamic_cast<objects::CannonDesc&>(*registry.GetDesc(L"Units/Guns/gun_field.dsc"));
    ASSERT_NE(gun.GetModel(), nullptr);
    EXPECT_NE(gun.DamageParts.GunZone, -1);
    EXPECT_NE(gun.DamageParts.GunDestroyedGroup, -1);
    EXPECT_NE(gun.DamageParts.FrontZone, -1);
    EXPECT_EQ(gun.DamageParts.BodyGroup, -1);
    EXPECT_EQ(gun.MinDragging, 2);
    for (const objects::CargoDescription& place : gun.CrewDescriptors) {
        EXPECT_EQ(gun.GetModel()->Locators.at(static_cast<std::size_t>(place.Locator)).Name.rfind(L"locator_crew_", 0),
                  0u);
    }

    auto& rifleman = dynamic_cast<objects::SoldierDesc&>(*registry.GetDesc(L"Units/Infantry/rifleman.dsc"));
    EXPECT_EQ(rifleman.SoldierType, objects::SoldierType::Infantry);
    ASSERT_EQ(rifleman.ArmamentDesc.GunDescs.size(), 1u);
    EXPECT_NE(dynamic_cast<objects::ShellDesc*>(registry.GetDesc(rifleman.ArmamentDesc.GunDescs[0].ShellDesc).get()),
              nullptr);
    ASSERT_NE(rifleman.GetModel(), nullptr);
    for (const std::int32_t zone : rifleman.DamageZones) {
        EXPECT_NE(zone, -1);
    }
    EXPECT_EQ(rifleman.Animations.IdleAnimation[0].Count, 2);
    EXPECT_EQ(rifleman.Animations.IdleAnimation[3].Count, 1);
    EXPECT_NE(rifleman.Animations.FireSecondaryAnimations[2].SecondAnimation, -1);
    EXPECT_NE(rifleman.CargoAnimations[2][2], -1);
}

// The static objects bind their models: the dump's four box stacks and its damage group, the
// tree's crown, and the trigger keeps its script.
TEST_F(ShippedDescs, TheStaticObjectsBindTheirModelsAndTheTriggerKeepsItsScript) {
    auto& dump = dynamic_cast<objects::StandDesc&>(*registry.GetDesc(L"Objects/Stands/ammo_dump.dsc"));
    ASSERT_NE(dump.GetModel(), nullptr);
    EXPECT_EQ(dump.BoxCount, 4);
    EXPECT_EQ(dump.AllFrameGroup, dump.GetModel()->FindFrameGroup(L"all"));
    EXPECT_GE(dump.GetModel()->FindFrameGroup(L"debris_part_a"), 0);
    auto& tree = dynamic_cast<objects::TreeDesc&>(*registry.GetDesc(L"Objects/Trees/tree_small.dsc"));
    ASSERT_NE(tree.GetModel(), nullptr);
    EXPECT_GE(tree.CrownFrameGroup, 0);
    EXPECT_EQ(tree.TrunkDamageZone, 0);
    for (const wchar_t* name : {L"Objects/Mines/mine_at.dsc", L"Objects/Mines/mine_ap.dsc"}) {
        auto& mine = dynamic_cast<objects::MineDesc&>(*registry.GetDesc(name));
        EXPECT_EQ(mine.DetonationDescName, L"Detonations/shell_small.dsc");
        EXPECT_NE(mine.GetModel(), nullptr);
        EXPECT_EQ(mine.VehiclePassability, 0);
        EXPECT_EQ(mine.HumanPassability, 0);
    }
    const auto object = [&](const wchar_t* name) -> objects::GameObjectDesc& {
        return dynamic_cast<objects::GameObjectDesc&>(*registry.GetDesc(name));
    };
    EXPECT_NE(object(L"Objects/Bridges/bridge_small.dsc").GetModel(), nullptr);
    EXPECT_NE(object(L"Objects/Obstacles/hedgehog.dsc").GetModel(), nullptr);
    EXPECT_EQ(object(L"Objects/Triggers/trigger_demo.dsc").LuaScript, L"Objects/trigger_demo.lua");
}

}  // namespace
