#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The built program in a working folder of its own, headless, closing its window after
// VHT_QUIT_AFTER_FRAMES frames as a player would.
TEST(VhtRun, RunsFramesHeadlessAndExitsWithZeroWhenItsWindowIsClosed) {
    testsupport::TempDir dir;
    const std::string media = std::string(VHT_SOURCE_DIR) + "/Media/";
    dir.Write("VHT.ini", "[Game]\nLogFile=game.log\n[Video]\nMaxFPS=100\n[Mounts]\nFonts=!" +
                             media + "Fonts/\nGUI=!" + media + "GUI/\n");
    const std::string command = "cd '" + dir.Path().string() +
                                "' && VHT_HEADLESS=1 VHT_QUIT_AFTER_FRAMES=200 timeout 60 '" +
                                std::string(VHT_BINARY_DIR) + "/vht' > run.out 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_NE(status, -1);
    EXPECT_TRUE(WIFEXITED(status)) << testsupport::ReadFileBytes(dir / "run.out");
    EXPECT_EQ(WEXITSTATUS(status), 0) << testsupport::ReadFileBytes(dir / "run.out");
    EXPECT_TRUE(fs::exists(dir / "game.log"));
    EXPECT_TRUE(fs::is_directory(dir / "Players"));
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        EXPECT_NE(entry.path().extension(), ".dmp") << entry.path();
    }
}

}  // namespace
