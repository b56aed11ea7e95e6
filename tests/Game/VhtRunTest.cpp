// The built program, started as a user starts it: in a working folder of its own, headless, as a
// child process of the test.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::CountOf;
using testsupport::ReadFileBytes;
using testsupport::TempDir;

const std::string kMedia = std::string(VHT_SOURCE_DIR) + "/Media/";
// The source tree's fonts, interface, effects and descs, which the working folders do not hold.
const std::string kMediaMounts = "Fonts=!" + kMedia + "Fonts/\nGUI=!" + kMedia + "GUI/\nEffects=!" +
                                 kMedia + "Effects/\nDescs=!" + kMedia + "Descs/\n";

struct Options {
    std::vector<std::string> env;  // NAME=value
    bool unprivileged = false;     // as nobody when the test runs as root, who may write anywhere
};

// Starts build/vht in `dir`; its standard output and error go to run.out there.
pid_t Start(const TempDir& dir, const Options& options = {}) {
    const pid_t pid = fork();
    if (pid != 0) {
        return pid;
    }
    const int out = open((dir / "run.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0 || chdir(dir.Path().c_str()) != 0) {
        _exit(126);
    }
    dup2(out, 1);
    dup2(out, 2);
    setenv("VHT_HEADLESS", "1", 1);
    for (const std::string& assignment : options.env) {
        putenv(const_cast<char*>(assignment.c_str()));
    }
    if (options.unprivileged && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
        _exit(126);
    }
    alarm(100);  // a hang ends the child, not the test run
    const std::string program = std::string(VHT_BINARY_DIR) + "/vht";
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

struct Ended {
    int exitCode = -1;  // -1 when a signal ended it
    int signal = 0;
    std::string output;
    std::string log;
    std::vector<std::string> dumps;
};

Ended Wait(const TempDir& dir, pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    Ended ended;
    if (WIFEXITED(status)) {
        ended.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        ended.signal = WTERMSIG(status);
    }
    ended.output = ReadFileBytes(dir / "run.out");
    ended.log = ReadFileBytes(dir / "game.log");
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        if (entry.path().extension() == ".dmp") {
            ended.dumps.push_back(entry.path().filename().string());
        }
    }
    return ended;
}

Ended RunVht(const TempDir& dir, const Options& options = {}) {
    return Wait(dir, Start(dir, options));
}

// VHT_QUIT_AFTER_FRAMES closes the window after that many frames, as a player would.
TEST(VhtRun, RunsFramesHeadlessAndExitsWithZeroWhenItsWindowIsClosed) {
    TempDir dir;
    dir.Write("VHT.ini", "[Game]\nLogFile=game.log\n[Video]\nMaxFPS=100\n[Mounts]\n" + kMediaMounts);
    const Ended ended = RunVht(dir, {{"VHT_QUIT_AFTER_FRAMES=200"}});
    EXPECT_EQ(ended.exitCode, 0) << ended.output;
    EXPECT_NE(ended.log.find(" Start-up done\n"), std::string::npos) << ended.log;
    EXPECT_EQ(ended.log.substr(ended.log.size() - 13), " Exit code 0\n") << ended.log;
    EXPECT_TRUE(fs::is_directory(dir / "Players"));
    EXPECT_TRUE(ended.dumps.empty());
}

// What stops the start-up is told with the file or folder and the reason, the exit code is 1,
// and no crash dump is written: these are no faults of the program.
TEST(VhtRun, AStartUpThatCannotGoOnSaysWhyAndExitsWithOne) {
    struct Case {
        const char* what;
        std::string ini;
        std::function<void(const TempDir&)> prepare;
        bool unprivileged;
        std::function<std::string(const TempDir&)> message;
    };
    const std::vector<Case> cases = {
        {"read-only working folder", "[Game]\nLogFile=game.log\n[Mounts]\n" + kMediaMounts,
         [](const TempDir& dir) { fs::permissions(dir.Path(), fs::perms(0555)); }, true,
         [](const TempDir& dir) {
             return "Can't create the folder " + dir.Path().string() +
                    "/Players/: Permission denied";
         }},
        {"Players is a file", "[Mounts]\n" + kMediaMounts,
         [](const TempDir& dir) { dir.Write("Players", "not a folder"); }, false,
         [](const TempDir& dir) {
             return "Can't create the folder " + dir.Path().string() + "/Players/: File exists";
         }},
        {"no media", "[Game]\nLogFile=game.log\n", [](const TempDir&) {}, false,
         [](const TempDir& dir) {
             return "Can't load default font: " + dir.Path().string() +
                    "/Media/Fonts/Default.fnt\n";
         }},
        {"no effects", "[Game]\nLogFile=game.log\n[Mounts]\nFonts=!" + kMedia + "Fonts/\n",
         [](const TempDir&) {}, false,
         [](const TempDir& dir) {
             return "error loading effect \"Effects/auxtext.fx\"(" + dir.Path().string() +
                    "/Media/Effects/auxtext.fx\n";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.Write("VHT.ini", c.ini);
        c.prepare(dir);
        const Ended ended = RunVht(dir, {{}, c.unprivileged});
        EXPECT_EQ(ended.exitCode, 1) << ended.output;
        const std::string message = c.message(dir);
        // In the log when one is open, else on standard error; and in the message box, which
        // headless goes to standard error.
        if (fs::exists(dir / "game.log")) {
            EXPECT_EQ(CountOf(ended.log, " Error: " + message), 1u) << ended.log;
        } else {
            EXPECT_EQ(CountOf("\n" + ended.output, "\nError: " + message), 1u) << ended.output;
        }
        EXPECT_EQ(CountOf(ended.output, "[message] Error: " + message), 1u) << ended.output;
        EXPECT_EQ(ended.output.find("Check dump file."), std::string::npos) << ended.output;
        EXPECT_EQ(ended.output.find(".cpp("), std::string::npos) << ended.output;
        EXPECT_TRUE(ended.dumps.empty());
        fs::permissions(dir.Path(), fs::perms(0700));
    }
}

// Mistakes the game can live with are told once and the game runs: bad values take their
// defaults, bad mounts are left out, and a log file that cannot be opened leaves the game
// without one.
TEST(VhtRun, MistakesInTheConfigurationAreToldAndTheGameRuns) {
    TempDir dir;
    dir.Write("Text.pack", "no archive");
    dir.Write("VHT.ini", "[Game]\nLogFile=game.log\nNoSound=yes\n[Video]\nMaxFPS=60.5\n"
                         "[ScreenLogs]\nColor=nan,inf,1,1\n[Mounts]\n" + kMediaMounts +
                         "Mods=Mods\nText=Text.pack\n");
    const Ended ended = RunVht(dir, {{"VHT_QUIT_AFTER_FRAMES=5"}});
    EXPECT_EQ(ended.exitCode, 0) << ended.output;
    const std::string base = dir.Path().string() + "/";
    const std::vector<std::string> told = {
        "VHT.ini: [Mounts] Mods=Mods: " + base + "Mods: No such file or directory; not mounted\n",
        "VHT.ini: [Mounts] Text=Text.pack: " + base +
            "Text.pack is not a zip archive (it has no end record); not mounted\n",
        "VHT.ini: [Video] MaxFPS: \"60.5\" is not a valid integer; using 0\n",
        "VHT.ini: [ScreenLogs] Color: \"nan,inf,1,1\" is not a valid list of 4 numbers; "
        "using 1, 1, 1, 1\n",
        "VHT.ini: [Game] NoSound: \"yes\" is not a valid bool (0 or 1); using 0\n",
    };
    for (const std::string& line : told) {
        // The mounts are read before the log opens: they wait for it, and reach standard error.
        const bool early = line.find("[Mounts]") != std::string::npos;
        EXPECT_EQ(CountOf(ended.log, " " + line), 1u) << ended.log;
        EXPECT_EQ(CountOf(ended.output, line), early ? 1u : 0u) << ended.output;
    }
    EXPECT_TRUE(ended.dumps.empty());

    struct LogCase {
        std::string name;
        std::string reason;
    };
    const std::vector<LogCase> logCases = {
        {"nosuchdir/x.log", "nosuchdir/x.log: No such file or directory"},
        // Values are cut at the profile service's buffer, 65355 characters.
        {std::string(16 * 1024 * 1024, 'x'),
         std::string(120, 'x') + "... (65355 characters): File name too long"},
    };
    for (const LogCase& c : logCases) {
        SCOPED_TRACE(c.reason);
        TempDir other;
        other.Write("VHT.ini", "[Game]\nLogFile=" + c.name + "\n[Mounts]\n" + kMediaMounts);
        const Ended run = RunVht(other, {{"VHT_QUIT_AFTER_FRAMES=5"}});
        EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
        EXPECT_EQ(CountOf(run.output, "VHT.ini: [Game] LogFile: Unable to open log file " +
                                        c.reason + "; running without a log file\n"),
                  1u)
            << run.output.substr(0, 2000);
        EXPECT_TRUE(run.dumps.empty());
    }
}

// SIGTERM (and Ctrl+C) closes the game as its window's close does: the frames end, the log is
// complete, the exit code is 0.
TEST(VhtRun, ATerminationRequestClosesTheGame) {
    TempDir dir;
    dir.Write("VHT.ini", "[Game]\nLogFile=game.log\n[Video]\nMaxFPS=50\n[Mounts]\n" + kMediaMounts);
    const pid_t pid = Start(dir);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadFileBytes(dir / "game.log").find(" Start-up done\n") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    const Ended ended = Wait(dir, pid);
    EXPECT_EQ(ended.signal, 0) << ended.output;
    EXPECT_EQ(ended.exitCode, 0) << ended.output;
    EXPECT_NE(ended.log.find(" Asked to stop: closing the window\n"), std::string::npos)
        << ended.log;
    EXPECT_EQ(ended.log.substr(ended.log.size() - 13), " Exit code 0\n") << ended.log;
    EXPECT_TRUE(ended.dumps.empty());
}

}  // namespace
