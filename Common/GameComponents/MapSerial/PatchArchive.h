#pragma once
// The patch files of a map folder: the record file "patch%04x.dat", a binary archive whose one
// item is a polymorphic BasePatch pointer (export keys "ReliefPatch" and "OceanPatch"), and
// the relief patch's height file "hm%04x.dat" holding its HeightMap. The records' bodies are
// compiled once, in PatchArchive.cpp, for the XML and binary archives the game uses.
//
// Reading a record fails with a common::failure naming the file, whatever refused it (the file
// system, the archive library or a record's own checks); nothing half-read is left behind.

#include <boost/serialization/export.hpp>
#include <boost/serialization/version.hpp>

#include <cstddef>
#include <memory>
#include <new>
#include <string>

#include "BaseComponents/poly/PendingLoads.h"
#include "BaseComponents/poly/PolyContext.h"
#include "GameComponents/map/BasePatch.h"
#include "GameComponents/map/Modifier.h"
#include "GameComponents/map/OceanPatch.h"
#include "GameComponents/map/ReliefPatch.h"
#include "GameComponents/map/TModifierContainer.h"

namespace boost::archive {
class binary_oarchive;
}

namespace map {

// While false, relief patch records are read without their water, terrain map and precomputed
// heights (decal cutting needs only the meshes). The loaders set and clear it around their
// reads; main thread only.
extern bool FullPatchLoad;

// One polymorphic patch pointer under `item` of the binary archive `file` in `folder`.
void ReadPatchArchive(std::unique_ptr<BasePatch>& patch, const char* item, const std::wstring& file,
                      const poly::PolyContext& folder);
// The file is written beside its target and put in its place once complete.
void WritePatchArchive(const BasePatch& patch, const char* item, const std::wstring& file,
                       const poly::PolyContext& folder);
void WritePatchArchive(const BasePatch& patch, const char* item, boost::archive::binary_oarchive& archive);
// The height file's content.
void WriteHeightMap(const HeightMap& heights, boost::archive::binary_oarchive& archive);
void RemoveFileIfExists(const poly::PolyContext& folder, const std::wstring& file);

// Record forms. ReliefPatch: version 7 holds "BasePatch", "Relief", "Modifiers", "HasOcean",
// "Water", "TerrainMap" and "HM"; the heights are in the height file. Older versions are read
// as they were written (heights inside up to version 3). A precomputed grid of the wrong size
// is dropped with the log line "Precomputed info cleared"; heights that do not fit the map's
// patches refuse the record.
template <class Archive>
void serialize(Archive& archive, BasePatch& patch, unsigned int version);
template <class Archive>
void serialize(Archive& archive, ReliefPatch& patch, unsigned int version);
template <class Archive>
void serialize(Archive& archive, OceanPatch& patch, unsigned int version);
// Invalid modifiers are removed before writing; reading ends with each modifier's size check.
template <class Archive>
void serialize(Archive& archive, TModifierContainer<Modifier>& container, unsigned int version);
template <class Archive>
void serialize(Archive& archive, Modifier& modifier, unsigned int version);
template <class Archive>
void serialize(Archive& archive, Modifier::TerrainIdSubset& subset, unsigned int version);

}  // namespace map

namespace boost::serialization {

// A record without a class name is a plain BasePatch, made by the archive as the others are.
template <class Archive>
inline void load_construct_data(Archive&, map::BasePatch* patch, const unsigned int) {
    ::new (patch) map::BasePatch();
    poly::PendingLoads::Note(patch);
}

template <class Archive>
inline void load_construct_data(Archive&, map::ReliefPatch* patch, const unsigned int) {
    ::new (patch) map::ReliefPatch();
    poly::PendingLoads::Note(patch);
}

template <class Archive>
inline void load_construct_data(Archive&, map::OceanPatch* patch, const unsigned int) {
    ::new (patch) map::OceanPatch();
    poly::PendingLoads::Note(patch);
}

template <class Archive>
inline void load_construct_data(Archive&, map::Modifier* modifier, const unsigned int) {
    ::new (modifier) map::Modifier();
    poly::PendingLoads::Note(modifier);
}

}  // namespace boost::serialization

BOOST_CLASS_VERSION(map::ReliefPatch, 7)
BOOST_CLASS_VERSION(map::TModifierContainer<map::Modifier>, 1)
BOOST_CLASS_VERSION(map::Modifier, 1)
BOOST_CLASS_EXPORT_KEY2(map::ReliefPatch, "ReliefPatch")
BOOST_CLASS_EXPORT_KEY2(map::OceanPatch, "OceanPatch")
