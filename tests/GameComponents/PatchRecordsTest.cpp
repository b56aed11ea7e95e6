/*
 * Stores relief patches, their height files and lists of spline meshes, reads them back and
 * compares, and feeds the loaders older layouts and data that must be refused. XML serves as the
 * editable form: WritePatchXml makes a current record, Child and Cut lift elements out of it,
 * Relaid joins them in another order under another version, and ReadPatchXml loads the result.
 * Writer and reader both pass through Primes first, so the two must keep the same sequence. The
 * binary tests go through WritePatchArchive and, where a file is read, a temporary folder. The
 * fixture builds a new patch for each test, so a test may alter it.
 */
#include <gtest/gtest.h>

#include <boost/serialization/vector.hpp>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/DummyRenderMesh.h"
#include "Engine/TextureLock.h"
#include "GameComponents/MapSerial/MapRecords.h"
#include "GameComponents/MapSerial/PatchArchive.h"
#include "MapFileSupport.h"
#include "PatchFileSupport.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using namespace mapfiles;
using namespace patchfiles;
using map::ReliefPatch;

using boost::serialization::make_nvp;

// The items written ahead of a patch by value, so that every class of the patch record has been
// met before it: the patch's own elements then carry no class information, and older layouts
// can be made by moving them.
struct Primes {
    // A terrain map read without a colour map is refused, so the terrain patch is laid out flat
    // before its map serves as a prime.
    Primes() : mesh(geometry::FVF_XYZ, geometry::PrimitiveTriangleList, 0), terrain(1) { terrain.InitFlat(0.0f, 0); }

    // One template serves both directions, since & writes to an output archive and reads from an
    // input one. Boost numbers classes in the order it meets them, so changing this order shifts
    // the class ids in the text that the tests rearrange.
    template <class Archive>
    void Serialize(Archive& archive) {
        archive& make_nvp("PrimeMesh", mesh);
        archive& make_nvp("PrimeDummy", dummy);
        archive& make_nvp("PrimeModifiers", modifiers);
        archive& make_nvp("PrimeTerrainMap", terrain.TerrainMap);
        archive& make_nvp("PrimeHeights", terrain.Heights);
    }

    geometry::Mesh mesh;
    render::DummyRenderMesh dummy;
    map::TModifierContainer<map::Modifier> modifiers;
    ReliefPatch terrain;
};

// The inner block ends the archive before the text is taken, because the XML archive writes its
// closing tag in its destructor. The heights follow as a sibling of the patch, since the current
// record leaves them out; the version 2 layout takes them from there.
std::string WritePatchXml(const ReliefPatch& patch) {
    std::ostringstream text;
    {
        boost::archive::xml_oarchive archive(text);
        Primes primes;
        primes.Serialize(archive);
        archive << make_nvp("Patch", patch);
        archive << make_nvp("Heights", patch.Heights);
    }
    return text.str();
}

// Reading stops after the patch, so the Heights element behind it is left unread. Exceptions pass
// through to the caller, which the refusal checks need.
void ReadPatchXml(const std::string& xml, ReliefPatch& patch) {
    std::istringstream in(xml);
    boost::archive::xml_iarchive archive(in);
    Primes primes;
    primes.Serialize(archive);
    archive >> make_nvp("Patch", patch);
}

// The patch element rebuilt from `children` in order, at `version`.
std::string Relaid(const std::string& xml, const std::vector<std::string>& children, int version) {
    // The span covers the element with both its tags: start is at the opening one and end just
    // past the closing one. That is why the closing tag is added again by hand below.
    const auto [start, end] = Span(xml, "Patch");
    const std::string patch = xml.substr(start, end - start);
    std::string body;
    for (const std::string& child : children) {
        body += child;
    }
    // The opening tag is kept with its attributes, so the class information written with the patch
    // survives and just the version changes.
    const std::string open = patch.substr(0, patch.find('>') + 1);
    return WithVersion(xml.substr(0, start) + open + body + "</Patch>" + xml.substr(end), "Patch", version);
}

// The search starts one character into the patch element, which keeps elements of the same name in
// the primes ahead of it from being picked up.
std::string Child(const std::string& xml, const std::string& name) {
    return Cut(xml, name, Span(xml, "Patch").first + 1);
}

// Vertices are compared byte for byte, indices by their count. A failed ASSERT leaves this helper
// alone; the calling test goes on.
void ExpectSameMesh(const geometry::Mesh& a, const geometry::Mesh& b) {
    ASSERT_EQ(a.Vertices.GetCount(), b.Vertices.GetCount());
    ASSERT_EQ(a.Indices.GetCount(), b.Indices.GetCount());
    EXPECT_EQ(a.Vertices.GetFVF(), b.Vertices.GetFVF());
    // With no vertices there may be no buffer behind GetData, and memcmp needs valid pointers even
    // for a length of zero.
    if (a.Vertices.GetCount() == 0) {
        return;
    }
    EXPECT_EQ(0, std::memcmp(a.Vertices.GetData(), b.Vertices.GetData(),
                             static_cast<std::size_t>(a.Vertices.GetCount() * a.Vertices.GetStride())));
}

// Sizes are asserted before elements are touched, so a short list ends the comparison instead of
// being read past its end. The literal id 2 and the texture name are those MakeStoredPatch gives
// its road, so the two places change together.
void ExpectSamePatch(const ReliefPatch& read, const ReliefPatch& patch) {
    ExpectSameMesh(read.Relief, patch.Relief);
    ExpectSameMesh(read.Water, patch.Water);
    EXPECT_EQ(read.HasOcean, patch.HasOcean);
    ASSERT_EQ(read.Modifiers.Modifiers.size(), patch.Modifiers.Modifiers.size());
    if (!patch.Modifiers.Modifiers.empty()) {
        const map::Modifier& road = *read.Modifiers.Modifiers[0];
        ExpectSameMesh(road.Mesh, patch.Modifiers.Modifiers[0]->Mesh);
        EXPECT_EQ(road.TerrainId[0].TerrainId, 2);
        ASSERT_TRUE(road.Texture);
        EXPECT_EQ(road.Texture->Data->GetName(), L"MapTextures/road.dds");
    }
    EXPECT_EQ(read.TerrainMap.GetLayers().ByKey(), patch.TerrainMap.GetLayers().ByKey());
    ASSERT_EQ(read.TerrainMap.GetWidth(), patch.TerrainMap.GetWidth());
    // Every third texel in both directions is sampled: for a side of 16 that is 0, 3, 6, 9, 12 and
    // 15, or 36 texels.
    for (std::int32_t z = 0; z < patch.TerrainMap.GetHeight(); z += 3) {
        for (std::int32_t x = 0; x < patch.TerrainMap.GetWidth(); x += 3) {
            EXPECT_EQ(read.TerrainMap.GetCode(x, z), patch.TerrainMap.GetCode(x, z));
        }
    }
    // The three-iterator form of std::equal trusts the second range to be as long as the first, so
    // the sizes have to match first.
    ASSERT_EQ(read.PrecomputedHeights.GetSize(), patch.PrecomputedHeights.GetSize());
    EXPECT_TRUE(std::equal(read.PrecomputedHeights.begin(), read.PrecomputedHeights.end(),
                           patch.PrecomputedHeights.begin()));
}

class PatchRecords : public PatchFileFixture {
protected:
    // The base fixture's constructor has run by now. It sets the map parameters and layers 0 and
    // 1, which PatchBox and MakeStoredPatch depend on.
    PatchRecords() : patch(MakeStoredPatch(PatchBox(0.0f, 0.0f))) {}

    std::unique_ptr<ReliefPatch> patch;
};

TEST_F(PatchRecords, ReliefPatchesRoundTripInBothFormsWithoutTheirHeights) {
    ReliefPatch fromXml;
    ReadPatchXml(WritePatchXml(*patch), fromXml);
    ExpectSamePatch(fromXml, *patch);
    EXPECT_EQ(fromXml.Heights.Data.GetSize(), 0);  // the height file holds them

    std::unique_ptr<map::BasePatch> fromBinary;
    std::ostringstream bytes;
    {
        boost::archive::binary_oarchive archive(bytes);
        map::WritePatchArchive(*patch, "Patch", archive);
    }
    testsupport::TempDir dir;
    dir.Write("patch.dat", bytes.str());
    const poly::PolyContext folder(new poly::PolyContext_Impl_CRT(dir.Path().wstring()));
    map::ReadPatchArchive(fromBinary, "Patch", L"patch.dat", folder);
    // The type is asserted before the static_cast below, which would be undefined for another kind
    // of patch.
    ASSERT_EQ(fromBinary->GetPatchType(), 0);
    ExpectSamePatch(static_cast<ReliefPatch&>(*fromBinary), *patch);

    // The heights go to a height file of their own.
    patch->SaveHeights(folder, L"hm.dat");
    // Called through the base pointer, this fills the heights that the patch record itself did not
    // bring.
    fromBinary->LoadHeights(folder, L"hm.dat");
    const auto& heights = static_cast<ReliefPatch&>(*fromBinary).Heights;
    ASSERT_EQ(heights.Data.GetSize(), patch->Heights.Data.GetSize());
    EXPECT_TRUE(std::equal(heights.Data.begin(), heights.Data.end(), patch->Heights.Data.begin()));
    EXPECT_TRUE(std::equal(heights.ReliefVariance.begin(), heights.ReliefVariance.end(),
                           patch->Heights.ReliefVariance.begin()));
}

TEST_F(PatchRecords, WithoutTheFullRecordOnlyTheMeshesAreRead) {
    std::ostringstream bytes;
    {
        boost::archive::binary_oarchive archive(bytes);
        map::WritePatchArchive(*patch, "Patch", archive);
    }
    std::unique_ptr<map::BasePatch> base;
    // This switch is global and outlives the test, so it is set back to true once the record is
    // read; the other tests expect full records.
    map::FullPatchLoad = false;
    {
        std::istringstream in(bytes.str());
        poly::CheckedBinaryIArchive archive(in);
        // Boost creates the object when it loads through a raw pointer and leaves ownership to the
        // caller, so the unique_ptr takes it at once.
        map::BasePatch* raw = nullptr;
        archive >> make_nvp("Patch", raw);
        base.reset(raw);
    }
    map::FullPatchLoad = true;
    const ReliefPatch& read = dynamic_cast<const ReliefPatch&>(*base);
    ExpectSameMesh(read.Relief, patch->Relief);
    // The road counts among the meshes and is still read. The checks after it expect the ocean
    // flag, water, terrain map and grid to be empty or false.
    EXPECT_EQ(read.Modifiers.Modifiers.size(), 1u);
    EXPECT_FALSE(read.HasOcean);
    EXPECT_EQ(read.Water.Vertices.GetCount(), 0);
    EXPECT_FALSE(read.TerrainMap.GetLayerMap());
    EXPECT_EQ(read.PrecomputedHeights.GetSize(), 0);
    EXPECT_EQ(read.GetPatchType(), 0);
}

// Without spline meshes: their tracked objects would be numbered apart from the terrain map's
// once the layout moves them.
TEST_F(PatchRecords, OlderRecordsReadInTheirOwnLayouts) {
    patch = MakeStoredPatch(PatchBox(0.0f, 0.0f), false);
    const std::string xml = WritePatchXml(*patch);
    const std::string base = Child(xml, "BasePatch");
    const std::string relief = Child(xml, "Relief");
    const std::string water = Child(xml, "Water");
    const std::string terrain = Child(xml, "TerrainMap");
    const std::string ocean = Child(xml, "HasOcean");
    const std::string modifiers = Child(xml, "Modifiers");
    // The search begins behind the patch element to find the sibling that WritePatchXml added,
    // which is then renamed to the name it has inside a version 2 record.
    const std::string heightMap = Renamed(Cut(xml, "Heights", Span(xml, "Patch").second), "Heights", "HeightMap");

    // Version 2: the heights inside, no precomputed grid; no height file is needed.
    ReliefPatch v2;
    ReadPatchXml(Relaid(xml, {base, heightMap, terrain, ocean, modifiers}, 2), v2);
    ASSERT_EQ(v2.Heights.Data.GetSize(), patch->Heights.Data.GetSize());
    EXPECT_EQ(v2.Heights.Data[10], patch->Heights.Data[10]);
    EXPECT_EQ(v2.PrecomputedHeights.GetSize(), 0);
    // Neither the context nor the name leads to a file. The call must still succeed because the
    // heights came with the record; a patch without heights throws for a missing file.
    EXPECT_NO_THROW(v2.LoadHeights(poly::PolyContext(), L"edit/heights/none.dat"));

    // Versions 4 and 5: the relief as the old mesh record; version 4 also a dropped "TM" list.
    const std::string dummy = "<Relief><GeometryMesh>" + Inner(relief) + "</GeometryMesh><Location>3</Location></Relief>";
    const std::vector<float> grid(patch->PrecomputedHeights.begin(), patch->PrecomputedHeights.end());
    for (const int version : {4, 5}) {
        // Just the relief is wrapped as the old mesh record; the water keeps its present form. The
        // order of this list is the order in which the loader reads.
        std::vector<std::string> children = {base, dummy, water, terrain, ocean, modifiers, VectorElement("HM", grid)};
        if (version == 4) {
            children.push_back(VectorElement("TM", std::vector<std::uint8_t>{1, 2, 3}));
        }
        ReliefPatch old;
        ReadPatchXml(Relaid(xml, children, version), old);
        ExpectSamePatch(old, *patch);
    }

    // Version 6 with a precomputed grid one value short: dropped, with one log line.
    patch->PrecomputedHeights.Resize(static_cast<std::uint32_t>(patch->PrecomputedHeights.GetSize() - 1));
    // The grid is shortened in the patch before writing, so the record is well formed and its
    // length alone is wrong. The relief is compared afterwards to show that the rest of the record
    // still loads.
    const std::string shortGrid = WritePatchXml(*patch);
    testsupport::TempDir dir;
    {
        testsupport::LogCapture log(dir / "log.txt");
        ReliefPatch v6;
        ReadPatchXml(Relaid(shortGrid, {Child(shortGrid, "BasePatch"), Child(shortGrid, "Relief"), Child(shortGrid, "Water"),
                                        Child(shortGrid, "TerrainMap"), Child(shortGrid, "HasOcean"),
                                        Child(shortGrid, "Modifiers"), Child(shortGrid, "HM")},
                            6),
                     v6);
        EXPECT_EQ(v6.PrecomputedHeights.GetSize(), 0);
        ExpectSameMesh(v6.Relief, patch->Relief);
        const std::string text = log.Contents();
        EXPECT_NE(text.find("Precomputed info cleared"), std::string::npos);
        // The first and last occurrence coincide, so the line was logged once; the check before
        // rules out that both are npos.
        EXPECT_EQ(text.find("Precomputed info cleared"), text.rfind("Precomputed info cleared"));
    }

    ReliefPatch newer;
    EXPECT_THROW(ReadPatchXml(WithVersion(xml, "Patch", 8), newer), common::failure);

    // A terrain map must have its colour map.
    const std::string noColours = Replace(xml, "ColorMap", "<ColorMap><intrusive_ptr class_id=\"-1\"></intrusive_ptr></ColorMap>");
    ReliefPatch refused;
    // Boost writes a null pointer as class id -1, so the replaced element reads as an absent
    // colour map.
    EXPECT_THROW(ReadPatchXml(noColours, refused), common::failure);
}

TEST_F(PatchRecords, OldModifierListsKeepTheirMeshesAsModifiers) {
    map::TModifierContainer<map::Modifier> container;
    container.Modifiers.push_back(modifiertest::Quad(0.0f, 0.0f, 4.0f, 4.0f, 2.0f, 5));
    container.Modifiers.push_back(new map::Modifier());  // no vertex: dropped
    std::vector<map::Modifier> values;
    for (const map::Modifier* m : container.Modifiers) {
        // The modifiers are copied by value so that the vector's items hold their full contents in
        // place, not pointer records.
        values.push_back(*m);
    }
    std::ostringstream text;
    {
        boost::archive::xml_oarchive archive(text);
        render::DummyRenderMesh prime;
        // Writing a mesh record first puts its class information here, so the old mesh elements
        // built by hand below need none. The reader has to take the same prime before the
        // container.
        archive << make_nvp("PrimeDummy", prime);
        archive << make_nvp("Values", values);
    }
    std::string xml = text.str();
    // Each modifier of version 0: its mesh in the old mesh record, its texture by name, one id.
    std::string list = Cut(xml, "Values");
    // Positions are looked up anew after each replacement, because the rebuilt item differs in
    // length from the one it replaces.
    for (std::size_t at = Span(list, "item").first; at != std::string::npos; at = Span(list, "item", at + 1).first) {
        const std::string item = Cut(list, "item", at);
        const std::string open = item.substr(0, item.find('>') + 1);
        const std::string mesh = "<Mesh><GeometryMesh>" + Inner(Cut(item, "Mesh")) + "</GeometryMesh><Location>0</Location></Mesh>";
        const std::string old = open + mesh + "<Texture>MapTextures/road.dds</Texture><TerrainId>6</TerrainId></item>";
        list.replace(at, item.size(), old);
    }
    list = WithVersion(list, "item", 0);
    // The writer stored a plain vector where the reader expects a container, so the list is
    // renamed and given a container element with its own class attributes.
    const std::string wrapped = "<Container class_id=\"90\" tracking_level=\"0\" version=\"0\">" +
                                Renamed(list, "Values", "Modifiers") + "</Container>";
    const auto [start, end] = Span(xml, "Values");
    xml.replace(start, end - start, wrapped);

    map::TModifierContainer<map::Modifier> read;
    std::istringstream in(xml);
    boost::archive::xml_iarchive archive(in);
    render::DummyRenderMesh prime;
    archive >> make_nvp("PrimeDummy", prime);
    archive >> make_nvp("Container", read);
    ASSERT_EQ(read.Modifiers.size(), 1u);
    const map::Modifier& road = *read.Modifiers[0];
    EXPECT_EQ(road.Mesh.Vertices.GetCount(), 4);
    // The single old id 6 becomes one entry over the whole mesh: a quad of two triangles has 6
    // indices, and 6 / 3 gives a LastFace of 2.
    ASSERT_EQ(road.TerrainId.size(), 1u);
    EXPECT_EQ(road.TerrainId[0].TerrainId, 6);
    EXPECT_EQ(road.TerrainId[0].LastFace, 2);  // the index count over 3
    EXPECT_EQ(road.Texture->Data->GetName(), L"MapTextures/road.dds");
}

// The binary patch file of a fixed patch, pinned: set VHT_UPDATE_GOLDEN to write it anew.
TEST_F(PatchRecords, TheBinaryPatchFileMatchesItsGoldenCopy) {
    std::ostringstream bytes;
    {
        boost::archive::binary_oarchive archive(bytes);
        map::WritePatchArchive(*patch, "Patch", archive);
    }
    const std::string golden = std::string(VHT_TEST_DATA_DIR) + "/map/ReliefPatchV7.dat";
    // With the variable set, the file is written and closed before it is read below, so the run
    // compares the new bytes with themselves. The bytes also depend on MakeStoredPatch, its slope
    // and the small map parameters, so a change there needs a new golden copy too.
    if (std::getenv("VHT_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(golden, std::ios::binary) << bytes.str();
    }
    std::ifstream in(golden, std::ios::binary);
    // A golden file that cannot be opened yields an empty string and fails the size check.
    const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored.size(), bytes.str().size());
    // The comparison sits inside EXPECT_TRUE so that a mismatch does not print the binary
    // contents.
    EXPECT_TRUE(stored == bytes.str());
}

TEST_F(PatchRecords, HeightFilesThatDoNotFitOrAreMissingFailClearly) {
    testsupport::TempDir dir;
    const poly::PolyContext folder(new poly::PolyContext_Impl_CRT(dir.Path().wstring()));
    ReliefPatch empty;
    try {
        empty.LoadHeights(folder, L"edit/heights/hm0000.dat");
        FAIL();
    } catch (const common::failure& e) {
        const std::wstring message = e.GetMessage();
        // The file where it is and the reason, without the code's own place.
        const std::wstring file = folder.GetFilePath(poly::PolyPath(L"edit/heights/hm0000.dat"));
        // Searching backwards from position 0 can match at the very start alone, so this tests for
        // a prefix.
        EXPECT_EQ(message.rfind(L"Missing heights (" + file + L" (", 0), 0u) << message;
        EXPECT_NE(message.find(L"). Load map unavailable"), std::wstring::npos) << message;
        EXPECT_EQ(message.find(L".cpp("), std::wstring::npos) << message;
    }
    EXPECT_EQ(empty.Heights.Data.GetSize(), 0);

    // A height map of another patch size is no height map of this one.
    map::HeightMap other;
    // A patch's heights are a square of SamplesPerSide by SamplesPerSide values; 10 is no square
    // number, so it fits no patch.
    other.Data.Resize(10);
    {
        std::ostringstream bytes;
        boost::archive::binary_oarchive archive(bytes);
        map::WriteHeightMap(other, archive);
        dir.Write("hm.dat", bytes.str());
    }
    EXPECT_THROW(empty.LoadHeights(folder, L"hm.dat"), common::failure);
    EXPECT_EQ(empty.Heights.Data.GetSize(), 0);

    // A truncated record is the loader's failure, not the archive library's.
    std::ostringstream bytes;
    {
        boost::archive::binary_oarchive archive(bytes);
        map::WritePatchArchive(*patch, "Patch", archive);
    }
    dir.Write("cut.dat", bytes.str().substr(0, bytes.str().size() / 2));
    std::unique_ptr<map::BasePatch> read;
    EXPECT_THROW(map::ReadPatchArchive(read, "Patch", L"cut.dat", folder), common::failure);
    // The output pointer stays null after the failure, so no half-read patch reaches the caller.
    EXPECT_FALSE(read);
}

}  // namespace
