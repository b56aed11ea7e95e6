// Loading models by name from "Models/" (the form by the extension, the legacy texture list, the
// computed box, failures that leave the caller's model alone) and the model cache.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/IoError.h"
#include "GameComponents/models/ModelCache.h"
#include "ModelFileSupport.h"
#include "support/TempDir.h"

namespace {

using namespace modelfiles;

// Each test gets a temporary folder of its own mounted as Models/, so files written through Put
// are found by the names given to LoadModel or the cache. The cache outlives the test, so it is
// emptied at the end: a model kept from one test would otherwise answer for the same name in the
// next without any file being read.
class ModelLoadTest : public modeltest::ModelFixture {
protected:
    ModelLoadTest() { poly::GetVFS().Mount(L"Models/", enginetest::Folder(dir / "Models")); }
    ~ModelLoadTest() override { models::ModelCache::Instance().Clear(); }

    // Writes `bytes` as Models/<name>.
    void Put(const std::string& name, const std::string& bytes) { dir.Write("Models/" + name, bytes); }

    // Members are destroyed after the destructor's body, so the cache is cleared while the folder
    // still exists.
    testsupport::TempDir dir;
};

TEST_F(ModelLoadTest, TheExtensionChoosesTheFormAndTheFileNamesTheModel) {
    const models::ModelPtr source = MakeRichModel();
    const std::string xml = Write<XmlOut>(*source);
    const std::string binary = Write<BinaryOut>(*source);
    struct Case {
        const wchar_t* name;
        std::string file;
        // Refers to the xml or binary string above, which outlives the table.
        const std::string& bytes;
        const wchar_t* modelName;
    };
    // The second row stores binary bytes under .XMDL, so it loads only if the upper-case extension
    // is not taken for the XML form. The fourth asks with a backslash for a file written with a
    // slash. The model's name is the last part of the path, extension included.
    const Case cases[] = {{L"units/tank.xmdl", "units/tank.xmdl", xml, L"tank.xmdl"},
                          {L"units/tank.XMDL", "units/tank.XMDL", binary, L"tank.XMDL"},  // exact extension only
                          {L"units/tank", "units/tank", binary, L"tank"},
                          {L"units\\tank.mdl", "units/tank.mdl", binary, L"tank.mdl"},
                          {L"tank.mdl", "tank.mdl", binary, L"tank.mdl"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        Put(c.file, c.bytes);
        models::ModelPtr model;
        models::LoadModel(model, c.name);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->ModelName, c.modelName);
        ExpectSameModel(*source, *model);
    }
}

// Runs a load that must throw and passes the exception to `expect`. ADD_FAILURE does not throw, so
// a load that succeeds is recorded without calling `expect`. An ASSERT inside `expect` leaves only
// that callback, so the pointer comparison at the end still runs.
void ExpectLoadFails(const std::wstring& name, const std::function<void(const std::exception&)>& expect) {
    const models::ModelPtr before(new models::Model(L"before"));
    models::ModelPtr result = before;
    try {
        models::LoadModel(result, name);
        ADD_FAILURE() << "no failure";
    } catch (const std::exception& e) {
        expect(e);
    }
    EXPECT_EQ(result, before) << "the caller's model stays";
}

// An exception of another family gives an empty text, in which no search finds anything, so the
// caller's check fails instead of dereferencing null.
std::wstring MessageOf(const std::exception& e) {
    const auto* failure = dynamic_cast<const common::exception*>(&e);
    return failure ? failure->GetMessage() : std::wstring();
}

TEST_F(ModelLoadTest, ALegacyTextureListOfTheWrongLengthFailsNamingTheFile) {
    models::ModelPtr model = modeltest::MakeTestModel();
    // Copies the first subset until there are four, which the eleven names below do not fit.
    model->Subsets.resize(4, model->Subsets[0]);
    const std::vector<std::wstring> names(11, L"tank.dds");
    // Layout 2 still carries the texture list; a layout 3 root reads none, so the wrong length
    // would go unnoticed.
    Put("units/tank.mdl", Write<BinaryOut>(*model, 2, &names));
    ExpectLoadFails(L"units/tank.mdl", [](const std::exception& e) {
        ASSERT_NE(dynamic_cast<const common::failure*>(&e), nullptr);
        const std::wstring message = MessageOf(e);
        // Position 0 means the message begins with this text, so the number in it is pinned too.
        EXPECT_EQ(message.find(L"Common/GameComponents/ModelSerial(158)"), 0u) << Narrow(message);
        EXPECT_NE(message.find(L"Model Models/units/tank.mdl: incorrect TextureNames size"), std::wstring::npos)
            << Narrow(message);
    });
}

TEST_F(ModelLoadTest, EveryFailureLeavesTheCallersModelAlone) {
    const std::string good = Write<BinaryOut>(*MakeRichModel());
    Put("units/cut.mdl", good.substr(0, good.size() / 2));
    std::string xml = Write<XmlOut>(*MakeRichModel());
    // Both tags are renamed, so the XML stays well formed and only the field's name is wrong. The
    // searched text is 24 characters long; if it were absent, replace would throw out_of_range
    // here.
    xml.replace(xml.find("<BoneCount>3</BoneCount>"), 24, "<BoneTotal>3</BoneTotal>");
    Put("units/misnamed.xmdl", xml);
    models::ModelPtr broken = MakeRichModel();
    // With three bones the valid ids are 0 to 2. The archive itself is intact, so this failure
    // comes from checking the model's contents.
    broken->Frames[0].BoneId = 7;
    Put("units/broken.mdl", Write<BinaryOut>(*broken));
    Put("units/signature.mdl", "not an archive at all");

    // A missing file is told by the exception's type, the damaged ones below by a message that
    // names the model's path.
    ExpectLoadFails(L"units/missing.mdl", [](const std::exception& e) {
        EXPECT_NE(dynamic_cast<const common::io_error*>(&e), nullptr) << e.what();
    });
    for (const wchar_t* name : {L"units/cut.mdl", L"units/misnamed.xmdl", L"units/signature.mdl"}) {
        SCOPED_TRACE(Narrow(name));
        ExpectLoadFails(name, [name](const std::exception& e) {
            ASSERT_NE(dynamic_cast<const common::failure*>(&e), nullptr) << e.what();
            EXPECT_NE(MessageOf(e).find(L"Model Models/" + std::wstring(name)), std::wstring::npos)
                << Narrow(MessageOf(e));
        });
    }
    ExpectLoadFails(L"units/broken.mdl", [](const std::exception& e) {
        EXPECT_NE(MessageOf(e).find(L"Model Models/units/broken.mdl: frame 0 is carried by bone 7, of 3"),
                  std::wstring::npos)
            << Narrow(MessageOf(e));
    });
}

TEST_F(ModelLoadTest, ANameThatLeavesTheModelFolderIsRefused) {
    // The file exists, so "./x.mdl" would find it if such names were resolved; the exception type
    // checked below tells a refusal from a missing file.
    Put("x.mdl", Write<BinaryOut>(*MakeRichModel()));
    for (const wchar_t* name : {L"../x.mdl", L"units/../../x.mdl", L"/x.mdl", L"\\x.mdl", L"C:x.mdl", L"./x.mdl"}) {
        SCOPED_TRACE(Narrow(name));
        ExpectLoadFails(name, [](const std::exception& e) {
            EXPECT_NE(dynamic_cast<const common::access_violation_error*>(&e), nullptr) << e.what();
        });
    }
}

TEST_F(ModelLoadTest, LegacyTexturesLieBesideTheModelAndRefusedNamesShowAsMissing) {
    const poly::PolyPath folder(L"Models/units");
    struct Case {
        const wchar_t* name;
        const char* texture;
    };
    // Names are appended to the folder as they are: "/etc/x.dds" keeps its slash and gives a
    // double one, and ".." is not folded. An empty name gives the default texture.
    const Case cases[] = {{L"tank.dds", "Models/units/tank.dds"},
                          {L"skins/tank.dds", "Models/units/skins/tank.dds"},
                          {L"", "default"},
                          {L"../../Textures/x.dds", "Models/units/../../Textures/x.dds"},
                          {L"/etc/x.dds", "Models/units//etc/x.dds"},
                          {L"C:x.dds", "Models/units/C:x.dds"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        const render::TexturePtr texture = models::LoadModelTexture(c.name, folder);
        EXPECT_EQ(TextureName(texture), c.texture);
        // The texture object exists even for a refused name, so it can be dereferenced; only its
        // Impl is empty.
        EXPECT_FALSE(texture->Impl) << "no such file";
    }
}

TEST_F(ModelLoadTest, AModelWithoutABoxWidthIsLoggedAndGetsTheFramesBox) {
    const enginetest::LogCapture log(dir / "log.txt");
    models::ModelPtr model = modeltest::MakeTestModel();
    // Only the x size is zero, which is enough for the stored box to be replaced.
    model->Box = math::box(math::vec3(1, 1, 1), math::vec3(0, 2, 2));
    Put("units/flat.mdl", Write<BinaryOut>(*model));
    models::ModelPtr loaded;
    models::LoadModel(loaded, L"units/flat.mdl");
    // The log says "Model" and not "flat.mdl": the warning comes before the model takes its file's
    // name.
    EXPECT_NE(log.Contents().find("Model \"Model\" has no Bounding box. Used default"), std::string::npos)
        << log.Contents();
    // The test model's visible frames have zero boxes at their bones: the box spans the bones.
    model->ComputeBox();
    ExpectSameBox(loaded->Box, model->Box);
    // Two boxes without width would also compare equal, so the computed one must have some.
    EXPECT_NE(loaded->Box.Size.x, 0.0f);
}

// ---- The cache ---------------------------------------------------------------------------------

TEST_F(ModelLoadTest, TheCacheLoadsEachExactNameOnce) {
    models::ModelCache& cache = models::ModelCache::Instance();
    Put("units/tank.mdl", Write<BinaryOut>(*MakeRichModel()));
    const models::ModelPtr first = cache.GetModel(L"units/tank.mdl");
    // Reading these bytes would fail, so getting the same pointer back shows that the file was not
    // opened.
    Put("units/tank.mdl", "no longer a model");  // not read again
    EXPECT_EQ(cache.GetModel(L"units/tank.mdl"), first);
    // Host names match letter case aside, but the cache compares exactly.
    Put("units/tank.mdl", Write<BinaryOut>(*MakeRichModel()));
    // Finds the same file under another spelling, which makes a second entry with a model of its
    // own. The good bytes had to be restored first because this does read the file.
    const models::ModelPtr other = cache.GetModel(L"Units/Tank.mdl");
    ASSERT_TRUE(other);
    EXPECT_NE(other, first);
    EXPECT_EQ(cache.Entries.size(), 2u);
    // An empty name gives a null model, without an exception and without an entry.
    EXPECT_FALSE(cache.GetModel(L""));
    EXPECT_EQ(cache.Entries.size(), 2u);
}

TEST_F(ModelLoadTest, ClearingTheCacheReloadsWhileHoldersKeepTheirModels) {
    models::ModelCache& cache = models::ModelCache::Instance();
    Put("units/tank.mdl", Write<BinaryOut>(*MakeRichModel()));
    const models::ModelPtr held = cache.GetModel(L"units/tank.mdl");
    cache.Clear();
    EXPECT_TRUE(cache.Entries.empty());
    // The cache has given up its reference, leaving `held` as the only owner.
    EXPECT_EQ(held->RefCount(), 1);
    const models::ModelPtr again = cache.GetModel(L"units/tank.mdl");
    // `held` is still alive, so the new model cannot have reused its address.
    EXPECT_NE(again, held);
    EXPECT_EQ(held->ModelName, L"tank.mdl");
}

TEST_F(ModelLoadTest, AFailedLoadCachesNothingAndIsTriedAgain) {
    models::ModelCache& cache = models::ModelCache::Instance();
    // The exception leaves no entry behind, so the same name succeeds once the file is there.
    EXPECT_THROW(cache.GetModel(L"units/late.mdl"), common::io_error);
    EXPECT_TRUE(cache.Entries.empty());
    Put("units/late.mdl", Write<BinaryOut>(*MakeRichModel()));
    EXPECT_TRUE(cache.GetModel(L"units/late.mdl"));
}

// Registered before the cache exists, so it runs after the cache was destroyed at exit.
void UseCacheAfterExit() {
    try {
        models::ModelCache::Instance();
        std::printf("no error\n");
    } catch (const std::logic_error& e) {
        std::printf("%s\n", e.what());
    }
}

TEST(ModelCacheLifetime, UsingTheCacheAfterExitIsADeadReference) {
    const auto child = testsupport::RunInChild([] {
        // Exit handlers run in reverse order of registration. Were this line placed after the
        // first use of the cache, the handler would run while the cache still lives and print "no
        // error".
        std::atexit(UseCacheAfterExit);
        models::ModelCache::Instance().Clear();
        return 0;
    });
    EXPECT_EQ(child.output, "Dead Reference Detected\n");
}

}  // namespace
