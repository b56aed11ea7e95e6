#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/SystemHelpers.h"
#include "Platform/win32/System.h"
#include "support/TempDir.h"

namespace {

TEST(SystemHelpers, AddSaturated16) {
    const std::vector<std::uint16_t> source{65530, 1, 2, 3, 65534};
    std::vector<std::uint16_t> out(source.size());
    common::AddSaturated16(out.data(), source.data(), 10, source.size());
    EXPECT_EQ(out, (std::vector<std::uint16_t>{65535, 11, 12, 13, 65535}));

    // Long runs (vector blocks and the tail), in place.
    std::vector<std::uint16_t> run(37);
    for (std::size_t i = 0; i < run.size(); ++i) {
        run[i] = static_cast<std::uint16_t>(65490 + i);
    }
    common::AddSaturated16(run.data(), run.data(), 20, run.size());
    for (std::size_t i = 0; i < run.size(); ++i) {
        ASSERT_EQ(run[i], std::min<std::size_t>(65510 + i, 65535)) << i;
    }
    common::AddSaturated16(nullptr, nullptr, 1, 0);
}

TEST(SystemHelpers, CurrentDirectory) {
    testsupport::TempDir dir;
    const std::filesystem::path folder = dir / "D\xc3\xbcrer folder";  // UTF-8 on disk
    std::filesystem::create_directory(folder);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    const std::wstring current = common::GetCurrentDirectory();
    std::filesystem::current_path(before);
    EXPECT_EQ(current, common::ToWide(std::filesystem::canonical(folder).c_str()));
    EXPECT_NE(current.find(L"D\u00fcrer folder"), std::wstring::npos);
}

// The mask a thread reports by handing the same mask back.
win32::DWORD_PTR ThreadMask() {
    win32::DWORD_PTR process = 0, system = 0;
    win32::GetProcessAffinityMask(win32::GetCurrentProcess(), &process, &system);
    const win32::DWORD_PTR mask = win32::SetThreadAffinityMask(win32::GetCurrentThread(), process);
    win32::SetThreadAffinityMask(win32::GetCurrentThread(), mask);
    return mask;
}

TEST(SystemHelpers, BindToFirstProcessorTakesTheLowestProcessOfTheMask) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    if (CPU_ISSET(2, &allowed) && CPU_ISSET(3, &allowed)) {
        // The real affinity, in a thread of its own so that the test's thread keeps its mask.
        win32::DWORD_PTR bound = 0;
        std::thread([&] {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(2, &set);
            CPU_SET(3, &set);
            ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
            common::BindToFirstProcessor();
            cpu_set_t now;
            CPU_ZERO(&now);
            sched_getaffinity(0, sizeof now, &now);
            bound = CPU_COUNT(&now) == 1 && CPU_ISSET(2, &now) ? 0b100 : 0;
        }).join();
        EXPECT_EQ(bound, 0b100u);
    } else {
        win32::SetProcessAffinityOverride(0b1100);
        common::BindToFirstProcessor();
        EXPECT_EQ(ThreadMask(), 0b100u);
        win32::SetProcessAffinityOverride(std::nullopt);
    }

    // An empty mask binds nothing.
    win32::SetProcessAffinityOverride(0);
    common::BindToFirstProcessor();
    EXPECT_EQ(win32::SetThreadAffinityMask(win32::GetCurrentThread(), 1), 0u);
    win32::SetProcessAffinityOverride(std::nullopt);
}

TEST(SystemHelpers, OverriddenAffinityChecksThreadMasks) {
    win32::SetProcessAffinityOverride(0b1100);
    EXPECT_EQ(ThreadMask(), 0b1100u);
    EXPECT_EQ(win32::SetThreadAffinityMask(win32::GetCurrentThread(), 0b1000), 0b1100u);
    EXPECT_EQ(win32::SetThreadAffinityMask(win32::GetCurrentThread(), 0b0001), 0u);  // outside
    EXPECT_EQ(win32::SetThreadAffinityMask(win32::GetCurrentThread(), 0b0100), 0b1000u);
    win32::SetProcessAffinityOverride(std::nullopt);
}

}  // namespace
