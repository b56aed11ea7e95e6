#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The built program in a working folder of its own, headless. VHT.ini is `ini` with the source
// tree's fonts, interface, effect and desc folders mounted; returns the wait status.
int RunVht(const testsupport::TempDir& dir, const std::string& ini, const std::string& env) {
    const std::string media = std::string(VHT_SOURCE_DIR) + "/Media/";
    dir.Write("VHT.ini", "[Game]\nLogFile=game.log\n" + ini + "\n[Mounts]\nFonts=!" + media +
                             "Fonts/\nGUI=!" + media + "GUI/\nEffects=!" + media + "Effects/\nDescs=!" +
                             media + "Descs/\n");
    const std::string command = "cd '" + dir.Path().string() + "' && VHT_HEADLESS=1 " + env +
                                " timeout 60 '" + std::string(VHT_BINARY_DIR) +
                                "/vht' > run.out 2>&1";
    return std::system(command.c_str());
}

// VHT_QUIT_AFTER_FRAMES closes the window after that many frames, as a player would.
TEST(VhtRun, RunsFramesHeadlessAndExitsWithZeroWhenItsWindowIsClosed) {
    testsupport::TempDir dir;
    const int status = RunVht(dir, "[Video]\nMaxFPS=100\n", "VHT_QUIT_AFTER_FRAMES=200");
    ASSERT_NE(status, -1);
    EXPECT_TRUE(WIFEXITED(status)) << testsupport::ReadFileBytes(dir / "run.out");
    EXPECT_EQ(WEXITSTATUS(status), 0) << testsupport::ReadFileBytes(dir / "run.out");
    EXPECT_TRUE(fs::exists(dir / "game.log"));
    EXPECT_TRUE(fs::is_directory(dir / "Players"));
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        EXPECT_NE(entry.path().extension(), ".dmp") << entry.path();
    }
}

TEST(VhtRun, AFailedStartUpIsLoggedAndEndsInTheCrashDump) {
    testsupport::TempDir dir;
    const int status = RunVht(dir, "[Video]\nFullscreen=yes\n", "");
    const std::string output = testsupport::ReadFileBytes(dir / "run.out");
    // The shell reports a signal as 128 + its number.
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGABRT) << output;
    const std::string log = testsupport::ReadFileBytes(dir / "game.log");
    const std::size_t unhandled = log.find("Unhandled exception\n");
    ASSERT_NE(unhandled, std::string::npos) << log;
    EXPECT_NE(log.find("Unhandled exception (dumped)", unhandled), std::string::npos) << log;
    EXPECT_NE(output.find("Check dump file."), std::string::npos) << output;
    std::vector<std::string> dumps;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        if (entry.path().extension() == ".dmp") {
            dumps.push_back(entry.path().filename().string());
        }
    }
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].substr(0, 1), "r");
    EXPECT_EQ(dumps[0].substr(dumps[0].size() - 8), "_VHT.dmp");
}

}  // namespace
