// The registry of loaded descs: its cache, folders, script texts, nested loads and set-up.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "BaseComponents/Exception.h"
#include "BaseComponents/IoError.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GameComponents/DescTestSupport.h"
#include "GameComponents/descs/DescClasses.h"
#include "GameComponents/descs/DescFiles.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/DescSetup.h"
#include "GameComponents/descs/DetonationDesc.h"
#include "GameComponents/descs/EffectDesc.h"
#include "GameComponents/descs/TankDesc.h"
#include "GameComponents/descs/VehicleDesc.h"

namespace {

namespace fs = std::filesystem;
using desctest::DescFolders;
using desctest::ProbeDesc;

// Fixture for the tests that work on a mounted folder tree. The members are built before the
// constructor body runs, so the folders exist and are mounted by the time Initialize looks for
// them. The registry is one object for the whole process, and a test sees whatever state it holds.
class DescRegistry : public testing::Test {
protected:
    DescRegistry() { registry.Initialize(true); }

    template <class T>
    void Write(const std::wstring& name, bool xml = true) {
        const descs::DescPtr desc = descs::CreateDesc<T>();
        // The format comes from the argument and not from the registry's setting, so a test can
        // leave a file in the format the registry does not expect. Writing goes straight to the
        // folder and leaves cached descs as they are.
        xml ? descs::WriteDescXml(desc, name, folders.Descs()) : descs::WriteDescBinary(desc, name, folders.Descs());
    }

    // A probe file that asks for `next` while it loads.
    void WriteProbe(const std::wstring& name, const std::wstring& next) {
        const descs::DescPtr probe(new ProbeDesc);
        // Next takes effect only on loading, so saving the probe asks for nothing. Probe files can
        // therefore be written in any order and may name files that do not exist yet.
        static_cast<ProbeDesc&>(*probe).Next = next;
        descs::WriteDescXml(probe, name, folders.Descs());
    }

    DescFolders folders;
    descs::DescRegistry& registry = descs::DescRegistry::Instance();
};

TEST_F(DescRegistry, HandsOutOneObjectPerExactNameUntilReleased) {
    fs::create_directories(folders.DescPath("a"));
    Write<objects::TankDesc>(L"a/b.dsc");
    const descs::DescPtr first = registry.GetDesc(L"a/b.dsc");
    EXPECT_EQ(descs::GetDesc(L"a/b.dsc"), first);
    // One count is `first`, the other the cache's own. The pointers returned and dropped in
    // between leave no count behind.
    EXPECT_EQ(first->RefCount(), 2);  // the cache holds one
    // Other spellings of the same file are entries of their own.
    const descs::DescPtr backslash = registry.GetDesc(L"a\\b.dsc");
    const descs::DescPtr upper = registry.GetDesc(L"A/b.dsc");
    EXPECT_NE(backslash, first);
    EXPECT_NE(upper, first);
    EXPECT_NE(upper, backslash);

    // The cached desc stands even when its file has changed, until its exact name is released.
    Write<objects::VehicleDesc>(L"a/b.dsc");
    EXPECT_EQ(registry.GetDesc(L"a/b.dsc"), first);
    // Neither name is a key in the cache, the first by a single capital letter, so both releases
    // do nothing and do not throw.
    registry.Release(L"a/B.dsc");
    registry.Release(L"never/loaded.dsc");
    EXPECT_EQ(registry.GetDesc(L"a/b.dsc"), first);
    registry.Release(L"a/b.dsc");
    // Release drops only the cache's count. The object lives on for whoever still holds it, but a
    // later request reads the file again and gives a different object.
    EXPECT_EQ(first->RefCount(), 1);
    const descs::DescPtr reread = registry.GetDesc(L"a/b.dsc");
    EXPECT_EQ(typeid(*reread), typeid(objects::VehicleDesc));
    // Releasing one spelling left the entry of the other in place, though both were read from the
    // same file.
    EXPECT_EQ(registry.GetDesc(L"A/b.dsc"), upper);
    registry.ClearCaches();
    // `upper` still holds the old object, so the new one cannot sit at the same address and the
    // comparison means something.
    EXPECT_NE(registry.GetDesc(L"A/b.dsc"), upper);
    // Before the caches were cleared this spelling still gave the desc read from the old file. Now
    // it is read again and finds the class written since.
    EXPECT_EQ(typeid(*registry.GetDesc(L"a\\b.dsc")), typeid(objects::VehicleDesc));
}

// A missing file and an unreadable one both throw, and neither leaves an entry that would block a
// later try. Once a good file is there, Preload caches it, which shows when the file is removed
// and GetDesc still answers.
TEST_F(DescRegistry, AFailedLoadCachesNothingAndIsTriedAgain) {
    EXPECT_THROW(registry.GetDesc(L"later.dsc"), common::io_error);
    folders.WriteDesc("later.dsc", "not an archive");
    EXPECT_ANY_THROW(registry.Preload(L"later.dsc"));
    Write<objects::TankDesc>(L"later.dsc");
    registry.Preload(L"later.dsc");
    fs::remove(folders.DescPath("later.dsc"));
    EXPECT_EQ(typeid(*registry.GetDesc(L"later.dsc")), typeid(objects::TankDesc));
}

TEST_F(DescRegistry, TheFormatIsTheRegistrysForDescsLoadedAfterInitialize) {
    Write<objects::TankDesc>(L"xml.dsc");
    Write<objects::TankDesc>(L"binary.dsc", false);
    EXPECT_TRUE(registry.IsXmlFiles());
    const descs::DescPtr xml = registry.GetDesc(L"xml.dsc");
    EXPECT_ANY_THROW(registry.GetDesc(L"binary.dsc"));
    registry.Initialize(false);
    EXPECT_FALSE(registry.IsXmlFiles());
    // Changing the format does not empty the cache: the desc read as XML is still handed out as
    // the same object.
    EXPECT_EQ(registry.GetDesc(L"xml.dsc"), xml);
    EXPECT_EQ(typeid(*registry.GetDesc(L"binary.dsc")), typeid(objects::TankDesc));
    registry.Release(L"xml.dsc");
    // With its entry released the file has to be read again, now as binary, and the XML text
    // fails.
    EXPECT_ANY_THROW(registry.GetDesc(L"xml.dsc"));
}

TEST_F(DescRegistry, LoadFolderPreloadsTheTreeAndSkipsWhatIsNoDesc) {
    fs::create_directories(folders.DescPath("Effects/sub/deeper"));
    Write<objects::EffectDesc>(L"Effects/a.dsc");
    Write<objects::EffectDesc>(L"Effects/sub/deeper/b.dsc");
    folders.WriteDesc("Effects/readme.txt", "Effects made by hand.\n");
    // This file has the right extension but no complete archive. LoadFolder must pass over it, and
    // over the text file, without throwing and still reach the descs deeper down.
    folders.WriteDesc("Effects/sub/broken.dsc", "<?xml");
    registry.LoadFolder(L"Effects");
    // With the files gone, the descs below can only come from the cache.
    fs::remove_all(folders.DescPath("Effects"));
    EXPECT_EQ(typeid(*registry.GetDesc(L"Effects/a.dsc")), typeid(objects::EffectDesc));
    EXPECT_EQ(typeid(*registry.GetDesc(L"Effects/sub/deeper/b.dsc")), typeid(objects::EffectDesc));
    // Nothing was cached for the skipped file, so the request goes to the disk and finds no file.
    EXPECT_THROW(registry.GetDesc(L"Effects/readme.txt"), common::io_error);
    EXPECT_THROW(registry.LoadFolder(L"Effects"), common::path_not_found_error);
    EXPECT_THROW(registry.LoadFolder(L"Nowhere"), common::path_not_found_error);
}

TEST_F(DescRegistry, ScriptTextsAreReadOnceFromTheScriptFolder) {
    // The bytes C3 A9 are one accented letter in UTF-8, so the two pairs come back as two wide
    // characters and not four.
    folders.WriteScript("unit.lua", "-- \xC3\xA9t\xC3\xA9\n");
    folders.WriteScript("empty.lua", "");
    EXPECT_EQ(registry.GetScriptText(L"unit.lua"), L"-- \u00e9t\u00e9\n");
    folders.WriteScript("unit.lua", "changed");
    EXPECT_EQ(registry.GetScriptText(L"unit.lua"), L"-- \u00e9t\u00e9\n");
    EXPECT_EQ(registry.GetScriptText(L"empty.lua"), L"");
    fs::remove(folders.dir / "Scripts/empty.lua");
    // An empty text counts as a cached entry like any other. If emptiness were taken to mean "not
    // read yet", this call would go to the removed file and throw.
    EXPECT_EQ(registry.GetScriptText(L"empty.lua"), L"");
    registry.ClearCaches();
    EXPECT_EQ(registry.GetScriptText(L"unit.lua"), L"changed");
    EXPECT_THROW(registry.GetScriptText(L"empty.lua"), common::io_error);
    folders.WriteScript("empty.lua", "now");
    // The failed read just before left no entry, so the new file is found without clearing the
    // caches.
    EXPECT_EQ(registry.GetScriptText(L"empty.lua"), L"now");

    // No other folder stands in for the script folder, not even through the override table.
    const testsupport::TempDir other;
    other.Write("unit.lua", "from elsewhere");
    other.Write("only.lua", "from elsewhere");
    const poly::PolyContext elsewhere(new poly::PolyContext_Impl_CRT(other.Path().wstring()));
    poly::GetVFS()->SetOverride(L"unit.lua", elsewhere);
    poly::GetVFS()->SetOverride(L"only.lua", elsewhere);
    registry.ClearCaches();
    // The caches were cleared after the overrides were set, so this text is read afresh and still
    // comes from the script folder.
    EXPECT_EQ(registry.GetScriptText(L"unit.lua"), L"changed");
    EXPECT_THROW(registry.GetScriptText(L"only.lua"), common::io_error);
    EXPECT_THROW(registry.GetScriptText(L"../DescRegistryTest.lua"), common::access_violation_error);
}

// Each message names the desc that is asked for a second time while its first load is still
// running. Starting at a.dsc, the loads go a, b, a, so a.dsc is named; starting at b.dsc the same
// two files give b.dsc.
TEST_F(DescRegistry, DescsThatLeadBackToThemselvesFail) {
    WriteProbe(L"self.dsc", L"self.dsc");
    WriteProbe(L"a.dsc", L"b.dsc");
    WriteProbe(L"b.dsc", L"a.dsc");
    WriteProbe(L"plain.dsc", L"");
    const int before = ProbeDesc::live;
    const struct {
        const wchar_t* name;
        const wchar_t* message;
    } cases[] = {{L"self.dsc", L"Desc cycle (self.dsc)"},
                 {L"a.dsc", L"Desc cycle (a.dsc)"},
                 {L"b.dsc", L"Desc cycle (b.dsc)"}};
    for (const auto& c : cases) {
        try {
            registry.GetDesc(c.name);
            ADD_FAILURE() << "loaded";
        } catch (const common::failure& e) {
            EXPECT_EQ(e.GetMessage(), c.message);
        }
        // The exception passes through each load still open, and the probes built so far must be
        // destroyed on the way out.
        EXPECT_EQ(ProbeDesc::live, before);
    }
    // Nothing of the cycle stays cached or half-loaded.
    fs::remove(folders.DescPath("b.dsc"));
    // The error is now the missing b.dsc and not a cycle. So b.dsc was not cached by the earlier
    // tries, and a.dsc is no longer marked as loading.
    EXPECT_THROW(registry.GetDesc(L"a.dsc"), common::io_error);
    EXPECT_EQ(typeid(*registry.GetDesc(L"plain.dsc")), typeid(ProbeDesc));
}

TEST_F(DescRegistry, NestedLoadsStopAtTheirDepthLimit) {
    // chain0 asks for chain1 and so on; the last one asks for none.
    const auto chain = [this](std::size_t length) {
        const std::wstring prefix = L"chain" + std::to_wstring(length) + L"_";
        for (std::size_t i = 0; i < length; ++i) {
            WriteProbe(prefix + std::to_wstring(i) + L".dsc",
                       i + 1 < length ? prefix + std::to_wstring(i + 1) + L".dsc" : L"");
        }
        return prefix + L"0.dsc";
    };
    const std::size_t limit = descs::DescRegistry::MaxLoadDepth;
    const int before = ProbeDesc::live;
    EXPECT_TRUE(registry.GetDesc(chain(limit)));
    const std::wstring tooDeep = chain(limit + 1);
    try {
        registry.GetDesc(tooDeep);
        ADD_FAILURE() << "loaded";
    } catch (const common::failure& e) {
        // The limit is 64, so the second chain has files 0 to 64. Loads 0 to 63 are open when
        // number 64 is asked for, and that one is refused. The message is the one for cycles,
        // although no name repeats.
        EXPECT_EQ(e.GetMessage(), L"Desc cycle (chain65_64.dsc)");
    }
    // The first chain stays alive in the cache, one probe per file. The probes of the chain that
    // failed are all gone.
    EXPECT_EQ(ProbeDesc::live - before, static_cast<int>(limit));
}

TEST_F(DescRegistry, KeepsEveryReportedLoadError) {
    math::mat4x4 placement;
    placement.m[3][0] = 12.5f;
    registry.ReportLoadError(L"units/t34.dsc", 7, placement, 1, L"Can't load desc");
    registry.ReportLoadError(L"units/house.dsc", 8, math::mat4x4(), 0, L"Incorrect class (House, desc: Tank)");
    // The count is exact, so the list must be empty when the test starts. It is an ASSERT because
    // the lines below index into the list.
    ASSERT_EQ(registry.GetLoadErrors().size(), 2u);
    const descs::DescLoadError& first = registry.GetLoadErrors()[0];
    EXPECT_EQ(first.DescName, L"units/t34.dsc");
    EXPECT_EQ(first.Text, L"");
    EXPECT_EQ(first.Message, L"Can't load desc");
    EXPECT_EQ(first.ObjectId, 7);
    EXPECT_EQ(first.Transformation.m[3][0], 12.5f);
    EXPECT_EQ(first.Flag, 1);
    EXPECT_EQ(registry.GetLoadErrors()[1].ObjectId, 8);
    registry.ClearCaches();
    // The error list is not one of the caches: clearing them keeps what was reported.
    EXPECT_EQ(registry.GetLoadErrors().size(), 2u);
}

// Runs without the fixture, on a file system with neither folder mounted. It expects a registry
// that nothing in the process has initialised yet, and checks that the failed call registers no
// creators.
TEST(DescRegistryFolders, InitializeNeedsBothFolders) {
    poly::CreateVFS();
    descs::DescRegistry& registry = descs::DescRegistry::Instance();
    EXPECT_EQ(registry.GetDescFolder(), poly::GetVFS());  // the root until then
    EXPECT_THROW(registry.Initialize(true), common::path_not_found_error);
    EXPECT_TRUE(registry.GetCreators().empty());
}

// Registered before the registry exists, so it runs after the registry's destroyer.
void UseAfterDestruction() {
    try {
        descs::DescRegistry::Instance();
        std::printf("no error\n");
    } catch (const std::logic_error& e) {
        std::printf("threw: %s\n", e.what());
    }
    std::fflush(stdout);
}

TEST(DescRegistryLifetime, UseAfterDestructionIsADeadReference) {
    const auto child = testsupport::RunInChild([] {
        // Exit handlers run in reverse order of registration. This one is registered first and so
        // runs last, when the registry is already destroyed. That happens only at process exit,
        // hence the child process.
        std::atexit(UseAfterDestruction);
        descs::DescRegistry::Instance();
        return 0;
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    EXPECT_EQ(child.output, "threw: Dead Reference Detected\n");
}

// The game's set-up: "Common.ini" of the working folder chooses the format.
TEST(DescSetup, ReadsTheFormatAndPreloadsDetonationsAndEffects) {
    for (const bool xml : {true, false}) {
        SCOPED_TRACE(xml);
        DescFolders folders;
        // The XML round writes no "Common.ini", which also checks that XML is the format when the
        // file is missing.
        if (!xml) {
            folders.dir.Write("Common.ini", "[Common]\r\nXmlFiles=0\r\n");
        }
        fs::create_directories(folders.DescPath("Detonations"));
        fs::create_directories(folders.DescPath("Effects/smoke"));
        const auto write = xml ? &descs::WriteDescXml : &descs::WriteDescBinary;
        write(descs::CreateDesc<objects::DetonationDesc>(), L"Detonations/small.dsc", folders.Descs());
        write(descs::CreateDesc<objects::EffectDesc>(), L"Effects/smoke/grey.dsc", folders.Descs());
        descs::DescRegistry& registry = descs::DescRegistry::Instance();
        // The registry outlives the round. Without this, the second round would be handed the
        // descs cached under the same names in the first, and the binary files would go untested.
        registry.ClearCaches();
        descs::InitializeDescs();
        EXPECT_EQ(registry.IsXmlFiles(), xml);
        // The number is the same in both rounds, so a repeated set-up does not add the creators
        // twice.
        EXPECT_EQ(registry.GetCreators().size(), 25u);
        fs::remove_all(folders.DescPath("Detonations"));
        fs::remove_all(folders.DescPath("Effects"));
        EXPECT_EQ(typeid(*registry.GetDesc(L"Detonations/small.dsc")), typeid(objects::DetonationDesc));
        EXPECT_EQ(typeid(*registry.GetDesc(L"Effects/smoke/grey.dsc")), typeid(objects::EffectDesc));
        // Without its folders the set-up fails.
        EXPECT_THROW(descs::InitializeDescs(), common::path_not_found_error);
    }
}

// The descs the game ships load, each of the class its folder holds.
TEST(DescSetup, TheShippedDescsLoad) {
    const fs::path media = fs::path(VHT_SOURCE_DIR) / "Media" / "Descs";
    poly::CreateVFS();
    poly::GetVFS().Mount(L"./", poly::PolyContext(new poly::PolyContext_Impl_CRT(fs::path(VHT_SOURCE_DIR).wstring())));
    poly::GetVFS().Mount(L"Descs/", poly::PolyContext(new poly::PolyContext_Impl_CRT(media.wstring())));
    // Initialize wants a script folder as well, so the desc folder is mounted a second time under
    // that name.
    poly::GetVFS().Mount(L"Scripts", poly::PolyContext(new poly::PolyContext_Impl_CRT(media.wstring())));
    descs::InitializeDescs();
    descs::DescRegistry& registry = descs::DescRegistry::Instance();
    EXPECT_TRUE(registry.IsXmlFiles());
    int count = 0;
    for (const char* folder : {"Detonations", "Effects"}) {
        for (const auto& entry : fs::recursive_directory_iterator(media / folder)) {
            if (!entry.is_regular_file()) {
                continue;
            }
            // Cache keys are exact strings, so the name is made relative to the desc folder and
            // given forward slashes on every platform.
            const std::wstring name = fs::relative(entry.path(), media).generic_wstring();
            SCOPED_TRACE(entry.path().string());
            // Unlike LoadFolder, GetDesc throws on a file it cannot read, so one bad file in these
            // folders fails the test.
            const descs::DescPtr desc = registry.GetDesc(name);
            const bool ruin = name.starts_with(L"Effects/ruins/");
            // Effects/ruins/x.dsc must be a Ruin, any other file under Effects an Effect, and a
            // file under Detonations a Detonation.
            EXPECT_EQ(desc->GetClassName(), folder[0] == 'D' ? L"Detonation" : ruin ? L"Ruin" : L"Effect");
            ++count;
        }
    }
    // With no files the loop would check nothing and still pass.
    EXPECT_GE(count, 2);
}

}  // namespace
