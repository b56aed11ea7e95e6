/*
 * Saves textures through Boost archives and loads them again, checking what survives and what is
 * refused. Sample builds one dynamic and one file texture, Save and Load carry them through a
 * string with the archive type of the caller's choice, and ExpectSample checks the result, whether
 * the bytes were just written or come from a stored file. A separate counted type, Probe, tracks
 * its living instances to show who owns the objects when a load fails halfway.
 */
#include <gtest/gtest.h>

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <filesystem>
#include <sstream>
#include <string>

#include "BaseComponents/Exception.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "Engine/TextureSerialization.h"
#include "support/TempDir.h"

namespace {

// A counted object that counts its instances and fails to load when its flag says so.
struct Probe : common::basic_counted {
    Probe() { ++live; }
    ~Probe() override { --live; }
    // Tests compare this count with absolute numbers, so no Probe may outlive the test that made
    // it.
    static inline int live = 0;

    bool fail = false;
    common::counted_ptr<Probe> inner;

    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        archive& boost::serialization::make_nvp("Fail", fail);
        archive& boost::serialization::make_nvp("Inner", inner);
        // The check comes after Inner is read, so a nested object already exists when the
        // exception leaves. It applies to loading only, which lets a test save a probe that will
        // not load.
        if (Archive::is_loading::value && fail) {
            throw common::failure(COMMON_HERE, L"corrupt probe");
        }
    }
};

}  // namespace

// The macro stands at global scope, so the unnamed namespace is closed before it and reopened
// after. Probe can still be named here because members of an unnamed namespace are visible in the
// enclosing one.
RENDER_COUNTED_LOAD_CONSTRUCT(Probe)

namespace {

using namespace render;

const std::filesystem::path kData = std::filesystem::path(VHT_TEST_DATA_DIR) / "Engine";

// A 2 x 2 dynamic texture of one level whose texels count up from 0x10, and a file texture.
struct Pair {
    TexturePtr dynamic;
    TexturePtr file;

    // In the XML form these names become the element tags, so renaming one breaks both the
    // comparison with the golden file and the reading of stored files.
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        archive& boost::serialization::make_nvp("Dynamic", dynamic);
        archive& boost::serialization::make_nvp("File", file);
    }
};

Pair Sample() {
    TextureDesc desc;
    desc.Type = TexturePlain;
    desc.Usage = UsageDynamic;
    desc.Width = 2;
    desc.Height = 2;
    desc.Depth = 1;
    desc.MipLevels = 1;
    desc.Format = FormatA8R8G8B8;
    Pair pair;
    pair.dynamic = new Texture(desc);
    // The cast to a reference throws std::bad_cast if the description did not produce dynamic
    // data. The surface holds 2 x 2 x 4 = 16 bytes, filled with 0x10 to 0x1F.
    auto& surface = dynamic_cast<_DynamicTextureData&>(*pair.dynamic->Data).Levels[0].Surfaces[0];
    for (int i = 0; i < surface.Size; ++i) {
        surface.Data[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0x10 + i);
    }
    pair.file = new Texture(L"Textures/grass.dds");
    return pair;
}

template <class OArchive, class Record>
std::string Save(const Record& record) {
    std::ostringstream out;
    {
        // The archive must be destroyed before the string is taken: an XML archive writes its
        // closing tag in its destructor.
        OArchive archive(out);
        archive << boost::serialization::make_nvp("Textures", record);
    }
    return out.str();
}

template <class IArchive>
Pair Load(const std::string& bytes) {
    std::istringstream in(bytes);
    IArchive archive(in);
    Pair pair;
    // The tag has to equal the one Save wrote, since the XML reader checks it.
    archive >> boost::serialization::make_nvp("Textures", pair);
    return pair;
}

void ExpectSample(const Pair& pair) {
    // A failed ASSERT leaves only this function, so the calling test runs on.
    ASSERT_TRUE(pair.dynamic && pair.file);
    const auto* data = dynamic_cast<const _DynamicTextureData*>(pair.dynamic->Data.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Description.Width, 2);
    EXPECT_EQ(data->Description.Format, FormatA8R8G8B8);
    ASSERT_EQ(data->Levels.size(), 1u);
    const auto& surface = data->Levels[0].Surfaces.at(0);
    ASSERT_EQ(surface.Size, 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(surface.Data[static_cast<std::size_t>(i)], 0x10 + i);
    }
    EXPECT_TRUE(surface.Modified);  // read surfaces start Modified and unlocked
    EXPECT_EQ(surface.LockState, 0u);
    ASSERT_TRUE(pair.file->Data->IsStatic());
    EXPECT_EQ(pair.file->Data->GetName(), L"Textures/grass.dds");
    // The description of a file texture is not stored: it comes back a proxy.
    EXPECT_EQ(pair.file->Data->GetDescription().Type, TextureProxy);
}

TEST(TextureArchive, XmlFormMatchesTheGoldenFile) {
    const std::string written = Save<boost::archive::xml_oarchive>(Sample());
    const std::string golden = testsupport::ReadFileBytes(kData / "textures.xml");
    // The text is compared byte for byte. Loading then starts from the golden file rather than
    // from the fresh output, so files already stored are shown to be readable.
    EXPECT_EQ(written, golden);
    ExpectSample(Load<boost::archive::xml_iarchive>(golden));
}

TEST(TextureArchive, BinaryRoundTrip) {
    ExpectSample(Load<poly::CheckedBinaryIArchive>(Save<boost::archive::binary_oarchive>(Sample())));
}

TEST(TextureArchive, SurfacesOfTheFirstVersionAreByteCollections) {
    ExpectSample(Load<boost::archive::xml_iarchive>(
        testsupport::ReadFileBytes(kData / "textures_surface_v0.xml")));
}

TEST(TextureArchive, CorruptRecordsAreRefused) {
    std::string golden = testsupport::ReadFileBytes(kData / "textures.xml");
    // A pitch that does not fit the level's width, and a surface claiming more bytes than it
    // may hold.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"<Pitch>8</Pitch>", "<Pitch>4096</Pitch>"},
                                   {"<Size>16</Size>", "<Size>-3</Size>"}}) {
        std::string corrupt = golden;
        // Only the first match is replaced. If the golden file no longer contained the text, find
        // would return npos and replace would throw std::out_of_range outside the EXPECT_THROW, so
        // the test cannot pass without corrupting anything. The good pitch is 2 x 4 = 8.
        corrupt.replace(corrupt.find(from), from.size(), to);
        EXPECT_THROW(Load<boost::archive::xml_iarchive>(corrupt), common::failure) << to;
    }
}

TEST(TextureArchive, RenderTargetDataHasNoArchiveForm) {
    TextureDesc desc;
    desc.Type = TexturePlain;
    desc.Usage = UsageRenderTarget;
    desc.Width = 4;
    desc.Height = 4;
    desc.Depth = 51;
    const TexturePtr target(new Texture(desc));
    EXPECT_THROW(Save<boost::archive::binary_oarchive>(target), boost::archive::archive_exception);
}

// A record that fails inside a pointer the archive made must not leave that object, nor what it
// read so far, to nobody; a record that loads keeps all of its objects.
TEST(TextureArchive, ObjectsOfAFailedLoadAreDeleted) {
    for (const bool corrupt : {false, true}) {
        std::ostringstream out;
        {
            common::counted_ptr<Probe> outer(new Probe());
            outer->inner = new Probe();
            outer->inner->inner = new Probe();
            // Only the innermost of the three probes is marked, so on loading the exception passes
            // through two outer objects that are still being read.
            outer->inner->inner->fail = corrupt;
            boost::archive::binary_oarchive archive(out);
            archive << boost::serialization::make_nvp("Probe", outer);
        }
        // The originals died with the block above, so every instance counted from here on was made
        // by the load.
        ASSERT_EQ(Probe::live, 0);
        std::istringstream in(out.str());
        poly::CheckedBinaryIArchive archive(in);
        common::counted_ptr<Probe> loaded;
        if (corrupt) {
            EXPECT_THROW(archive >> boost::serialization::make_nvp("Probe", loaded), common::failure);
            // The archive and `loaded` are still in scope, so the objects were deleted while the
            // exception passed, not by a later destructor.
            EXPECT_EQ(Probe::live, 0);
        } else {
            archive >> boost::serialization::make_nvp("Probe", loaded);
            EXPECT_EQ(Probe::live, 3);
            // Releasing the outer probe frees the whole chain, which shows that the archive kept
            // no reference of its own.
            loaded.reset();
            EXPECT_EQ(Probe::live, 0);
        }
    }
}

}  // namespace
