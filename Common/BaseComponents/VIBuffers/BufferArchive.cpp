// Archive forms of the geometry buffers, for the XML and binary archives the game uses. Kept in
// one place so that the serialization headers are compiled once.

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/array_wrapper.hpp>
#include <boost/serialization/binary_object.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/vector.hpp>

#include <algorithm>
#include <cstring>
#include <vector>

#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/VIBuffers/FVFTable.h"
#include "BaseComponents/VIBuffers/Mesh.h"
#include "BaseComponents/poly/BinaryOArchive.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"

namespace geometry {
namespace {

using boost::serialization::make_nvp;

// No buffer of the game comes near this; a record claiming more is corrupt.
constexpr std::uint64_t kMaxBlockBytes = std::uint64_t(256) << 20;

using common::LoadArchiveArray;

}  // namespace

// split_member calls save for an output archive and load for an input one, passing the stored
// version to load. The index buffer and the mesh work the same way.
template <class Archive>
void VertexBuffer::serialize(Archive& archive, unsigned int version) {
    boost::serialization::split_member(archive, *this, version);
}

// FVF, count and stride go ahead of the bytes, because load has to check them and work out the
// block size before it reads the block. The order and the names here are the format, so load must
// follow them exactly.
template <class Archive>
void VertexBuffer::save(Archive& archive, unsigned int /*version*/) const {
    // The unsigned code is stored as a signed 32-bit number and cast back in load, which keeps the
    // bits. For example, FVF_TEXCOORDSIZE4(7) is 0x80000000 and is written as -2147483648.
    const std::int32_t fvf = static_cast<std::int32_t>(m_fvf);
    archive << make_nvp("FVF", fvf);
    archive << make_nvp("Size", m_count);
    archive << make_nvp("Stride", m_stride);
    // Only the vertices in use are written; spare capacity is not part of the record.
    archive << make_nvp("Vertices", boost::serialization::make_binary_object(
                                        m_data.get(), static_cast<std::size_t>(GetByteSize())));
}

// Everything is read into locals and checked first, and the members change only at the end. A
// record that throws on the way therefore leaves the buffer with its old contents.
template <class Archive>
void VertexBuffer::load(Archive& archive, unsigned int version) {
    std::int32_t fvf = 0;
    std::int32_t size = 0;
    std::int32_t stride = 0;
    std::unique_ptr<std::uint8_t[]> data;
    // Version 0 has the bytes first, then the FVF code, and neither count nor stride. The stride
    // comes from the layout of the code, and the count from dividing the byte length by it.
    if (version == 0) {
        std::vector<std::uint8_t> bytes;
        common::CheckedVector<std::uint8_t> vertices(bytes, kMaxBlockBytes, L"a geometry record");
        archive >> make_nvp("Vertices", vertices);
        archive >> make_nvp("FVF", fvf);
        stride = FVFTable::Instance().Lookup(static_cast<std::uint32_t>(fvf)).stride;
        // A zero stride would divide by zero below, so it is accepted only for an empty record,
        // which then loads as 0 vertices.
        if (stride == 0 && !bytes.empty()) {
            throw common::failure(COMMON_HERE, L"Invalid vertex record: FVF %X has no vertex size") %
                static_cast<std::uint32_t>(fvf);
        }
        // A tail shorter than one vertex is dropped.
        size = stride == 0 ? 0 : static_cast<std::int32_t>(bytes.size() / static_cast<size_t>(stride));
        // For example, 100 bytes with a stride of 32 give a size of 3 and 96 kept bytes; the last
        // 4 are not copied.
        const std::size_t kept = static_cast<std::size_t>(size) * static_cast<std::size_t>(stride);
        // With nothing to keep, data stays null and memcpy is not given the pointer of an empty
        // vector, which may be null.
        if (kept > 0) {
            data = std::make_unique_for_overwrite<std::uint8_t[]>(kept);
            std::memcpy(data.get(), bytes.data(), kept);
        }
    } else {
        archive >> make_nvp("FVF", fvf);
        archive >> make_nvp("Size", size);
        archive >> make_nvp("Stride", stride);
        const std::int32_t layout = FVFTable::Instance().Lookup(static_cast<std::uint32_t>(fvf)).stride;
        // Negative values are raised to 0 before the casts, since -1 would otherwise become a huge
        // unsigned number. Two factors below 2^31 give a product below 2^62, so the 64-bit total
        // cannot overflow.
        const std::uint64_t total = static_cast<std::uint64_t>(std::max(size, 0)) *
                                    static_cast<std::uint64_t>(std::max(stride, 0));
        // A stride above the layout's size is accepted, a smaller one is not, as a vertex would
        // then reach into the next: with a layout of 32 bytes, 40 passes and 28 throws. The
        // separate test for a stride of 0 matters when the layout itself has size 0, because the
        // comparison with the layout lets that through.
        if (size < 0 || stride < layout || (size > 0 && stride <= 0) || total > kMaxBlockBytes) {
            throw common::failure(COMMON_HERE,
                                  L"Invalid vertex record: %d vertices of %d bytes for FVF %X") %
                size % stride % static_cast<std::uint32_t>(fvf);
        }
        data = LoadArchiveArray<std::uint8_t>(archive, "Vertices", static_cast<std::size_t>(total));
    }
    Free();
    m_fvf = static_cast<std::uint32_t>(fvf);
    m_stride = stride;
    m_data = std::move(data);
    // The block was made for exactly this many vertices, so capacity and count are equal.
    m_capacity = size;
    m_count = size;
}

template <class Archive>
void IndexBuffer::DummyIndices::serialize(Archive& archive, unsigned int /*version*/) {
    // The branch is chosen at compile time, because an output archive has no operator>> and an
    // input archive no operator<<; an ordinary if would not compile for either.
    if constexpr (Archive::is_loading::value) {
        // The limit here counts elements, not bytes: 256 MiB at 2 bytes each is 134217728 indices.
        common::CheckedVector<std::uint16_t> indices(Indices, kMaxBlockBytes / sizeof(std::uint16_t),
                                                     L"a geometry record");
        archive >> make_nvp("Indices", indices);
    } else {
        archive << make_nvp("Indices", Indices);
    }
}

template <class Archive>
void IndexBuffer::serialize(Archive& archive, unsigned int version) {
    boost::serialization::split_member(archive, *this, version);
}

template <class Archive>
void IndexBuffer::save(Archive& archive, unsigned int /*version*/) const {
    // The count precedes the block so that load can size its storage, and it covers the indices in
    // use, not the capacity.
    archive << make_nvp("Size", m_size);
    archive << make_nvp("Indices",
                        boost::serialization::make_binary_object(
                            m_data.get(), static_cast<std::size_t>(m_size) * sizeof(std::uint16_t)));
}

template <class Archive>
void IndexBuffer::load(Archive& archive, unsigned int /*version*/) {
    std::int32_t size = 0;
    archive >> make_nvp("Size", size);
    // The count is checked before any storage is requested for it. Zero is valid, and the largest
    // count accepted is 134217728.
    if (size < 0 || static_cast<std::uint64_t>(size) * sizeof(std::uint16_t) > kMaxBlockBytes) {
        throw common::failure(COMMON_HERE, L"Invalid index record: %d indices") % size;
    }
    std::unique_ptr<std::uint16_t[]> block =
        LoadArchiveArray<std::uint16_t>(archive, "Indices", static_cast<std::size_t>(size));
    // As with the vertices, the old indices are released only once the new block has been read.
    Free();
    m_data = std::move(block);
    m_size = size;
    m_capacity = size;
}

// The & operator writes to an output archive and reads from an input one, so this single list
// fixes the order for both directions.
template <class Archive>
void MeshSubset::serialize(Archive& archive, unsigned int /*version*/) {
    archive& make_nvp("Type", Type);
    archive& make_nvp("StartIndex", StartIndex);
    archive& make_nvp("PrimitiveCount", PrimitiveCount);
    archive& make_nvp("StartVertex", StartVertex);
    archive& make_nvp("VertexCount", VertexCount);
}

template <class Archive>
void Mesh::serialize(Archive& archive, unsigned int version) {
    boost::serialization::split_member(archive, *this, version);
}

// The subset is not written; load derives it again from the type and the two buffers.
template <class Archive>
void Mesh::save(Archive& archive, unsigned int /*version*/) const {
    archive << make_nvp("Type", Type);
    archive << make_nvp("Vertices", Vertices);
    archive << make_nvp("Indices", Indices);
}

template <class Archive>
void Mesh::load(Archive& archive, unsigned int version) {
    archive >> make_nvp("Type", Type);
    archive >> make_nvp("Vertices", Vertices);
    // Version 0 stored the indices as a plain vector, so they are read into a temporary of that
    // form and then copied into the index buffer.
    if (version == 0) {
        IndexBuffer::DummyIndices old;
        archive >> make_nvp("Indices", old);
        Indices.Assign(old.Indices.data(), static_cast<std::int32_t>(old.Indices.size()));
    } else {
        archive >> make_nvp("Indices", Indices);
    }
    // This has to come last, because the range is computed from the type and both counts just
    // loaded.
    ResetSubset();
}

// The template bodies are visible only in this source file, so each archive type needs its
// instances made here; using another type elsewhere would fail to link. Instantiating serialize
// also brings in the save or load that split_member picks.
#define GEOMETRY_ARCHIVE_INSTANCES(Archive)                                        \
    template void VertexBuffer::serialize<Archive>(Archive&, unsigned int);        \
    template void IndexBuffer::serialize<Archive>(Archive&, unsigned int);         \
    template void IndexBuffer::DummyIndices::serialize<Archive>(Archive&, unsigned int); \
    template void MeshSubset::serialize<Archive>(Archive&, unsigned int);          \
    template void Mesh::serialize<Archive>(Archive&, unsigned int);

GEOMETRY_ARCHIVE_INSTANCES(boost::archive::xml_oarchive)
GEOMETRY_ARCHIVE_INSTANCES(boost::archive::xml_iarchive)
GEOMETRY_ARCHIVE_INSTANCES(poly::CheckedXmlIArchive)
GEOMETRY_ARCHIVE_INSTANCES(boost::archive::binary_oarchive)
GEOMETRY_ARCHIVE_INSTANCES(poly::BinaryOArchive)
GEOMETRY_ARCHIVE_INSTANCES(poly::CheckedBinaryIArchive)

#undef GEOMETRY_ARCHIVE_INSTANCES

}  // namespace geometry
