// The unit's records for the archives the game reads and writes objects with: the state, the save
// record, the cargo lists and the unit itself, each reading the older versions as they were.

#include <boost/serialization/vector.hpp>

#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/poly/BinaryOArchive.h"
#include "GameComponents/GameObjects/units/UnitSerialization.h"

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
    MemberList(std::vector<GameObjectPtr>& members, bool unitsOnly) : members(members), unitsOnly(unitsOnly) {}

    template <class Archive>
    void serialize(Archive& archive, unsigned int /*version*/) {
        using boost::serialization::make_nvp;
        const std::size_t count = common::ReadContainerCount(archive, kMaxMembers, L"a unit's cargo");
        boost::serialization::item_version_type itemVersion(0);
        if (boost::serialization::library_version_type(3) < archive.get_library_version()) {
            archive >> make_nvp("item_version", itemVersion);
        }
        members.clear();
        for (std::size_t i = 0; i < count; ++i) {
            GameObject* read = nullptr;
            archive >> make_nvp("item", read);
            if (read == nullptr) {
                throw common::failure(COMMON_HERE, L"Empty member in a unit's cargo");
            }
            ReadObjects::CheckObject(read, L"a unit's cargo");
            members.emplace_back(read);
            if (unitsOnly && dynamic_cast<Unit*>(read) == nullptr) {
                throw common::failure(COMMON_HERE, L"A member of a unit's cargo is no unit");
            }
        }
    }

    std::vector<GameObjectPtr>& members;
    bool unitsOnly;
};

template <class Archive>
void LoadMembers(Archive& archive, const char* name, std::vector<GameObjectPtr>& members, bool unitsOnly) {
    MemberList list(members, unitsOnly);
    archive >> boost::serialization::make_nvp(name, list);
}

}  // namespace

template <class Archive>
void serialize(Archive& archive, UnitState& state, const unsigned int version) {
    using boost::serialization::make_nvp;
    common::CheckRecordVersion<UnitState>(version, L"UnitState");
    archive& make_nvp("GameObjectState", boost::serialization::base_object<GameObjectState>(state));
    if (version >= 2) {
        archive& make_nvp("RenderTransform", state.RenderTransform);
    } else if constexpr (Archive::is_loading::value) {
        // Version 1 stored a whole placement, version 0 none: the drawn placement is the
        // state's own.
        Transformation placement = state.Transformation;
        if (version == 1) {
            placement = Transformation();
            archive >> make_nvp("RenderTransform", placement);
        }
        state.RenderTransform.Matrix = placement.Matrix;
        state.RenderTransform.Normal = placement.Normal;
        state.RenderTransform.Angle = placement.Angle;
    }
}

template <class Archive>
void serialize(Archive& archive, UnitSaveState& save, const unsigned int version) {
    using boost::serialization::make_nvp;
    common::CheckRecordVersion<UnitSaveState>(version, L"UnitSaveState");
    archive& make_nvp("GameObjectSave", boost::serialization::base_object<GameObjectSaveState>(save));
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
    if (version >= 1) {
        archive& make_nvp("Capacity", Capacity);
    }
    if constexpr (Archive::is_loading::value) {
        Capacity = std::max(Capacity, 0);
        if (version == 1) {
            LoadMembers(archive, "Crew", Members, true);
        } else if (version == 2) {
            LoadMembers(archive, "Members", Members, true);
        } else if (version >= 3) {
            LoadMembers(archive, "Members", Members, false);
        }
    } else {
        std::vector<GameObject*> written;
        written.reserve(Members.size());
        for (const GameObjectPtr& member : Members) {
            written.push_back(member.get());
        }
        archive << make_nvp("Members", written);
    }
}

template <class Archive>
void Unit::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    common::CheckRecordVersion<Unit>(version, L"Unit");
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
        MovingBehaviour = MovingFree;
        FiringBehaviour = FiringFree;
        SoldierBehaviour = Stand;
    }
}

#define VHT_UNIT_RECORD_ARCHIVE(Archive)                                              \
    template void serialize<Archive>(Archive&, UnitState&, const unsigned int);     \
    template void serialize<Archive>(Archive&, UnitSaveState&, const unsigned int); \
    template void Cargo::serialize<Archive>(Archive&, unsigned int);                \
    template void Unit::serialize<Archive>(Archive&, unsigned int);

VHT_UNIT_RECORD_ARCHIVE(boost::archive::xml_oarchive)
VHT_UNIT_RECORD_ARCHIVE(boost::archive::binary_oarchive)
VHT_UNIT_RECORD_ARCHIVE(poly::BinaryOArchive)
VHT_UNIT_RECORD_ARCHIVE(poly::CheckedXmlIArchive)
VHT_UNIT_RECORD_ARCHIVE(poly::CheckedBinaryIArchive)

#undef VHT_UNIT_RECORD_ARCHIVE

}  // namespace objects
