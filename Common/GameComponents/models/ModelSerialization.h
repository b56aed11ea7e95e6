#pragma once
// Archive forms of the model records, with their class versions, for code that reads or writes
// model files (the loader, the model builder, tests). Readers branch on the version stored with
// each record type, so older files keep loading; writers write the versions below. The bodies
// are compiled once, in ModelArchive.cpp, for the XML and binary archives.
//
// Reading checks counts against limits before it allocates, refuses a bone tree nested deeper
// than kMaxBoneDepth or reaching one bone twice (a file can point back at any bone it stored),
// and never leaves the bones of a failed read to nobody. The records' own rules (ids in range
// and so on) are the model check's.

#include <boost/serialization/version.hpp>

#include "GameComponents/models/Animation.h"
#include "GameComponents/models/Model.h"

BOOST_CLASS_VERSION(models::Model, 4)
BOOST_CLASS_VERSION(models::Bone, 1)
BOOST_CLASS_VERSION(models::Frame, 1)
BOOST_CLASS_VERSION(models::FrameGroup, 0)
BOOST_CLASS_VERSION(models::Subset, 5)
BOOST_CLASS_VERSION(models::Locator, 1)
BOOST_CLASS_VERSION(models::DamageZone, 1)
BOOST_CLASS_VERSION(models::Animation, 0)
BOOST_CLASS_VERSION(models::AnimationSet, 1)
BOOST_CLASS_VERSION(models::AnimationTrack, 2)
BOOST_CLASS_VERSION(models::AnimationKey, 0)
BOOST_CLASS_VERSION(render::Mesh, 0)

namespace models {

// Bones nest no deeper than this in a file.
constexpr int kMaxBoneDepth = 256;

template <class Archive>
void serialize(Archive& archive, Model& model, unsigned int version);
template <class Archive>
void serialize(Archive& archive, Bone& bone, unsigned int version);
template <class Archive>
void serialize(Archive& archive, Frame& frame, unsigned int version);
template <class Archive>
void serialize(Archive& archive, FrameGroup& group, unsigned int version);
template <class Archive>
void serialize(Archive& archive, Subset& subset, unsigned int version);
template <class Archive>
void serialize(Archive& archive, Locator& locator, unsigned int version);
template <class Archive>
void serialize(Archive& archive, DamageZone& zone, unsigned int version);
template <class Archive>
void serialize(Archive& archive, Animation& animation, unsigned int version);
template <class Archive>
void serialize(Archive& archive, AnimationSet& set, unsigned int version);
template <class Archive>
void serialize(Archive& archive, AnimationTrack& track, unsigned int version);
template <class Archive>
void serialize(Archive& archive, AnimationKey& key, unsigned int version);

// Bones read through pointers are noted until a parent or the model takes them.
template <class Archive>
void load_construct_data(Archive& archive, Bone* bone, unsigned int version);

}  // namespace models

namespace render {

// "GeometryMesh" (the geometry record), "Location". The render mesh is not made here: the model
// makes its meshes' render meshes once the whole list is read.
template <class Archive>
void serialize(Archive& archive, Mesh& mesh, unsigned int version);

}  // namespace render
