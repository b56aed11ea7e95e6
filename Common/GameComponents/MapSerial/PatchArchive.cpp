// The patch records and the patch and height files, compiled once for the XML and binary
// archives.

#include "GameComponents/MapSerial/PatchArchive.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/CodePage.h"
#include "BaseComponents/ErrorReason.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/RecordVersion.h"
#include "BaseComponents/SimpleArraySerialization.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "BaseComponents/poly/PolyPath.h"
#include "Engine/DummyRenderMesh.h"
#include "Engine/TextureSerialization.h"
#include "GameComponents/MapSerial/MapRecords.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/ReliefGrid.h"

// Registers the two derived classes under the keys given in the header. Records are written and
// read through a BasePatch pointer, so without this the archive could not tell which class to
// write or create.
BOOST_CLASS_EXPORT_IMPLEMENT(map::ReliefPatch)
BOOST_CLASS_EXPORT_IMPLEMENT(map::OceanPatch)

namespace map {

// Starts true, so a read is complete unless a loader has cleared the flag.
bool FullPatchLoad = true;

namespace {

using boost::serialization::make_nvp;

// Sane limits of a patch record; a record claiming more is corrupt.
constexpr std::size_t kMaxModifiers = 4096;
// These limits count items, not bytes: 65,536 subsets, 4,194,304 floats (16 MiB of them) and
// 16,777,216 bytes.
constexpr std::size_t kMaxSubsets = std::size_t(1) << 16;
constexpr std::size_t kMaxFloats = std::size_t(1) << 22;
constexpr std::size_t kMaxBytes = std::size_t(1) << 24;

// Used with if constexpr, so the branch with the reading operator is not compiled for an output
// archive, nor the writing one for an input archive.
template <class Archive>
constexpr bool IsLoading = Archive::is_loading::value;

// Reads a list that is no longer kept and throws it away. The read is still needed, because the
// items after the list can only be reached by reading past it. The limit applies here as it does
// to lists that are kept.
template <class T, class Archive>
void LoadDiscardedVector(Archive& archive, const char* name, std::size_t limit, const wchar_t* record) {
    std::vector<T> items;
    common::CheckedVector<T> checked(items, limit, record);
    archive >> make_nvp(name, checked);
}

// The relief heights must match the map's patches: every query indexes them by its geometry.
void CheckHeights(const HeightMap& heights) {
    const ReliefGrid grid;
    if (!grid.Fits(heights)) {
        throw common::failure(COMMON_HERE, L"Invalid relief heights: %d samples, %d variances, %d and %d water bytes") %
            heights.Data.GetSize() % heights.ReliefVariance.GetSize() % heights.Water.WaterMap.GetSize() %
            heights.Water.WaterSplitInfo.GetSize();
    }
}

// A height map read from a record that had no split bytes, or no variance, gets them from the
// heights.
void CompleteOldHeights(ReliefPatch& patch) {
    // Split bytes are sized first, one for each water map byte, because the check below covers
    // them too. The check then runs before the variance is computed from the heights.
    HeightMap& heights = patch.Heights;
    if (heights.Water.WaterSplitInfo.GetSize() == 0) {
        heights.Water.WaterSplitInfo.Resize(static_cast<std::uint32_t>(heights.Water.WaterMap.GetSize()));
    }
    CheckHeights(heights);
    // Missing variance is recognised by every byte being zero; a single nonzero byte keeps the
    // stored values.
    const bool noVariance = std::all_of(heights.ReliefVariance.begin(), heights.ReliefVariance.end(),
                                        [](std::uint8_t v) { return v == 0; });
    if (noVariance) {
        patch.ComputeVariance();
    }
}

// Reads "HM" and keeps it only if it is empty or covers the whole map. The size comes from
// MapInfo, so the map's parameters must be set before a patch of version 3 or later is read in
// full.
template <class Archive>
void LoadPrecomputed(Archive& archive, ReliefPatch& patch, unsigned int version) {
    // Before version 6 the grid was written as a plain vector of floats, so it is read in that
    // form and copied over. Resize must come before the copy, which writes into existing elements
    // and does not grow the array.
    if (version < 6) {
        std::vector<float> heights;
        common::CheckedVector<float> checked(heights, kMaxFloats, L"a relief patch");
        archive >> make_nvp("HM", checked);
        patch.PrecomputedHeights.Resize(static_cast<std::uint32_t>(heights.size()));
        std::copy(heights.begin(), heights.end(), patch.PrecomputedHeights.begin());
    } else {
        archive >> make_nvp("HM", patch.PrecomputedHeights);
    }
    // The side is 64 bits wide so that its square cannot overflow. With 129 vertices per side, for
    // example, 129 * 129 = 16641 samples are accepted, and 16640 would be dropped.
    const std::int64_t side = MapInfo::Instance().VerticesPerSide;
    if (patch.PrecomputedHeights.GetSize() != 0 && patch.PrecomputedHeights.GetSize() != side * side) {
        patch.PrecomputedHeights.Free();
        debug::WriteLogLine(L"Precomputed info cleared");
    }
    // Called in each case, also when the grid is empty or has just been dropped.
    patch.AdoptPrecomputedHeights();
}

// Reads the items of versions 0 to 6 that follow "BasePatch". The order of the reads is the order
// in the record, so moving one would make the later ones read the wrong data.
template <class Archive>
void LoadOldRelief(Archive& archive, ReliefPatch& patch, unsigned int version) {
    // Three old forms: up to version 3 the record holds the heights and neither mesh nor water,
    // versions 4 and 5 hold the mesh inside a render mesh, and version 6 holds the bare mesh.
    if (version <= 3) {
        archive >> make_nvp("HeightMap", patch.Heights);
    } else {
        if (version <= 5) {
            render::DummyRenderMesh old;
            old.GeometryMesh = geometry::Mesh(geometry::FVF_XYZ, geometry::PrimitiveTriangleList, 0);
            archive >> make_nvp("Relief", old);
            patch.Relief.Swap(old.GeometryMesh);
        } else {
            archive >> make_nvp("Relief", patch.Relief);
        }
        archive >> make_nvp("Water", patch.Water);
    }
    archive >> make_nvp("TerrainMap", patch.TerrainMap);
    if (version >= 1) {
        archive >> make_nvp("HasOcean", patch.HasOcean);
    }
    if (version >= 2) {
        archive >> make_nvp("Modifiers", patch.Modifiers);
    }
    // Only versions 3 and 4 have the "TM" bytes, and they come after "HM".
    if (version >= 3) {
        LoadPrecomputed(archive, patch, version);
        if (version < 5) {
            LoadDiscardedVector<std::uint8_t>(archive, "TM", kMaxBytes, L"a relief patch");
        }
    }
    // Works on data already read and takes nothing from the archive, so it can wait until the
    // whole record is in.
    if (version <= 3) {
        CompleteOldHeights(patch);
    }
    // Version 0 has also passed through the step above, so its heights are known to fit the map
    // before they are tessellated.
    if (version == 0) {
        // Only the two roots: the loader refines them when it tessellates.
        patch.ComputeVariance();
        patch.Tessellate(255.0f, 0.0f);
    }
}

}  // namespace

// The base has no fields, but its record still exists and carries a version, so a newer one is
// refused.
template <class Archive>
void serialize(Archive& /*archive*/, BasePatch& /*patch*/, unsigned int version) {
    common::CheckRecordVersion<BasePatch>(version, L"BasePatch");
}

template <class Archive>
void serialize(Archive& archive, ReliefPatch& patch, unsigned int version) {
    common::CheckRecordVersion<ReliefPatch>(version, L"ReliefPatch");
    // base_object, unlike a plain cast, also tells the archive library that the two classes are
    // related, which it needs to load a ReliefPatch through a BasePatch pointer.
    archive& make_nvp("BasePatch", boost::serialization::base_object<BasePatch>(patch));
    if constexpr (IsLoading<Archive>) {
        // Older records take their own path and are read whole, whatever FullPatchLoad says.
        if (version < 7) {
            LoadOldRelief(archive, patch, version);
            return;
        }
    }
    // The mesh and the modifiers come first so that a partial read can stop right after them.
    archive& make_nvp("Relief", patch.Relief);
    archive& make_nvp("Modifiers", patch.Modifiers);
    if constexpr (IsLoading<Archive>) {
        // The rest of the record stays unread in the archive, so nothing can be read after such a
        // patch. ReadPatchArchive fits this: the patch is the one item it reads.
        if (!FullPatchLoad) {
            return;
        }
        archive >> make_nvp("HasOcean", patch.HasOcean);
        archive >> make_nvp("Water", patch.Water);
        archive >> make_nvp("TerrainMap", patch.TerrainMap);
        LoadPrecomputed(archive, patch, version);
    } else {
        // Writing ignores FullPatchLoad and must keep the order of the reads above. The heights
        // are not part of it; SaveHeights writes them.
        archive << make_nvp("HasOcean", patch.HasOcean);
        archive << make_nvp("Water", patch.Water);
        archive << make_nvp("TerrainMap", patch.TerrainMap);
        archive << make_nvp("HM", patch.PrecomputedHeights);
    }
}

template <class Archive>
void serialize(Archive& archive, OceanPatch& patch, unsigned int version) {
    common::CheckRecordVersion<OceanPatch>(version, L"OceanPatch");
    archive& make_nvp("BasePatch", boost::serialization::base_object<BasePatch>(patch));
}

// Reads into a local list and replaces the container's modifiers only once all have been read, so
// a failed read leaves the container as it was.
template <class Archive>
void serialize(Archive& archive, TModifierContainer<Modifier>& container, unsigned int version) {
    common::CheckRecordVersion<TModifierContainer<Modifier>>(version, L"TModifierContainer");
    if constexpr (IsLoading<Archive>) {
        std::vector<Modifier*> loaded;
        try {
            // Version 0 stored the modifiers by value. The valid ones are copied to the heap and
            // the others are skipped, so the list can end up shorter than the record.
            if (version == 0) {
                std::vector<Modifier> values;
                common::CheckedVector<Modifier> checked(values, kMaxModifiers, L"a modifier list");
                archive >> make_nvp("Modifiers", checked);
                for (const Modifier& value : values) {
                    if (value.IsValid()) {
                        loaded.push_back(new Modifier(value));
                    }
                }
            } else {
                common::CheckedVector<Modifier*> checked(loaded, kMaxModifiers, L"a modifier list");
                archive >> make_nvp("Modifiers", checked);
            }
        } catch (...) {
            // The list deletes these modifiers itself, so they are first taken off the pending
            // loads. Otherwise the DeleteSince in ReadPatchArchive would delete them a second
            // time.
            for (const Modifier* modifier : loaded) {
                poly::PendingLoads::Adopted(modifier);
            }
            DeleteModifiers(loaded);
            throw;
        }
        // From here the container owns the modifiers, and a later failure in the same patch must
        // free them through the patch, not through the pending loads.
        for (const Modifier* modifier : loaded) {
            poly::PendingLoads::Adopted(modifier);
        }
        DeleteModifiers(container.Modifiers);
        container.Modifiers = std::move(loaded);
    } else {
        // This changes the live container: writing a patch can shorten its modifier list, even
        // though WritePatchArchive takes the patch as const.
        container.RemoveInvalid();
        archive << make_nvp("Modifiers", container.Modifiers);
    }
}

template <class Archive>
void serialize(Archive& archive, Modifier& modifier, unsigned int version) {
    common::CheckRecordVersion<Modifier>(version, L"Modifier");
    if constexpr (IsLoading<Archive>) {
        // Version 0 had one terrain id for the whole mesh and a texture name in place of a texture
        // record.
        if (version == 0) {
            render::DummyRenderMesh old;
            archive >> make_nvp("Mesh", old);
            modifier.Mesh.Swap(old.GeometryMesh);
            std::wstring texture;
            archive >> make_nvp("Texture", texture);
            modifier.Texture = render::TexturePtr(new render::Texture(texture));
            std::int32_t terrainId = 0;
            archive >> make_nvp("TerrainId", terrainId);
            // One subset spans all faces, at three indices each: 36 indices give a LastFace of 12.
            // The mesh must already be swapped in, as the count comes from it.
            modifier.TerrainId.assign(1, Modifier::TerrainIdSubset{terrainId, modifier.Mesh.Indices.GetCount() / 3});
        } else {
            archive >> make_nvp("Mesh", modifier.Mesh);
            archive >> make_nvp("Texture", modifier.Texture);
            common::CheckedVector<Modifier::TerrainIdSubset> subsets(modifier.TerrainId, kMaxSubsets, L"a modifier");
            archive >> make_nvp("TerrainId", subsets);
        }
        // Runs after mesh, texture and subsets are all set, for both record forms.
        modifier.CheckSize();
    } else {
        archive << make_nvp("Mesh", modifier.Mesh);
        archive << make_nvp("Texture", modifier.Texture);
        archive << make_nvp("TerrainId", modifier.TerrainId);
    }
}

template <class Archive>
void serialize(Archive& archive, Modifier::TerrainIdSubset& subset, unsigned int version) {
    common::CheckRecordVersion<Modifier::TerrainIdSubset>(version, L"TerrainIdSubset");
    archive& make_nvp("TerrainId", subset.TerrainId);
    archive& make_nvp("LastFace", subset.LastFace);
}

// Reads through a raw pointer and hands it over at the very end, so on any failure the caller's
// patch stays as it was.
void ReadPatchArchive(std::unique_ptr<BasePatch>& patch, const char* item, const std::wstring& file,
                      const poly::PolyContext& folder) {
    BasePatch* raw = nullptr;
    // Taken before the archive is opened, so a failure deletes the objects this read created and
    // leaves earlier pending ones alone.
    const std::size_t mark = poly::PendingLoads::Mark();
    try {
        poly::BinaryIArchiveFile input(file, folder);
        input.archive >> make_nvp(item, raw);
    } catch (const common::exception&) {
        // After a failed read raw may not show what was created, so the clean-up goes by the
        // pending list. The game's own failures pass on with their message unchanged.
        poly::PendingLoads::DeleteSince(mark);
        throw;
    } catch (const std::exception& e) {
        poly::PendingLoads::DeleteSince(mark);
        // The archive library's own refusals reach the loaders as the game's failures.
        throw common::failure(L"Patch file %s is malformed: %s") % folder.GetFilePath(poly::PolyPath(file)) %
            common::ReasonOf(e);
    }
    poly::PendingLoads::Adopted(raw);
    // An archive can validly hold a null pointer, so a read that succeeds may still bring no
    // patch.
    if (raw == nullptr) {
        throw common::failure(L"Patch file %s holds no patch") % folder.GetFilePath(poly::PolyPath(file));
    }
    patch.reset(raw);
}

void WritePatchArchive(const BasePatch& patch, const char* item, boost::archive::binary_oarchive& archive) {
    // The record must be written through a pointer to the base: that is what makes the archive
    // store the class key that ReadPatchArchive needs to create the right class.
    const BasePatch* pointer = &patch;
    archive << make_nvp(item, pointer);
}

void WritePatchArchive(const BasePatch& patch, const char* item, const std::wstring& file,
                       const poly::PolyContext& folder) {
    poly::BinaryOArchiveFile output(file, folder);
    WritePatchArchive(patch, item, output.archive);
    // Reached only if the whole record was written; an exception before it skips the step, and the
    // previous file is not replaced by a partial one.
    output.Close();
}

void WriteHeightMap(const HeightMap& heights, boost::archive::binary_oarchive& archive) {
    archive << make_nvp("HeightMap", heights);
}

// A file that is already absent is not an error.
void RemoveFileIfExists(const poly::PolyContext& folder, const std::wstring& file) {
    const poly::PolyPath path(file);
    if (folder.FileExists(path)) {
        folder->DeleteFile(path);
    }
}

// Invalid modifiers are removed on each call, even when the heights are already present and no
// file is read.
void ReliefPatch::LoadHeights(poly::PolyContext context, const std::wstring& name) {
    Modifiers.RemoveInvalid();
    // Records up to version 3 bring their heights with them, so the height file is not needed for
    // those patches.
    if (Heights.Data.GetSize() > 0) {
        return;
    }
    try {
        // Read and checked in a local first. If either fails, Heights stays empty, and a later
        // call tries the file again.
        HeightMap heights;
        {
            poly::BinaryIArchiveFile input(name, context);
            input.archive >> make_nvp("HeightMap", heights);
        }
        CheckHeights(heights);
        Heights = std::move(heights);
    } catch (const std::exception& e) {
        // Whatever went wrong, a missing file, a malformed archive or heights of the wrong size,
        // reaches the caller as this one failure, with the cause in the inner brackets.
        throw common::failure(L"Missing heights (%s (%s)). Load map unavailable") %
            context.GetFilePath(poly::PolyPath(name)) % common::ReasonOf(e);
    } catch (...) {
        throw common::failure(L"Missing heights (%s (unknown error)). Load map unavailable") %
            context.GetFilePath(poly::PolyPath(name));
    }
}

void ReliefPatch::SaveHeights(poly::PolyContext context, const std::wstring& name) {
    poly::BinaryOArchiveFile output(name, context);
    WriteHeightMap(Heights, output.archive);
    output.Close();
}

// The template bodies exist only in this file, so each archive type used elsewhere needs a line
// below; one left out shows up as an unresolved symbol at link time. A new record type has to be
// added to this list.
#define MAP_PATCH_ARCHIVE_INSTANCES(Archive)                                                    \
    template void serialize(Archive&, BasePatch&, unsigned int);                               \
    template void serialize(Archive&, ReliefPatch&, unsigned int);                             \
    template void serialize(Archive&, OceanPatch&, unsigned int);                              \
    template void serialize(Archive&, TModifierContainer<Modifier>&, unsigned int);            \
    template void serialize(Archive&, Modifier&, unsigned int);                                \
    template void serialize(Archive&, Modifier::TerrainIdSubset&, unsigned int);

MAP_PATCH_ARCHIVE_INSTANCES(boost::archive::xml_oarchive)
MAP_PATCH_ARCHIVE_INSTANCES(boost::archive::xml_iarchive)
MAP_PATCH_ARCHIVE_INSTANCES(poly::CheckedXmlIArchive)
MAP_PATCH_ARCHIVE_INSTANCES(boost::archive::binary_oarchive)
MAP_PATCH_ARCHIVE_INSTANCES(poly::CheckedBinaryIArchive)

#undef MAP_PATCH_ARCHIVE_INSTANCES

}  // namespace map
