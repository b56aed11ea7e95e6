#pragma once
// What every source file that reads or writes object records includes, and only those (it
// brings in the archive library): the class versions of the object records, the archive forms of
// a placement, a state and a save record, the bases' layer records and the family template's
// record. A class is made known to the archives under the keys of its row (ObjectClasses.h) by
// the export function its row names, which ExportObjectClasses serves.
//
// Every record refuses a version newer than this program writes before it reads an item.

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/version.hpp>
#include <boost/serialization/void_cast.hpp>

#include <concepts>
#include <memory>
#include <vector>

#include "BaseComponents/RecordVersion.h"
#include "BaseComponents/math/MathSerialization.h"
#include "BaseComponents/poly/ArchiveExport.h"
#include "BaseComponents/poly/BinaryOArchive.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/GameObjectLeaf.h"
#include "GameComponents/GameObjects/core/GameObjectSaveState.h"
#include "GameComponents/GameObjects/core/GameObjectState.h"
#include "GameComponents/GameObjects/core/ObjectFamilies.h"

BOOST_SERIALIZATION_ASSUME_ABSTRACT(objects::GameObject)
BOOST_CLASS_VERSION(objects::GameObject, 7)
BOOST_CLASS_VERSION(objects::GameObjectSaveState, 5)
BOOST_CLASS_VERSION(objects::GameObjectState, 2)

namespace map {

// Twelve floats "_11" .. "_43": rows 1 to 4, columns 1 to 3 of the placement's Matrix; reading
// sets column 4 to (0, 0, 0, 1) and derives the rest.
template <class Archive, class Placement>
void SerializePlacementMatrix(Archive& archive, Placement& placement) {
    static const char* const names[4][3] = {
        {"_11", "_12", "_13"}, {"_21", "_22", "_23"}, {"_31", "_32", "_33"}, {"_41", "_42", "_43"}};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            archive& boost::serialization::make_nvp(names[row][column], placement.Matrix.m[row][column]);
        }
    }
    if constexpr (Archive::is_loading::value) {
        for (int row = 0; row < 4; ++row) {
            placement.Matrix.m[row][3] = row == 3 ? 1.0f : 0.0f;
        }
        placement.UpdateFromMatrix();
    }
}

template <class Archive>
void serialize(Archive& archive, ObjectTransform& placement, const unsigned int /*version*/) {
    SerializePlacementMatrix(archive, placement);
}

}  // namespace map

namespace objects {

// A linked object as a saved game's running state names it: by its id (0 for none), found again
// among every object read, the carried ones too, once they all exist.
std::int32_t SavedLinkId(GameObject* object);
inline std::int32_t SavedLinkId(const GameObjectPtr& object) { return SavedLinkId(object.get()); }
GameObjectPtr SavedLinkObject(std::int32_t id);

// While it lives, the dead objects (gone from the map) that the links written through
// SavedLinkId name are gathered, each once, in the order first named: a saved game writes them
// after its objects, so that what still holds them holds them after a load too.
class DepartedLinks {
public:
    DepartedLinks();
    ~DepartedLinks();
    DepartedLinks(const DepartedLinks&) = delete;
    DepartedLinks& operator=(const DepartedLinks&) = delete;
    // What was gathered; gathering ends.
    std::vector<GameObjectPtr> Take();

private:
    std::vector<GameObjectPtr>* m_outer;
    std::vector<GameObjectPtr> m_departed;
};

// The drawn placement, as a placement is written.
template <class Archive>
void serialize(Archive& archive, RenderTransformation& placement, const unsigned int /*version*/) {
    map::SerializePlacementMatrix(archive, placement);
}

// "Transformation", then from version 1 "Epoch", from version 2 the placement's "Normal" and
// "Angle" as they were (derived from the matrix they come out a rounding apart).
template <class Archive>
void serialize(Archive& archive, GameObjectState& state, const unsigned int version) {
    common::CheckRecordVersion<GameObjectState>(version, L"GameObjectState");
    archive& boost::serialization::make_nvp("Transformation", state.Transformation);
    if (version >= 1) {
        archive& boost::serialization::make_nvp("Epoch", state.Epoch);
    }
    if (version >= 2) {
        archive& boost::serialization::make_nvp("Normal", state.Transformation.Normal);
        archive& boost::serialization::make_nvp("Angle", state.Transformation.Angle);
    }
}

// Defined in GameObjectArchive.cpp for the game's archives.
template <class Archive>
void serialize(Archive& archive, GameObjectSaveState& save, const unsigned int version);

// ---- The family frame: the bases' layer records, and the layer part of every family's state
// and save record.

// The unit's layer records, whose archive forms are the unit's (UnitSerialization.h).
struct UnitState;
struct UnitSaveState;

// The item a layer's record is held under in the records built on it.
template <class Layer>
inline constexpr const char* LayerItem = nullptr;
template <>
inline constexpr const char* LayerItem<GameObjectState> = "GameObjectState";
template <>
inline constexpr const char* LayerItem<StandingObjectState> = "StandingObjectState";
template <>
inline constexpr const char* LayerItem<SpecialObjectState> = "SpecialObjectState";
template <>
inline constexpr const char* LayerItem<ShellObjectState> = "ShellObjectState";
template <>
inline constexpr const char* LayerItem<UnitState> = "UnitState";
template <>
inline constexpr const char* LayerItem<GameObjectSaveState> = "GameObjectSave";
template <>
inline constexpr const char* LayerItem<StandingObjectSaveState> = "StandingSave";
template <>
inline constexpr const char* LayerItem<SpecialObjectSaveState> = "SpecialSave";
template <>
inline constexpr const char* LayerItem<ShellObjectSaveState> = "ShellSave";
template <>
inline constexpr const char* LayerItem<UnitSaveState> = "UnitSave";
// The obstacle's save record holds its special layer under this item, written and read so:
// the misspelling is the saved games' format.
inline constexpr const char* ObstacleSaveItem = "SprecialSave";

// A layer record of the bases (class version 0): the record below it under its item.
template <class Below, class Archive, class Layer>
void SerializeLayerRecord(Archive& archive, Layer& layer, const unsigned int version, const wchar_t* record) {
    common::CheckRecordVersion<Layer>(version, record);
    archive& boost::serialization::make_nvp(LayerItem<Below>, boost::serialization::base_object<Below>(layer));
}

template <class Archive>
void serialize(Archive& archive, StandingObjectState& layer, const unsigned int version) {
    SerializeLayerRecord<GameObjectState>(archive, layer, version, L"StandingObjectState");
}
template <class Archive>
void serialize(Archive& archive, SpecialObjectState& layer, const unsigned int version) {
    SerializeLayerRecord<GameObjectState>(archive, layer, version, L"SpecialObjectState");
}
template <class Archive>
void serialize(Archive& archive, ShellObjectState& layer, const unsigned int version) {
    SerializeLayerRecord<GameObjectState>(archive, layer, version, L"ShellObjectState");
}
template <class Archive>
void serialize(Archive& archive, StandingObjectSaveState& layer, const unsigned int version) {
    SerializeLayerRecord<GameObjectSaveState>(archive, layer, version, L"StandingSave");
}
template <class Archive>
void serialize(Archive& archive, SpecialObjectSaveState& layer, const unsigned int version) {
    SerializeLayerRecord<GameObjectSaveState>(archive, layer, version, L"SpecialSave");
}
template <class Archive>
void serialize(Archive& archive, ShellObjectSaveState& layer, const unsigned int version) {
    SerializeLayerRecord<GameObjectSaveState>(archive, layer, version, L"ShellSave");
}

// Which class versions of a family's state record hold its layer's item: the older ones hold
// "GameObjectState" in its place. A family's own fields follow the layer (its record says from
// which version).
struct FamilyStateRule {
    // The class version written now.
    unsigned int Version;
    // The first version that holds the layer's item.
    unsigned int LayerFrom;
};
// The standing, special, shell and unit families.
inline constexpr FamilyStateRule LayerStateRule{1, 1};
// The families on GameObject itself, whose layer is "GameObjectState".
inline constexpr FamilyStateRule GameObjectStateRule{0, 0};
// The train's state of version 0 holds "GameObjectState" only; version 1 holds "UnitState" and
// the rail fields.
inline constexpr FamilyStateRule TrainStateRule{1, 1};
// The harbour's and the soldier's hold "UnitState" whatever their version.
inline constexpr FamilyStateRule HarborStateRule{0, 0};
inline constexpr FamilyStateRule SoldierStateRule{0, 0};
// The ship's holds "UnitState" from version 1, and its own item from version 2.
inline constexpr FamilyStateRule ShipStateRule{2, 1};

// The layer part of a family's state record (whose class version is the rule's).
template <class Layer, FamilyStateRule Rule = LayerStateRule, class Archive, class XState>
void SerializeFamilyState(Archive& archive, XState& state, const unsigned int version, const wchar_t* record) {
    static_assert(boost::serialization::version<XState>::value == Rule.Version,
                  "the state's class version is its rule's");
    common::CheckRecordVersion<XState>(version, record);
    if (version >= Rule.LayerFrom) {
        archive& boost::serialization::make_nvp(LayerItem<Layer>, boost::serialization::base_object<Layer>(state));
    } else {
        archive& boost::serialization::make_nvp(LayerItem<GameObjectState>,
                                                boost::serialization::base_object<GameObjectState>(state));
    }
}

// A family's state read outside a saved game: its own fields start afresh, only the part of
// the layer `Kept` stays as read.
template <class Kept, class XState>
void KeepOnlyLayer(XState& state) {
    const Kept kept = state;
    state = XState();
    static_cast<Kept&>(state) = kept;
}

// The layer part of a family's save record: the layer's record under its item, or under the
// item given (the obstacle's).
template <class Layer, class Archive, class XSaveState>
void SerializeFamilySave(Archive& archive, XSaveState& save, const unsigned int version, const wchar_t* record,
                         const char* item = LayerItem<Layer>) {
    common::CheckRecordVersion<XSaveState>(version, record);
    archive& boost::serialization::make_nvp(item, boost::serialization::base_object<Layer>(save));
}

template <std::uint32_t AddedFlags, std::uint32_t AddedFlags2>
template <class Archive>
void FamilyBase<AddedFlags, AddedFlags2>::serialize(Archive& archive, unsigned int /*version*/) {
    archive& boost::serialization::make_nvp("GameObject", boost::serialization::base_object<GameObject>(*this));
}

template <class X, class Base, class XState, class XSaveState, class XDesc, std::int32_t TypeId>
template <class Archive>
void GameObjectLeaf<X, Base, XState, XSaveState, XDesc, TypeId>::serialize(Archive& archive,
                                                                          unsigned int /*version*/) {
    // Objects travel as pointers to GameObject, whatever lies between the class and it.
    boost::serialization::void_cast_register<X, GameObject>();
    archive& boost::serialization::make_nvp("_Base", boost::serialization::base_object<Base>(*this));
    archive& boost::serialization::make_nvp("State", CurrentStateRecord);
    // The game-object record of version 5 and above holds the next state too: a game saved
    // between two epochs keeps what the last one computed for the next.
    if (Archive::is_saving::value || GameObject::NextStateRead) {
        archive& boost::serialization::make_nvp("NextState", NextStateRecord);
    }
}

// Holds what the archive library makes for the pointers read while it lives (the objects and
// their save records): the library lets go of a pointer's object when its read fails, before
// anyone took it. An object nobody else holds when the guard ends is freed with it, and so is a
// save record its object never took. The innermost guard of the thread collects.
//
// The objects read link each other through their member lists (crew, passengers, turrets, a
// garrison), and damaged references can close a ring (a list holding its own object): when the
// guard ends with the read failing, every such list of an object it made is emptied first, so
// that each object read is freed once, with the guard.
class ReadObjects {
public:
    ReadObjects();
    ~ReadObjects();
    ReadObjects(const ReadObjects&) = delete;
    ReadObjects& operator=(const ReadObjects&) = delete;

    static void Made(GameObject& object);
    static void Made(GameObjectSaveState& save);
    // The object's record owns the save record now. False when a guard reads and the record is
    // none it made for a pointer (a damaged reference naming another record, or one an object
    // already took): no object may own it.
    [[nodiscard]] static bool Taken(const GameObjectSaveState* save);
    // Fails (common::failure naming `what`) when a guard reads and `read`, a pointer just read,
    // is no object it made: a damaged reference can name a record of another kind, whose bytes
    // are no object.
    static void CheckObject(const GameObject* read, const wchar_t* what);
    // `members`, a list of `owner`, is about to be read. Only the lists of objects a guard made
    // are kept: the others belong to objects whose reader holds them.
    static void Linked(const GameObject& owner, std::vector<GameObjectPtr>& members);
    // `members`, a list of `owner` just read: takes out and returns each member that is the
    // owner or holds it in the lists read so far, a ring that damaged references close and that
    // every walk over the objects' members would follow for ever. The last list of a ring to be
    // read finds it.
    static std::vector<GameObjectPtr> TakeRings(const GameObject& owner, std::vector<GameObjectPtr>& members);

private:
    std::vector<GameObjectPtr> m_objects;
    std::vector<std::unique_ptr<GameObjectSaveState>> m_saves;
    struct List {
        const GameObject* owner;
        std::vector<GameObjectPtr>* members;
    };
    std::vector<List> m_lists;  // of objects in m_objects
    ReadObjects* m_outer;
    int m_failing;  // exceptions in flight when the guard began
};

// The library's construction of a pointer's object, told to the guard.
template <class Archive, class T>
    requires std::derived_from<T, GameObject> || std::derived_from<T, GameObjectSaveState>
void load_construct_data(Archive& /*archive*/, T* made, const unsigned int /*version*/) {
    boost::serialization::access::construct(made);
    ReadObjects::Made(*made);
}

// The pointer readers and writers of object classes and their save records for every archive
// the game reads or writes them with.
template <class... T>
void ExportObjectClasses(poly::ClassList<T...> classes) {
    poly::ExportPointerClasses<poly::CheckedXmlIArchive, boost::archive::xml_oarchive>(classes);
    poly::ExportPointerClasses<poly::CheckedBinaryIArchive, boost::archive::binary_oarchive>(classes);
    poly::ExportPointerClasses<poly::CheckedBinaryIArchive, poly::BinaryOArchive>(classes);
}

}  // namespace objects
