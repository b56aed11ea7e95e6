#include "GameComponents/GameObjects/ObjectClasses.h"

#include "GameComponents/GameObjects/ProjectileArchive.h"
#include "GameComponents/descs/ObjectTypeNames.h"

namespace managers {

const std::array<ObjectClassRow, ObjectClassCount>& ObjectClasses() {
    static const std::array<ObjectClassRow, ObjectClassCount> rows = {{
        {1, L"Unit", "Airfield", "AirfieldSave", "AirfieldDesc", nullptr},
        {2, L"Unit", "Airplane", "AirplaneSave", "AirplaneDesc", nullptr},
        {3, L"StandingObject", "Bridge", "BridgeSave", "BridgeDesc", nullptr},
        {4, L"Unit", "Cannon", "CannonSave", "CannonDesc", nullptr},
        {5, L"GameObject", "Detonation", "DetonationSave", "DetonationDesc", CreateObjectOf<objects::Detonation>},
        {6, L"GameObject", "Effect", "EffectSave", "EffectDesc", CreateObjectOf<objects::Effect>},
        {7, L"Unit", "Harbor", "HarborSave", "HarborDesc", nullptr},
        {8, L"StandingObject", "House", "HouseSave", "HouseDesc", nullptr},
        {9, L"SpecialObject", "Mine", "MineSave", "MineDesc", nullptr},
        {10, L"SpecialObject", "Obstacle", "ObstacleSave", "ObstacleDesc", nullptr},
        {11, L"StandingObject", "Ruin", "RuinSave", "RuinDesc", nullptr},
        {12, L"ShellObject", "Shell", "ShellSave", "ShellDesc", CreateObjectOf<objects::Shell>},
        {13, L"Unit", "Ship", "ShipSave", "ShipDesc", nullptr},
        {14, L"Unit", "Soldier", "SoldierSave", "SoldierDesc", nullptr},
        {15, L"StandingObject", "Stand", "StandSave", "StandDesc", nullptr},
        {16, L"Unit", "Submarine", "SubmarineSave", "SubmarineDesc", nullptr},
        {17, L"Unit", "Tank", "TankSave", "TankDesc", nullptr},
        {18, L"ShellObject", "Torpedo", "TorpedoSave", "TorpedoDesc", CreateObjectOf<objects::Torpedo>},
        {19, L"ShellObject", "Tracer", "TracerSave", "TracerDesc", CreateObjectOf<objects::Tracer>},
        {20, L"Unit", "Train", "TrainSave", "TrainDesc", nullptr},
        {21, L"StandingObject", "Tree", "TreeSave", "TreeDesc", nullptr},
        {22, L"SpecialObject", "Trench", "TrenchSave", "TrenchDesc", nullptr},
        {23, L"GameObject", "Trigger", "TriggerSave", "TriggerDesc", nullptr},
        {24, L"Unit", "Vehicle", "VehicleSave", "VehicleDesc", nullptr},
    }};
    return rows;
}

void RegisterObjectClasses() {
    objects::ExportProjectileClasses();
    ObjectManager& manager = ObjectManager::Instance();
    for (const ObjectClassRow& row : ObjectClasses()) {
        if (row.Creator != nullptr) {
            manager.RegisterClass(objects::ObjectTypeNames[row.TypeId], row.Creator);
        }
    }
}

}  // namespace managers
