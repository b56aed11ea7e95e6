// Packs made to hurt: entries that inflate beyond what they declare, folder entries of absurd
// depth or of a separator alone, archives of the most entries a zip holds, and a pack that
// shrinks on disk while it is open. Each ends in an error or in a usable pack, within bounded
// memory.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "AllocationLimit.h"
#include "BaseComponents/IoError.h"
#include "BaseComponents/poly/PolyContext_Impl_Pack.h"
#include "ContextHelpers.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

namespace {

namespace fs = std::filesystem;
using basetest::AllocationLimit;
using poly::PolyContext;
using polytest::Contents;
using polytest::Names;

constexpr std::size_t kAllocationLimit = std::size_t(32) << 20;

class HostilePack : public testing::Test {
protected:
    PolyContext Make(const std::string& bytes) {
        file = dir.Write("hostile.pack", bytes);
        return PolyContext(new poly::PolyContext_Impl_Pack(file.wstring()));
    }

    // Bytes that deflate hardly at all.
    static std::string Noise(std::size_t size) {
        std::string noise(size, '\0');
        std::uint32_t seed = 7;
        for (char& c : noise) {
            seed = seed * 214013u + 2531011u;
            c = static_cast<char>(seed >> 16);
        }
        return noise;
    }

    testsupport::TempDir dir;
    fs::path file;
};

// The uncompressed size of the first entry, in its directory record.
void DeclareSize(std::string& zip, const testzip::Layout& layout, std::uint32_t size) {
    std::string bytes;
    testzip::Put32(bytes, size);
    zip.replace(layout.directory + 24, 4, bytes);
}

TEST_F(HostilePack, EntriesAreRefusedBeforeTheirDeclaredSizeIsCommitted) {
    struct Case {
        const char* what;
        std::string data;
        std::uint32_t declared;
    };
    const std::vector<Case> cases = {
        // 64 MiB of zeros in a few kilobytes, declaring 1 MiB: refused once output passes it.
        {"inflates far beyond its size", std::string(64u << 20, '\0'), 1u << 20},
        // Enough deflated data for the size to look plausible, but past the entry limit.
        {"declares nearly 4 GiB", Noise(4400u << 10), 0xF0000000u},
        // Under the limit, but the data gives far less than declared.
        {"declares far more than it holds", Noise(512u << 10), 400u << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testzip::Layout layout;
        std::string zip = testzip::Build({{"bomb.bin", c.data, true}}, {}, &layout);
        DeclareSize(zip, layout, c.declared);
        const PolyContext pack = Make(zip);
        AllocationLimit limit(kAllocationLimit);
        EXPECT_THROW(pack.ReadFile(L"bomb.bin"), common::read_write_error);
        EXPECT_THROW(pack.ReadString(L"bomb.bin"), common::read_write_error);
        std::vector<char> bytes;
        EXPECT_THROW(pack.ReadBytes(L"bomb.bin", bytes), common::read_write_error);
        EXPECT_LT(limit.Largest(), kAllocationLimit);
    }
}

TEST_F(HostilePack, FolderEntriesOfASeparatorOrOfAbsurdDepthLeaveAUsablePack) {
    std::string deep;
    for (int i = 0; i < 20000; ++i) {
        deep += "d/";
    }
    std::string legal;
    for (std::size_t i = 0; i < poly::MaxTreeDepth; ++i) {
        legal += "e/";
    }
    AllocationLimit limit(kAllocationLimit);
    for (const std::string& folder : {std::string("/"), std::string("\\"), deep, legal}) {
        SCOPED_TRACE(folder.substr(0, 8));
        const PolyContext pack = Make(testzip::Build({{folder, ""}, {"a.txt", "a"}}));
        EXPECT_EQ(Contents(pack, L"a.txt"), "a");
        EXPECT_EQ(Names(pack, false).back(), L"a.txt");
    }
    EXPECT_LT(limit.Largest(), kAllocationLimit);
    // Folders are made to the listing's depth and no deeper.
    const PolyContext pack = Make(testzip::Build({{legal, ""}}));
    EXPECT_NO_THROW(pack.GetContext(poly::PolyPath(std::wstring(legal.begin(), legal.end()))));
    EXPECT_THROW(pack.GetContext(poly::PolyPath(std::wstring(legal.begin(), legal.end()) + L"x"), true),
                 common::unsupported_error);
    EXPECT_THROW(pack.GetContext(poly::PolyPath(std::wstring(deep.begin(), deep.end()))),
                 common::unsupported_error);
}

// 65,535 entries, the most a plain zip holds: listing every folder and reading every entry takes
// a walk of the index each when lookups and listings are not indexed.
TEST_F(HostilePack, TheLargestArchiveListsAndReadsEveryEntry) {
    std::vector<testzip::Entry> entries;
    for (int folder = 0; folder < 255; ++folder) {
        const std::string name = "F" + std::to_string(folder) + "/";
        entries.push_back({name, ""});
        for (int i = 0; i < 256; ++i) {
            entries.push_back({name + "e" + std::to_string(i) + ".txt", std::to_string(folder * 256 + i)});
        }
    }
    ASSERT_EQ(entries.size(), 65535u);
    const PolyContext pack = Make(testzip::Build(entries));
    EXPECT_EQ(Names(pack, false).size(), 255u);
    std::size_t read = 0;
    for (int folder = 0; folder < 255; ++folder) {
        const PolyContext sub = pack.GetContext(L"F" + std::to_wstring(folder));
        EXPECT_EQ(Names(sub, false).size(), 256u);
        for (int i = 0; i < 256; ++i) {
            read += Contents(sub, L"E" + std::to_wstring(i) + L".TXT") == std::to_string(folder * 256 + i);
        }
    }
    EXPECT_EQ(read, 255u * 256u);
    EXPECT_EQ(Names(pack, true).size(), 65535u);
}

TEST_F(HostilePack, APackThatShrinksOnDiskGivesReadErrors) {
    const std::string big = Noise(1u << 20);
    const PolyContext pack = Make(testzip::Build({{"first.txt", "first"},
                                                  {"stored.bin", big, false},
                                                  {"deflated.bin", big, true}}));
    EXPECT_EQ(Contents(pack, L"first.txt"), "first");
    fs::resize_file(file, 4096);
    EXPECT_EQ(Contents(pack, L"first.txt"), "first");
    for (const wchar_t* name : {L"stored.bin", L"deflated.bin"}) {
        SCOPED_TRACE(testing::Message() << name);
        EXPECT_THROW(pack.ReadFile(name), common::read_write_error);
        EXPECT_THROW(pack.ReadString(name), common::read_write_error);
    }
}

}  // namespace
