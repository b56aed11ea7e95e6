// Archive forms of the model records, for the XML and binary archives the game uses. Kept in one
// place so that the serialization headers are compiled once.

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/level.hpp>
#include <boost/serialization/list.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/traits.hpp>
#include <boost/serialization/vector.hpp>

#include <algorithm>
#include <cstdint>
#include <list>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/SimpleVectorSerialization.h"
#include "BaseComponents/math/MathSerialization.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "Engine/MaterialSerialization.h"
#include "Engine/TextureSerialization.h"
#include "GameComponents/models/ModelSerialization.h"
#include "GameComponents/models/ModelStateSerialization.h"

namespace models {
namespace {

using boost::serialization::make_nvp;

// Sane limits of a model file's lists; a record claiming more is corrupt. Records are read one
// by one, so a count within the limit still cannot claim more memory than the file holds.
constexpr std::size_t kMaxItems = std::size_t(1) << 16;
// Tighter limit used for the two lists of whole meshes, Meshes and the old Meta list; the other
// lists read through LoadItems keep kMaxItems, 65536.
constexpr std::size_t kMaxMeshes = 4096;

// Reads a list through a wrapper that carries the limit and the words for its error text. The name
// has to equal the one used when saving, because XML archives check tags; binary archives ignore
// it.
template <class Archive, class T>
void LoadItems(Archive& archive, const char* name, std::vector<T>& items, std::size_t limit = kMaxItems) {
    common::CheckedVector<T> checked(items, limit, L"a model");
    archive >> make_nvp(name, checked);
}

// One text for every refusal in Take: a null pointer, a bone already taken and a bone still being
// read all end here. It returns the exception so that the throw stays visible at the caller.
common::failure BrokenTree() {
    return common::failure(COMMON_HERE, L"Invalid model record: the bone tree reaches a bone twice");
}

// Bones are read through pointers: the archive makes each one before reading its fields, and a
// file may point back at any bone it stored before. A reading notes every bone made inside it,
// lets a parent (or the model) take only a bone that is complete and not taken yet, and deletes
// the bones nobody took when it ends by an exception, which the archive would leave to nobody.
class BoneReading {
public:
    // Readings nest like a stack: the new one becomes current for this thread and remembers the
    // one before it, which the destructor puts back.
    BoneReading() : m_outer(s_current) { s_current = this; }
    ~BoneReading() {
        s_current = m_outer;
        // Every bone is taken once reading succeeds; after a failure the untaken ones are the
        // roots of what was read, each owning its taken children.
        for (const auto& [bone, state] : m_bones) {
            // Both Reading and Complete count as untaken. If root R has taken child A and then
            // fails inside child B, the map holds R Reading, A Taken, B Reading: R and B are
            // deleted here, and A goes with R. Deleting A here as well would free it twice.
            if (state != Taken) {
                delete bone;
            }
        }
    }
    BoneReading(const BoneReading&) = delete;
    BoneReading& operator=(const BoneReading&) = delete;

    // Does nothing when no reading is current, so a bone loaded on its own, outside a model, is
    // simply not tracked.
    static void Made(Bone* bone) {
        if (s_current) {
            s_current->m_bones[bone] = Reading;
        }
    }
    // Moves a bone from Reading to Complete only; a bone that was never noted, such as one read by
    // value, is left out of the map.
    static void Read(Bone* bone) {
        if (s_current) {
            const auto found = s_current->m_bones.find(bone);
            if (found != s_current->m_bones.end() && found->second == Reading) {
                found->second = Complete;
            }
        }
    }
    // A null bone, one taken before, or one still being read (an ancestor) is refused.
    static void Take(Bone* bone) {
        // This test holds even without a current reading; the state tests below need one.
        if (!bone) {
            throw BrokenTree();
        }
        if (s_current) {
            const auto found = s_current->m_bones.find(bone);
            // A pointer back to an ancestor finds Reading and a pointer to a bone that already has
            // a parent finds Taken. Letting either pass would make a cycle or give one bone two
            // owners, and deleting the tree would then free it twice.
            if (found == s_current->m_bones.end() || found->second != Complete) {
                throw BrokenTree();
            }
            found->second = Taken;
        }
    }

private:
    // A bone moves through these in order and never back. Only Complete may become Taken.
    enum State { Reading, Complete, Taken };

    // Per thread, so models loading on different threads do not see each other's bones. It is
    // static because the archive calls the bone functions without any way to hand them the
    // reading.
    static thread_local BoneReading* s_current;
    BoneReading* m_outer;
    // Keyed by address, which is what the archive hands out again when a file refers to a bone it
    // stored before.
    std::unordered_map<Bone*, State> m_bones;
};

thread_local BoneReading* BoneReading::s_current = nullptr;

// Each bone read is one level of recursion through the archive.
class BoneDepth {
public:
    // Counts the bone being read. A chain of exactly kMaxBoneDepth bones passes and the next one
    // throws, before the recursion can exhaust the stack.
    BoneDepth() {
        if (++s_depth > kMaxBoneDepth) {
            // A constructor that throws gets no destructor call, so the count is taken back by
            // hand; otherwise each refused file would lower the limit for later reads on this
            // thread.
            --s_depth;
            throw common::failure(COMMON_HERE, L"Invalid model record: bones nested deeper than %d") %
                kMaxBoneDepth;
        }
    }
    ~BoneDepth() { --s_depth; }
    BoneDepth(const BoneDepth&) = delete;
    BoneDepth& operator=(const BoneDepth&) = delete;

private:
    static thread_local int s_depth;
};

thread_local int BoneDepth::s_depth = 0;

// Stands in for the std::list<Bone*> of a bone's children when reading, with the list's class
// information; each child is taken as soon as it is read.
struct BoneChildren
    : boost::serialization::traits<BoneChildren,
                                   boost::serialization::implementation_level<std::list<Bone*>>::value,
                                   boost::serialization::track_never,
                                   boost::serialization::version<std::list<Bone*>>::value> {
    // Keeps a reference, so the list must outlive this object. Children are appended to whatever
    // the list already holds.
    explicit BoneChildren(std::list<Bone*>& children) : children(children) {}

    template <class Archive>
    void serialize(Archive& archive, unsigned int /*version*/) {
        // Saving writes bone.Childs as a plain std::list, so the reads here must follow the layout
        // Boost gives that list: count, item version, then the items, under the same names.
        boost::serialization::collection_size_type count;
        archive >> make_nvp("count", count);
        // Checked before any child is read, so a corrupt count fails at once. 65536 passes, 65537
        // is refused.
        if (static_cast<std::size_t>(count) > kMaxItems) {
            throw common::failure(COMMON_HERE, L"Invalid container of %d items in %s") %
                static_cast<unsigned long long>(count) % L"a bone";
        }
        boost::serialization::item_version_type itemVersion(0);
        // Archives of library version 3 and below hold no item version, those from 4 on do. The
        // value is not used, but skipping the read would leave the archive positioned wrongly for
        // the first child.
        if (boost::serialization::library_version_type(3) < archive.get_library_version()) {
            archive >> make_nvp("item_version", itemVersion);
        }
        for (std::size_t i = 0; i < count; ++i) {
            Bone* child = nullptr;
            archive >> make_nvp("item", child);
            // Taken before it is added: a refused child never enters this list, so the bone that
            // owns the list cannot delete it a second time.
            BoneReading::Take(child);
            children.push_back(child);
        }
    }

    std::list<Bone*>& children;
};

}  // namespace

// Boost calls this with raw storage when it loads a bone through a pointer, before serialize fills
// the fields.
template <class Archive>
void load_construct_data(Archive& /*archive*/, Bone* bone, unsigned int /*version*/) {
    ::new (bone) Bone();
    // Has to come before the fields are read. Without the entry made here, Take would not find the
    // bone and would refuse it.
    BoneReading::Made(bone);
}

// When loading, the version decides which extra fields the record holds. They are read into locals
// and thrown away, since the fields after them can only be reached by reading past them.
template <class Archive>
void serialize(Archive& archive, Bone& bone, unsigned int version) {
    if constexpr (Archive::is_loading::value) {
        // Lives until the end of the loading branch, so it still counts while the children below
        // are read recursively.
        const BoneDepth depth;
        archive >> make_nvp("Name", bone.Name);
        archive >> make_nvp("Id", bone.Id);
        if (version < 1) {
            math::box dropped;
            archive >> make_nvp("Box", dropped);
        }
        archive >> make_nvp("DefTransform", bone.DefTransform);
        BoneChildren children(bone.Childs);
        archive >> make_nvp("Childs", children);
        if (version < 1) {
            std::int32_t dropped = 0;
            archive >> make_nvp("AnimationSetId", dropped);
        }
        archive >> make_nvp("Animated", bone.Animated);
        // Last on purpose: while the children are read this bone is still Reading, which is how a
        // child pointing back at it gets refused.
        BoneReading::Read(&bone);
    } else {
        archive << make_nvp("Name", bone.Name);
        archive << make_nvp("Id", bone.Id);
        archive << make_nvp("DefTransform", bone.DefTransform);
        archive << make_nvp("Childs", bone.Childs);
        archive << make_nvp("Animated", bone.Animated);
    }
}

template <class Archive>
void serialize(Archive& archive, Frame& frame, unsigned int version) {
    // Version 0 records have no name here; LoadModelBody fills it from the groups for models below
    // version 2. Saving writes the name whatever the version argument says.
    if (Archive::is_saving::value || version >= 1) {
        archive& make_nvp("FrameName", frame.FrameName);
    }
    archive& make_nvp("BoneName", frame.BoneName);
    archive& make_nvp("BoneId", frame.BoneId);
    archive& make_nvp("Box", frame.Box);
    archive& make_nvp("DefFrameState", frame.DefFrameState);
    archive& make_nvp("BonePaletteId", frame.BonePaletteId);
}

template <class Archive>
void serialize(Archive& archive, FrameGroup& group, unsigned int /*version*/) {
    archive& make_nvp("Name", group.Name);
    // Split because LoadItems can only read; the name is the same on both sides.
    if constexpr (Archive::is_loading::value) {
        LoadItems(archive, "SubFrames", group.SubFrames);
    } else {
        archive << make_nvp("SubFrames", group.SubFrames);
    }
}

template <class Archive>
void serialize(Archive& archive, Subset& subset, unsigned int version) {
    archive& make_nvp("GeometryMeshSubset", subset.GeometryMeshSubset);
    archive& make_nvp("MeshId", subset.MeshId);
    if constexpr (Archive::is_loading::value) {
        // The record's version selects its form: 0 has an inline material and no damage texture, 1
        // a Material, 2 adds DamageTexture and BumpTexture, and 3 onwards drops BumpTexture again.
        if (version < 1) {
            render::LoadInlineMaterial(archive, subset.Material);
        } else {
            archive >> make_nvp("Material", subset.Material);
        }
        archive >> make_nvp("StartFrame", subset.StartFrame);
        archive >> make_nvp("FrameCount", subset.FrameCount);
        LoadItems(archive, "BonePalette", subset.BonePalette);
        archive >> make_nvp("EffectClass", subset.EffectClass);
        if (version >= 2) {
            archive >> make_nvp("DamageTexture", subset.DamageTexture);
        } else {
            subset.DamageTexture = render::TexturePtr(new render::Texture(Subset::kNullDamageTexture));
        }
        // Only version 2 holds this texture. It is read to move past it and released at the end of
        // the block.
        if (version == 2) {
            render::TexturePtr bump;
            archive >> make_nvp("BumpTexture", bump);
        }
    } else {
        archive << make_nvp("Material", subset.Material);
        archive << make_nvp("StartFrame", subset.StartFrame);
        archive << make_nvp("FrameCount", subset.FrameCount);
        archive << make_nvp("BonePalette", subset.BonePalette);
        archive << make_nvp("EffectClass", subset.EffectClass);
        archive << make_nvp("DamageTexture", subset.DamageTexture);
    }
}

template <class Archive>
void serialize(Archive& archive, Locator& locator, unsigned int version) {
    // Version 0 uses other names and has neither type nor parent, so both get fixed values: no
    // parent bone, and type 2.
    if (Archive::is_saving::value || version >= 1) {
        archive& make_nvp("Name", locator.Name);
        archive& make_nvp("Type", locator.Type);
        archive& make_nvp("ParentBone", locator.ParentBone);
        archive& make_nvp("Transform", locator.Transform);
    } else {
        archive& make_nvp("LocatorName", locator.Name);
        archive& make_nvp("LocatorTransform", locator.Transform);
        locator.ParentBone = -1;
        locator.Type = 2;
    }
    if constexpr (Archive::is_loading::value) {
        // Not part of the record, so it is cleared to keep a reused object from holding on to an
        // earlier name.
        locator.SourceName.clear();
    }
}

template <class Archive>
void serialize(Archive& archive, DamageZone& zone, unsigned int version) {
    archive& make_nvp("Name", zone.Name);
    archive& make_nvp("Box", zone.Box);
    if (Archive::is_saving::value || version >= 1) {
        archive& make_nvp("Locator", zone.Locator);
    } else {
        // Old zones have no locator; -1 is also what the look-ups by name give when nothing
        // matches.
        zone.Locator = -1;
    }
}

template <class Archive>
void serialize(Archive& archive, AnimationKey& key, unsigned int /*version*/) {
    archive& make_nvp("Time", key.Time);
    archive& make_nvp("Translation", key.Translation);
    archive& make_nvp("Rotation", key.Rotation);
}

template <class Archive>
void serialize(Archive& archive, AnimationTrack& track, unsigned int version) {
    archive& make_nvp("Target", track.Target);
    if constexpr (Archive::is_loading::value) {
        // Version 0 stored the keys as an ordinary list, read through LoadItems so that its count
        // is checked and then copied over. Later versions use the archive form of track.Keys
        // itself.
        if (version < 1) {
            std::vector<AnimationKey> keys;
            LoadItems(archive, "Keys", keys);
            track.Keys.resize(keys.size());
            std::copy(keys.begin(), keys.end(), track.Keys.begin());
        } else {
            archive >> make_nvp("Keys", track.Keys);
        }
    } else {
        archive << make_nvp("Keys", track.Keys);
    }
}

template <class Archive>
void serialize(Archive& archive, AnimationSet& set, unsigned int version) {
    archive& make_nvp("Name", set.Name);
    archive& make_nvp("Loop", set.Loop);
    if constexpr (Archive::is_loading::value) {
        if (version < 1) {
            float dropped = 0.0f;
            archive >> make_nvp("TimeScale", dropped);
        }
        if (version >= 2) {
            archive >> make_nvp("TrackTime", set.TrackTime);
        }
        LoadItems(archive, "Sets", set.Sets);
        // Older records do not store the time, so it is worked out from the tracks, which is why
        // this has to follow the reading of Sets.
        if (version < 2) {
            set.TrackTime = GetLongestTrackTime(set);
        }
    } else {
        archive << make_nvp("Sets", set.Sets);
    }
}

template <class Archive>
void serialize(Archive& archive, Animation& animation, unsigned int /*version*/) {
    if constexpr (Archive::is_loading::value) {
        LoadItems(archive, "Tracks", animation.Tracks);
    } else {
        archive << make_nvp("Tracks", animation.Tracks);
    }
}

namespace {

template <class Archive>
void LoadModelBody(Archive& archive, Model& model, unsigned int version) {
    // Covers the whole function. Once the root is taken the tree belongs to the model, so a
    // failure in a later list does not make this object delete it.
    const BoneReading reading;
    delete model.RootBone;
    // Cleared before anything is read: if reading throws, the model's destructor must not find the
    // bone that was just deleted.
    model.RootBone = nullptr;
    if (version < 1) {
        archive >> make_nvp("ModelName", model.ModelName);
    }
    // Read into a local: the archive points its target at the bone before reading the bone, and
    // the reading deletes it if that fails.
    Bone* root = nullptr;
    archive >> make_nvp("RootBone", root);
    // A null root is valid and means a model without skeleton, but Take refuses null, hence the
    // test.
    if (root) {
        BoneReading::Take(root);
    }
    model.RootBone = root;
    LoadItems(archive, "Frames", model.Frames);
    LoadItems(archive, "Meshes", model.Meshes, kMaxMeshes);
    // Made once the list is complete, so that growing it never copies a render mesh.
    for (render::Mesh& mesh : model.Meshes) {
        mesh.CreateRenderMesh(0);
    }
    LoadItems(archive, "Subsets", model.Subsets);
    // Tests the version of the model record, which is numbered apart from that of its subsets, so
    // this also runs over subsets whose own record brought a DamageTexture.
    if (version < 4) {
        for (Subset& subset : model.Subsets) {
            subset.EnsureDamageTexture();
        }
    }
    LoadItems(archive, "Groups", model.Groups);
    // AddBoneLocators adds to the list, so entries from an earlier load would otherwise remain in
    // a reused model.
    model.Locators.clear();
    // Below version 2 there are two other locator lists, read only to get past them. The locators
    // are made from the skeleton instead, so this step needs the root bone, and the frame names
    // need Frames and Groups, all loaded above.
    if (version < 2) {
        std::vector<Locator> dropped;
        LoadItems(archive, "Hits", dropped);
        LoadItems(archive, "Warps", dropped);
        model.FillFrameNamesFromGroups();
        if (model.RootBone) {
            model.AddBoneLocators(*model.RootBone);
        }
    } else {
        LoadItems(archive, "Locators", model.Locators);
    }
    archive >> make_nvp("Animation", model.Animation);
    archive >> make_nvp("BoneCount", model.BoneCount);
    archive >> make_nvp("Box", model.Box);
    if (version < 2) {
        std::vector<geometry::Mesh> meta;
        LoadItems(archive, "Meta", meta, kMaxMeshes);
        // Only the second mesh is the path surface; a shorter list leaves the empty one.
        if (meta.size() >= 2) {
            model.PathSurface.Swap(meta[1]);
            model.PathSurface.ResetSubset();
        }
    } else {
        archive >> make_nvp("PathSurface", model.PathSurface);
    }
    LoadItems(archive, "DamageZones", model.DamageZones);
}

// Writes only the newest layout, in the order LoadModelBody reads it; a change in either must be
// matched in the other. ModelName is not written, as only version 0 records hold it.
template <class Archive>
void SaveModelBody(Archive& archive, const Model& model) {
    archive << make_nvp("RootBone", model.RootBone);
    archive << make_nvp("Frames", model.Frames);
    archive << make_nvp("Meshes", model.Meshes);
    archive << make_nvp("Subsets", model.Subsets);
    archive << make_nvp("Groups", model.Groups);
    archive << make_nvp("Locators", model.Locators);
    archive << make_nvp("Animation", model.Animation);
    archive << make_nvp("BoneCount", model.BoneCount);
    archive << make_nvp("Box", model.Box);
    archive << make_nvp("PathSurface", model.PathSurface);
    archive << make_nvp("DamageZones", model.DamageZones);
}

}  // namespace

template <class Archive>
void serialize(Archive& archive, Model& model, unsigned int version) {
    if constexpr (Archive::is_loading::value) {
        LoadModelBody(archive, model, version);
    } else {
        SaveModelBody(archive, model);
    }
}

// The templates are defined in this source file alone, so each archive type must be instantiated
// here for other sources to link. A new record type needs a line in this list.
#define MODELS_ARCHIVE_INSTANCES(Archive)                                          \
    template void serialize<Archive>(Archive&, Model&, unsigned int);             \
    template void serialize<Archive>(Archive&, Bone&, unsigned int);              \
    template void serialize<Archive>(Archive&, Frame&, unsigned int);             \
    template void serialize<Archive>(Archive&, FrameGroup&, unsigned int);        \
    template void serialize<Archive>(Archive&, Subset&, unsigned int);            \
    template void serialize<Archive>(Archive&, Locator&, unsigned int);           \
    template void serialize<Archive>(Archive&, DamageZone&, unsigned int);        \
    template void serialize<Archive>(Archive&, Animation&, unsigned int);         \
    template void serialize<Archive>(Archive&, AnimationSet&, unsigned int);      \
    template void serialize<Archive>(Archive&, AnimationTrack&, unsigned int);    \
    template void serialize<Archive>(Archive&, AnimationKey&, unsigned int);

MODELS_ARCHIVE_INSTANCES(boost::archive::xml_oarchive)
MODELS_ARCHIVE_INSTANCES(boost::archive::xml_iarchive)
MODELS_ARCHIVE_INSTANCES(poly::CheckedXmlIArchive)
MODELS_ARCHIVE_INSTANCES(boost::archive::binary_oarchive)
MODELS_ARCHIVE_INSTANCES(poly::CheckedBinaryIArchive)
template void load_construct_data<boost::archive::xml_iarchive>(boost::archive::xml_iarchive&, Bone*, unsigned int);
// Needed for reading archives only, since saving never constructs a bone.
template void load_construct_data<poly::CheckedXmlIArchive>(poly::CheckedXmlIArchive&, Bone*, unsigned int);
template void load_construct_data<poly::CheckedBinaryIArchive>(poly::CheckedBinaryIArchive&, Bone*, unsigned int);

#undef MODELS_ARCHIVE_INSTANCES

}  // namespace models

namespace render {

// Stores the geometry part and the location. The render mesh is not stored; LoadModelBody creates
// it after the whole mesh list has been read.
template <class Archive>
void serialize(Archive& archive, Mesh& mesh, unsigned int /*version*/) {
    archive& boost::serialization::make_nvp("GeometryMesh", static_cast<geometry::Mesh&>(mesh));
    archive& boost::serialization::make_nvp("Location", mesh.Location);
}

// Listed apart from the macro because this template belongs to namespace render; a new archive
// type has to be added in both places.
template void serialize<boost::archive::xml_oarchive>(boost::archive::xml_oarchive&, Mesh&, unsigned int);
template void serialize<boost::archive::xml_iarchive>(boost::archive::xml_iarchive&, Mesh&, unsigned int);
template void serialize<poly::CheckedXmlIArchive>(poly::CheckedXmlIArchive&, Mesh&, unsigned int);
template void serialize<boost::archive::binary_oarchive>(boost::archive::binary_oarchive&, Mesh&, unsigned int);
template void serialize<poly::CheckedBinaryIArchive>(poly::CheckedBinaryIArchive&, Mesh&, unsigned int);

}  // namespace render
