// The archive records of placed decals: the decal record and the decal lists of "decals.dat"
// and of saved games, compiled once for the binary archives.

#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>

#include <algorithm>
#include <cstring>
#include <exception>

#include "BaseComponents/ErrorReason.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/math/MathSerialization.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/BinaryOArchive.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "GameComponents/map/DecalContainer.h"
#include "GameComponents/map/DecalVertex.h"
#include "GameComponents/map/GameMap.h"

namespace map {

namespace {

using boost::serialization::make_nvp;

// The most bytes taken from a version 0 vertex, and the exact stride a later non-empty record must
// have.
constexpr std::int32_t DecalStride = sizeof(DecalVertex);

// The version-0 mesh was indexed, in whatever layout it was cut in: every index becomes a
// vertex of the triangle list, as much of the stored vertex as the decal layout holds.
void SpreadIndexedMesh(const geometry::Mesh& stored, geometry::Mesh& out) {
    const std::int32_t count = stored.Indices.GetCount();
    const std::int32_t vertices = stored.Vertices.GetCount();
    const std::int32_t stride = stored.Vertices.GetStride();
    // Every index is checked before the output is touched, so a bad record throws with the output
    // unchanged. With 4 stored vertices, index 4 is already refused.
    for (std::int32_t i = 0; i < count; ++i) {
        if (stored.Indices[i] >= vertices) {
            throw common::failure(COMMON_HERE, L"Invalid decal record: index %d of %d vertices") %
                static_cast<std::int32_t>(stored.Indices[i]) % vertices;
        }
    }
    out.Reset(DecalVertex::FVF, geometry::PrimitiveTriangleList, count, 0);
    // The smaller stride bounds the copy: a longer stored vertex loses its tail, and a shorter one
    // leaves the rest of the new vertex at its initial values.
    const std::size_t copied = static_cast<std::size_t>(std::min(stride, DecalStride));
    for (std::int32_t i = 0; i < count; ++i) {
        DecalVertex vertex{};
        // Indices address whole vertices, so the byte offset is index times the stored stride, not
        // the decal stride: index 3 at 24 bytes starts at byte 72.
        std::memcpy(static_cast<void*>(&vertex), stored.Vertices.GetData() + static_cast<std::ptrdiff_t>(stored.Indices[i]) * stride,
                    copied);
        out.Vertices.Append(&vertex);
    }
}

// `text` names what was left out (%s) and why (%s).
void LogSkipped(const wchar_t* text, const std::wstring& what, const std::exception& error) {
    debug::LogFormatLine(common::format(text) % what % common::ReasonOf(error));
}

}  // namespace

template <class Archive>
void Decal::serialize(Archive& archive, unsigned int version) {
    boost::serialization::split_member(archive, *this, version);
}

template <class Archive>
void Decal::save(Archive& archive, unsigned int /*version*/) const {
    // A binary archive does not store the names, so load has to read these four values in this
    // same order.
    archive << make_nvp("Position", Position);
    archive << make_nvp("Size", Size);
    archive << make_nvp("Rotation", Rotation);
    archive << make_nvp("Mesh", Mesh);
}

template <class Archive>
void Decal::load(Archive& archive, unsigned int version) {
    // Everything is read into locals and the members are assigned only after the checks, so a
    // refused record leaves the decal as it was.
    math::vec3 position;
    math::vec2 size;
    float rotation = 0.0f;
    geometry::Mesh stored;
    archive >> make_nvp("Position", position);
    archive >> make_nvp("Size", size);
    archive >> make_nvp("Rotation", rotation);
    archive >> make_nvp("Mesh", stored);
    // Version 0 needs no layout check, since spreading rebuilds the vertices in the decal layout;
    // only an index out of range is refused.
    if (version == 0) {
        geometry::Mesh spread;
        SpreadIndexedMesh(stored, spread);
        stored.Swap(spread);
    } else if (stored.Vertices.GetCount() == 0) {
        // An empty mesh may have been stored with any format, so it is given the decal layout
        // instead of being refused.
        stored.Reset(DecalVertex::FVF, geometry::PrimitiveTriangleList, 0, 0);
    } else if (stored.Vertices.GetFVF() != DecalVertex::FVF || stored.Vertices.GetStride() != DecalStride) {
        // The render cache copies decal vertices in this layout only.
        throw common::failure(COMMON_HERE, L"Invalid decal record: vertex format %X of %d bytes") %
            stored.Vertices.GetFVF() % stored.Vertices.GetStride();
    }
    Position = position;
    Size = size;
    Rotation = rotation;
    // Whatever primitive type the record held, the mesh counts as a plain triangle list from here
    // on.
    stored.Type = geometry::PrimitiveTriangleList;
    stored.ResetSubset();
    Mesh.Swap(stored);
}

// The template bodies are visible only in this source file, so an archive type used elsewhere must
// be instantiated here or it will not link.
template void Decal::serialize<boost::archive::binary_oarchive>(boost::archive::binary_oarchive&, unsigned int);
template void Decal::serialize<poly::BinaryOArchive>(poly::BinaryOArchive&, unsigned int);
template void Decal::serialize<poly::CheckedBinaryIArchive>(poly::CheckedBinaryIArchive&, unsigned int);

template <class Archive>
void DecalContainer::ReadDecals(GameMap& map, Archive& archive, std::vector<std::unique_ptr<Decal>>& into) {
    // Decals already in the list must survive a failed read: with 3 present, first is 3 and the
    // rollback drops only entries from index 3 on.
    const std::size_t first = into.size();
    try {
        std::int32_t count = 0;
        archive >> make_nvp("Count", count);
        if (count < 0) {
            throw common::failure(COMMON_HERE, L"Invalid decal count %d") % count;
        }
        // Every pass reads at least the name, so a count beyond the data ends at its end.
        for (std::int32_t i = 0; i < count; ++i) {
            std::wstring name;
            archive >> make_nvp("Desc", name);
            const DecalDesc* desc = nullptr;
            // Caught here so that a missing description costs one decal and not the whole list.
            try {
                desc = &GetDesc(name);
            } catch (const std::exception& error) {
                LogSkipped(L"Decal of %s skipped: %s", name, error);
            }
            // A decal without its description is still read, into a scratch decal, so that
            // the next one is read from its own record.
            auto decal = std::make_unique<Decal>(desc);
            // A refused record throws only after it has been read whole, so the loop can go on
            // with the next name.
            try {
                archive >> make_nvp("Decal", *decal);
            } catch (const std::exception& error) {
                LogSkipped(L"Decal of %s skipped: %s", name, error);
                continue;
            }
            if (desc != nullptr) {
                // Stored before it is filed: if FileDecal throws, the handler below finds the
                // decal in the list and takes it out of the leaves too. The decal is held by
                // pointer, so its address stays the same when the vector grows.
                into.push_back(std::move(decal));
                map.FileDecal(*into.back());
            }
        }
    } catch (...) {
        // RemoveFromLeaves works on raw pointers, so it has to run before resize deletes the
        // decals they point to.
        std::vector<const Decal*> read;
        for (std::size_t i = first; i < into.size(); ++i) {
            read.push_back(into[i].get());
        }
        RemoveFromLeaves(std::move(read));
        into.resize(first);
        // The caller decides what a failure means: LoadMapDecals logs it, LoadGameDecals lets it
        // pass on.
        throw;
    }
}

void DecalContainer::LoadMapDecals(GameMap& map, const std::wstring& name, const poly::PolyContext& context) {
    // The old decals go before the file is looked for, so an empty context or a missing file
    // leaves the map with no map decals.
    std::vector<const Decal*> old;
    for (const std::unique_ptr<Decal>& decal : MapDecals) {
        old.push_back(decal.get());
    }
    RemoveFromLeaves(std::move(old));
    // Swapping with a temporary also gives back the vector's memory, which clear would keep.
    std::vector<std::unique_ptr<Decal>>().swap(MapDecals);
    if (!context || !context.FileExists(poly::PolyPath(name))) {
        return;
    }
    try {
        poly::BinaryIArchiveFile file(name, context);
        ReadDecals(map, file.archive, MapDecals);
    } catch (const std::exception& error) {
        // The list was empty before the read and ReadDecals has taken its own decals out of the
        // leaves, so nothing needs unfiling here.
        std::vector<std::unique_ptr<Decal>>().swap(MapDecals);
        LogSkipped(L"Decals of %s not read: %s", context.GetFilePath(poly::PolyPath(name)), error);
    }
}

namespace {

template <class Archive>
void SaveDecals(Archive& archive, const std::vector<std::unique_ptr<Decal>>& decals) {
    // ReadDecals expects this layout: the count, then for each decal its description's name
    // followed by its record.
    const auto count = static_cast<std::int32_t>(decals.size());
    archive << make_nvp("Count", count);
    for (const std::unique_ptr<Decal>& decal : decals) {
        // Desc must not be null here; ReadDecals keeps only decals whose description was found.
        archive << make_nvp("Desc", decal->Desc->Name);
        archive << make_nvp("Decal", static_cast<const Decal&>(*decal));
    }
}

}  // namespace

void DecalContainer::SaveGameDecals(boost::archive::binary_oarchive& archive) const {
    SaveDecals(archive, GameDecals);
}

void DecalContainer::SaveGameDecals(poly::BinaryOArchive& archive) const {
    SaveDecals(archive, GameDecals);
}

void DecalContainer::LoadGameDecals(GameMap& map, poly::CheckedBinaryIArchive& archive) {
    // Appends to the game decals without emptying them first, so a caller that wants only the
    // saved ones must start with an empty list.
    ReadDecals(map, archive, GameDecals);
}

}  // namespace map
