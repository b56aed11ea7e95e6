#pragma once
// What every source file that reads or writes object records includes, and only those (it
// brings in the archive library): the class versions of the object records, the archive forms of
// a placement, a state and a save record, and the family template's record. A class is made
// known to the archives by ExportObjectClass in the class registration source, under the keys
// of its row (ObjectClasses.h).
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

#include "BaseComponents/RecordVersion.h"
#include "BaseComponents/poly/ArchiveExport.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "GameComponents/GameObjects/ObjectFamilies.h"
#include "GameComponents/GameObjects/GameObject.h"
#include "GameComponents/GameObjects/GameObjectLeaf.h"
#include "GameComponents/GameObjects/GameObjectSaveState.h"
#include "GameComponents/GameObjects/GameObjectState.h"

BOOST_SERIALIZATION_ASSUME_ABSTRACT(objects::GameObject)
BOOST_CLASS_VERSION(objects::GameObject, 4)
BOOST_CLASS_VERSION(objects::GameObjectSaveState, 5)
BOOST_CLASS_VERSION(objects::GameObjectState, 1)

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

// The drawn placement, as a placement is written.
template <class Archive>
void serialize(Archive& archive, RenderTransformation& placement, const unsigned int /*version*/) {
    map::SerializePlacementMatrix(archive, placement);
}

// "Transformation", then from version 1 "Epoch".
template <class Archive>
void serialize(Archive& archive, GameObjectState& state, const unsigned int version) {
    common::CheckRecordVersion<GameObjectState>(version, L"GameObjectState");
    archive& boost::serialization::make_nvp("Transformation", state.Transformation);
    if (version >= 1) {
        archive& boost::serialization::make_nvp("Epoch", state.Epoch);
    }
}

// Defined in GameObjectArchive.cpp for the game's archives.
template <class Archive>
void serialize(Archive& archive, GameObjectSaveState& save, const unsigned int version);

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
}

// The pointer readers and writers of object classes and their save records for every archive
// the game reads or writes them with.
template <class... T>
void ExportObjectClasses(poly::ClassList<T...> classes) {
    poly::ExportPointerClasses<poly::CheckedXmlIArchive, boost::archive::xml_oarchive>(classes);
    poly::ExportPointerClasses<poly::CheckedBinaryIArchive, boost::archive::binary_oarchive>(classes);
}

}  // namespace objects
