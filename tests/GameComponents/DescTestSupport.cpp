/*
 * Gives the desc tests a temporary folder tree mounted as the virtual file system, a probe desc
 * that can ask the registry for another desc while it is being read, and helpers that compare
 * descs by their written XML. A DescFolders has to exist before the registry is initialised,
 * because it creates and mounts the folders looked up there. The probe's nested request goes back
 * through the registry's own load path, which is how tests build cycles and deep chains.
 */
#include "GameComponents/DescTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "BaseComponents/scripts/LuaState.h"
#include "Engine/CountedSerialization.h"
#include "GameComponents/descs/DescFiles.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/DescSerialization.h"
#include "GameComponents/models/ModelCache.h"

// The string is the class name stored in archives. Reading a probe through a base pointer finds
// the class by it, so changing it makes probe files written earlier unreadable.
BOOST_CLASS_EXPORT_KEY2(desctest::ProbeDesc, "ProbeDesc")
BOOST_CLASS_EXPORT_IMPLEMENT(desctest::ProbeDesc)
RENDER_COUNTED_LOAD_CONSTRUCT(desctest::ProbeDesc)

namespace desctest {

const std::wstring& ProbeDesc::GetClassName() const {
    static const std::wstring name = L"Probe";
    return name;
}

int ProbeDesc::ToLua(scripts::LuaState& state, const std::wstring& fileName) {
    const int result = BasicDesc::ToLua(state, fileName);
    if (result == 1) {
        state.PushWString(Label);
        // The pushed value is on top, so the table the base call left there is now at -2. Any
        // result other than 1 skips this step and is passed on unchanged.
        state.SetField("Label", -2);
    }
    return result;
}

void ProbeDesc::FromLua(scripts::LuaState& state) {
    BasicDesc::FromLua(state);
    state.GetField("Label", 1);
    if (state.IsString(-1)) {
        Label = state.ToWString(-1);
    }
    // GetField pushes a value even when the field is absent, so the pop is needed on both paths. A
    // value that is not a string leaves Label as it was.
    state.Pop(1);
}

template <class Archive>
void ProbeDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<descs::BasicDesc>(archive, version, *this, "BasicDesc", L"ProbeDesc");
    archive& boost::serialization::make_nvp("Next", Next);
    archive& boost::serialization::make_nvp("Label", Label);
    // Next has just been read and this probe's own load is still open, so a Next that leads back
    // here is a cycle. The returned pointer is dropped, and an exception from the nested load ends
    // this one too.
    if (Archive::is_loading::value && !Next.empty()) {
        descs::GetDesc(Next);
    }
}

DescFolders::DescFolders() {
    std::filesystem::create_directories(dir / "Descs");
    std::filesystem::create_directories(dir / "Scripts");
    poly::CreateVFS();
    const poly::PolyContext vfs = poly::GetVFS();
    vfs.Mount(L"./", poly::PolyContext(new poly::PolyContext_Impl_CRT(dir.Path().wstring())));
    vfs.Mount(L"Descs/", Descs());
    vfs.Mount(L"Scripts", poly::PolyContext(new poly::PolyContext_Impl_CRT((dir / "Scripts").wstring())));
}

void DescFolders::WriteDesc(const std::string& name, const std::string& bytes) const {
    dir.Write("Descs/" + name, bytes);
}

void DescFolders::WriteScript(const std::string& name, const std::string& bytes) const {
    dir.Write("Scripts/" + name, bytes);
}

// Each call makes a new context straight on the folder, so reads and writes through it pass by
// both the mounts and the registry's cache.
poly::PolyContext DescFolders::Descs() const {
    return poly::PolyContext(new poly::PolyContext_Impl_CRT((dir / "Descs").wstring()));
}

models::ModelPtr CacheModel(const std::wstring& name, const std::vector<std::wstring>& locators,
                            const std::vector<std::wstring>& groups, const std::vector<std::wstring>& zones,
                            const std::vector<std::wstring>& animations) {
    const models::ModelPtr model(new models::Model(name));
    for (const std::wstring& locator : locators) {
        model->Locators.emplace_back().Name = locator;
    }
    for (const std::wstring& group : groups) {
        model->Groups.push_back(models::FrameGroup{group, {}});
    }
    for (const std::wstring& zone : zones) {
        model->DamageZones.push_back(models::DamageZone{zone, math::box(), -1});
    }
    for (const std::wstring& animation : animations) {
        model->Animation.Tracks.emplace_back().Name = animation;
    }
    // Puts the model straight into the shared cache, replacing any entry of that name. Its parts
    // carry little more than their names.
    models::ModelCache::Instance().Entries[name] = model;
    return model;
}

std::string ExpectRoundTrip(const descs::DescPtr& desc, const DescFolders& folders) {
    descs::WriteDescXml(desc, L"round.dsc", folders.Descs());
    const std::string xml = testsupport::ReadFileBytes(folders.DescPath("round.dsc"));
    descs::WriteDescXml(descs::ReadDescXml(L"round.dsc", folders.Descs()), L"again.dsc", folders.Descs());
    EXPECT_EQ(testsupport::ReadFileBytes(folders.DescPath("again.dsc")), xml);
    descs::WriteDescBinary(desc, L"round.bin", folders.Descs());
    // Binary files are not compared byte by byte. The desc read back is written as XML once more
    // and must match the first text, just as after the XML pass.
    descs::WriteDescXml(descs::ReadDescBinary(L"round.bin", folders.Descs()), L"again.dsc", folders.Descs());
    EXPECT_EQ(testsupport::ReadFileBytes(folders.DescPath("again.dsc")), xml);
    return xml;
}

std::string Fixture(const std::string& name) {
    return testsupport::ReadFileBytes(std::filesystem::path(VHT_TEST_DATA_DIR) / "descs" / name);
}

std::string Golden(const std::string& name, const std::string& written) {
    return GoldenFile(std::filesystem::path(VHT_TEST_DATA_DIR) / "descs" / name, written);
}

std::string GoldenFile(const std::filesystem::path& path, const std::string& written) {
    if (std::getenv("VHT_UPDATE_GOLDEN") != nullptr) {
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, closed at the end of the statement, so the read below sees
        // the whole file. In this mode the golden text equals what was passed in.
        std::ofstream(path, std::ios::binary) << written;
    }
    return testsupport::ReadFileBytes(path);
}

}  // namespace desctest

DESCS_ARCHIVE_BODIES(desctest::ProbeDesc)
