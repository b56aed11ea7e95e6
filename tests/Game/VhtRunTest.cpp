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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Game/GameApplication/GameProfile.h"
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
    std::vector<std::string> env;  // NAME=value, or NAME alone to remove it
    bool unprivileged = false;     // as nobody when the test runs as root, who may write anywhere
    bool headless = true;          // VHT_HEADLESS=1
    std::string program = std::string(VHT_BINARY_DIR) + "/vht";
    std::string output = "run.out";  // in the working folder, for standard output and error
};

constexpr uid_t kNobody = 65534;

bool DropsToNobody(const Options& options) { return options.unprivileged && geteuid() == 0; }

bool BecomeNobody() { return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0; }

// Starts the program in `dir`; its standard output and error go to options.output there.
pid_t Start(const TempDir& dir, const Options& options = {}) {
    const pid_t pid = fork();
    if (pid != 0) {
        return pid;
    }
    const int out = open((dir / options.output).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0 || chdir(dir.Path().c_str()) != 0) {
        _exit(126);
    }
    dup2(out, 1);
    dup2(out, 2);
    if (options.headless) {
        setenv("VHT_HEADLESS", "1", 1);
    } else {
        unsetenv("VHT_HEADLESS");
    }
    for (const std::string& assignment : options.env) {
        if (assignment.find('=') == std::string::npos) {
            unsetenv(assignment.c_str());
        } else {
            putenv(const_cast<char*>(assignment.c_str()));
        }
    }
    if (DropsToNobody(options) && !BecomeNobody()) {
        _exit(126);
    }
    alarm(100);  // a hang ends the child, not the test run
    execl(options.program.c_str(), options.program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

// Why user 65534 cannot use each of `paths` as asked (access modes); empty when it can.
std::string UnreachableForNobody(const std::vector<std::pair<fs::path, int>>& paths) {
    for (const auto& [path, mode] : paths) {
        const pid_t pid = fork();
        if (pid == 0) {
            _exit(!BecomeNobody() ? 255 : access(path.c_str(), mode) == 0 ? 0 : errno);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return "user 65534 cannot reach " + path.string() + ": " +
                   (code == 255 ? std::string("cannot become that user") : std::string(strerror(code)));
        }
    }
    return {};
}

// A child that drops to user 65534 cannot reach the build of a checkout that sits in a folder
// only its owner may enter (a home folder, one made by mktemp -d): it runs a copy of the program
// beside the media it reads, in `dir`, made readable for everyone. Returns why that user still
// cannot reach them, or nothing.
std::string ArrangeRunAsNobody(const TempDir& dir, Options& options) {
    if (!DropsToNobody(options)) {
        return {};
    }
    const auto readable = [](const fs::path& path, bool enterable) {
        fs::permissions(path, enterable ? fs::perms(0755) : fs::perms(0644));
    };
    readable(dir.Path(), true);
    if (std::string unreachable = UnreachableForNobody({{dir.Path(), X_OK}}); !unreachable.empty()) {
        return unreachable;  // a private temporary folder: nothing to copy for
    }
    const fs::path program = dir / "vht";
    fs::copy_file(options.program, program);
    fs::create_directory(dir / "Media");
    for (const char* folder : {"Fonts", "GUI", "Effects", "Descs"}) {
        fs::copy(kMedia + folder, dir / "Media" / folder, fs::copy_options::recursive);
    }
    readable(program, true);
    for (const auto& entry : fs::recursive_directory_iterator(dir / "Media")) {
        readable(entry.path(), entry.is_directory());
    }
    readable(dir / "Media", true);
    options.program = program.string();
    return UnreachableForNobody({{program, R_OK | X_OK}, {dir / "Media/Fonts/Default.fnt", R_OK}});
}

struct Ended {
    int exitCode = -1;  // -1 when a signal ended it
    int signal = 0;
    std::string output;
    std::string log;
    std::vector<std::string> dumps;
};

Ended Wait(const TempDir& dir, pid_t pid, const std::string& output = "run.out") {
    int status = 0;
    waitpid(pid, &status, 0);
    Ended ended;
    if (WIFEXITED(status)) {
        ended.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        ended.signal = WTERMSIG(status);
    }
    ended.output = ReadFileBytes(dir / output);
    ended.log = ReadFileBytes(dir / "game.log");
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        if (entry.path().extension() == ".dmp") {
            ended.dumps.push_back(entry.path().filename().string());
        }
    }
    return ended;
}

Ended RunVht(const TempDir& dir, const Options& options = {}) {
    return Wait(dir, Start(dir, options), options.output);
}

bool HasEnded(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// A player profile in the working folder, so that the start-up does not wait for a name.
void GiveProfile(const TempDir& dir) {
    fs::create_directories(dir / "Players");
    poly::CreateVFS();
    poly::GetVFS().Mount(L"Players/", poly::PolyContext(new poly::PolyContext_Impl_CRT((dir / "Players").wstring() + L"/")));
    GameProfile profile;
    profile.SetDefaults(L"Golden");
    profile.Save();
}

// Gives `dir` a profile, starts the program there and returns once its log says the start-up is
// done (or it ended).
pid_t StartAndWaitForStartUp(const TempDir& dir) {
    GiveProfile(dir);
    const pid_t pid = Start(dir);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadFileBytes(dir / "game.log").find(" Start-up done\n") == std::string::npos && !HasEnded(pid) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_LT(std::chrono::steady_clock::now(), deadline) << "the start-up did not end: " << ReadFileBytes(dir / "game.log");
    return pid;
}

// A display number no X server answers on here.
std::string UnusedDisplay() {
    for (int n = 5;; ++n) {
        const std::string number = std::to_string(n);
        if (!fs::exists("/tmp/.X11-unix/X" + number) && !fs::exists("/tmp/.X" + number + "-lock")) {
            return ":" + number;
        }
    }
}

const std::string kGameIni = "[Game]\nLogFile=game.log\n[Video]\nMaxFPS=50\n[Mounts]\n" + kMediaMounts;

// VHT_QUIT_AFTER_FRAMES closes the window after that many frames, as a player would. Without a
// profile the start-up waits in the name dialog; closing the window there makes none.
TEST(VhtRun, RunsFramesHeadlessAndExitsWithZeroWhenItsWindowIsClosed) {
    TempDir dir;
    dir.Write("VHT.ini", "[Game]\nLogFile=game.log\n[Video]\nMaxFPS=100\n[Mounts]\n" + kMediaMounts);
    const Ended ended = RunVht(dir, {{"VHT_QUIT_AFTER_FRAMES=200"}});
    EXPECT_EQ(ended.exitCode, 0) << ended.output;
    EXPECT_NE(ended.log.find(" Start-up done\n"), std::string::npos) << ended.log;
    EXPECT_EQ(ended.log.substr(ended.log.size() - 13), " Exit code 0\n") << ended.log;
    EXPECT_TRUE(fs::is_directory(dir / "Players"));
    EXPECT_TRUE(fs::is_empty(dir / "Players"));
    EXPECT_TRUE(ended.dumps.empty());
}

std::string WhereMediaIs(const TempDir& dir) {
    return "the game reads Media/ from its working folder " + dir.Path().string() +
           " and the [Mounts] of its VHT.ini; start it from the folder that holds Media/, as scripts/run "
           "does\n";
}

// What stops the start-up is told with the file or folder and the reason, the exit code is 1,
// and no crash dump is written: these are no faults of the program. Nothing the start-up made
// for itself is left behind.
void ExpectStoppedWith(const TempDir& dir, const Ended& ended, const std::string& message, bool toldWhereMediaIs) {
    EXPECT_EQ(ended.exitCode, 1) << ended.output;
    // In the log when one is open, else on standard error; and in the message box, which
    // headless (or without a display) goes to standard error.
    if (fs::exists(dir / "game.log")) {
        EXPECT_EQ(CountOf(ended.log, " Error: " + message), 1u) << ended.log;
    } else {
        EXPECT_EQ(CountOf("\n" + ended.output, "\nError: " + message), 1u) << ended.output;
    }
    EXPECT_EQ(CountOf(ended.output, "[message] Error: " + message), 1u) << ended.output;
    EXPECT_EQ(CountOf(ended.log + ended.output, WhereMediaIs(dir)), toldWhereMediaIs ? 2u : 0u) << ended.output;
    EXPECT_EQ(ended.output.find("Check dump file."), std::string::npos) << ended.output;
    EXPECT_EQ(ended.output.find(".cpp("), std::string::npos) << ended.output;
    EXPECT_TRUE(ended.dumps.empty());
    EXPECT_FALSE(fs::is_directory(dir / "Players"));
    EXPECT_FALSE(fs::exists(dir / "VHT.lock"));
}

TEST(VhtRun, AStartUpThatCannotGoOnSaysWhyAndExitsWithOne) {
    struct Case {
        const char* what;
        std::string ini;
        std::function<void(const TempDir&)> prepare;
        Options options;
        std::function<std::string(const TempDir&)> message;
        bool toldWhereMediaIs;
    };
    const std::string display = UnusedDisplay();
    const std::vector<Case> cases = {
        {"Players is a file", "[Mounts]\n" + kMediaMounts,
         [](const TempDir& dir) { dir.Write("Players", "not a folder"); }, {},
         [](const TempDir& dir) {
             return "Can't create the folder " + dir.Path().string() + "/Players/: File exists";
         },
         false},
        {"started from another folder", "[Game]\nLogFile=game.log\n", [](const TempDir&) {}, {},
         [](const TempDir& dir) {
             return "Can't load default font: " + dir.Path().string() + "/Media/Fonts/Default.fnt\n";
         },
         true},
        {"no effects", "[Game]\nLogFile=game.log\n[Mounts]\nFonts=!" + kMedia + "Fonts/\n",
         [](const TempDir&) {}, {},
         [](const TempDir& dir) {
             return "error loading effect \"Effects/auxtext.fx\"(" + dir.Path().string() +
                    "/Media/Effects/auxtext.fx\n";
         },
         true},
        // SDL falls back to its offscreen driver, which nobody sees.
        {"a display that cannot be opened", kGameIni, [](const TempDir&) {},
         {.env = {"DISPLAY=" + display, "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, .headless = false},
         [display](const TempDir&) {
             return "Can't open a window on display \"" + display + "\": x11 not available\n";
         },
         false},
        {"no display", kGameIni, [](const TempDir&) {},
         {.env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, .headless = false},
         [](const TempDir&) {
             return std::string("Can't open a window on display \"\": neither DISPLAY nor WAYLAND_DISPLAY is set\n");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.Write("VHT.ini", c.ini);
        c.prepare(dir);
        ExpectStoppedWith(dir, RunVht(dir, c.options), c.message(dir), c.toldWhereMediaIs);
    }
}

// Run as nobody when the test runs as root, who may write anywhere; the copy finds its media in
// its working folder.
TEST(VhtRun, AReadOnlyWorkingFolderStopsTheStartUp) {
    TempDir dir;
    dir.Write("VHT.ini", "[Game]\nLogFile=game.log\n");
    Options options{.env = {}, .unprivileged = true};
    if (const std::string unreachable = ArrangeRunAsNobody(dir, options); !unreachable.empty()) {
        GTEST_SKIP() << unreachable;
    }
    dir.Write("run.out", "");
    fs::permissions(dir.Path(), fs::perms(0555));
    const Ended ended = RunVht(dir, options);
    ExpectStoppedWith(dir, ended,
                      "Can't create the folder " + dir.Path().string() + "/Players/: Permission denied", false);
    fs::permissions(dir.Path(), fs::perms(0700));
}

// One copy runs per working folder: a second one there stops before it opens the log, which
// stays the first one's alone; a copy in another folder runs.
TEST(VhtRun, ASecondCopyInTheSameFolderSaysWhichRunsThereAndExitsWithOne) {
    TempDir dir;
    dir.Write("VHT.ini", kGameIni);
    const pid_t first = StartAndWaitForStartUp(dir);

    const Ended second = RunVht(dir, {.env = {}, .output = "second.out"});
    EXPECT_EQ(second.exitCode, 1) << second.output;
    const std::string message =
        "The game already runs in " + dir.Path().string() + " (process " + std::to_string(first) + ")\n";
    EXPECT_EQ(CountOf("\n" + second.output, "\nError: " + message), 1u) << second.output;
    EXPECT_EQ(CountOf(second.output, "[message] Error: " + message), 1u) << second.output;
    EXPECT_TRUE(second.dumps.empty());

    TempDir other;
    other.Write("VHT.ini", kGameIni);
    const Ended elsewhere = RunVht(other, {{"VHT_QUIT_AFTER_FRAMES=5"}});
    EXPECT_EQ(elsewhere.exitCode, 0) << elsewhere.output;

    ASSERT_EQ(kill(first, SIGTERM), 0);
    const Ended ended = Wait(dir, first);
    EXPECT_EQ(ended.exitCode, 0) << ended.output;
    EXPECT_EQ(CountOf(ended.log, " Start-up done\n"), 1u) << ended.log;
    EXPECT_EQ(ended.log.find("already runs"), std::string::npos) << ended.log;
    EXPECT_EQ(ended.log.substr(ended.log.size() - 13), " Exit code 0\n") << ended.log;
    EXPECT_FALSE(fs::exists(dir / "VHT.lock"));
}

// The system drops the lock of a copy that was killed: the next one in its folder runs.
TEST(VhtRun, AKilledCopyLeavesNoLockBehind) {
    TempDir dir;
    dir.Write("VHT.ini", kGameIni);
    const pid_t killed = StartAndWaitForStartUp(dir);
    ASSERT_EQ(kill(killed, SIGKILL), 0);
    EXPECT_EQ(Wait(dir, killed).signal, SIGKILL);
    ASSERT_TRUE(fs::exists(dir / "VHT.lock"));

    const Ended next = RunVht(dir, {{"VHT_QUIT_AFTER_FRAMES=5"}});
    EXPECT_EQ(next.exitCode, 0) << next.output;
    EXPECT_FALSE(fs::exists(dir / "VHT.lock"));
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
    dir.Write("VHT.ini", kGameIni);
    const pid_t pid = StartAndWaitForStartUp(dir);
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
