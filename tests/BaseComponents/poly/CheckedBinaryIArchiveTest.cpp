// The binary input archive refuses strings that claim more than the input has left, before it
// allocates for them, and reads boost's own form up to the last byte.

#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/string.hpp>

#include <cstdint>
#include <sstream>
#include <string>

#include "AllocationLimit.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "support/TempDir.h"

namespace {

using basetest::AllocationLimit;

constexpr std::size_t kAllocationLimit = std::size_t(16) << 20;

const std::string kNarrow = "hello";
const std::wstring kWide = L"wide";

// An archive of the narrow string, then the wide one, which ends at the input's last byte.
std::string Archive(unsigned int flags = 0) {
    std::ostringstream out;
    {
        boost::archive::binary_oarchive archive(out, flags);
        archive << kNarrow << kWide;
    }
    return out.str();
}

std::string Length(std::uint64_t length) { return std::string(reinterpret_cast<const char*>(&length), 8); }

// Where the stored length of `text` (`size` bytes, `length` characters) is.
std::size_t LengthAt(const std::string& bytes, const void* text, std::size_t size, std::uint64_t length) {
    const std::size_t at = bytes.find(Length(length) + std::string(static_cast<const char*>(text), size));
    EXPECT_NE(at, std::string::npos);
    return at;
}

TEST(CheckedBinaryIArchive, RefusesStringsLongerThanTheFileBeforeAllocating) {
    testsupport::TempDir dir;
    const poly::PolyContext folder(new poly::PolyContext_Impl_CRT(dir.Path().wstring() + L"/"));
    const std::string good = Archive();
    const std::size_t narrowAt = LengthAt(good, kNarrow.data(), kNarrow.size(), kNarrow.size());
    const std::size_t wideAt = LengthAt(good, kWide.data(), kWide.size() * sizeof(wchar_t), kWide.size());
    const std::size_t narrowLeft = good.size() - narrowAt - 8;
    const std::size_t wideLeft = good.size() - wideAt - 8;

    const struct Case {
        const char* what;
        std::size_t at;
        std::uint64_t claimed;
    } cases[] = {
        {"narrow, 1 GiB", narrowAt, std::uint64_t(1) << 30},
        {"narrow, one byte more than the file", narrowAt, narrowLeft + 1},
        {"wide, 1 Gi characters", wideAt, std::uint64_t(1) << 30},
        {"wide, one character more than the file", wideAt, wideLeft / sizeof(wchar_t) + 1},
        {"wide, a byte count that wraps", wideAt, (std::uint64_t(1) << 62) + 1},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        bytes.replace(c.at, 8, Length(c.claimed));
        dir.Write("corrupt.bin", bytes);
        AllocationLimit limit(kAllocationLimit);
        try {
            poly::BinaryIArchiveFile file(L"corrupt.bin", folder);
            std::string narrow;
            std::wstring wide;
            file.archive >> narrow >> wide;
            ADD_FAILURE() << c.what << ": read";
        } catch (const common::failure& e) {
            EXPECT_NE(e.GetMessage().find(L"Invalid string of " + std::to_wstring(c.claimed) + L" characters"),
                      std::wstring::npos)
                << c.what;
        }
        EXPECT_LT(limit.Largest(), kAllocationLimit) << c.what;
    }
}

TEST(CheckedBinaryIArchive, ReadsStringsUpToTheLastByte) {
    // From a stream still being written to, which knows its end only when asked.
    std::stringstream stream;
    {
        boost::archive::binary_oarchive archive(stream, boost::archive::no_header);
        archive << kNarrow << kWide;
    }
    std::string narrow;
    std::wstring wide;
    poly::CheckedBinaryIArchive headless(stream, boost::archive::no_header);
    headless >> narrow >> wide;
    EXPECT_EQ(narrow, kNarrow);
    EXPECT_EQ(wide, kWide);

    // From the whole file, signature included.
    testsupport::TempDir dir;
    dir.Write("good.bin", Archive());
    const poly::PolyContext folder(new poly::PolyContext_Impl_CRT(dir.Path().wstring() + L"/"));
    poly::BinaryIArchiveFile file(L"good.bin", folder);
    narrow.clear();
    wide.clear();
    file.archive >> narrow >> wide;
    EXPECT_EQ(narrow, kNarrow);
    EXPECT_EQ(wide, kWide);
}

}  // namespace
