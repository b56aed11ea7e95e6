/*
 * Checks the virtual file system, which picks a mounted context by the first component of a path
 * and hands it the rest. Mounts are made directly, as the standard set, or from configuration
 * lines, and the tests observe them through file contents and the listed names. CreateVFS replaces
 * one global instance, so the fixture creates it first and then fetches it. Overrides are a
 * separate table, keyed by file name, that redirects some ways of reading and leaves writes alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BaseComponents/IoError.h"
#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "BaseComponents/poly/PolyContext_Impl_VFS.h"
#include "ContextHelpers.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

namespace {

namespace fs = std::filesystem;
using poly::PolyContext;
using polytest::Contents;
using polytest::Folder;
using polytest::Names;
using poly::PolyPath;
using poly::PolyStreamDefs;

TEST(GlobalFileSystem, ExistsBeforeStartUpAndIsReplacedByIt) {
    const PolyContext early = poly::GetVFS();
    // The instance exists without CreateVFS but has no mounts, so lookups in it fail with
    // path_not_found_error and do not crash.
    ASSERT_TRUE(early);
    EXPECT_EQ(poly::GetVFS(), early);
    EXPECT_THROW(early.ReadFile(L"Media/x"), common::path_not_found_error);
    poly::CreateVFS();
    // A context fetched earlier does not follow the replacement; it has to be fetched again.
    EXPECT_FALSE(poly::GetVFS() == early);
}

class VirtualFileSystem : public testing::Test {
protected:
    VirtualFileSystem() {
        // A new instance for each test, so that mounts of an earlier one are not seen.
        poly::CreateVFS();
        vfs = poly::GetVFS();
    }

    testsupport::TempDir dir;
    PolyContext vfs;
};

TEST_F(VirtualFileSystem, ForwardsByFirstComponentAndLaterMountsReplace) {
    dir.Write("one/Cursors/arrow.cur", "one");
    dir.Write("two/arrow.cur", "two");
    vfs.Mount(L"Cursors/", Folder(dir / "one/Cursors"));
    EXPECT_EQ(Contents(vfs, L"Cursors/arrow.cur"), "one");
    EXPECT_TRUE(vfs.FileExists(L"Cursors/arrow.cur"));
    // The path goes through the mount and comes out as the host path of the file.
    EXPECT_EQ(vfs.GetFilePath(L"Cursors/arrow.cur"), (dir / "one/Cursors/arrow.cur").wstring());
    // Mount names are matched exactly.
    EXPECT_THROW(vfs.ReadFile(L"cursors/arrow.cur"), common::path_not_found_error);
    // For an unknown mount the query says false where ReadFile throws.
    EXPECT_FALSE(vfs.FileExists(L"cursors/arrow.cur"));
    EXPECT_THROW(vfs.ReadFile(PolyPath()), common::path_not_found_error);

    vfs.Mount(L"Cursors/x", Folder(dir / "two"));  // same key: replaces
    EXPECT_EQ(Contents(vfs, L"Cursors/arrow.cur"), "two");
    // The key is the first component alone, so mounting Cursors/x left a single entry, listed as a
    // folder with a slash at its end.
    EXPECT_EQ(Names(vfs, false), std::vector<std::wstring>{L"Cursors/"});
    vfs.Unmount(L"Cursors");
    vfs.Unmount(L"Cursors");  // a missing key is no error
    EXPECT_THROW(vfs.GetContext(L"Cursors"), common::path_not_found_error);
}

TEST_F(VirtualFileSystem, CreatesVirtualFoldersOnRequest) {
    EXPECT_THROW(vfs.GetContext(L"New/Folder"), common::path_not_found_error);
    const PolyContext folder = vfs.GetContext(L"New/Folder", true);
    // The folder made by the call before is kept, so it is now found without create.
    EXPECT_EQ(vfs.GetContext(L"New/Folder"), folder);
    EXPECT_EQ(vfs.GetContext(PolyPath()), vfs);
    vfs.Mount(L"Alpha", Folder(dir.Path()));
    // The names come sorted and not in the order of mounting: New was there before Alpha.
    EXPECT_EQ(Names(vfs, false), (std::vector<std::wstring>{L"Alpha/", L"New/"}));
    EXPECT_EQ(Names(vfs.GetContext(L"New"), true), std::vector<std::wstring>{L"Folder/"});
    // Below a real folder, create makes host folders.
    vfs.GetContext(L"Alpha/x/y", true);
    EXPECT_TRUE(fs::is_directory(dir / "x/y"));
}

TEST_F(VirtualFileSystem, StandardFoldersAndTheHostFileSystem) {
    dir.Write("Media/Cursors/arrow.cur", "arrow");
    dir.Write("Media/Textures/Map/ground.dds", "ground");
    const fs::path outside = dir.Write("outside.txt", "secret");
    poly::MountStandardFolders(dir.Path().wstring());
    // Fetched again so that the checks run on the instance that is global after the mounting.
    vfs = poly::GetVFS();

    EXPECT_EQ(Contents(vfs, L"Cursors/arrow.cur"), "arrow");
    // MapTextures is a second way to the folder Media/Textures/Map.
    EXPECT_EQ(Contents(vfs, L"MapTextures/ground.dds"), "ground");
    EXPECT_EQ(Contents(vfs, L"Media/Textures/Map/ground.dds"), "ground");
    const std::vector<std::wstring> keys = Names(vfs, false);
    // The number of standard mounts; adding or removing one has to change it here too.
    EXPECT_EQ(keys.size(), 20u);
    // A dot sorts before the letters, which puts this key first.
    EXPECT_EQ(keys.front(), L"./");
    EXPECT_NE(std::find(keys.begin(), keys.end(), L"FS/"), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), L"Scripts/"), keys.end());
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));

    // Names from data cannot reach the host file system through the mount table...
    const std::wstring absolute = L"FS/" + outside.wstring();
    EXPECT_THROW(vfs.ReadFile(absolute), common::access_violation_error);
    EXPECT_THROW(vfs.GetContext(L"FS", true), common::access_violation_error);
    EXPECT_FALSE(vfs.FileExists(absolute));
    // ...while code that asks for it by name gets it.
    EXPECT_EQ(Contents(poly::GetHostFS(), outside.wstring()), "secret");
    // Paths of the host context are relative to the root, so the leading slash is added to
    // usr/lib.
    EXPECT_EQ(poly::GetHostFS().GetFilePath(L"usr/lib"), L"/usr/lib");
    const std::vector<std::wstring> drives = Names(poly::GetHostFS(), false);
    // The only drive is the root, named /, and the slash that marks a folder makes it //.
    EXPECT_EQ(drives, std::vector<std::wstring>{L"//"});
}

TEST_F(VirtualFileSystem, MountLineRules) {
    dir.Write("work/Mods/a.txt", "mods");
    dir.Write("abs/a.txt", "absolute");
    dir.Write("work/Back/a.txt", "backslashes");
    const std::wstring work = (dir / "work").wstring();
    const std::wstring absolute = (dir / "abs").wstring();
    // The first four lines mount nothing: no equals sign, no key, no value, and an exclamation
    // mark with no path after it. The mark makes the rest an absolute path; other values are taken
    // from the work folder. A backslash at the end of a value is accepted, and Sub\Key is mounted
    // under its first component, Sub.
    poly::ReadMountLines(work, {L"Bad", L"=x", L"x=", L"y=!", L"Mods=Mods", L"Abs=!" + absolute,
                                L"Slash=Back\\", L"Sub\\Key=Back"});
    EXPECT_EQ(Names(vfs, false),
              (std::vector<std::wstring>{L"Abs/", L"Mods/", L"Slash/", L"Sub/"}));
    EXPECT_EQ(Contents(vfs, L"Mods/a.txt"), "mods");
    EXPECT_EQ(Contents(vfs, L"Abs/a.txt"), "absolute");
    EXPECT_EQ(Contents(vfs, L"Slash/a.txt"), "backslashes");
    EXPECT_EQ(vfs.GetFilePath(L"Mods/a.txt"), work + L"/Mods/a.txt");

    // A configured line replaces an earlier mount of the same name.
    vfs.Mount(L"Mods", Folder(dir / "abs"));
    poly::ReadMountLines(work, {L"Mods=Mods"});
    EXPECT_EQ(Contents(vfs, L"Mods/a.txt"), "mods");
}

TEST_F(VirtualFileSystem, MountsComeFromTheConfigurationFile) {
    dir.Write("work/Mods/a.txt", "mods");
    // The line under [Game] uses the same key to show that it does not decide the mount.
    dir.Write("work/VHT.ini", "[Game]\nMods=Wrong\n[Mounts]\n; a comment\nMods=Mods\n");
    poly::ReadMounts((dir / "work").wstring(), L"VHT.ini");
    EXPECT_EQ(Contents(vfs, L"Mods/a.txt"), "mods");
    // A missing configuration file is no error and leaves the earlier mounts in place.
    poly::ReadMounts((dir / "work").wstring(), L"Missing.ini");  // nothing to mount
    EXPECT_EQ(Names(vfs, false), std::vector<std::wstring>{L"Mods/"});
}

// A mistake in the configuration is told, with the line and the reason, and the line is left
// out; what was mounted under the name before stays.
TEST_F(VirtualFileSystem, MountLinesThatCannotBeMountedAreReportedAndLeftOut) {
    const fs::path work = dir / "work";
    const std::string base = work.string() + "/";
    dir.Write("work/Fonts/f.txt", "standard");
    dir.Write("work/a.txt", "a file");
    dir.Write("work/Empty.pack", "");
    dir.Write("work/Text.pack", "not an archive");
    fs::create_directories(work / "Dir.pack");  // a folder of that name is no pack
    dir.Write("work/Wide.pack",
              testsupport::ReadFileBytes(fs::path(VHT_TEST_DATA_DIR) / "packs/zip64-stdin.pack"));
    testzip::Layout layout;
    std::string half = testzip::Build({{"one.txt", "1"}, {"two.txt", "2"}}, {}, &layout);
    // A local header in a zip file begins with the letters PK. Overwriting them damages the second
    // entry and leaves the first readable, so this pack is mounted with one.txt alone.
    half.replace(layout.localHeaders[1], 2, "XX");
    dir.Write("work/Half.pack", half);
    struct Case {
        const char* line;
        std::string reason;  // after "VHT.ini: [Mounts] <line>: "
    };
    const std::vector<Case> cases = {
        {"Fonts=Missing", base + "Missing: No such file or directory; not mounted"},
        {"File=a.txt", base + "a.txt is not a folder; not mounted"},
        {"Gone=Gone.pack", base + "Gone.pack: No such file or directory; not mounted"},
        {"Empty=Empty.pack", base + "Empty.pack is empty; not mounted"},
        {"Text=Text.pack",
         base + "Text.pack is not a zip archive (it has no end record); not mounted"},
        {"Dir=Dir.pack", base + "Dir.pack is a folder, not a pack; not mounted"},
        {"Wide=Wide.pack", base + "Wide.pack is a Zip64 archive, which packs cannot be; not mounted"},
        {"Half=Half.pack", base + "Half.pack is a zip archive with a damaged directory after 1 "
                                  "entries; the entries before the damage are mounted"},
    };
    std::string ini = "[Mounts]\n";
    std::string expected;
    // The file and the expected log grow from the same cases, so the reports must come once per
    // line and in the order of the lines.
    for (const Case& c : cases) {
        ini += std::string(c.line) + "\n";
        expected += std::string(" VHT.ini: [Mounts] ") + c.line + ": " + c.reason + "\n";
    }
    // The pack's own line comes as it is read.
    expected.insert(expected.rfind(" VHT.ini"),
                    " Damaged zip directory in " + base + "Half.pack after 1 entries\n");
    dir.Write("work/VHT.ini", ini);
    // Mounted before the file is read, so that the failing line Fonts=Missing has an earlier mount
    // to leave alone.
    vfs.Mount(L"Fonts", Folder(work / "Fonts"));
    // Capturing starts just before ReadMounts, because the whole log is compared with the expected
    // text.
    testsupport::LogCapture log(dir / "game.log");
    poly::ReadMounts(work.wstring(), L"VHT.ini");
    EXPECT_EQ(log.Contents(), expected);
    // Fonts is the earlier mount; Half is the one line of the file that still leads to a mount.
    EXPECT_EQ(Names(vfs, false), (std::vector<std::wstring>{L"Fonts/", L"Half/"}));
    EXPECT_EQ(Contents(vfs, L"Fonts/f.txt"), "standard");
    EXPECT_EQ(Names(vfs.GetContext(L"Half"), false), std::vector<std::wstring>{L"one.txt"});
}

TEST_F(VirtualFileSystem, OverridesServeReadsOnly) {
    dir.Write("Media/Textures/grass.dds", "plain");
    dir.Write("Media/Textures/sub/grass.dds", "sub");
    dir.Write("Media/Override/grass.dds", "override");
    // Besides one good entry, the list has a blank line, a name without a folder, and a name in a
    // folder that does not exist. None of these three yields an override.
    dir.Write("Media/list.txt", "Media/Override/grass.dds\r\n\r\nlonely.dds\r\nMissing/x.dds\r\n");
    vfs.Mount(L"Media", Folder(dir / "Media"));
    // Fetched before the overrides are loaded, to show that existing contexts see them too.
    const PolyContext textures = vfs.GetContext(L"Media/Textures");

    vfs->LoadOverrides(L"Media/list.txt");
    // Only the last component is looked up, so the folders before it do not matter. Its letter
    // case does, unlike in a folder context.
    EXPECT_TRUE(vfs->IsOverridden(L"any/where/grass.dds"));
    EXPECT_FALSE(vfs->IsOverridden(L"lonely.dds"));
    EXPECT_FALSE(vfs->IsOverridden(L"x.dds"));
    EXPECT_FALSE(vfs->IsOverridden(L"GRASS.dds"));

    EXPECT_EQ(Contents(vfs, L"Media/Textures/grass.dds"), "override");
    EXPECT_EQ(Contents(textures, L"sub/grass.dds"), "override");
    std::FILE* file = textures.OpenFile(L"grass.dds");
    // Eight letters and a zero that ends the string.
    char bytes[9] = {};
    EXPECT_EQ(std::fread(bytes, 1, 8, file), 8u);
    std::fclose(file);
    EXPECT_STREQ(bytes, "override");
    // Whole-file reads by name and existence tests ignore the table.
    EXPECT_EQ(textures.ReadString(L"grass.dds"), "plain");
    EXPECT_EQ(vfs.ViewFile(L"Media/Textures/grass.dds").Bytes(), "plain");
    EXPECT_TRUE(textures.FileExists(L"sub/grass.dds"));
    // Writes go where the path says.
    {
        const poly::PolyStream out = textures.OpenStream(L"grass.dds", PolyStreamDefs::OpenWrite);
        out.Write("written", 7);
    }
    // The write reached the file named by the path, and the file that serves the reads is
    // unchanged.
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "Media/Textures/grass.dds"), "written");
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "Media/Override/grass.dds"), "override");

    // The override stores a context to read from and does not check that the file is in it, so its
    // absence shows up when the file is read.
    vfs->SetOverride(L"x/lonely.dds", textures.GetContext(L"sub"));
    EXPECT_THROW(vfs.ReadFile(L"Media/lonely.dds"), common::file_open_error);  // sub has none
}

}  // namespace
