/*
 * Holds the one table that ties each object type id to its names, its creator and its archive
 * export, and feeds that table to the rest of the program. RegisterObjectClasses walks it twice:
 * first to make the classes known to the archives, once per process, then to hand the creators to
 * the object manager on every call. Both passes skip null entries, so a row may stand in the table
 * before its class can be created or archived. Adding a class means adding its header above, its
 * row below and, if the number of rows grows, raising ObjectClassCount.
 */
#include "GameComponents/GameObjects/ObjectClasses.h"

#include "GameComponents/GameObjects/aircraft/Airfield.h"
#include "GameComponents/GameObjects/aircraft/Airplane.h"
#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/GameObjects/infantry/Trench.h"
#include "GameComponents/GameObjects/projectiles/ProjectileArchive.h"
#include "GameComponents/GameObjects/ships/Harbor.h"
#include "GameComponents/GameObjects/ships/Ship.h"
#include "GameComponents/GameObjects/ships/Submarine.h"
#include "GameComponents/GameObjects/vehicles/Cannon.h"
#include "GameComponents/GameObjects/vehicles/Tank.h"
#include "GameComponents/GameObjects/vehicles/Train.h"
#include "GameComponents/GameObjects/vehicles/Vehicle.h"
#include "GameComponents/GameObjects/world/Bridge.h"
#include "GameComponents/GameObjects/world/House.h"
#include "GameComponents/GameObjects/world/Mine.h"
#include "GameComponents/GameObjects/world/Obstacle.h"
#include "GameComponents/GameObjects/world/Ruin.h"
#include "GameComponents/GameObjects/world/Stand.h"
#include "GameComponents/GameObjects/world/Tree.h"
#include "GameComponents/GameObjects/world/Trigger.h"

namespace managers {

// The table is a local static, built on the first call, so code running during static
// initialization can use it without depending on the order of source files. Callers get a
// reference to the same rows each time.
const std::array<ObjectClassRow, ObjectClassCount>& ObjectClasses() {
    // The outer braces are the std::array, the inner ones the C array within it. More rows than
    // ObjectClassCount do not compile, but fewer do: the rest would be zeroed rows with type id 0
    // and null pointers, which the null checks in RegisterObjectClasses pass over. ExportArchive
    // is a plain function pointer, so a class can give its own member here only if that member is
    // static; the projectiles, detonations and effects give free functions instead.
    static const std::array<ObjectClassRow, ObjectClassCount> rows = {{
        {1, L"Unit", "Airfield", "AirfieldSave", "AirfieldDesc", CreateObjectOf<objects::Airfield>,
         &objects::Airfield::ExportArchive},
        {2, L"Unit", "Airplane", "AirplaneSave", "AirplaneDesc", CreateObjectOf<objects::Airplane>,
         &objects::Airplane::ExportArchive},
        {3, L"StandingObject", "Bridge", "BridgeSave", "BridgeDesc", CreateObjectOf<objects::Bridge>,
         &objects::Bridge::ExportArchive},
        {4, L"Unit", "Cannon", "CannonSave", "CannonDesc", CreateObjectOf<objects::Cannon>,
         &objects::Cannon::ExportArchive},
        {5, L"GameObject", "Detonation", "DetonationSave", "DetonationDesc", CreateObjectOf<objects::Detonation>,
         objects::ExportDetonationClass},
        {6, L"GameObject", "Effect", "EffectSave", "EffectDesc", CreateObjectOf<objects::Effect>,
         objects::ExportEffectClass},
        {7, L"Unit", "Harbor", "HarborSave", "HarborDesc", CreateObjectOf<objects::Harbor>,
         &objects::Harbor::ExportArchive},
        {8, L"StandingObject", "House", "HouseSave", "HouseDesc", CreateObjectOf<objects::House>,
         &objects::House::ExportArchive},
        {9, L"SpecialObject", "Mine", "MineSave", "MineDesc", CreateObjectOf<objects::Mine>, &objects::Mine::ExportArchive},
        {10, L"SpecialObject", "Obstacle", "ObstacleSave", "ObstacleDesc", CreateObjectOf<objects::Obstacle>,
         &objects::Obstacle::ExportArchive},
        {11, L"StandingObject", "Ruin", "RuinSave", "RuinDesc", CreateObjectOf<objects::Ruin>,
         &objects::Ruin::ExportArchive},
        {12, L"ShellObject", "Shell", "ShellSave", "ShellDesc", CreateObjectOf<objects::Shell>,
         objects::ExportShellClass},
        {13, L"Unit", "Ship", "ShipSave", "ShipDesc", CreateObjectOf<objects::Ship>, &objects::Ship::ExportArchive},
        {14, L"Unit", "Soldier", "SoldierSave", "SoldierDesc", CreateObjectOf<objects::Soldier>,
         &objects::Soldier::ExportArchive},
        {15, L"StandingObject", "Stand", "StandSave", "StandDesc", CreateObjectOf<objects::Stand>,
         &objects::Stand::ExportArchive},
        {16, L"Unit", "Submarine", "SubmarineSave", "SubmarineDesc", CreateObjectOf<objects::Submarine>,
         &objects::Submarine::ExportArchive},
        {17, L"Unit", "Tank", "TankSave", "TankDesc", CreateObjectOf<objects::Tank>, &objects::Tank::ExportArchive},
        {18, L"ShellObject", "Torpedo", "TorpedoSave", "TorpedoDesc", CreateObjectOf<objects::Torpedo>,
         objects::ExportTorpedoClass},
        {19, L"ShellObject", "Tracer", "TracerSave", "TracerDesc", CreateObjectOf<objects::Tracer>,
         objects::ExportTracerClass},
        {20, L"Unit", "Train", "TrainSave", "TrainDesc", CreateObjectOf<objects::Train>,
         &objects::Train::ExportArchive},
        {21, L"StandingObject", "Tree", "TreeSave", "TreeDesc", CreateObjectOf<objects::Tree>, &objects::Tree::ExportArchive},
        {22, L"SpecialObject", "Trench", "TrenchSave", "TrenchDesc", CreateObjectOf<objects::Trench>,
         &objects::Trench::ExportArchive},
        {23, L"GameObject", "Trigger", "TriggerSave", "TriggerDesc", CreateObjectOf<objects::Trigger>,
         &objects::Trigger::ExportArchive},
        {24, L"Unit", "Vehicle", "VehicleSave", "VehicleDesc", CreateObjectOf<objects::Vehicle>,
         &objects::Vehicle::ExportArchive},
    }};
    return rows;
}

void RegisterObjectClasses() {
    // The initializer of a local static runs once, which limits the exports to the first call. If
    // an export throws, the static stays uninitialized and the next call starts again from the
    // first row.
    static const bool exported = [] {
        for (const ObjectClassRow& row : ObjectClasses()) {
            if (row.ExportArchive != nullptr) {
                row.ExportArchive();
            }
        }
        return true;
    }();
    // The value itself has no use; the cast keeps the compiler from warning about an unused
    // variable.
    static_cast<void>(exported);
    ObjectManager& manager = ObjectManager::Instance();
    for (const ObjectClassRow& row : ObjectClasses()) {
        // This pass is not guarded by the static, so every call registers the creators again.
        if (row.Creator != nullptr) {
            // The name comes from ObjectTypeNames by type id, not from the row's ObjectKey: row 17
            // registers under ObjectTypeNames[17]. A type id must therefore be a valid index there
            // and stand for the same class in both tables.
            manager.RegisterClass(objects::ObjectTypeNames[row.TypeId], row.Creator);
        }
    }
}

}  // namespace managers
