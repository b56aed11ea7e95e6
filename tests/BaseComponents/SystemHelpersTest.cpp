/*
 * Checks the system helpers for saturating 16-bit addition, the current directory and binding a
 * thread to one processor. The affinity tests compare two views: ThreadMask reads the mask that
 * the win32 layer keeps for the thread, and RealAffinity asks the scheduler. They replace the
 * process mask through a shared override and must clear it with nullopt before ending, or later
 * tests would see it.
 */
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/SystemHelpers.h"
#include "Platform/win32/Error.h"
#include "Platform/win32/System.h"
#include "support/TempDir.h"

namespace {

TEST(SystemHelpers, AddSaturated16) {
    // 65530 + 10 and 65534 + 10 would wrap around in 16 bits; both stop at 65535.
    const std::vector<std::uint16_t> source{65530, 1, 2, 3, 65534};
    std::vector<std::uint16_t> out(source.size());
    common::AddSaturated16(out.data(), source.data(), 10, source.size());
    EXPECT_EQ(out, (std::vector<std::uint16_t>{65535, 11, 12, 13, 65535}));

    // Long runs (vector blocks and the tail), in place.
    std::vector<std::uint16_t> run(37);
    // With 20 added the values run from 65510 + i and reach 65535 at i = 25, so the limit is
    // crossed inside the run. The odd length 37 leaves a remainder after any even block size.
    for (std::size_t i = 0; i < run.size(); ++i) {
        run[i] = static_cast<std::uint16_t>(65490 + i);
    }
    common::AddSaturated16(run.data(), run.data(), 20, run.size());
    for (std::size_t i = 0; i < run.size(); ++i) {
        ASSERT_EQ(run[i], std::min<std::size_t>(65510 + i, 65535)) << i;
    }
    // A count of zero must touch neither pointer.
    common::AddSaturated16(nullptr, nullptr, 1, 0);
}

TEST(SystemHelpers, CurrentDirectory) {
    testsupport::TempDir dir;
    const std::filesystem::path folder = dir / "D\xc3\xbcrer folder";  // UTF-8 on disk
    std::filesystem::create_directory(folder);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    const std::wstring current = common::GetCurrentDirectory();
    // The directory belongs to the whole process, so it is put back before the checks and before
    // TempDir is destroyed.
    std::filesystem::current_path(before);
    EXPECT_EQ(current, common::ToWide(std::filesystem::canonical(folder).c_str()));
    EXPECT_NE(current.find(L"D\u00fcrer folder"), std::wstring::npos);
}

// The mask a thread reports by handing the same mask back.
win32::DWORD_PTR ThreadMask() {
    win32::DWORD_PTR process = 0, system = 0;
    win32::GetProcessAffinityMask(win32::GetCurrentProcess(), &process, &system);
    // Setting a mask returns the previous one, so the old mask is learned by setting another and
    // then restored.
    const win32::DWORD_PTR mask = win32::SetThreadAffinityMask(win32::GetCurrentThread(), process);
    win32::SetThreadAffinityMask(win32::GetCurrentThread(), mask);
    return mask;
}

// The processors the system lets the calling thread run on.
cpu_set_t RealAffinity() {
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    return set;
}

TEST(SystemHelpers, BindToFirstProcessorTakesTheLowestProcessOfTheMask) {
    const cpu_set_t before = RealAffinity();
    win32::SetProcessAffinityOverride(0b1100);
    common::BindToFirstProcessor();
    EXPECT_EQ(ThreadMask(), 0b100u);
    // Kept, not applied: neither this thread nor one it starts now is confined.
    cpu_set_t now = RealAffinity();
    EXPECT_TRUE(CPU_EQUAL(&now, &before));
    cpu_set_t started;
    std::thread([&] { started = RealAffinity(); }).join();
    EXPECT_TRUE(CPU_EQUAL(&started, &before));
    win32::SetProcessAffinityOverride(std::nullopt);

    // The real process mask: the lowest processor the process has.
    win32::DWORD_PTR process = 0, system = 0;
    ASSERT_TRUE(win32::GetProcessAffinityMask(win32::GetCurrentProcess(), &process, &system));
    std::thread([&] {
        common::BindToFirstProcessor();
        // ANDing a mask with its two's complement keeps the lowest set bit: 0b1100 & 0b0100 =
        // 0b0100.
        EXPECT_EQ(ThreadMask(), process & (~process + 1));
        cpu_set_t inside = RealAffinity();
        EXPECT_TRUE(CPU_EQUAL(&inside, &before));
    }).join();

    // An empty mask binds nothing.
    win32::SetProcessAffinityOverride(0);
    common::BindToFirstProcessor();
    EXPECT_EQ(win32::SetThreadAffinityMask(win32::GetCurrentThread(), 1), 0u);
    win32::SetProcessAffinityOverride(std::nullopt);
}

TEST(SystemHelpers, ThreadMasksAreCheckedAndKeptPerThread) {
    win32::SetProcessAffinityOverride(0b1100);
    EXPECT_EQ(ThreadMask(), 0b1100u);
    EXPECT_EQ(win32::SetThreadAffinityMask(win32::GetCurrentThread(), 0b1000), 0b1100u);
    EXPECT_EQ(win32::SetThreadAffinityMask(win32::GetCurrentThread(), 0b0001), 0u);  // outside
    EXPECT_EQ(win32::GetLastError(), win32::DWORD(win32::ERROR_INVALID_PARAMETER));
    EXPECT_EQ(win32::SetThreadAffinityMask(win32::GetCurrentThread(), 0), 0u);
    // Another thread starts with the process's mask, whatever this one was given.
    win32::DWORD_PTR other = 0;
    std::thread([&] { other = ThreadMask(); }).join();
    EXPECT_EQ(other, 0b1100u);
    // The returned 0b1000 shows that the two refused calls left the thread's mask as it was.
    EXPECT_EQ(win32::SetThreadAffinityMask(win32::GetCurrentThread(), 0b0100), 0b1000u);
    win32::SetProcessAffinityOverride(std::nullopt);
}

}  // namespace
