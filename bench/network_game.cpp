// One second of the multiplayer demo as the host plays it against a second player's process on
// 127.0.0.1, against the same mission played alone in one process as a single mission: the
// processor time of the host's main thread per ten turns (one second of game time), measured over
// thirty turns on the real clock at the game's 25 frames a second once the mission has settled. Each run starts the
// players (GamePeer, the whole application in a folder of its own) afresh.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "Ratios.h"
#include "support/GamePeers.h"
#include "support/TempDir.h"

namespace {

using testsupport::GamePeer;
using namespace testsupport::peerui;

constexpr std::chrono::seconds kLimit{300};
// Measured from this turn, well after the catch-up of the start, for this many turns.
constexpr int kFromTurn = 150;
constexpr int kTurns = 30;
constexpr double kTurnsPerSecond = 10.0;
const std::string kMeasure = "measure " + std::to_string(kFromTurn) + " " + std::to_string(kTurns) + "\n";

// A second of `player`, in seconds of its main thread's processor time; an error of the
// benchmark when the measure did not come.
bool TakeMeasure(benchmark::State& state, GamePeer& player) {
    if (!player.WaitFor("measure turns=", kLimit)) {
        state.SkipWithError(("no measure from " + player.Name() + ": " + player.Output()).c_str());
        return false;
    }
    const std::string line = player.Line("measure ");
    const double turns = double(GamePeer::Field(line, "turns"));
    const double seconds = turns / kTurnsPerSecond;
    state.SetIterationTime(double(GamePeer::Field(line, "cpu_us")) / 1e6 / seconds);
    // How long a second of the game took: above 1 s, the players waited for each other.
    state.counters["wall_ms_per_second"] = double(GamePeer::Field(line, "wall_us")) / 1e3 / seconds;
    return true;
}

void BM_Baseline_DemoSecondAlone(benchmark::State& state) {
    for (auto _ : state) {
        testsupport::TempDir dir;
        GamePeer solo(VHT_GAME_PEER, dir, "Solo", {"--real-clock", "--single-demo"});
        solo.StartSingleDemo();
        solo.Steps(kMeasure);
        if (!TakeMeasure(state, solo)) {
            return;
        }
    }
}

void BM_DemoSecondHostingASecondProcess(benchmark::State& state) {
    for (auto _ : state) {
        testsupport::TempDir dir;
        GamePeer host(VHT_GAME_PEER, dir, "Host", {"--real-clock"});
        const int port = host.HostDemo(kLimit);
        if (port == 0) {
            state.SkipWithError("the demo was not hosted");
            return;
        }
        // The guest's pictures are not measured: a small screen keeps it at the game's pace on a
        // shared machine, so that the host's second is not stretched by waiting for it.
        GamePeer guest(VHT_GAME_PEER, dir, "Guest", {"--real-clock", "--size", "640x480", "--port", std::to_string(port)});
        guest.JoinFromList();
        guest.Steps("colour 4\nready\n");
        if (!host.WaitFor(" Guest/4/1", kLimit)) {
            state.SkipWithError("the second player did not join");
            return;
        }
        host.Steps("close\ncolour 1\nready\n" + GamePeer::Click(kLobbyStart) + kMeasure);
        if (!TakeMeasure(state, host)) {
            return;
        }
    }
}

BENCHMARK(BM_Baseline_DemoSecondAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_DemoSecondHostingASecondProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv,
                             {{"BM_DemoSecondHostingASecondProcess/iterations:1/repeats:3/manual_time",
                               "BM_Baseline_DemoSecondAlone/iterations:1/repeats:3/manual_time", 1.15, true}});
}
