// The lock that keeps one copy of the game per folder, taken twice on one file: the second
// taker learns who holds it, and a release removes the file for the next one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "Platform/win32/InstanceLock.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using win32::InstanceLock;

TEST(InstanceLock, ASecondTakerIsToldTheHolderAndAReleaseRemovesTheFileWhereverTheProcessIsThen) {
    testsupport::TempDir dir;
    const fs::path previous = fs::current_path();
    fs::current_path(dir.Path());
    InstanceLock first;
    // A relative name stays the file of the folder current when the lock was taken.
    ASSERT_EQ(first.Take(L"VHT.lock"), InstanceLock::Taken);
    fs::current_path(previous);
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "VHT.lock"), std::to_string(getpid()) + "\n");

    // Locks belong to open files: a second one in this very process is refused too.
    const std::wstring path = (dir / "VHT.lock").wstring();
    InstanceLock second;
    EXPECT_EQ(second.Take(path), InstanceLock::HeldByOther);
    EXPECT_EQ(second.GetHolder(), static_cast<win32::DWORD>(getpid()));

    first.Release();
    EXPECT_FALSE(fs::exists(dir / "VHT.lock"));
    // A file left by a holder that ended (a crash) is taken over, its old id replaced.
    testsupport::TempDir other;
    other.Write("VHT.lock", "4194304999\n");
    EXPECT_EQ(second.Take((other / "VHT.lock").wstring()), InstanceLock::Taken);
    EXPECT_EQ(testsupport::ReadFileBytes(other / "VHT.lock"), std::to_string(getpid()) + "\n");

    InstanceLock missing;
    EXPECT_EQ(missing.Take((dir / "no" / "VHT.lock").wstring()), InstanceLock::Unavailable);
    EXPECT_EQ(missing.GetError(), ENOENT);
}

}  // namespace
