/*
 * Checks the vertex and index buffers, the mesh built from them, and the table that turns flexible
 * vertex format codes into strides and element offsets. The record structs at the top write
 * archives in chosen layouts, older or deliberately inconsistent, which the tests then read into
 * the real buffer and mesh types. That works because the archive stores versions and fields but
 * not the C++ type name of such objects. Quad supplies the common sample mesh and ExpectSameMesh
 * compares results by content. The last tests also bound or measure single allocations while an
 * archive is being read.
 */
#include <gtest/gtest.h>

#include <boost/serialization/binary_object.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/MathArchiveSupport.h"
#include "BaseComponents/VIBuffers/FVF.h"
#include "BaseComponents/VIBuffers/FVFTable.h"
#include "BaseComponents/VIBuffers/Mesh.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Platform/d3d9/Types.h"
#include "BaseComponents/poly/AllocationLimit.h"
#include "support/TempDir.h"

namespace {

using boost::serialization::make_nvp;
using geometry::FVFTable;
using geometry::IndexBuffer;
using geometry::Mesh;
using geometry::MeshSubset;
using geometry::VertexBuffer;
using geometry::VertexFormat;

// Test-only writers of records in the forms the loaders must accept (or refuse).
struct VertexRecordV1 {
    std::int32_t fvf = 0;
    // Counts vertices, not bytes: a size of 2 with a stride of 16 belongs to 32 bytes of data.
    std::int32_t size = 0;
    std::int32_t stride = 0;
    // Held apart from size and stride, so that a record can claim more or less data than it
    // carries.
    std::string bytes;
    template <class Archive>
    void serialize(Archive& ar, unsigned int) {
        ar& make_nvp("FVF", fvf);
        ar& make_nvp("Size", size);
        ar& make_nvp("Stride", stride);
        // A binary object is written without a length of its own, so the reader has to work out
        // the byte count from the fields before it. Size and Stride must therefore come first.
        ar& make_nvp("Vertices", boost::serialization::make_binary_object(bytes.data(), bytes.size()));
    }
};

// Has no class version declared, so it is archived as version 0. The vector writes its own length
// in bytes and there is no count or stride: the reader must divide the length by the stride of the
// format.
struct VertexRecordV0 {
    std::vector<std::uint8_t> vertices;
    std::int32_t fvf = 0;
    template <class Archive>
    void serialize(Archive& ar, unsigned int) {
        ar& make_nvp("Vertices", vertices);
        ar& make_nvp("FVF", fvf);
    }
};

// Size counts 16-bit indices, and as with the vertices nothing ties it to the number of bytes that
// follow.
struct IndexRecord {
    std::int32_t size = 0;
    std::string bytes;
    template <class Archive>
    void serialize(Archive& ar, unsigned int) {
        ar& make_nvp("Size", size);
        ar& make_nvp("Indices", boost::serialization::make_binary_object(bytes.data(), bytes.size()));
    }
};

// A container that claims `count` items and holds none.
struct LyingContainer {
    std::uint64_t count = 0;
    template <class Archive>
    void serialize(Archive& ar, unsigned int) {
        // The same count type that the library writes ahead of a vector's items, so a reader
        // expecting a vector takes this number as its length.
        boost::serialization::collection_size_type n(count);
        ar& make_nvp("count", n);
    }
};

// Keeps the field order of VertexRecordV0 and a valid format, which leaves the claimed length as
// the only thing wrong with the record.
struct LyingVertexRecordV0 {
    LyingContainer vertices;
    std::int32_t fvf = geometry::FVF_XYZ;
    template <class Archive>
    void serialize(Archive& ar, unsigned int) {
        ar& make_nvp("Vertices", vertices);
        ar& make_nvp("FVF", fvf);
    }
};

// Archived as version 0 because no version is declared. The nested vertices are a real
// VertexBuffer and so are written in its current form; only the mesh around them and the index
// container are old.
struct MeshRecordV0 {
    std::int32_t type = 0;
    VertexBuffer vertices;
    IndexBuffer::DummyIndices indices;
    template <class Archive>
    void serialize(Archive& ar, unsigned int) {
        ar& make_nvp("Type", type);
        ar& make_nvp("Vertices", vertices);
        ar& make_nvp("Indices", indices);
    }
};

}  // namespace

// Makes the loader see version 1; without it the record would be read as the version 0 layout. The
// macro specializes a library template, so it has to stand outside the unnamed namespace and ahead
// of the first use of the type in an archive.
BOOST_CLASS_VERSION(VertexRecordV1, 1)
BOOST_CLASS_IMPLEMENTATION(LyingContainer, boost::serialization::object_serializable)

namespace {

// Copies the vertices in use, not the whole capacity, so buffers with different spare room still
// compare equal.
std::vector<std::uint8_t> Bytes(const VertexBuffer& v) {
    return std::vector<std::uint8_t>(v.GetData(), v.GetData() + v.GetByteSize());
}

std::vector<std::uint16_t> Indices(const IndexBuffer& b) {
    return std::vector<std::uint16_t>(b.GetData(), b.GetData() + b.GetCount());
}

// A textured, coloured quad of two triangles.
Mesh Quad() {
    // The 4 reserves room only; the vertex count stays 0 until SetCount below.
    Mesh mesh(geometry::FVF_XYZ | geometry::FVF_DIFFUSE | geometry::FVF_TEX1,
              geometry::PrimitiveTriangleList, 4);
    // Members follow the order the format code prescribes: position 12 bytes, colour 4, one
    // texture set 8, together 24.
    struct V {
        float x, y, z;
        std::uint32_t colour;
        float u, v;
    } const vertices[4] = {{0, 0, 0, 0xFFFF0000, 0, 0},
                           {1, 0, 0, 0xFF00FF00, 1, 0},
                           {1, 1, 0, 0xFF0000FF, 1, 1},
                           {0, 1, 0, 0x80FFFFFF, 0, 1}};
    // The block is copied as raw bytes, so padding in the struct would shift every vertex after
    // the first.
    static_assert(sizeof(V) == 24);
    std::memcpy(mesh.Vertices.GetData(), vertices, sizeof vertices);
    mesh.Vertices.SetCount(4);
    for (std::uint16_t i : {0, 1, 2, 2, 3, 0}) {
        mesh.Indices.PushBack(i);
    }
    // The subset does not follow changes to the buffers by itself. It has to be recomputed once
    // both are filled: 6 indices give 2 triangles.
    mesh.ResetSubset();
    return mesh;
}

// Leaves capacities out, since a mesh grown by PushBack may have spare room that a loaded one
// lacks. The subset counts are included because they are not archived and must be derived again on
// loading.
void ExpectSameMesh(const Mesh& a, const Mesh& b) {
    EXPECT_EQ(a.Type, b.Type);
    EXPECT_EQ(a.Vertices.GetFVF(), b.Vertices.GetFVF());
    EXPECT_EQ(a.Vertices.GetStride(), b.Vertices.GetStride());
    EXPECT_EQ(Bytes(a.Vertices), Bytes(b.Vertices));
    EXPECT_EQ(Indices(a.Indices), Indices(b.Indices));
    EXPECT_EQ(a.Subset.PrimitiveCount, b.Subset.PrimitiveCount);
    EXPECT_EQ(a.Subset.VertexCount, b.Subset.VertexCount);
}

// FVF codes go to the device unchanged, so both sides must mean the same bits.
static_assert(geometry::FVF_POSITION_MASK == d3d9::D3DFVF_POSITION_MASK);
static_assert(geometry::FVF_XYZ == d3d9::D3DFVF_XYZ && geometry::FVF_XYZRHW == d3d9::D3DFVF_XYZRHW);
static_assert(geometry::FVF_XYZB1 == d3d9::D3DFVF_XYZB1 && geometry::FVF_XYZB5 == d3d9::D3DFVF_XYZB5);
static_assert(geometry::FVF_XYZW == d3d9::D3DFVF_XYZW && geometry::FVF_NORMAL == d3d9::D3DFVF_NORMAL);
static_assert(geometry::FVF_PSIZE == d3d9::D3DFVF_PSIZE && geometry::FVF_DIFFUSE == d3d9::D3DFVF_DIFFUSE);
static_assert(geometry::FVF_SPECULAR == d3d9::D3DFVF_SPECULAR);
static_assert(geometry::FVF_TEXCOUNT_MASK == d3d9::D3DFVF_TEXCOUNT_MASK);
static_assert(geometry::FVF_TEX1 == d3d9::D3DFVF_TEX1 && geometry::FVF_TEX8 == d3d9::D3DFVF_TEX8);
static_assert(geometry::FVF_LASTBETA_UBYTE4 == d3d9::D3DFVF_LASTBETA_UBYTE4);
static_assert(geometry::FVF_LASTBETA_D3DCOLOR == d3d9::D3DFVF_LASTBETA_D3DCOLOR);
// These take the index of a texture set: its size code sits in two bits starting at bit 16 + 2 *
// index. Three values for set 1 thus give 0x40000, the high bit of 0x40212 used below.
static_assert(geometry::FVF_TEXCOORDSIZE1(3) == d3d9::D3DFVF_TEXCOORDSIZE1(3));
static_assert(geometry::FVF_TEXCOORDSIZE3(1) == d3d9::D3DFVF_TEXCOORDSIZE3(1));
static_assert(geometry::FVF_TEXCOORDSIZE4(0) == d3d9::D3DFVF_TEXCOORDSIZE4(0));

TEST(VertexFormat, LayoutsFollowTheFlexibleFormat) {
    // Strides are sums of the element sizes. For 0x40212: position 12, normal 12, two texture
    // values 8 and three texture values 12 make 44. A code without any element is looked up
    // without an error and has stride 0.
    const struct {
        std::uint32_t fvf;
        int stride;
    } cases[] = {
        {0x002, 12},    // position
        {0x042, 16},    // position, diffuse
        {0x40212, 44},  // position, normal, texture sets of 2 and 3 values
        {0x112, 32},    // position, normal, one texture set
        {0x142, 24},    // position, diffuse, one texture set
        {0x20142, 32},  // the same with four texture values
        {0x004, 16},    // transformed position
        {0x4002, 16},   // position with w
        {0x00E, 32},    // five blend weights
        {0x1006, 16},   // one blend value carrying the indices
        {0x0F2, 36},    // normal, point size, diffuse, specular
        {0x800, 64},    // eight texture sets of two values, no position
        {0x1000, 0},    // nothing but a blend flag
    };
    for (const auto& c : cases) {
        // Printed in hexadecimal on failure to match the codes in the table.
        EXPECT_EQ(FVFTable::Instance().Lookup(c.fvf).stride, c.stride) << std::hex << c.fvf;
    }
}

TEST(VertexFormat, ElementsLieInVertexOrder) {
    // Kept as a reference across the later lookups; the last check of this test requires the same
    // entry to come back at the same address.
    const VertexFormat& f = FVFTable::Instance().Lookup(0x40212);
    EXPECT_EQ(f.textureSets, 2);
    EXPECT_EQ(f.fvf, 0x40212u);
    // An absent element has offset -1, since 0 is a real offset. The second texture set starts at
    // 32, which is 24 plus two 4-byte values.
    const struct {
        int slot, offset, count, kind;
    } expected[] = {
        {VertexFormat::SlotPosition, 0, 3, VertexFormat::KindPosition},
        {VertexFormat::SlotBlendWeights, -1, 0, VertexFormat::KindUnused},
        {VertexFormat::SlotNormal, 12, 3, VertexFormat::KindNormal},
        {VertexFormat::SlotDiffuse, -1, 0, VertexFormat::KindUnused},
        {VertexFormat::SlotTexCoord0, 24, 2, VertexFormat::KindTexCoord},
        {VertexFormat::SlotTexCoord0 + 1, 32, 3, VertexFormat::KindTexCoord},
        {VertexFormat::SlotTexCoord0 + 2, -1, 0, VertexFormat::KindUnused},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(f.elements[e.slot].offset, e.offset) << e.slot;
        EXPECT_EQ(f.elements[e.slot].count, e.count) << e.slot;
        EXPECT_EQ(f.elements[e.slot].kind, e.kind) << e.slot;
    }
    // Three blend values, the last one carrying the indices, so only two count as weights.
    // Position ends at 12, the weights end at 20, the indices take 4 bytes and the normal follows
    // at 24.
    const VertexFormat& skinned = FVFTable::Instance().Lookup(0x100A | geometry::FVF_NORMAL);
    EXPECT_EQ(skinned.elements[VertexFormat::SlotBlendWeights].count, 2);
    EXPECT_EQ(skinned.elements[VertexFormat::SlotBlendIndices].offset, 20);
    EXPECT_EQ(skinned.elements[VertexFormat::SlotBlendIndices].kind, VertexFormat::KindBlendIndices);
    EXPECT_EQ(skinned.elements[VertexFormat::SlotNormal].offset, 24);
    EXPECT_EQ(&FVFTable::Instance().Lookup(0x40212), &f);
}

TEST(VertexBuffer, NextCapacityDoublesUntilTheRequestFits) {
    VertexBuffer v;
    // A buffer without storage starts from 16.
    EXPECT_EQ(v.NextCapacity(1), 16);
    v.SetFormat(geometry::FVF_XYZ, 16);
    // Doubles at least once, even though one vertex would still fit into the 16 unused places.
    EXPECT_EQ(v.NextCapacity(1), 32);
    // Gives up the 16-vertex block, which the next SetFormat could otherwise reuse; the capacity
    // then starts at 8.
    v.Free();
    v.SetFormat(geometry::FVF_XYZ, 8);
    // 8 doubles to 16, which is too small for 20, and then to 32.
    EXPECT_EQ(v.NextCapacity(20), 32);

    // Growing keeps the vertices in use.
    v.SetCount(8);
    // Fills the 96 bytes with 1 to 96: all differ and none is zero, so a lost, cleared or shifted
    // byte shows up.
    std::iota(v.GetData(), v.GetData() + v.GetByteSize(), std::uint8_t(1));
    const std::vector<std::uint8_t> before = Bytes(v);
    v.Reserve(v.NextCapacity(1));
    EXPECT_EQ(v.GetCapacity(), 16);
    EXPECT_EQ(Bytes(v), before);
    // Cuts the capacity from 16 back to the 8 vertices in use.
    v.Shrink();
    EXPECT_EQ(v.GetCapacity(), 8);
    EXPECT_EQ(Bytes(v), before);
}

TEST(VertexBuffer, SetFormatKeepsOrReplacesTheBlock) {
    VertexBuffer v;
    v.SetFormat(geometry::FVF_XYZ, 10);
    v.SetCount(5);
    const std::uint8_t* block = v.GetData();
    // The same request again keeps the block but still drops the vertices, so the count returns to
    // 0.
    v.SetFormat(geometry::FVF_XYZ, 10);
    EXPECT_EQ(v.GetData(), block);
    EXPECT_EQ(v.GetCount(), 0);
    EXPECT_EQ(v.GetCapacity(), 10);

    // 120 bytes hold only three 32-byte vertices: asking for ten must give a new block.
    v.SetFormat(geometry::FVF_XYZ | geometry::FVF_NORMAL | geometry::FVF_TEX1, 3);
    // Three vertices of 32 bytes need 96 of the 120 bytes, so the old block serves the new format
    // too.
    EXPECT_EQ(v.GetData(), block);
    EXPECT_EQ(v.GetCapacity(), 3);
    v.SetFormat(geometry::FVF_XYZ | geometry::FVF_NORMAL | geometry::FVF_TEX1, 10);
    EXPECT_EQ(v.GetCapacity(), 10);
    EXPECT_EQ(v.GetStride(), 32);

    try {
        // A format with no vertex size must be refused before anything is changed: the checks
        // after the handler find the previous format and capacity still in place.
        v.SetFormat(0, 100);
        ADD_FAILURE();
    } catch (const common::failure& e) {
        EXPECT_EQ(e.GetMessage(), L"Common/BaseComponents/VIBuffers(11): Invalid Vertex FVF (0)");
    }
    EXPECT_EQ(v.GetFVF(), 0x112u);
    EXPECT_EQ(v.GetCapacity(), 10);
    EXPECT_THROW(Mesh(0, geometry::PrimitiveTriangleList, 4), common::failure);
}

TEST(VertexBuffer, AssignCopiesInTheSourceStride) {
    // A stride of 16 for a format of 12 bytes. Reading it from a record yields a buffer whose
    // stride cannot be recomputed from its format.
    VertexRecordV1 record{geometry::FVF_XYZ, 2, 16, std::string(32, '\x07')};
    VertexBuffer wide;
    mathtest::ReadBinary(mathtest::WriteBinary(record), wide);
    VertexBuffer copy;
    copy.Assign(wide);
    EXPECT_EQ(copy.GetStride(), 16);
    EXPECT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetCapacity(), 2);
    // Had the copy used the format's 12 bytes, it would hold 24 bytes instead of 32 and its second
    // vertex would start in the wrong place.
    EXPECT_EQ(Bytes(copy), Bytes(wide));
    // A source without a format is refused, and the target keeps its two vertices.
    EXPECT_THROW(copy.Assign(VertexBuffer()), common::failure);
    EXPECT_EQ(copy.GetCount(), 2);

    VertexBuffer other;
    other.Swap(copy);
    EXPECT_EQ(other.GetCount(), 2);
    EXPECT_EQ(copy.GetCount(), 0);
    other.Free();
    EXPECT_EQ(other.GetData(), nullptr);
    EXPECT_EQ(other.GetCapacity(), 0);
}

TEST(Mesh, SubsetCoversTheMesh) {
    // Type 2 counts n - 1 but never goes below 0 for an empty buffer. Type 3 counts n / 2 and type
    // 4 counts n / 3, both rounded down, so 7 gives 3 and 2 gives 0. The type 9 counts like type
    // 1.
    const struct {
        int type, n, primitives;
    } counts[] = {{1, 7, 7}, {2, 5, 4}, {2, 0, 0}, {3, 7, 3}, {4, 9, 3}, {4, 2, 0}, {9, 5, 5}};
    for (const auto& c : counts) {
        EXPECT_EQ(MeshSubset::PrimitiveCountFor(c.type, c.n), c.primitives) << c.type << "/" << c.n;
    }

    Mesh triangles(geometry::FVF_XYZ, geometry::PrimitiveTriangleList, 9);
    triangles.Vertices.SetCount(9);
    triangles.Indices.Resize(9);
    triangles.ResetSubset();
    EXPECT_EQ(triangles.Subset.PrimitiveCount, 3);
    EXPECT_EQ(triangles.Subset.VertexCount, 9);

    Mesh strip(geometry::FVF_XYZ, geometry::PrimitiveLineStrip, 5);
    EXPECT_EQ(strip.Subset.PrimitiveCount, 0);  // an empty strip draws nothing
    strip.Vertices.SetCount(5);
    strip.ResetSubset();
    // Without indices the count comes from the vertices: 5 points of a strip make 4 lines.
    EXPECT_EQ(strip.Subset.PrimitiveCount, 4);

    // Reset keeps indices that fit and drops the vertices.
    triangles.Reset(geometry::FVF_XYZ, geometry::PrimitivePointList, 4, 6);
    // The request for 6 indices fits the present storage, so the 9 old ones survive. The subset is
    // recomputed from them for the new type, giving 9 points although there are no vertices now.
    EXPECT_EQ(triangles.Indices.GetCount(), 9);
    EXPECT_EQ(triangles.Vertices.GetCount(), 0);
    EXPECT_EQ(triangles.Subset.PrimitiveCount, 9);
    triangles.Reset(geometry::FVF_XYZ, geometry::PrimitivePointList, 4, 20);
    // 20 exceeds the capacity, so the index storage is replaced and comes back empty.
    EXPECT_EQ(triangles.Indices.GetCount(), 0);
    EXPECT_EQ(triangles.Indices.GetCapacity(), 20);
    EXPECT_EQ(triangles.Subset.PrimitiveCount, 0);
}

TEST(MeshArchive, RoundTripsThroughBothArchives) {
    const Mesh quad = Quad();
    EXPECT_EQ(quad.Subset.PrimitiveCount, 2);
    ExpectSameMesh(mathtest::XmlRoundTrip(quad), quad);
    ExpectSameMesh(mathtest::BinaryRoundTrip(quad), quad);
    ExpectSameMesh(mathtest::BinaryRoundTrip(Mesh()), Mesh());

    const std::string xml = mathtest::WriteXml("Mesh", quad);
    // The version attributes select the layout on loading, which makes them part of the file
    // format.
    EXPECT_NE(xml.find("<Mesh class_id=\"0\" tracking_level=\"0\" version=\"1\">"), std::string::npos);
    EXPECT_NE(xml.find("<Vertices class_id=\"1\" tracking_level=\"0\" version=\"1\">"),
              std::string::npos);
    // The subset is not stored; the loaded mesh derives it from its type and buffers.
    EXPECT_EQ(xml.find("Subset"), std::string::npos);
}

// Returns the bytes of the stored reference file. When VHT_UPDATE_GOLDEN is set to any value, the
// file is first overwritten with the current output, so a comparison in such a run matches by
// construction.
std::string Golden(const std::string& name, const std::string& written) {
    const std::string path = std::string(VHT_TEST_DATA_DIR) + "/VIBuffers/" + name;
    if (std::getenv("VHT_UPDATE_GOLDEN") != nullptr) {
        // The temporary stream is closed at the end of this statement, so the read below finds the
        // complete file.
        std::ofstream(path, std::ios::binary) << written;
    }
    return testsupport::ReadFileBytes(path);
}

TEST(MeshArchive, MatchesTheGoldenFiles) {
    const Mesh quad = Quad();
    const std::string xml = mathtest::WriteXml("Mesh", quad);
    // A binary archive depends on the type sizes and byte order of the platform and on the archive
    // library's version; a change in any of these alters these bytes.
    const std::string binary = mathtest::WriteBinary(quad);
    const std::string goldenXml = Golden("quad_mesh.xml", xml);
    const std::string goldenBinary = Golden("quad_mesh.bin", binary);
    EXPECT_EQ(xml, goldenXml);
    EXPECT_EQ(binary, goldenBinary);

    Mesh fromXml;
    // Reads the stored text, not the text just written, to show that existing files still load.
    mathtest::ReadXml(goldenXml, "Mesh", fromXml);
    ExpectSameMesh(fromXml, quad);
    Mesh fromBinary;
    mathtest::ReadBinary(goldenBinary, fromBinary);
    ExpectSameMesh(fromBinary, quad);
}

TEST(MeshArchive, ReadsOlderRecords) {
    // Version 0 vertices: 100 bytes of a 12-byte format are 8 whole vertices.
    VertexRecordV0 old;
    old.vertices.resize(100);
    // Counts up from 0 to 99, so a wrong starting byte is noticed; the last 4 bytes make no whole
    // vertex and are left out of the comparison.
    std::iota(old.vertices.begin(), old.vertices.end(), std::uint8_t(0));
    old.fvf = geometry::FVF_XYZ;
    VertexBuffer fromBinary;
    mathtest::ReadBinary(mathtest::WriteBinary(old), fromBinary);
    VertexBuffer fromXml;
    mathtest::ReadXml(mathtest::WriteXml("v", old), "v", fromXml);
    for (const VertexBuffer* v : {&fromBinary, &fromXml}) {
        EXPECT_EQ(v->GetCount(), 8);
        EXPECT_EQ(v->GetCapacity(), 8);
        EXPECT_EQ(v->GetStride(), 12);
        EXPECT_EQ(Bytes(*v), std::vector<std::uint8_t>(old.vertices.begin(), old.vertices.begin() + 96));
    }

    // Version 1 keeps the stored stride even where the format says otherwise.
    VertexBuffer wide;
    mathtest::ReadXml(mathtest::WriteXml("v", VertexRecordV1{geometry::FVF_XYZ, 2, 16, std::string(32, 'x')}),
                      "v", wide);
    EXPECT_EQ(wide.GetStride(), 16);
    EXPECT_EQ(wide.GetCount(), 2);

    // Version 0 meshes hold their indices in a plain container.
    MeshRecordV0 oldMesh;
    oldMesh.type = geometry::PrimitiveTriangleList;
    oldMesh.vertices = Quad().Vertices;
    oldMesh.indices.Indices = {0, 1, 2, 2, 3, 0};
    for (int pass = 0; pass < 2; ++pass) {
        Mesh mesh;
        if (pass == 0) {
            mathtest::ReadBinary(mathtest::WriteBinary(oldMesh), mesh);
        } else {
            mathtest::ReadXml(mathtest::WriteXml("Mesh", oldMesh), "Mesh", mesh);
        }
        ExpectSameMesh(mesh, Quad());
        // The container's own length sets the capacity, with no spare room.
        EXPECT_EQ(mesh.Indices.GetCapacity(), 6);
    }
}

// Target cannot be deduced from the argument, and naming Record as well lets callers pass a braced
// list. The XML and binary forms each get a fresh target. Only common::failure counts: an
// exception of the archive library itself would fail the check.
template <class Record, class Target>
void ExpectRefused(const Record& record) {
    Target target;
    EXPECT_THROW(mathtest::ReadBinary(mathtest::WriteBinary(record), target), common::failure);
    Target xmlTarget;
    EXPECT_THROW(mathtest::ReadXml(mathtest::WriteXml("r", record), "r", xmlTarget),
                 common::failure);
}

TEST(MeshArchive, CorruptCountsAreRefused) {
    // The byte count must be worked out in more than 32 bits: 0x40000000 * 12 is exactly 3 * 2^32,
    // which would wrap to 0 and look like an empty buffer. In the last record the stride of 0
    // equals the size of the format, so comparing those two does not catch it.
    const VertexRecordV1 vertexRecords[] = {
        {geometry::FVF_XYZ, -1, 12, ""},                // negative count
        {geometry::FVF_XYZ, 2, 4, std::string(8, 'x')},  // stride below the format's 12 bytes
        {geometry::FVF_XYZ, 2, -12, ""},
        {geometry::FVF_XYZ, 0x40000000, 12, ""},        // far beyond any buffer
        {0x1000, 4, 0, ""},                             // vertices of no size
    };
    for (const VertexRecordV1& r : vertexRecords) {
        ExpectRefused<VertexRecordV1, VertexBuffer>(r);
    }
    ExpectRefused<IndexRecord, IndexBuffer>({-5, ""});
    // Two bytes for each index make 2^31, one more than a signed 32-bit size can hold.
    ExpectRefused<IndexRecord, IndexBuffer>({0x40000000, ""});

    // Containers claiming more than any buffer holds are refused before they are allocated.
    LyingVertexRecordV0 lying;
    // Claims 2^40 one-byte items, while the record holds none.
    lying.vertices.count = std::uint64_t(1) << 40;
    VertexBuffer target;
    EXPECT_THROW(mathtest::ReadBinary(mathtest::WriteBinary(lying), target), common::failure);

    // A count that fits the limits but not the data fails at the end of the data, having
    // allocated no more than one read chunk.
    VertexBuffer shortData;
    // Claims 120,000,000 bytes and carries 12. The record is written before the limit is set, so
    // its own allocations are not counted.
    const std::string shortRecord =
        mathtest::WriteBinary(VertexRecordV1{geometry::FVF_XYZ, 10000000, 12, std::string(12, 'x')});
    {
        // 64 MiB is less than the claimed size, so allocating the whole block at once would fail
        // here and also show up in Largest, which includes refused requests.
        const basetest::AllocationLimit limit(std::size_t(64) << 20);
        EXPECT_ANY_THROW(mathtest::ReadBinary(shortRecord, shortData));
        EXPECT_LE(limit.Largest(), common::kArchiveChunkBytes);
    }
    // The failed load must not leave a count behind for vertices that were never read.
    EXPECT_EQ(shortData.GetCount(), 0);
}

TEST(MeshArchive, FilesLoadBlocksStraightIntoTheirStorage) {
    // More than one read chunk of vertices, loaded from a plain file: neither a copy of the file
    // nor a block read piece by piece into a temporary is ever allocated, only the buffers.
    Mesh mesh(geometry::FVF_XYZ | geometry::FVF_NORMAL, geometry::PrimitiveTriangleList, 100000);
    mesh.Vertices.SetCount(100000);
    for (std::int32_t i = 0; i < mesh.Vertices.GetByteSize(); ++i) {
        mesh.Vertices.GetData()[i] = static_cast<std::uint8_t>(i * 7);
    }
    for (std::int32_t i = 0; i < 3000; ++i) {
        mesh.Indices.PushBack(static_cast<std::uint16_t>(i * 31));
    }
    mesh.ResetSubset();
    testsupport::TempDir dir;
    const poly::PolyContext context(new poly::PolyContext_Impl_CRT(dir.Path().wstring() + L"/"));
    {
        // The block ends the writer's life and so completes the file before it is opened for
        // reading.
        poly::BinaryOArchiveFile file(L"mesh.bin", context);
        file.archive << make_nvp("Mesh", mesh);
    }
    Mesh loaded;
    {
        // Set before the file is opened, so that buffers made by opening it are counted as well.
        const basetest::AllocationLimit limit(std::size_t(64) << 20);
        poly::BinaryIArchiveFile file(L"mesh.bin", context);
        file.archive >> make_nvp("Mesh", loaded);
        // The vertex block has to be the largest single request. A copy of the whole file would be
        // larger, as it also holds the 6,000 bytes of indices.
        EXPECT_EQ(limit.Largest(), static_cast<std::size_t>(mesh.Vertices.GetByteSize()));
    }
    ExpectSameMesh(loaded, mesh);
}

}  // namespace
