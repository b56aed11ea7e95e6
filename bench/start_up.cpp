// The game's start-up to its main menu, as a player starts it: a process of its own in a working
// folder laid out as a player's (the shipped VHT.ini and Locale.lng, Media/, the profile of the
// last player), headless on Mesa, timed from before its fork to its first frame of the menu
// presented and finished, with its resident memory there; against the floor of any program that
// shows a GL window: a bare SDL window with a GL 4.5 core context, cleared and presented once, in
// a process of the same program started the same way. Both children are this program, so that
// loading and linking it cost the same; each ends at once when it has measured, the teardown no
// part of the start-up.
//
// The working folder's VHT.ini differs from the shipped one in two values: the player's name, so
// that the menu opens without the name dialog, and no frame rate cap, whose sleep after the
// first frame is no start-up work. Targets: 2 times the floor, and at most 162 MB resident at
// the menu.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/d3dRenderer/d3dRenderer.h"
#include "Game/GameApplication/CrashDump.h"
#include "Game/GameApplication/GameApplication.h"
#include "Game/GameApplication/GameProfile.h"
#include "Platform/d3d9/Testing.h"
#include "Platform/win32/MessageQueue.h"
#include "Platform/win32/Messages.h"
#include "Platform/win32/Resources.h"
#include "Platform/win32/Window.h"
#include "Ratios.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr double kMostMegabytesAtTheMenu = 162.0;
const char* const kChildSwitch = "--start-up-child";

std::int64_t MonotonicNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The process's resident set in kB, from its status.
long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

// ---- The children ------------------------------------------------------------------------------

// The game as its entry point starts it, then its main loop up to the first frame drawn with the
// window in front (a frame of an inactive window only sleeps).
bool StartTheGame() {
    CrashDump::Install(L"VHT.dmp", nullptr);
    GameApplication& application = GameApplication::Instance();
    try {
        application.Init(win32::GetModuleHandleW(nullptr), win32::SW_SHOWDEFAULT);
    } catch (const common::exception& failure) {
        application.Fail(failure);
        return false;
    }
    for (int frames = 0; frames < 100;) {
        win32::MSG message;
        if (win32::PeekMessageW(&message, nullptr, 0, 0, win32::PM_REMOVE)) {
            win32::TranslateMessage(&message);
            win32::DispatchMessageW(&message);
            continue;
        }
        const bool shown = win32::GetForegroundWindow() == application.GetWindow();
        application.Frame();
        ++frames;
        if (shown) {
            auto* renderer = static_cast<render::d3dRender::d3dRenderer*>(render::g_renderer);
            d3d9::test::Finish(renderer->GetDevice());
            return true;
        }
    }
    return false;
}

// Runs in the child: `what` is "game" or "bare"; prints the time since `since` (the parent's
// clock before the fork) and the resident memory, then ends without tearing down.
int Child(const std::string& what, std::int64_t since) {
    std::string error;
    const bool ok = what == "game" ? StartTheGame() : d3d9::test::BareWindowFrame(kWidth, kHeight, &error);
    const std::int64_t now = MonotonicNanoseconds();
    if (ok) {
        std::printf("start-up ns=%lld rss_kb=%ld\n", static_cast<long long>(now - since), ResidentKilobytes());
    } else {
        std::printf("failed %s\n", error.c_str());
    }
    std::fflush(stdout);
    _exit(ok ? 0 : 1);
}

// ---- The parent --------------------------------------------------------------------------------

struct Started {
    bool ok = false;
    double seconds = 0.0;
    double megabytes = 0.0;
    std::string output;
};

std::string g_program;

// The working folder of a player who has played before.
struct PlayerFolder {
    PlayerFolder() {
        const fs::path source(VHT_SOURCE_DIR);
        fs::create_directory_symlink(source / "Media", dir / "Media");
        fs::create_symlink(source / "Locale.lng", dir / "Locale.lng");
        std::ifstream in(source / "VHT.ini");
        std::stringstream ini;
        ini << in.rdbuf();
        std::string text = ini.str();
        const auto set = [&](const std::string& from, const std::string& to) {
            const std::size_t at = text.find(from);
            if (at != std::string::npos) {
                text.replace(at, from.size(), to);
            }
        };
        set("\nName=\n", "\nName=Bench\n");
        set("\nMaxFPS=60\n", "\nMaxFPS=0\n");
        dir.Write("VHT.ini", text);
        fs::create_directories(dir / "Players");
        poly::CreateVFS();
        poly::GetVFS().Mount(L"Players/",
                             poly::PolyContext(new poly::PolyContext_Impl_CRT((dir / "Players").wstring() + L"/")));
        GameProfile profile;
        profile.SetDefaults(L"Bench");
        profile.Save();
    }
    testsupport::TempDir dir;
};

PlayerFolder& ThePlayerFolder() {
    static PlayerFolder folder;
    return folder;
}

Started Start(const std::string& what) {
    const fs::path folder = ThePlayerFolder().dir.Path();
    int out[2];
    Started started;
    if (pipe2(out, O_CLOEXEC) != 0) {
        return started;
    }
    const std::int64_t since = MonotonicNanoseconds();
    const std::string sinceText = std::to_string(since);
    std::vector<char*> argv{g_program.data(), const_cast<char*>(kChildSwitch), const_cast<char*>(what.c_str()),
                            const_cast<char*>(sinceText.c_str()), nullptr};
    const fs::path errors = folder / ("child-" + what + ".err");
    const pid_t pid = fork();
    if (pid == 0) {
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (err < 0 || chdir(folder.c_str()) != 0) {
            _exit(126);
        }
        dup2(out[1], 1);
        dup2(err, 2);
        setenv("VHT_HEADLESS", "1", 1);
        alarm(120);  // a hang ends the child, not the run
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    char buffer[512];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) {
        started.output.append(buffer, static_cast<std::size_t>(got));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    long long nanoseconds = 0;
    long kilobytes = 0;
    const std::size_t line = started.output.find("start-up ns=");
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && line != std::string::npos &&
        std::sscanf(started.output.c_str() + line, "start-up ns=%lld rss_kb=%ld", &nanoseconds, &kilobytes) == 2) {
        started.ok = true;
        started.seconds = static_cast<double>(nanoseconds) / 1e9;
        started.megabytes = static_cast<double>(kilobytes) / 1024.0;
    } else {
        std::ifstream in(errors);
        std::stringstream text;
        text << in.rdbuf();
        started.output += text.str();
    }
    return started;
}

double g_gameMegabytes = 0.0;

void Measure(benchmark::State& state, const std::string& what) {
    double megabytes = 0.0;
    for (auto _ : state) {
        const Started started = Start(what);
        if (!started.ok) {
            state.SkipWithError(("the child did not start: " + started.output).c_str());
            return;
        }
        state.SetIterationTime(started.seconds);
        megabytes = std::max(megabytes, started.megabytes);
    }
    state.counters["RSS (MB)"] = megabytes;
    if (what == "game") {
        g_gameMegabytes = megabytes;
    }
}

void BM_StartUpToTheMainMenu(benchmark::State& state) { Measure(state, "game"); }
BENCHMARK(BM_StartUpToTheMainMenu)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// Baseline: a bare SDL window with a GL context, one frame presented.
void BM_Baseline_BareGlWindow(benchmark::State& state) { Measure(state, "bare"); }
BENCHMARK(BM_Baseline_BareGlWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], kChildSwitch) == 0) {
        return Child(argv[2], std::atoll(argv[3]));
    }
    g_program = fs::read_symlink("/proc/self/exe").string();
    const int result =
        benchratios::Main(argc, argv,
                          {{"BM_StartUpToTheMainMenu/iterations:10/manual_time",
                            "BM_Baseline_BareGlWindow/iterations:10/manual_time", 2.0, true}});
    if (g_gameMegabytes > 0.0) {
        std::printf("resident at the main menu %.1f MB (target <= %.0f MB)%s\n", g_gameMegabytes,
                    kMostMegabytesAtTheMenu, g_gameMegabytes <= kMostMegabytesAtTheMenu ? "" : "  OVER TARGET");
    }
    return result;
}
