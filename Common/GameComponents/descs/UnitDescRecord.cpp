// The record of a unit desc and of its sub-records, one body for XML and binary archives.

#include <cmath>

#include "BaseComponents/AngleSerialization.h"
#include "BaseComponents/GameTime.h"
#include "BaseComponents/math/Truncate.h"
#include "GameComponents/descs/DescSerialization.h"
#include "GameComponents/descs/UnitDesc.h"
#include "GameComponents/descs/UnitDescSerialization.h"

namespace objects {
namespace {

using boost::serialization::make_nvp;

using descs::DropItem;

// An int of an old record, stored per second, held per epoch.
template <class Archive>
void LoadIntRate(Archive& archive, const char* name, float& perEpoch) {
    // Saving does nothing here, because a record that is being written carries the newest version
    // and uses the float form of the rate. On loading, the integer is read into a local and
    // widened to float before RatePerEpoch converts it, so the member never holds the unconverted
    // per-second number.
    if constexpr (Archive::is_loading::value) {
        std::int32_t perSecond = 0;
        archive >> make_nvp(name, perSecond);
        perEpoch = common::RatePerEpoch(static_cast<float>(perSecond));
    }
}

// The view sector, held as the cosine of its angle, stored as the angle in degrees.
template <class Archive>
void SerializeSector(Archive& archive, const char* name, float& cosine) {
    // When saving, the cosine has to lie between -1 and 1, since acos gives NaN outside that
    // range. A cosine of 0.5 is written as about 60. When loading, this first value comes from the
    // old member and the archive overwrites it on the next line.
    float degrees = std::acos(cosine) * common::DegreesPerRadian;
    archive& make_nvp(name, degrees);
    // Cosine drops the sign and full turns of the angle, so different stored angles can load as
    // the same sector. Both 60 and -60 give 0.5, and 270 gives about 0, which is written back as
    // 90 because acos returns only 0 to 180 degrees.
    if constexpr (Archive::is_loading::value) {
        cosine = std::cos(degrees * math::DegToRad);
    }
}

}  // namespace

// The version here is that of the cargo record itself, counted apart from the version of the unit
// record that contains the list.
template <class Archive>
void CargoDescription::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<CargoDescription>(version, L"CargoDescription");
    archive& make_nvp("Locator", Locator);
    archive& make_nvp("Animation", Animation);
    // Version 0 numbered the poses without their three variants.
    if (Archive::is_loading::value && version == 0) {
        // Pose 2 of a version 0 record becomes 6, the first of the three numbers 6 to 8 that
        // belong to that pose. The conversion must run once and only on loading; a second pass
        // would turn 6 into 18.
        Animation *= 3;
    }
}

// A version 0 record starts directly at "Front", so loading one leaves Default as it was. Inside
// this body the name Armor means the type, although UnitDesc also has a data member called Armor;
// outside it the type has to be written with "struct" in front.
template <class Archive>
void UnitDesc::Armor::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<Armor>(version, L"Armor");
    if (version >= 1) {
        archive& make_nvp("Default", Default);
    }
    archive& make_nvp("Front", Front);
    archive& make_nvp("Back", Back);
    archive& make_nvp("Side", Side);
    archive& make_nvp("Turret", Turret);
}

// The four speeds and accelerations go through SerializeRate, so the stored numbers are not in the
// unit the members hold. Changing one of them to a plain item would alter the meaning of existing
// records.
template <class Archive>
void UnitDesc::TerrainDescriptor::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<TerrainDescriptor>(version, L"TerrainDescriptor");
    descs::SerializeRate(archive, "MaxSpeed", MaxSpeed);
    descs::SerializeRate(archive, "MaxAcceleration", MaxAcceleration);
    descs::SerializeRate(archive, "MaxSideSpeed", MaxSideSpeed);
    descs::SerializeRate(archive, "MaxSideAcceleration", MaxSideAcceleration);
    // These two values sit at the end of a version 0 record. They must still be consumed, or the
    // next item read from the archive would start in the wrong place.
    if (version == 0) {
        DropItem<float>(archive, "MaxHeightSpeed");
        DropItem<float>(archive, "MaxHeightAcceleration");
    }
}

// "ParticleSystems" has the array form: "count", then that many names. A count above the
// terrain types fails with the archive's array_size_too_short; a smaller one keeps the rest.
template <class Archive>
void UnitDesc::TraceDescriptor::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<TraceDescriptor>(version, L"TraceDescriptor");
    archive& make_nvp("Name", Name);
    archive& make_nvp("Locator", Locator);
    archive& make_nvp("ParticleSystems", ParticleSystems);
}

template <class Archive>
void UnitDesc::ExhaustDescriptor::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<ExhaustDescriptor>(version, L"ExhaustDescriptor");
    archive& make_nvp("Name", Name);
    archive& make_nvp("Locator", Locator);
    archive& make_nvp("ParticleSystem", ParticleSystem);
}

// UnitDesc::serialize needs this type only to step over the "Tracers" list of records up to
// version 36. Its layout therefore has to stay as it is for as long as those records are readable.
template <class Archive>
void UnitDesc::TracerSpawnDescriptor::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<TracerSpawnDescriptor>(version, L"TracerSpawnDescriptor");
    archive& make_nvp("Name", Name);
    archive& make_nvp("Locator", Locator);
    archive& make_nvp("Desc", Desc);
}

// Places are records from version 31, under another name at version 30, and bare locators
// (each seated in the default pose) from version 6 to 29; older records have none.
template <class Archive>
void UnitDesc::SerializeCargoPlaces(Archive& archive, unsigned int version, const char* descriptors,
                                    const char* descs, const char* locators,
                                    std::vector<CargoDescription>& places) {
    // Takes the unit's version, and serves the crew and the passengers with three list names each.
    // Versions 30 and 31 differ only in the name of the list, and saving goes through this first
    // branch.
    if (version >= 31) {
        descs::SerializeList(archive, descriptors, places);
    } else if (version == 30) {
        descs::SerializeList(archive, descs, places);
    } else if (version >= 6) {
        // The numbers are read into a local list, then replace whatever the places held. Locators
        // 4 and 7 become two places in that order, each with the Animation a new CargoDescription
        // starts with. Below version 6 no branch runs and the list is left untouched.
        std::vector<std::int32_t> numbers;
        descs::SerializeList(archive, locators, numbers);
        places.clear();
        for (std::int32_t locator : numbers) {
            places.push_back(CargoDescription{locator});
        }
    }
}

// Items by the version read (0 to 40); writing takes the newest path. Items of old versions
// go to the game-object members that hold them now, or are read and dropped; members whose
// items a record lacks keep their defaults. Rates, times, angles and the sector are converted
// in place; a negative angle is converted like any other.
template <class Archive>
void UnitDesc::serialize(Archive& archive, unsigned int version) {
    // This call comes before the unit's own items and names the base class part. From here on the
    // sequence of statements is the record format, so moving one changes what existing records
    // mean.
    descs::BeginRecord<GameObjectDesc>(archive, version, *this, "GameObjectDesc", L"UnitDesc");
    if (version >= 25) {
        archive& make_nvp("UnitType", UnitType);
    }
    // Unlike "Experience" further down, this old item is kept in a member after loading.
    if (version <= 16) {
        archive& make_nvp("Fuel", Fuel);
    }
    // The rate has had two stored forms: a value for SerializeRate from version 14, and an integer
    // per second in versions 10 to 13. Below version 10 neither branch runs, and FuelRate keeps
    // the value it had before loading.
    if (version >= 14) {
        descs::SerializeRate(archive, "FuelRate", FuelRate);
    } else if (version >= 10) {
        LoadIntRate(archive, "FuelRate", FuelRate);
    }
    // Versions 12 and 13 call the item "SupplyingPerEpoch", yet its integer gets the same
    // per-second conversion as the old fuel rate. From version 27 the item is no longer part of
    // this sequence.
    if (version >= 14 && version <= 26) {
        descs::SerializeRate(archive, "SupplyingRate", SupplyingRate);
    } else if (version == 12 || version == 13) {
        LoadIntRate(archive, "SupplyingPerEpoch", SupplyingRate);
    }
    if (version >= 12) {
        archive& make_nvp("CriticalSupplying", CriticalSupplying);
    }
    if (version >= 13) {
        archive& make_nvp("SupplyRepairCost", SupplyRepairCost);
        archive& make_nvp("SupplyAmmo1Cost", SupplyAmmo1Cost);
        archive& make_nvp("SupplyAmmo2Cost", SupplyAmmo2Cost);
    }
    if (version >= 38) {
        archive& make_nvp("SupplyIncCoef", SupplyIncCoef);
    }
    // The value is read only to move past it. The guard has a lower bound as well, because records
    // before version 9 do not contain it and reading it there would consume the following item.
    if (version >= 9 && version <= 15) {
        DropItem<float>(archive, "Experience");
    }
    descs::SerializeRate(archive, "MaxTurnSpeed", MaxTurnSpeed);
    descs::SerializeRate(archive, "TurnAcceleration", TurnAcceleration);
    common::SerializeAngleInDegrees(archive, "AngleToDestination", AngleToDestination);
    archive& make_nvp("DistanceToDestination", DistanceToDestination);
    archive& make_nvp("SmoothingFactor", SmoothingFactor);
    archive& make_nvp("TerrainDescriptors", TerrainDescriptors);
    if (version >= 36) {
        descs::SerializeTime(archive, "MicroAITimeout", MicroAITimeout);
    } else if (version == 35) {
        // Stored in hundredths of a second.
        float hundredths = 0.0f;
        archive& make_nvp("MicroAITimeout", hundredths);
        MicroAITimeout = math::TruncateToInt32(hundredths * common::SecondsPerEpoch);
    }
    SerializeSector(archive, "VisibleSector", VisibleSector);
    archive& make_nvp("VisibleRange", VisibleRange);
    if (version >= 20) {
        archive& make_nvp("AlarmRange", AlarmRange);
    }
    archive& make_nvp("ArmamentDesc", ArmamentDesc);
    if (version >= 24) {
        archive& make_nvp("Armor", Armor);
    }
    descs::SerializeList(archive, "Traces", Traces);
    descs::SerializeList(archive, "Exhausts", Exhausts);
    // The list is read into a local and discarded with it. It needs the full sub-record type
    // rather than DropItem, since each element has its own three items to consume.
    if (version <= 36) {
        std::vector<TracerSpawnDescriptor> tracers;
        descs::SerializeList(archive, "Tracers", tracers);
    }
    if (version <= 19) {
        DropItem<float>(archive, "VulnerabilitySpeedZero");
        DropItem<float>(archive, "VulnerabilitySpeedMax");
    }
    archive& make_nvp("UnitBattleState", UnitBattleState);
    // The limits of the dropped items differ: a version 19 record still has the two vulnerability
    // values above but no longer these two animations.
    if (version <= 18) {
        DropItem<std::int32_t>(archive, "MarchToBattleAnimation");
        DropItem<std::int32_t>(archive, "BattleToMarchAnimation");
    }
    if (version >= 8) {
        archive& make_nvp("BattleFrameGroupId", BattleFrameGroupId);
        archive& make_nvp("MarchFrameGroupId", MarchFrameGroupId);
    }
    archive& make_nvp("AcknowledgeSound", AcknowledgeSound);
    archive& make_nvp("UnitSound", UnitSound);
    common::SerializeAngleInDegrees(archive, "BackMovingAngle", BackMovingAngle);
    archive& make_nvp("BackMovingSpeedCoef", BackMovingSpeedCoef);
    archive& make_nvp("WaterDepth", WaterDepth);
    archive& make_nvp("ObstacleExtent", ObstacleExtent);
    if (version >= 1) {
        archive& make_nvp("Crew", Crew);
    }
    if (version >= 2) {
        archive& make_nvp("CrewDescName", CrewDescName);
    }
    // Crew places appear in records from version 6, later than the crew count (version 1) and the
    // crew desc name (version 2). A version 3 record thus sets Crew and CrewDescName but leaves
    // CrewDescriptors alone.
    SerializeCargoPlaces(archive, version, "CrewDescriptors", "CrewDescs", "CrewLocators", CrewDescriptors);
    if (version >= 5) {
        archive& make_nvp("Passengers", Passengers);
    }
    if (version >= 29) {
        archive& make_nvp("PassengersDescName", PassengersDescName);
    }
    SerializeCargoPlaces(archive, version, "PassengersDescriptors", "PassengersDescs", "PassengersLocators",
                         PassengersDescriptors);
    if (version >= 33) {
        archive& make_nvp("CargoType", CargoType);
    }
    if (version >= 3 && version <= 21) {
        descs::SerializeTime(archive, "UnloadDelay", UnloadDelay);
    }
    if (version >= 4) {
        archive& make_nvp("ConnectorLocator", ConnectorLocator);
    }
    if (version >= 7) {
        archive& make_nvp("IsAmphibian", IsAmphibian);
        archive& make_nvp("WaterlineLocator", WaterlineLocator);
    }
    if (version >= 11 && version <= 26) {
        archive& make_nvp("SupplyType", SupplyType);
    }
    if (version >= 15 && version <= 17) {
        archive& make_nvp("HealthBarSize", HealthBarSize);
    }
    if (version >= 21) {
        archive& make_nvp("PathfindDelay", PathfindDelay);
    }
    if (version >= 23) {
        archive& make_nvp("MaxPassability", MaxPassability);
    }
    if (version >= 26) {
        archive& make_nvp("ExperiencePerWound", ExperiencePerWound);
        archive& make_nvp("ExperiencePerAmmo1", ExperiencePerAmmo1);
        archive& make_nvp("ExperiencePerAmmo2", ExperiencePerAmmo2);
    }
    if (version >= 28) {
        archive& make_nvp("RockPower", RockPower);
    }
    if (version >= 34) {
        archive& make_nvp("AshesPerHit", AshesPerHit);
    }
    // Position in the record does not follow version order: these items came with version 32 but
    // stand after "AshesPerHit" of version 34. A version 33 record goes from "RockPower" straight
    // to "EngineEffectDesc".
    if (version >= 32) {
        archive& make_nvp("EngineEffectDesc", EngineEffectDesc);
        archive& make_nvp("CargoExplosionDesc", CargoExplosionDesc);
    }
    if (version >= 39) {
        archive& make_nvp("FloodTurnAngle", FloodTurnAngle);
        archive& make_nvp("FloodDepth", FloodDepth);
    }
    // Records up to version 40 must keep reading this same sequence, so a further item needs a
    // higher version number and a guard of its own.
    if (version >= 40) {
        archive& make_nvp("DamageToInside", DamageToInside);
    }
}

}  // namespace objects

// The serialize templates have their bodies in this source, so code in other sources can link only
// to instantiations made here.
DESCS_ARCHIVE_BODIES(objects::UnitDesc)
DESCS_ARCHIVE_BODIES(objects::CargoDescription)
DESCS_ARCHIVE_BODIES(objects::UnitDesc::Armor)
DESCS_ARCHIVE_BODIES(objects::UnitDesc::TerrainDescriptor)
DESCS_ARCHIVE_BODIES(objects::UnitDesc::TraceDescriptor)
DESCS_ARCHIVE_BODIES(objects::UnitDesc::ExhaustDescriptor)
