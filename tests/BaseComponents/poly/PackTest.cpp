/*
 * Builds zip archives in memory, writes them to a temporary folder and reads them back through the
 * pack implementation of PolyContext. The tests go from lookups, listings and seeking to damaged
 * bytes and mounts in the VFS. Archives are damaged by overwriting bytes at offsets the builder
 * reports in a Layout, so those cases depend on the zip record format and on the lengths of the
 * entry names. Damage to the directory shows as a shorter listing with a problem text, while
 * damage to an entry's data shows as an exception when the entry is read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BaseComponents/IoError.h"
#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "BaseComponents/poly/PolyContext_Impl_Pack.h"
#include "support/ZipBuilder.h"
#include "ContextHelpers.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using poly::PolyContext;
using polytest::Contents;
using polytest::Names;
using poly::PolyPath;
using poly::PolyStreamDefs;

class Pack : public testing::Test {
protected:
    // Writes the bytes and opens them as a pack. Calls that keep the default name write to the
    // same path, so the packs of one test follow one another instead of living side by side, and
    // file names the latest.
    PolyContext Make(const std::string& bytes, const std::string& name = "test.pack") {
        file = dir.Write(name, bytes);
        return PolyContext(new poly::PolyContext_Impl_Pack(file.wstring()));
    }

    // A pattern of ten characters that shifts every 1000 bytes: i % 10 picks the character and (i
    // / 1000) % 7 adds 0 to 6 to it, so byte 0 is 'p' and byte 1000 is 'q'. It repeats enough to
    // deflate well, yet neighbouring blocks differ, so a misplaced one would show.
    std::string Big() const {
        std::string big(200'000, '\0');
        for (std::size_t i = 0; i < big.size(); ++i) {
            big[i] = static_cast<char>("pack data "[i % 10] + (i / 1000) % 7);
        }
        return big;
    }

    testsupport::TempDir dir;
    fs::path file;
};

TEST_F(Pack, ReadsStoredAndDeflatedEntriesWithFolders) {
    const std::string big = Big();
    const PolyContext pack = Make(testzip::Build({
        {"Textures/", ""},
        {"Textures\\Grass.dds", "grass", false},
        {"Textures/Units/", ""},
        {"Textures/Units/tank.dds", big, true},
        {"readme.txt", "hello", true},
        {"empty.txt", ""},
        {".hidden", "x"},
    }));
    // This entry was packed with a backslash and in other case; looking up a file ignores both
    // differences.
    EXPECT_EQ(Contents(pack, L"textures/grass.DDS"), "grass");
    EXPECT_EQ(Contents(pack, L"Textures/Units/tank.dds"), big);
    EXPECT_EQ(pack.ReadString(L"readme.txt"), "hello");
    std::vector<char> bytes;
    pack.ReadBytes(L"README.TXT", bytes);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "hello");
    EXPECT_EQ(Contents(pack, L"empty.txt"), "");
    // The checksum is that of the uncompressed data. A missing entry gives 0 and no exception, so
    // 0 alone does not tell whether a file is there.
    EXPECT_EQ(pack.GetCRC(L"Textures/Units/tank.dds"), testzip::Crc(big));
    EXPECT_EQ(pack.GetCRC(L"missing"), 0u);

    EXPECT_TRUE(pack.DirExists(L"Textures"));
    EXPECT_FALSE(pack.FileExists(L"Textures"));
    EXPECT_TRUE(pack.FileExists(L"textures/units/TANK.dds"));
    const PolyContext units = pack.GetContext(L"Textures/Units");
    EXPECT_EQ(Contents(units, L"tank.dds"), big);
    // A file path is the pack's own path, a "#" and the entry's path from the pack's root. A
    // folder path, below, leaves out the pack file and does not ask whether x exists.
    EXPECT_EQ(units.GetFilePath(L"tank.dds"), file.wstring() + L"#Textures/Units/tank.dds");
    EXPECT_EQ(units.GetDirPath(L"x"), L"Textures/Units/x");
    EXPECT_THROW(pack.GetContext(L"textures"), common::path_not_found_error);  // folders: exact

    // The entry .hidden is left out, as in listings of disk folders, and the backslash of
    // Grass.dds comes out as "/".
    EXPECT_EQ(Names(pack, false),
              (std::vector<std::wstring>{L"empty.txt", L"readme.txt", L"Textures/"}));
    EXPECT_EQ(Names(pack, true),
              (std::vector<std::wstring>{L"empty.txt", L"readme.txt", L"Textures/",
                                         L"Textures/Grass.dds", L"Textures/Units/",
                                         L"Textures/Units/tank.dds"}));

    // The ways of reading report a missing entry differently: ReadFile as a failed open,
    // ReadString as a file not found. A folder's name counts as not found too.
    EXPECT_THROW(pack.ReadFile(L"missing"), common::file_open_error);
    EXPECT_THROW(pack.ReadString(L"missing"), common::file_not_found_error);
    EXPECT_THROW(pack.ReadString(L"Textures"), common::file_not_found_error);
}

TEST_F(Pack, FoldersWithoutEntriesAreReachedFromTheRootOnly) {
    const PolyContext pack = Make(testzip::Build({{"Textures/a.dds", "a"}}));
    EXPECT_EQ(Contents(pack, L"Textures/a.dds"), "a");
    // A folder exists through an entry of its own, such as "Textures/", and not through the path
    // of a file in it. The file can therefore be read by its full path while neither it nor its
    // folder is listed.
    EXPECT_THROW(pack.GetContext(L"Textures"), common::path_not_found_error);
    EXPECT_FALSE(pack.DirExists(L"Textures"));
    EXPECT_TRUE(Names(pack, true).empty());
    // Made on request, the folder serves its files.
    EXPECT_EQ(Contents(pack.GetContext(L"Textures", true), L"a.dds"), "a");
}

TEST_F(Pack, IsReadOnly) {
    const PolyContext pack = Make(testzip::Build({{"a.txt", "a"}}));
    EXPECT_THROW(pack.OpenStream(L"a.txt", PolyStreamDefs::OpenWrite), common::unsupported_error);
    EXPECT_THROW(pack.OpenFile(L"a.txt", PolyStreamDefs::OpenReadWrite), common::unsupported_error);
    // Opening for reading is no error, but there is no file handle to give, so callers have to
    // cope with null here and in GetFile below.
    EXPECT_EQ(pack.OpenFile(L"a.txt", PolyStreamDefs::OpenRead), nullptr);
    EXPECT_THROW(pack.DeleteFile(L"a.txt"), common::unsupported_error);
    EXPECT_THROW(pack.RemoveDir(L"a.txt"), common::unsupported_error);
    EXPECT_THROW(pack.Mount(L"x", pack), common::unsupported_error);
    const poly::PolyStream s = pack.OpenStream(L"a.txt");
    // Writing to a stream opened for reading reports 0 bytes written instead of throwing.
    EXPECT_EQ(s.Write("b", 1), 0u);
    EXPECT_EQ(s.GetFile(), nullptr);
}

TEST_F(Pack, StreamsSeekWithinTheEntry) {
    const PolyContext pack = Make(testzip::Build({{"hundred", std::string(100, 'h'), true},
                                                  {"empty", ""}}));
    const poly::PolyStream s = pack.OpenStream(L"hundred");
    EXPECT_EQ(s.GetSize(), 100);
    struct Case {
        std::int64_t offset;
        int origin;
        std::int64_t position;
    };
    // The cases share one stream, so their order matters: a SeekCurrent starts where the case
    // before it ended. SeekEnd subtracts its offset, so 10 gives 100 - 10 = 90, and -10 would give
    // 110 and is clamped to 100. The last two go from 100 to 85 and then to 25.
    for (const Case& c : {Case{10, PolyStreamDefs::SeekEnd, 90}, Case{-10, PolyStreamDefs::SeekEnd, 100},
                          Case{-5, PolyStreamDefs::SeekBegin, 0}, Case{150, PolyStreamDefs::SeekBegin, 100},
                          Case{40, PolyStreamDefs::SeekBegin, 40}, Case{-15, PolyStreamDefs::SeekCurrent, 25},
                          // Offsets at the ends of the range clamp as well, without overflowing.
                          Case{INT64_MAX, PolyStreamDefs::SeekCurrent, 100},
                          Case{INT64_MIN, PolyStreamDefs::SeekCurrent, 0},
                          Case{INT64_MIN, PolyStreamDefs::SeekEnd, 100},
                          Case{-15, PolyStreamDefs::SeekCurrent, 85}, Case{-60, PolyStreamDefs::SeekCurrent, 25}}) {
        EXPECT_EQ(s.Seek(c.offset, c.origin), c.position);
        EXPECT_EQ(s.Tell(), c.position);
    }
    char buffer[200];
    // The last seek left the position at 25, so 75 of the 100 bytes remain, though the buffer has
    // room for 200.
    EXPECT_EQ(s.Read(buffer, sizeof buffer), 75u);
    EXPECT_EQ(s.Read(buffer, sizeof buffer), 0u);

    const poly::PolyStream empty = pack.OpenStream(L"empty");
    EXPECT_EQ(empty.GetSize(), 0);
    EXPECT_EQ(empty.Read(buffer, 10), 0u);
    EXPECT_EQ(empty.Seek(5, PolyStreamDefs::SeekBegin), 0);
}

TEST_F(Pack, FindsTheDirectoryBehindPrefixesAndComments) {
    const std::string zip = testzip::Build({{"a.txt", "a", true}});
    // The stub's 20 bytes make the offsets recorded in the zip too small by 20, so the pack has to
    // allow for data before the archive.
    EXPECT_EQ(Contents(Make("self-extractor stub " + zip), L"a.txt"), "a");
    // The end record takes 22 bytes before its comment. With this comment it starts exactly 65535
    // bytes before the end of the file, the farthest place where it is found; the next case has
    // one byte more.
    EXPECT_EQ(Contents(Make(testzip::Build({{"a.txt", "a"}}, std::string(65535 - 22, 'c'))), L"a.txt"),
              "a");
    // A longer comment hides the end record: an empty pack.
    EXPECT_TRUE(Names(Make(testzip::Build({{"a.txt", "a"}}, std::string(65535 - 21, 'c'))), false)
                    .empty());
    EXPECT_EQ(Contents(Make(testzip::Build({{"d.txt", Big(), true, true}, {"s.txt", "stored", false, true}})),
                   L"d.txt"),
              Big());
    EXPECT_EQ(Contents(Make(testzip::Build({{"s.txt", "stored", false, true}})), L"s.txt"), "stored");
}

TEST_F(Pack, DamagedArchivesGiveEmptyPacksOrErrors) {
    testzip::Layout layout;
    const std::string good =
        testzip::Build({{"one.txt", "first entry"}, {"two.txt", Big(), true}}, {}, &layout);
    // Replaces as many bytes as it is given, so the length stays the same and the offsets in
    // layout hold for the copy too. Values containing a zero byte need the std::string constructor
    // with a length, as a plain literal would end at the zero.
    auto damaged = [&](std::size_t at, const std::string& bytes) {
        std::string copy = good;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    const std::size_t end = layout.endRecord;
    // A Zip64 end-record locator right before the end record, as Info-ZIP writes one.
    std::string locator = "PK\x06\x07";
    // Pads the 4 signature bytes with 16 zeros to the locator's full size. The locator is then
    // inserted rather than written over anything, which moves only the end record.
    locator.resize(20, '\0');
    const std::string zip64Locator = good.substr(0, end) + locator + good.substr(end);
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::wstring> names;
        const wchar_t* problem;  // what the index says of the file
    };
    // The second directory record starts at layout.directory + 46 + 7, behind the fixed part of
    // the first and its name "one.txt". Inside a record, 24 is the uncompressed size, 28 the
    // name's length and 42 the local header's offset. In the end record, 4 is the disk number, 8
    // the entry count for this disk and 16 the directory's offset. Writing 1 at 8 thus contradicts
    // the total of 2 that follows it.
    const std::vector<Case> cases = {
        {"intact", good, {L"one.txt", L"two.txt"}, L""},
        {"not a zip", "plain text, no archive at all", {}, L"not a zip archive (it has no end record)"},
        {"truncated", good.substr(0, good.size() - 30), {}, L"not a zip archive (it has no end record)"},
        {"disk number", damaged(end + 4, "\x01"), {}, L"a multi-disk archive, which packs cannot be"},
        {"entry counts differ", damaged(end + 8, "\x01"), {}, L"a zip archive with a damaged end record"},
        {"directory beyond the end record", damaged(end + 16, "\xFF\xFF"), {},
         L"a zip archive with a damaged end record"},
        {"count of the Zip64 form", damaged(end + 8, std::string("\xFF\xFF\xFF\xFF", 4)), {},
         L"a Zip64 archive, which packs cannot be"},
        {"Zip64 locator", zip64Locator, {}, L"a Zip64 archive, which packs cannot be"},
        {"Zip64 entry size", damaged(layout.directory + 46 + 7 + 24, std::string(4, '\xFF')), {},
         L"a Zip64 archive, which packs cannot be"},
        {"Info-ZIP from standard input",
         testsupport::ReadFileBytes(fs::path(VHT_TEST_DATA_DIR) / "packs/zip64-stdin.pack"), {},
         L"a Zip64 archive, which packs cannot be"},
        {"second record's name runs past the directory",
         damaged(layout.directory + 46 + 7 + 28, "\xFF\xFF"), {L"one.txt"},
         L"a zip archive with a damaged directory after 1 entries"},
        {"second local header missing", damaged(layout.localHeaders[1], "XX"), {L"one.txt"},
         L"a zip archive with a damaged directory after 1 entries"},
        {"first local header offset out of range",
         damaged(layout.directory + 42, std::string("\xF0\xFF\xFF\x00", 4)), {},
         L"a zip archive with a damaged directory after 0 entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PolyContext pack = Make(c.bytes);
        // Entries read before the damage stay usable: a bad second record or local header leaves
        // one.txt, a bad first one leaves nothing. The Zip64 cases list nothing, even where only
        // the second entry has the mark.
        EXPECT_EQ(Names(pack, false), c.names);
        // The cast holds because Make puts a PolyContext_Impl_Pack into each pack it returns.
        EXPECT_EQ(static_cast<const poly::PolyContext_Impl_Pack*>(pack.GetImpl())
                      ->GetZip()
                      .GetIndexProblem(),
                  c.problem);
    }
    // Damaged data is an error, never a padded success.
    struct DataCase {
        const char* what;
        const wchar_t* name;
        std::string bytes;
    };
    const std::size_t second = layout.directory + 46 + 7;
    // The sizes are little-endian: 00 00 10 00 declares 1,048,576 bytes for the 200,000 of
    // two.txt, and 10 00 00 00 only 16. For one.txt, 5 is declared while its stored size remains
    // 11. Changing its "f" to "F" keeps both sizes, so only the checksum can tell.
    const std::vector<DataCase> dataCases = {
        {"deflated data damaged", L"two.txt", damaged(layout.data[1] + 20, std::string(40, 'U'))},
        {"stored data changed", L"one.txt", damaged(layout.data[0], "F")},
        {"size larger than the data holds", L"two.txt",
         damaged(second + 24, std::string("\x00\x00\x10\x00", 4))},
        {"size smaller than the data holds", L"two.txt",
         damaged(second + 24, std::string("\x10\x00\x00\x00", 4))},
        {"forged huge size", L"two.txt", damaged(second + 24, std::string("\xF0\xFF\xFF\xFF", 4))},
        {"stored sizes differ", L"one.txt",
         damaged(layout.directory + 24, std::string("\x05\x00\x00\x00", 4))},
    };
    for (const DataCase& c : dataCases) {
        SCOPED_TRACE(c.what);
        // Opened outside the expectations below: these packs have to open without an exception,
        // and the error has to come from the read.
        const PolyContext pack = Make(c.bytes);
        EXPECT_THROW(pack.ReadFile(c.name), common::read_write_error);
        EXPECT_THROW(pack.ReadString(c.name), common::read_write_error);
    }
    EXPECT_TRUE(Names(Make(""), false).empty());
}

TEST_F(Pack, MountedBesideFolders) {
    dir.Write("work/Mods/mod.txt", "folder");
    dir.Write("work/Extra.pack", testzip::Build({{"Maps/", ""}, {"Maps/m.txt", "from pack"}}));
    dir.Write("work/Data/Base.pack", testzip::Build({{"base.txt", "base"}}));
    poly::CreateVFS();
    const PolyContext vfs = poly::GetVFS();
    // Each line is a mount name, "=" and a path below the folder given first. The path may lead to
    // a folder or to a pack file, and both are then read through the VFS alike.
    poly::ReadMountLines((dir / "work").wstring(), {L"Mods=Mods", L"Extra=Extra.pack"});
    EXPECT_EQ(Contents(vfs, L"Mods/mod.txt"), "folder");
    EXPECT_EQ(Contents(vfs, L"Extra/Maps/m.txt"), "from pack");
    EXPECT_EQ(Names(vfs.GetContext(L"Extra/Maps"), false), std::vector<std::wstring>{L"m.txt"});

    // The pack is mounted under its file name, extension included, and the returned context equals
    // the one the VFS gives for that name.
    const PolyContext base = poly::MountPackFile((dir / "work/Data/Base.pack").wstring());
    EXPECT_EQ(Contents(vfs, L"Base.pack/base.txt"), "base");
    EXPECT_EQ(vfs.GetContext(L"Base.pack"), base);
    // The name in this table does not turn up in the listing: the pack, already mounted above,
    // still appears once and as Base.pack.
    poly::MountFolderTable((dir / "work").wstring(), {{L"Ignored/", L"Data/Base.pack"}});
    EXPECT_EQ(Names(vfs, false),
              (std::vector<std::wstring>{L"Base.pack/", L"Extra/", L"Mods/"}));
}

}  // namespace
