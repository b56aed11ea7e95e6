/*
 * Lists the game-object desc classes once and feeds that list to two registrations: creators,
 * which let the registry make a desc from a type name, and archive keys, which let archives read
 * and write descs through base pointers. WeaponDesc stays outside the list and is added separately
 * in both. A new class needs its load-construct line above the namespace and its place in the
 * list.
 */
#include "GameComponents/descs/DescClasses.h"

#include "BaseComponents/poly/ArchiveExport.h"
#include "Engine/CountedSerialization.h"
#include "GameComponents/descs/AirfieldDesc.h"
#include "GameComponents/descs/AirplaneDesc.h"
#include "GameComponents/descs/BridgeDesc.h"
#include "GameComponents/descs/CannonDesc.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/DescSerialization.h"
#include "GameComponents/descs/DetonationDesc.h"
#include "GameComponents/descs/EffectDesc.h"
#include "GameComponents/descs/HarborDesc.h"
#include "GameComponents/descs/HouseDesc.h"
#include "GameComponents/descs/MineDesc.h"
#include "GameComponents/descs/ObjectTypeNames.h"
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
#include "BaseComponents/poly/CheckedXmlIArchive.h"

// The archive makes each desc with its default constructor, as the creator does, and the file
// readers delete what a failed record leaves behind.
RENDER_COUNTED_LOAD_CONSTRUCT(objects::AirfieldDesc)
RENDER_COUNTED_LOAD_CONSTRUCT(objects::AirplaneDesc)
RENDER_COUNTED_LOAD_CONSTRUCT(objects::BridgeDesc)
RENDER_COUNTED_LOAD_CONSTRUCT(objects::CannonDesc)
RENDER_COUNTED_LOAD_CONSTRUCT(objects::DetonationDesc)
RENDER_COUNTED_LOAD_CONSTRUCT(objects::EffectDesc)
RENDER_COUNTED_LOAD_CONSTRUCT(objects::HarborDesc)
RENDER_COUNTED_LOAD_CONSTRUCT(objects::HouseDesc)
RENDER_COUNTED_LOAD_CONSTRUCT(objects::MineDesc)
RENDER_COUNTED_LOAD_CONSTRUCT(objects::ObstacleDesc)
RENDER_COUNTED_LOAD_CONSTRUCT(objects::RuinDesc)
RENDER_COUNTED_LOAD_CONSTRUCT(objects::ShellDesc)
RENDER_COUNTED_LOAD_CONSTRUCT(objects::ShipDesc)
RENDER_COUNTED_LOAD_CONSTRUCT(objects::SoldierDesc)
RENDER_COUNTED_LOAD_CONSTRUCT(objects::StandDesc)
RENDER_COUNTED_LOAD_CONSTRUCT(objects::SubmarineDesc)
RENDER_COUNTED_LOAD_CONSTRUCT(objects::TankDesc)
RENDER_COUNTED_LOAD_CONSTRUCT(objects::TorpedoDesc)
RENDER_COUNTED_LOAD_CONSTRUCT(objects::TracerDesc)
RENDER_COUNTED_LOAD_CONSTRUCT(objects::TrainDesc)
RENDER_COUNTED_LOAD_CONSTRUCT(objects::TreeDesc)
RENDER_COUNTED_LOAD_CONSTRUCT(objects::TrenchDesc)
RENDER_COUNTED_LOAD_CONSTRUCT(objects::TriggerDesc)
RENDER_COUNTED_LOAD_CONSTRUCT(objects::VehicleDesc)
RENDER_COUNTED_LOAD_CONSTRUCT(objects::WeaponDesc)

namespace descs {
namespace {

using GameObjectDescs =
    poly::ClassList<objects::AirfieldDesc, objects::AirplaneDesc, objects::BridgeDesc, objects::CannonDesc,
                    objects::DetonationDesc, objects::EffectDesc, objects::HarborDesc, objects::HouseDesc,
                    objects::MineDesc, objects::ObstacleDesc, objects::RuinDesc, objects::ShellDesc,
                    objects::ShipDesc, objects::SoldierDesc, objects::StandDesc, objects::SubmarineDesc,
                    objects::TankDesc, objects::TorpedoDesc, objects::TracerDesc, objects::TrainDesc,
                    objects::TreeDesc, objects::TrenchDesc, objects::TriggerDesc, objects::VehicleDesc>;

// Registers the given classes for each pairing of a reading and a writing archive.
template <class... T>
void ExportClasses(poly::ClassList<T...> classes) {
    poly::ExportPointerClasses<boost::archive::xml_iarchive, boost::archive::xml_oarchive>(classes);
    // The XML writer appears twice because two different readers are paired with it; the binary
    // writer has just the checked reader.
    poly::ExportPointerClasses<poly::CheckedXmlIArchive, boost::archive::xml_oarchive>(classes);
    poly::ExportPointerClasses<poly::CheckedBinaryIArchive, boost::archive::binary_oarchive>(classes);
}

// In type-id order: each class's type name is the entry of its id.
template <class... T>
void RegisterCreators(poly::ClassList<T...>) {
    DescRegistry& registry = DescRegistry::Instance();
    // The id advances by one per class, so the list must follow the type ids without gaps:
    // AirfieldDesc gets the name at TypeAirfield, AirplaneDesc the next one. A class out of place
    // would still compile but be registered under another type's name. The comma fold runs left to
    // right, which makes the repeated id++ well defined.
    std::int32_t id = objects::TypeAirfield;
    (registry.RegisterCreator(objects::ObjectTypeNames[id++], &CreateDesc<T>), ...);
}

}  // namespace

void RegisterDescCreators() {
    RegisterCreators(GameObjectDescs());
    // WeaponDesc is not in the list, so the walk over the type ids does not reach it and it
    // registers its own creator.
    objects::WeaponDesc::Register();
}

void RegisterDescArchiveKeys() {
    // A local static is initialised once even when several threads arrive together; the others
    // wait until the keys are in place. If the export throws, the static stays unset and the next
    // call tries again.
    static const bool registered = [] {
        ExportClasses(GameObjectDescs());
        ExportClasses(poly::ClassList<objects::WeaponDesc>());
        return true;
    }();
    // Keeps the compiler from warning about a variable that is set for its side effect alone.
    static_cast<void>(registered);
}

}  // namespace descs
