// The model file format: both archive forms keep every field, the XML form is pinned by a golden
// file, files of every older record version read as documented (hand-written fixtures), and
// malformed files fail cleanly.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "BaseComponents/Exception.h"
#include "GameComponents/models/ModelInstance.h"
#include "ModelFileSupport.h"
#include "support/TempDir.h"

namespace {

using namespace modelfiles;

const std::filesystem::path kData = std::filesystem::path(VHT_TEST_DATA_DIR) / "models";

std::string Fixture(const char* name) {
    return testsupport::ReadFileBytes(kData / name);
}

class ModelFileTest : public modeltest::ModelFixture {
protected:
    // A fixture read as the model file Models/units/old.xmdl.
    models::ModelPtr ReadFixture(const char* name) {
        models::ModelPtr model(new models::Model(L"Model"));
        Read<XmlIn>(*model, Fixture(name), L"Models/units/old.xmdl");
        return model;
    }

    testsupport::TempDir dir;
};

math::vec3 Row(const math::mat4x4& m, int row) {
    return math::vec3(m.m[row][0], m.m[row][1], m.m[row][2]);
}

// ---- The current version --------------------------------------------------------------------

TEST_F(ModelFileTest, BothFormsKeepEveryField) {
    const models::ModelPtr written = MakeRichModel();
    for (const bool xml : {true, false}) {
        SCOPED_TRACE(xml ? "xml" : "binary");
        models::Model read(L"read.mdl");
        if (xml)
            Read<XmlIn>(read, Write<XmlOut>(*written));
        else
            Read<BinaryIn>(read, Write<BinaryOut>(*written));
        ExpectSameModel(*written, read);
        EXPECT_EQ(read.ModelName, L"read.mdl") << "the name is not stored";
    }
}

TEST_F(ModelFileTest, TheXmlFormMatchesTheGoldenFile) {
    const models::ModelPtr written = MakeRichModel();
    const std::string golden = Fixture("golden.xmdl");
    EXPECT_EQ(Write<XmlOut>(*written), golden);
    models::Model read(L"read.mdl");
    Read<XmlIn>(read, golden);
    ExpectSameModel(*written, read);
}

// The binary root is the layout version as one byte, then the body.
TEST_F(ModelFileTest, TheBinaryRootVersionIsOneByte) {
    const models::ModelPtr model = MakeRichModel();
    std::ostringstream file, header, body;
    {
        BinaryOut archive(file);
        models::WriteModelFile(*model, archive);
    }
    { BinaryOut archive(header); }
    {
        BinaryOut archive(body);
        archive << boost::serialization::make_nvp("Model", *model);
    }
    const std::string headerBytes = header.str();
    const std::string expected = headerBytes + char(models::kModelFileVersion) + body.str().substr(headerBytes.size());
    EXPECT_EQ(file.str(), expected);
}

// ---- Older versions ---------------------------------------------------------------------------

// The frames and bones of the legacy fixtures: frames 0 and 1 on the root (raised by 1), frame 2
// on the animated bone 1 (1 along x), frame 3 on bone 2 (2 along z); groups "turret" {2, 3} and
// "body" {0, 2, 3}; no stored box.
void ExpectLegacyPreparation(const models::Model& model) {
    ASSERT_EQ(model.Frames.size(), 4u);
    EXPECT_EQ(model.Frames[0].FrameName, L"body");
    EXPECT_EQ(model.Frames[1].FrameName, L"") << "listed by no group";
    EXPECT_EQ(model.Frames[2].FrameName, L"turret") << "the first group that lists it";
    EXPECT_EQ(model.Frames[3].FrameName, L"turret");
    ASSERT_EQ(model.Locators.size(), 3u) << "one per bone; the file's hit and warp points are dropped";
    const wchar_t* bones[3] = {L"hull", L"turret", L"gun"};
    for (int i = 0; i < 3; ++i) {
        const models::Locator& locator = model.Locators[std::size_t(i)];
        EXPECT_EQ(locator.Name, bones[i]);
        EXPECT_EQ(locator.SourceName, bones[i]);
        EXPECT_EQ(locator.ParentBone, i);
        EXPECT_EQ(locator.Type, 0);
        EXPECT_TRUE(locator.Transform.Equals(math::mat4x4::Identity));
    }
    // The box of the frames at rest.
    EXPECT_NEAR(model.Box.Origin.x, 2.0f, 1e-5f);
    EXPECT_NEAR(model.Box.Origin.y, 1.0f, 1e-5f);
    EXPECT_NEAR(model.Box.Origin.z, 0.55f, 1e-5f);
    EXPECT_NEAR(model.Box.Size.x, 3.0f, 1e-5f);
    EXPECT_NEAR(model.Box.Size.y, 1.0f, 1e-5f);
    EXPECT_NEAR(model.Box.Size.z, 1.55f, 1e-5f);
}

TEST_F(ModelFileTest, AVersion0FileCarriesItsNameHitsWarpsAndMeta) {
    const enginetest::LogCapture log(dir / "log.txt");
    const models::ModelPtr model = ReadFixture("legacy_v0.xmdl");
    EXPECT_EQ(model->ModelName, L"old_tank");
    EXPECT_NE(log.Contents().find("Model \"old_tank\" has no Bounding box. Used default"), std::string::npos)
        << log.Contents();
    ExpectLegacyPreparation(*model);
    // Bones of version 0: their box and animation set id are read and dropped.
    ASSERT_TRUE(model->RootBone);
    EXPECT_EQ(Row(model->RootBone->DefTransform, 3), math::vec3(0, 1, 0));
    EXPECT_TRUE(model->RootBone->Childs.front()->Animated);
    // The inline material of a version 0 subset, and the textures of the legacy list beside the
    // file.
    const models::Subset& subset = model->Subsets.at(0);
    EXPECT_EQ(subset.Material.DiffuseARGB, 0xFF7F7F7Fu);
    EXPECT_EQ(TextureName(subset.Material.Texture), "Models/units/tank.dds");
    EXPECT_EQ(TextureName(subset.DamageTexture), "Models/units/tank_damage.dds");
    // The second "Meta" mesh is the path surface.
    EXPECT_EQ(model->PathSurface.Vertices.GetCount(), 3);
    EXPECT_EQ(model->PathSurface.Indices.GetCount(), 3);
    EXPECT_EQ(model->PathSurface.Subset.PrimitiveCount, 1);
    // A zone of version 0 has no locator; a set of version 0 drops its time scale and takes the
    // length of its longest track; tracks of version 0 hold their keys as records.
    EXPECT_EQ(model->DamageZones.at(0).Locator, -1);
    const models::AnimationSet& walk = model->Animation.Tracks.at(0);
    EXPECT_EQ(walk.TrackTime, 3.2f);
    EXPECT_TRUE(walk.Loop);
    ASSERT_EQ(walk.Sets.at(1).Keys.size(), 2u);
    EXPECT_EQ(walk.Sets[1].Keys[1].Translation, math::vec3(0, 0, 3));
}

TEST_F(ModelFileTest, AVersion0TimeScalePlaysAtNormalSpeed) {
    const models::ModelPtr model = ReadFixture("legacy_v0.xmdl");
    modeltest::GameClock clock;
    clock.Set(10.0f);
    models::ModelInstance object;
    object.SetModel(model, 0);
    clock.Set(10.5f);
    EXPECT_FLOAT_EQ(object.Update(), 0.5f);
    EXPECT_NEAR(object.State.Bones[1].Local.m[3][0], 1.5f, 1e-6f) << "halfway from 1 to 2 after half a second";
}

TEST_F(ModelFileTest, AVersion1FileNamesFramesTakesBoneLocatorsAndEmptyLegacyTextures) {
    const models::ModelPtr model = ReadFixture("legacy_v1.xmdl");
    ExpectLegacyPreparation(*model);
    EXPECT_EQ(model->ModelName, L"Model");
    const models::Subset& subset = model->Subsets.at(0);
    EXPECT_EQ(TextureName(subset.Material.Texture), "default");
    EXPECT_EQ(TextureName(subset.DamageTexture), "default") << "the list overrides the null damage texture";
    EXPECT_EQ(model->Animation.Tracks.at(0).TrackTime, 3.2f) << "computed from the longest track";
    // One "Meta" mesh has no path surface to give.
    EXPECT_EQ(model->PathSurface.Vertices.GetCount(), 0);
    EXPECT_EQ(model->PathSurface.Vertices.GetFVF(), geometry::FVF_XYZ);
    EXPECT_EQ(model->DamageZones.at(0).Locator, 0);
}

TEST_F(ModelFileTest, AVersion2FileReadsOldLocatorsDropsTheBumpTextureAndKeepsAStoredSetLength) {
    const models::ModelPtr model = ReadFixture("legacy_v2.xmdl");
    EXPECT_EQ(model->ModelName, L"Model");
    EXPECT_EQ(model->Frames.at(1).FrameName, L"hull_rear");
    ASSERT_EQ(model->Locators.size(), 1u);
    const models::Locator& hatch = model->Locators[0];
    EXPECT_EQ(hatch.Name, L"hatch");
    EXPECT_EQ(Row(hatch.Transform, 3), math::vec3(0, 2, 0));
    EXPECT_EQ(hatch.ParentBone, -1);
    EXPECT_EQ(hatch.Type, 2);
    const models::Subset& subset = model->Subsets.at(0);
    EXPECT_EQ(TextureName(subset.Material.Texture), "Models/units/base.dds");
    EXPECT_EQ(TextureName(subset.DamageTexture), "Models/units/damage.dds");
    EXPECT_EQ(model->Animation.Tracks.at(0).TrackTime, 5.0f) << "a set of version 2 stores its length";
    EXPECT_EQ(model->PathSurface.Vertices.GetCount(), 3);
}

TEST_F(ModelFileTest, ALayout3RootReadsNoTextureList) {
    const models::ModelPtr model = ReadFixture("root_v3.xmdl");
    const models::Subset& subset = model->Subsets.at(0);
    EXPECT_EQ(TextureName(subset.Material.Texture), "default");
    EXPECT_EQ(TextureName(subset.DamageTexture), "ModelTextures/null_damage.dds");
    EXPECT_EQ(subset.Material.DiffuseARGB, 0xFF7F7F7Fu);
    EXPECT_EQ(subset.BonePalette, (std::vector<std::int32_t>{0, 1, 2}));
}

// ---- Malformed files --------------------------------------------------------------------------

// A chain of `depth` bones, each the only child of the one before.
models::ModelPtr Chain(int depth) {
    models::ModelPtr model(new models::Model(L"chain.mdl"));
    models::Bone* parent = nullptr;
    for (int id = 0; id < depth; ++id) {
        models::Bone* bone = modeltest::MakeBone(id, math::mat4x4());
        (parent ? parent->Childs.push_back(bone) : void(model->RootBone = bone));
        parent = bone;
    }
    model->BoneCount = depth;
    return model;
}

void ExpectFailure(const std::function<void()>& read, const std::wstring& text) {
    try {
        read();
        ADD_FAILURE() << "no failure";
    } catch (const common::failure& e) {
        EXPECT_NE(e.GetMessage().find(text), std::wstring::npos) << Narrow(e.GetMessage());
    }
}

TEST_F(ModelFileTest, BonesNestedDeeperThan256AreRefused) {
    models::Model ok(L"ok");
    EXPECT_NO_THROW(Read<BinaryIn>(ok, Write<BinaryOut>(*Chain(256))));
    EXPECT_EQ(ok.BoneCount, 256);
    for (const bool xml : {true, false}) {
        models::Model deep(L"deep");
        const models::ModelPtr chain = Chain(257);
        ExpectFailure(
            [&] { xml ? Read<XmlIn>(deep, Write<XmlOut>(*chain)) : Read<BinaryIn>(deep, Write<BinaryOut>(*chain)); },
            L"bones nested deeper than 256");
        EXPECT_EQ(deep.RootBone, nullptr) << "what was read of the tree is gone";
    }
}

// A file may point back at a bone it stored before: as a second child, or as a child of its own
// descendant. Either is refused while reading, and every bone read is deleted once.
TEST_F(ModelFileTest, ABoneReachedTwiceIsRefusedWhileReading) {
    // Each makes the second link to a bone of the test model and returns the list holding it.
    const std::function<std::list<models::Bone*>&(models::Model&)> links[] = {
        [](models::Model& m) -> std::list<models::Bone*>& {
            m.RootBone->Childs.push_back(m.RootBone->Childs.front());
            return m.RootBone->Childs;
        },
        [](models::Model& m) -> std::list<models::Bone*>& {
            m.RootBone->Childs.front()->Childs.push_back(m.RootBone);
            return m.RootBone->Childs.front()->Childs;
        },
    };
    for (const auto& link : links) {
        for (const bool xml : {true, false}) {
            const models::ModelPtr written = modeltest::MakeTestModel();
            std::list<models::Bone*>& holder = link(*written);
            const std::string bytes = xml ? Write<XmlOut>(*written) : Write<BinaryOut>(*written);
            holder.pop_back();  // so that the written model deletes each bone once
            models::Model read(L"read");
            ExpectFailure([&] { xml ? Read<XmlIn>(read, bytes) : Read<BinaryIn>(read, bytes); },
                          L"the bone tree reaches a bone twice");
        }
    }
}

TEST_F(ModelFileTest, ACountBeyondTheLimitsIsRefusedBeforeAllocating) {
    std::string golden = Fixture("golden.xmdl");
    const std::string frames = "<Frames class_id=\"4\" tracking_level=\"0\" version=\"0\">\n\t\t<count>4</count>";
    const std::size_t at = golden.find(frames);
    ASSERT_NE(at, std::string::npos);
    golden.replace(at, frames.size(), "<Frames class_id=\"4\" tracking_level=\"0\" version=\"0\">\n\t\t<count>4000000000</count>");
    models::Model read(L"read");
    ExpectFailure([&] { Read<XmlIn>(read, golden); }, L"Invalid container of 4000000000 items");
}

// Every cut of a binary file after the archive's header (the archive files check the header
// themselves) fails through an exception, never by bringing the program down.
TEST_F(ModelFileTest, EveryTruncationOfABinaryFileFails) {
    const std::string bytes = Write<BinaryOut>(*MakeRichModel());
    std::ostringstream header;
    { BinaryOut archive(header); }
    for (std::size_t length = header.str().size(); length < bytes.size(); ++length) {
        models::Model read(L"read");
        EXPECT_ANY_THROW(Read<BinaryIn>(read, bytes.substr(0, length))) << length << " of " << bytes.size();
    }
}

}  // namespace
