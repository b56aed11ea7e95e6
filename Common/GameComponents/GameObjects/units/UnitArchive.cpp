// The unit's records for the archives the game reads and writes objects with: the state, the save
// record, the cargo lists and the unit itself, each reading the older versions as they were.

#include <boost/serialization/vector.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/math/MathSerialization.h"
#include "BaseComponents/poly/BinaryOArchive.h"
#include "GameComponents/GameObjects/units/UnitSerialization.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/map/GameMap.h"

namespace objects {
namespace {

// More members than any carrier has places for; RestoreFromSaveState cuts a list to the desc.
constexpr std::size_t kMaxMembers = 256;

// A cargo list in the form boost writes a vector of object pointers, read one pointer at a time
// so that every object read is held at once, refusing an empty pointer. Versions 1 and 2 held
// unit pointers: their records are those of the same objects, and only units may be among them.
struct MemberList
    : boost::serialization::traits<MemberList,
                                   boost::serialization::implementation_level<std::vector<GameObject*>>::value,
                                   boost::serialization::tracking_level<std::vector<GameObject*>>::value,
                                   boost::serialization::version<std::vector<GameObject*>>::value> {
    // Both the destination vector and the rule for what it may hold come from the caller. The list
    // keeps only a reference, so it must not outlive the vector.
    MemberList(std::vector<GameObjectPtr>& members, bool unitsOnly) : members(members), unitsOnly(unitsOnly) {}

    // Matches what boost does for a vector of pointers: a count, an item version, then the items
    // under the name "item". Cargo::serialize writes a plain vector of pointers, so the two
    // layouts must stay in step.
    template <class Archive>
    void serialize(Archive& archive, unsigned int /*version*/) {
        using boost::serialization::make_nvp;
        const std::size_t count = common::ReadContainerCount(archive, kMaxMembers, L"a unit's cargo");
        // The item version is read only to move the archive past it and is not used afterwards.
        // Boost writes it only from library versions above 3, so reading it from an older archive
        // would take bytes of the first item.
        boost::serialization::item_version_type itemVersion(0);
        if (boost::serialization::library_version_type(3) < archive.get_library_version()) {
            archive >> make_nvp("item_version", itemVersion);
        }
        // Whatever the vector held before is dropped, so a load replaces the cargo instead of
        // adding to it. If a later item throws, the members read so far stay in the vector.
        members.clear();
        for (std::size_t i = 0; i < count; ++i) {
            GameObject* read = nullptr;
            archive >> make_nvp("item", read);
            // An empty pointer is a valid record to boost, so it has to be refused here, before
            // the object is checked and stored.
            if (read == nullptr) {
                throw common::failure(COMMON_HERE, L"Empty member in a unit's cargo");
            }
            ReadObjects::CheckObject(read, L"a unit's cargo");
            // The object goes into the vector before its type is tested, so when the test below
            // throws, the vector already owns it and it is not leaked.
            members.emplace_back(read);
            if (unitsOnly && dynamic_cast<Unit*>(read) == nullptr) {
                throw common::failure(COMMON_HERE, L"A member of a unit's cargo is no unit");
            }
        }
    }

    // The caller's vector, filled in place.
    std::vector<GameObjectPtr>& members;
    bool unitsOnly;
};

template <class Archive>
void LoadMembers(Archive& archive, const char* name, std::vector<GameObjectPtr>& members, bool unitsOnly) {
    // The wrapper is only needed for the one read; the members land directly in the caller's
    // vector. The name has to be the one the record was written under, as XML archives check it.
    MemberList list(members, unitsOnly);
    archive >> boost::serialization::make_nvp(name, list);
}

}  // namespace

template <class Archive>
void serialize(Archive& archive, UnitState& state, const unsigned int version) {
    using boost::serialization::make_nvp;
    common::CheckRecordVersion<UnitState>(version, L"UnitState");
    archive& make_nvp("GameObjectState", boost::serialization::base_object<GameObjectState>(state));
    // The first version with the present form of the drawn placement. The branch for older records
    // exists only for reading archives, since writing uses the current version.
    if (version >= 2) {
        archive& make_nvp("RenderTransform", state.RenderTransform);
    } else if constexpr (Archive::is_loading::value) {
        // Version 1 stored a whole placement, version 0 none: the drawn placement is the
        // state's own.
        Transformation placement = state.Transformation;
        // With version 0 nothing is read here, and the placement copied from the base state read
        // just above is used. With version 1 that copy is replaced by an empty placement, which
        // the archive then fills.
        if (version == 1) {
            placement = Transformation();
            archive >> make_nvp("RenderTransform", placement);
        }
        // Only matrix, normal and angle are carried over from the whole placement.
        state.RenderTransform.Matrix = placement.Matrix;
        state.RenderTransform.Normal = placement.Normal;
        state.RenderTransform.Angle = placement.Angle;
        SeatRecords::Changed();
    }
    // Records of versions 0 to 2 end here, so on reading them the fields below are left as they
    // stood in the state.
    if (version >= 3) {
        archive& make_nvp("MovingState", state.MovingState);
        archive& make_nvp("Goal", state.Goal);
        archive& make_nvp("Waypoint", state.Waypoint);
        archive& make_nvp("LookTarget", state.LookTarget);
        archive& make_nvp("TerrainType", state.TerrainType);
        archive& make_nvp("TerrainValue", state.TerrainValue);
        archive& make_nvp("MaxSpeed", state.MaxSpeed);
        archive& make_nvp("Acceleration", state.Acceleration);
        // No count is written before these values, so changing how many there are changes the
        // layout of the record and needs a new version.
        for (float& value : state.SpeedValues) {
            archive& make_nvp("SpeedValue", value);
        }
        archive& make_nvp("TurnRate", state.TurnRate);
        archive& make_nvp("TargetTurnRate", state.TargetTurnRate);
        archive& make_nvp("MaxTurnRate", state.MaxTurnRate);
        archive& make_nvp("TurnAccel", state.TurnAccel);
        archive& make_nvp("Speed", state.Speed);
        archive& make_nvp("TargetSpeed", state.TargetSpeed);
        // The record name differs from the field name because "SpeedValue" already names the
        // elements written in the loop above.
        archive& make_nvp("CurrentSpeedValue", state.SpeedValue);
        archive& make_nvp("GoalRadius", state.GoalRadius);
    }
}

template <class Archive>
void serialize(Archive& archive, UnitSaveState& save, const unsigned int version) {
    using boost::serialization::make_nvp;
    common::CheckRecordVersion<UnitSaveState>(version, L"UnitSaveState");
    archive& make_nvp("GameObjectSave", boost::serialization::base_object<GameObjectSaveState>(save));
    // The flags come before the optional fields because they decide which of those follow. A
    // writer must set a flag for each field it wants kept: without the flag the field is neither
    // written nor read, and on reading it keeps its earlier value.
    archive& make_nvp("UnitFlags", save.UnitFlags);
    if ((save.UnitFlags & UnitSaveState::HasAmmo1) != 0) {
        archive& make_nvp("Ammo1", save.Ammo1);
    }
    if ((save.UnitFlags & UnitSaveState::HasAmmo2) != 0) {
        archive& make_nvp("Ammo2", save.Ammo2);
    }
    if ((save.UnitFlags & UnitSaveState::HasParent) != 0) {
        archive& make_nvp("Parent", save.Parent);
    }
    if ((save.UnitFlags & UnitSaveState::HasChild) != 0) {
        archive& make_nvp("Child", save.Child);
    }
}

template <class Archive>
void Cargo::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    common::CheckRecordVersion<Cargo>(version, L"Cargo");
    // A version 0 record holds neither capacity nor members, so reading one changes no member and
    // only raises a negative capacity to 0.
    if (version >= 1) {
        archive& make_nvp("Capacity", Capacity);
    }
    if constexpr (Archive::is_loading::value) {
        // A negative capacity in a file becomes 0: -4 is stored as 0, while 6 stays 6.
        Capacity = std::max(Capacity, 0);
        // Version 1 named the list "Crew", version 2 renamed it "Members", and version 3 kept that
        // name but allowed objects other than units. Hence the three cases, which differ only in
        // name and in the unit test.
        if (version == 1) {
            LoadMembers(archive, "Crew", Members, true);
        } else if (version == 2) {
            LoadMembers(archive, "Members", Members, true);
        } else if (version >= 3) {
            LoadMembers(archive, "Members", Members, false);
        }
    } else {
        // Plain pointers are written so that the record does not depend on the smart pointer type;
        // MemberList reads this same layout. Members must hold no empty pointer at this point,
        // because the reader throws on one.
        std::vector<GameObject*> written;
        written.reserve(Members.size());
        for (const GameObjectPtr& member : Members) {
            written.push_back(member.get());
        }
        archive << make_nvp("Members", written);
    }
}

// A callback is saved as its index in this table, so the order is part of the file format: new
// entries go at the end, and moving or removing one makes older saves name the wrong method. The
// table is returned for change as well as reading, and anything added must be there in the same
// order when saving and loading.
std::vector<Unit::ResultCallback>& SavedResultCallbacks() {
    static std::vector<Unit::ResultCallback> known = {
        nullptr,
        &Unit::OnMoveResult,
        &Unit::OnTurnResult,
        &Unit::OnAimTurnResult,
        &Unit::OnServiceEvent,
        &Unit::StopAllGunsUnlessKept,
    };
    return known;
}

// The same scheme as SavedResultCallbacks, in a table of its own because aim callbacks have
// another type. Entry 0 again stands for no callback.
std::vector<Unit::AimResultCallback>& SavedAimCallbacks() {
    static std::vector<Unit::AimResultCallback> known = {
        nullptr,
        &Unit::OnAttackAimResult,
        &Unit::OnAutoAimResult,
    };
    return known;
}

namespace {

// More path points, turrets or guns than any unit has.
constexpr std::size_t kMaxRunningItems = std::size_t(1) << 16;

// A count of the running record: written as it is, read refused beyond what the bytes hold.
template <class Archive>
std::size_t RunningCount(Archive& archive, std::size_t count, const wchar_t* what) {
    // On reading, the count passed in is ignored and the one in the archive is returned; on
    // writing, the count is written and handed back. Callers can therefore loop over the result in
    // both directions.
    if constexpr (Archive::is_loading::value) {
        return common::ReadContainerCount(archive, kMaxRunningItems, what);
    } else {
        const boost::serialization::collection_size_type written(count);
        archive << boost::serialization::make_nvp("count", written);
        return count;
    }
}

// A list of running records, its count first: read into as many items as the file holds
// (each read item keeps the fields `fields` does not name).
template <class Archive, class Item, class Fields>
void SerializeRunningItems(Archive& archive, std::vector<Item>& items, const wchar_t* what, const Fields& fields) {
    const std::size_t count = RunningCount(archive, items.size(), what);
    if constexpr (Archive::is_loading::value) {
        // Items already present keep their unnamed fields, extra ones are dropped and added ones
        // start with default values. A unit with 2 guns reading a count of 3 keeps its first two
        // records and gets a third holding only what the archive names.
        items.resize(count);
    }
    for (Item& item : items) {
        fields(item);
    }
}

template <class Archive, class Callback>
void SerializeCallback(Archive& archive, const char* name, Callback& callback, const std::vector<Callback>& known) {
    // Stays -1 when the callback is not in the table, and that reads back as no callback. For
    // example, OnTurnResult is entry 2 of the result table, so 2 is written and known[2] is
    // restored.
    std::int32_t index = -1;
    if constexpr (!Archive::is_loading::value) {
        for (std::size_t i = 0; i < known.size(); ++i) {
            if (known[i] == callback) {
                index = static_cast<std::int32_t>(i);
            }
        }
    }
    archive& boost::serialization::make_nvp(name, index);
    if constexpr (Archive::is_loading::value) {
        // Index 0, a negative index and one past the end all give an empty callback. With the 6
        // entries of the result table, 1 to 5 are accepted and 6 is not.
        callback = index > 0 && static_cast<std::size_t>(index) < known.size() ? known[index] : nullptr;
    }
}

// Shared by a gun's current and next motion, so a field added here enters the record twice for
// each gun and needs a version check for older files.
template <class Archive>
void SerializeGunMotion(Archive& archive, Armament::GunMotion& motion) {
    using boost::serialization::make_nvp;
    archive& make_nvp("State", motion.State);
    archive& make_nvp("RecoilVelocity", motion.RecoilVelocity);
    archive& make_nvp("RecoilOffset", motion.RecoilOffset);
    archive& make_nvp("Elevation", motion.Elevation);
    archive& make_nvp("Firing", motion.Firing);
    archive& make_nvp("FireType", motion.FireType);
}

}  // namespace

template <class Archive>
void Unit::SerializeRunningState(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    // One sequence serves both reading and writing, so the order of the lines below is the file
    // format. A field added without a version check would shift all that follows it when an older
    // record is read.
    archive& make_nvp("MovingFlags", MovingFlags);
    archive& make_nvp("FireFlags", FireFlags);
    // The visibility tracker's mark is the activation's.
    std::uint32_t unitFlags = UnitFlags & ~TrackedForVisibility;
    archive& make_nvp("UnitFlags", unitFlags);
    if constexpr (Archive::is_loading::value) {
        // The mark is masked out of the value read as well, then taken from the live unit, so
        // neither an older file nor a kept copy can switch it on or off.
        UnitFlags = (unitFlags & ~TrackedForVisibility) | (UnitFlags & TrackedForVisibility);
    }
    archive& make_nvp("Capabilities", Capabilities);
    archive& make_nvp("OrderState", OrderState);
    archive& make_nvp("OrderProgress", OrderProgress);
    archive& make_nvp("HomePosition", HomePosition);
    archive& make_nvp("CachedPosition", CachedPosition);
    archive& make_nvp("MicroAITimer", MicroAITimer);
    archive& make_nvp("SupplyTimer", SupplyTimer);
    archive& make_nvp("SuspendCount", SuspendCount);
    archive& make_nvp("InteractionDistance", InteractionDistance);
    archive& make_nvp("InteractionCheckEpoch", InteractionCheckEpoch);
    archive& make_nvp("PathfindFailures", PathfindFailures);
    archive& make_nvp("NeighbourRefreshEpoch", NeighbourRefreshEpoch);
    archive& make_nvp("BlockedDeadline", BlockedDeadline);
    archive& make_nvp("RetryEpoch", RetryEpoch);
    archive& make_nvp("SmoothingEpoch", SmoothingEpoch);
    archive& make_nvp("ObstacleRefreshEpoch", ObstacleRefreshEpoch);
    archive& make_nvp("FuelCountdown", FuelCountdown);
    archive& make_nvp("SpeedScale", SpeedScale);
    archive& make_nvp("MovingStyle", MovingStyle);
    archive& make_nvp("DisableMovingCount", DisableMovingCount);
    archive& make_nvp("SupplyLevel", SupplyLevel);
    archive& make_nvp("LastGoalDistance", LastGoalDistance);
    archive& make_nvp("TryToFireTimer", TryToFireTimer);
    archive& make_nvp("MainGun", MainGun);
    archive& make_nvp("AimingWholeUnitState", AimingWholeUnitState);
    archive& make_nvp("BattleState", BattleState);
    archive& make_nvp("InfantryScanTimer", InfantryScanTimer);
    archive& make_nvp("AttackTimer", AttackTimer);
    archive& make_nvp("AttackGun", AttackGun);
    archive& make_nvp("ApproachDistance", ApproachDistance);
    // Records before version 5 lack this count, and the unit keeps the value it has.
    if (version >= 5) {
        archive& make_nvp("EnemyCount", EnemyCount);
    }
    archive& make_nvp("LeftTrackTimer", LeftTrackTimer);
    archive& make_nvp("RightTrackTimer", RightTrackTimer);
    archive& make_nvp("BackTimer", BackTimer);
    archive& make_nvp("ChassisTimer", ChassisTimer);
    archive& make_nvp("DisabledParts", DisabledParts);
    archive& make_nvp("PartDisabledCapabilities", PartDisabledCapabilities);
    archive& make_nvp("SinkingRoll", SinkingRoll);
    archive& make_nvp("SinkingDrop", SinkingDrop);
    // The callbacks are stored as table indices because a method pointer means nothing outside the
    // running program.
    SerializeCallback(archive, "MoveCallback", MoveCallback, SavedResultCallbacks());
    SerializeCallback(archive, "FollowCallback", FollowCallback, SavedResultCallbacks());
    SerializeCallback(archive, "ServiceCallback", ServiceCallback, SavedResultCallbacks());
    SerializeCallback(archive, "AimCallback", AimCallback, SavedAimCallbacks());

    // The path: its points (each in the cell of the map it lies in; from version 6 only those
    // that had one, as an airplane's attack run has none) and whether it ends exactly.
    const std::size_t points = RunningCount(archive, Path ? Path->GetPointCount() : 0, L"a unit's path");
    // The flag tells an empty path from no path at all, as both have a count of 0.
    bool hasPath = static_cast<bool>(Path);
    archive& make_nvp("HasPath", hasPath);
    if constexpr (Archive::is_loading::value) {
        // A new path replaces the old one, so the points below are not added to those the unit had
        // before.
        Path = hasPath ? map::PathPtr(new map::Path()) : map::PathPtr();
        for (std::size_t i = 0; i < points; ++i) {
            math::vec3 position;
            archive >> make_nvp("Point", position);
            bool inCell = true;
            // Before version 6 no mark was stored, so inCell stays true and a cell is looked up
            // for each point.
            if (version >= 6) {
                archive >> make_nvp("InCell", inCell);
            }
            // The points are read even when the record says there is no path, so the archive stays
            // in step; they are then dropped.
            if (Path) {
                Path->PushBack(position, inCell ? map::GameMap::Instance().Paths.GetCell(position) : map::CellPtr());
            }
        }
        bool exact = false;
        archive >> make_nvp("EndExact", exact);
        if (Path) {
            Path->EndExact = exact;
        }
    } else {
        for (std::size_t i = 0; i < points; ++i) {
            math::vec3 position = Path->GetPoint(i).Position;
            archive << make_nvp("Point", position);
            if (version >= 6) {
                bool inCell = static_cast<bool>(Path->GetPoint(i).Cell);
                archive << make_nvp("InCell", inCell);
            }
        }
        // Written without a path too, as false, because the reader takes this value in either
        // case.
        bool exact = Path && Path->EndExact;
        archive << make_nvp("EndExact", exact);
    }

    archive& make_nvp("TurretReached", Armament.TurretReached);
    archive& make_nvp("ArmamentChanges", Armament.Changes);
    // The records read in may hold next values of their own.
    Armament.MotionPending = true;
    // Only the running fields are named; the others keep what the turret record already holds.
    SerializeRunningItems(archive, Armament.Turrets, L"a unit's turrets", [&archive](Armament::Turret& turret) {
        archive& make_nvp("Position", turret.Position);
        archive& make_nvp("Busy", turret.Busy);
        archive& make_nvp("Aimed", turret.Aimed);
        archive& make_nvp("CurrentAngle", turret.CurrentAngle);
        archive& make_nvp("NextAngle", turret.NextAngle);
    });
    // A gun's target is not among these fields: it is an object, and travels by id in
    // RunningLinkIds.
    SerializeRunningItems(archive, Armament.Guns, L"a unit's guns", [&archive](Armament::Gun& gun) {
        archive& make_nvp("ShotTimer", gun.ShotTimer);
        archive& make_nvp("DelayTimer", gun.DelayTimer);
        archive& make_nvp("ReverseTimer", gun.ReverseTimer);
        archive& make_nvp("FlightTimer", gun.FlightTimer);
        archive& make_nvp("ShotPoint", gun.ShotPoint);
        archive& make_nvp("Flags", gun.Flags);
        archive& make_nvp("BaseAngle", gun.BaseAngle);
        archive& make_nvp("TargetPoint", gun.TargetPoint);
        archive& make_nvp("AimPoint", gun.AimPoint);
        archive& make_nvp("UnitAimPoint", gun.UnitAimPoint);
        archive& make_nvp("TargetOffset", gun.TargetOffset);
        archive& make_nvp("ReloadTimer", gun.ReloadTimer);
        archive& make_nvp("ShotsLeft", gun.ShotsLeft);
        archive& make_nvp("BurstSize", gun.BurstSize);
        archive& make_nvp("ShotIndex", gun.ShotIndex);
        archive& make_nvp("AimingMode", gun.AimingMode);
        SerializeGunMotion(archive, gun.Current);
        SerializeGunMotion(archive, gun.Next);
    });
}

// Takes a copy of the running members as bytes in memory, using the same sequence as the file.
// Linked objects are not included. TakeRunningState puts the copy back.
std::string Unit::KeepRunningState() {
    std::ostringstream bytes;
    {
        // The inner block ends the archive before the bytes are taken from the stream, so that
        // nothing it has yet to write is missing. There is no header, and the reader must be told
        // the same.
        boost::archive::binary_oarchive archive(bytes, boost::archive::no_header);
        SerializeRunningState(archive, boost::serialization::version<Unit>::value);
    }
    return bytes.str();
}

void Unit::TakeRunningState(const std::string& kept) {
    std::istringstream bytes(kept);
    poly::CheckedBinaryIArchive archive(bytes, boost::archive::no_header);
    // The counts before reading, because SerializeRunningState resizes both lists to what the kept
    // bytes hold.
    const std::size_t turrets = Armament.Turrets.size();
    const std::size_t guns = Armament.Guns.size();
    // The desc's records, with the running fields of the same records as they were kept.
    std::vector<Armament::Turret> keptTurrets = Armament.Turrets;
    std::vector<Armament::Gun> keptGuns = Armament.Guns;
    SerializeRunningState(archive, boost::serialization::version<Unit>::value);
    // If either count changed, both lists go back to their state before the call. With 3 turrets
    // now and 2 in the kept bytes, the read leaves 2, which differs, so the 3 return. The other
    // members keep the values just read.
    if (Armament.Turrets.size() != turrets || Armament.Guns.size() != guns) {
        Armament.Turrets = std::move(keptTurrets);
        Armament.Guns = std::move(keptGuns);
    }
}

// The objects the running unit names, in this order: the interaction target, the automatic
// target, the service partner, the crew member sent out, each gun's target, then the units
// and objects near it and those blocking its path (each list its count first).
std::vector<std::int32_t> Unit::RunningLinkIds() const {
    // ResolveRunningLinks takes the ids in exactly this order, so the two methods must be changed
    // together and the saved version raised.
    std::vector<std::int32_t> ids{SavedLinkId(InteractionTarget), SavedLinkId(AutoTarget), SavedLinkId(ServicePartner),
                                  SavedLinkId(CrewMember)};
    for (const Armament::Gun& gun : Armament.Guns) {
        ids.push_back(SavedLinkId(gun.Target));
    }
    for (const map::ObjectSet* set : {&NearbyUnits, &NearbyObjects, &Blockers}) {
        ids.push_back(static_cast<std::int32_t>(set->Size()));
        for (const map::MapObjectPtr& object : *set) {
            // The cast is unchecked: it relies on these three sets holding only game objects.
            ids.push_back(SavedLinkId(static_cast<GameObject*>(object.get())));
        }
    }
    return ids;
}

// Reads the list that RunningLinkIds made. The number of gun targets is not stored, so the unit
// must already have as many guns as when it was saved; otherwise each id after them is taken for
// something else.
void Unit::ResolveRunningLinks(const std::vector<std::int32_t>& ids) {
    std::size_t at = 0;
    // Past the end of the list each further id is 0, so a short list cannot read out of bounds.
    const auto next = [&ids, &at] { return at < ids.size() ? ids[at++] : 0; };
    InteractionTarget = SavedLinkObject(next());
    AutoTarget = SavedLinkObject(next());
    ServicePartner = SavedLinkObject(next());
    CrewMember = SavedLinkObject(next());
    for (Armament::Gun& gun : Armament.Guns) {
        gun.Target = SavedLinkObject(next());
    }
    for (map::ObjectSet* set : {&NearbyUnits, &NearbyObjects, &Blockers}) {
        set->Clear();
        // Ends at the stored count or at the end of the list, whichever comes first: a count of 3
        // with 2 ids left reads two. A negative count reads none.
        for (std::int32_t n = next(); n > 0 && at < ids.size(); --n) {
            const GameObjectPtr object = SavedLinkObject(next());
            // An id that yields no object is skipped, and the set of nearby units takes only
            // units, whatever the file names there.
            if (object && (set != &NearbyUnits || dynamic_cast<Unit*>(object.get()) != nullptr)) {
                set->Insert(map::MapObjectPtr(object.get()));
            }
        }
    }
}

template <class Archive>
void Unit::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    common::CheckRecordVersion<Unit>(version, L"Unit");
    // The base record comes first, then the parts in the order of the versions that added them, so
    // an older record simply ends earlier.
    archive& make_nvp("GameObject", boost::serialization::base_object<GameObject>(*this));
    if (version >= 1) {
        SerializeCargo(archive, *this, "Crew", Crew);
    }
    if (version >= 2) {
        SerializeCargo(archive, *this, "Passengers", Passengers);
    }
    if (version >= 3) {
        archive& make_nvp("MovingBehaviour", MovingBehaviour);
        archive& make_nvp("FiringBehaviour", FiringBehaviour);
        archive& make_nvp("SoldierBehaviour", SoldierBehaviour);
    } else if constexpr (Archive::is_loading::value) {
        // Files older than version 3 have no behaviours, so the unit gets these fixed ones instead
        // of whatever it held.
        MovingBehaviour = MovingFree;
        FiringBehaviour = FiringFree;
        SoldierBehaviour = Stand;
    }
    if (version >= 4) {
        if constexpr (Archive::is_loading::value) {
            // A mission's unit starts anew: only a saved game's takes the running members.
            const std::string fresh = Resuming ? std::string() : KeepRunningState();
            // The lists are copied whole besides the kept bytes, because those hold only the named
            // fields and leave out, for one, a gun's target.
            const std::vector<Armament::Turret> turrets = Resuming ? std::vector<Armament::Turret>() : Armament.Turrets;
            const std::vector<Armament::Gun> guns = Resuming ? std::vector<Armament::Gun>() : Armament.Guns;
            // The record is read even if its values are about to be thrown away, since the links
            // that follow can only be reached past it.
            SerializeRunningState(archive, version);
            if (!Resuming) {
                TakeRunningState(fresh);
                // This must come after TakeRunningState, which works on lists the file may have
                // resized. If the file had 3 guns and the unit 2, that call leaves the file's 3 in
                // place, and these lines bring back the unit's own.
                Armament.Turrets = turrets;
                Armament.Guns = guns;
            }
        } else {
            SerializeRunningState(archive, version);
        }
        if constexpr (Archive::is_loading::value) {
            std::vector<std::int32_t> ids;
            common::CheckedVector<std::int32_t> checked(ids, kMaxRunningItems, L"a unit's links");
            archive >> make_nvp("Links", checked);
            auto* save = dynamic_cast<UnitSaveState*>(SaveState.get());
            // The ids are only put aside here, not turned into objects. For a unit that is not
            // resuming, or has no unit save state, they are read and dropped.
            if (save != nullptr && Resuming) {
                save->RunningRead = true;
                save->RunningLinks = std::move(ids);
            }
        } else {
            const std::vector<std::int32_t> ids = RunningLinkIds();
            archive << make_nvp("Links", ids);
        }
    }
}

// The template bodies are in this source file, so each archive type used elsewhere must be
// instantiated here, or the program will not link.
#define VHT_UNIT_RECORD_ARCHIVE(Archive)                                              \
    template void Unit::SerializeRunningState<Archive>(Archive&, unsigned int);     \
    template void serialize<Archive>(Archive&, UnitState&, const unsigned int);     \
    template void serialize<Archive>(Archive&, UnitSaveState&, const unsigned int); \
    template void Cargo::serialize<Archive>(Archive&, unsigned int);                \
    template void Unit::serialize<Archive>(Archive&, unsigned int);

// Three archives that write and two that read. KeepRunningState and TakeRunningState rely on the
// binary pair among them.
VHT_UNIT_RECORD_ARCHIVE(boost::archive::xml_oarchive)
VHT_UNIT_RECORD_ARCHIVE(boost::archive::binary_oarchive)
VHT_UNIT_RECORD_ARCHIVE(poly::BinaryOArchive)
VHT_UNIT_RECORD_ARCHIVE(poly::CheckedXmlIArchive)
VHT_UNIT_RECORD_ARCHIVE(poly::CheckedBinaryIArchive)

#undef VHT_UNIT_RECORD_ARCHIVE

}  // namespace objects
