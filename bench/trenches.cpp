// The places for 12 soldiers clicked into a network of 20 trenches of 20 positions each, every
// other position held, linked end to end (so the search spills into the next trench), through
// Trench::FindPlaces, against ranking every free position of the network by its straight
// distance from the click with std::partial_sort. The window may search every frame while the
// cursor rests on a trench.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "GameComponents/GameObjects/infantry/Trench.h"
#include "Ratios.h"

namespace {

using math::vec3;
using objects::Trench;
using objects::TrenchPtr;

constexpr std::int32_t kTrenches = 20;
constexpr std::int32_t kPositions = 20;
constexpr std::int32_t kSoldiers = 12;
constexpr float kSpacing = 2.0f;
constexpr float kLength = kSpacing * (kPositions - 1);

struct Network {
    std::vector<TrenchPtr> trenches;

    Network() {
        for (std::int32_t t = 0; t < kTrenches; ++t) {
            const TrenchPtr trench(new Trench());
            trench->Id = t + 1;
            trench->Width = 1.0f;
            trench->Depth = 1.5f;
            trench->Length = kLength;
            // The trenches zigzag across the map, each starting where the last one ended.
            const vec3 from(kLength * static_cast<float>(t), 0.0f, (t % 2) * 10.0f);
            const vec3 dir(kLength, 0.0f, t % 2 == 0 ? 10.0f : -10.0f);
            trench->Segments.push_back(Trench::TrenchSegment{from, dir, vec3(0.0f, 1.0f, 0.0f), dir.Length()});
            for (std::int32_t p = 0; p < kPositions; ++p) {
                Trench::TrenchPosition position;
                position.Distance = kSpacing * static_cast<float>(p);
                position.Position = from + dir * (position.Distance / kLength);
                position.Object = p % 2 == 0 ? 1000 + p : 0;
                trench->Positions.push_back(position);
            }
            trenches.push_back(trench);
        }
        for (std::int32_t t = 0; t + 1 < kTrenches; ++t) {
            Link(trenches[t], kLength, trenches[t + 1], 0.0f);
            Link(trenches[t + 1], 0.0f, trenches[t], kLength);
        }
    }
    ~Network() {
        for (const TrenchPtr& trench : trenches) {
            trench->ReleaseAll();
        }
    }

    static void Link(const TrenchPtr& a, float atA, const TrenchPtr& b, float atB) {
        Trench::Connection link;
        link.Distance = atA;
        link.TrenchDistance = atB;
        link.SetTrench(b);
        a->Connections.push_back(link);
    }
};

Network& TheNetwork() {
    static Network network;
    return network;
}

// In the middle trench, a little way in.
vec3 Click() {
    const Trench& trench = *TheNetwork().trenches[kTrenches / 2];
    return trench.Segments[0].From + trench.Segments[0].Dir * 0.3f;
}

void BM_FindPlaces(benchmark::State& state) {
    Network& network = TheNetwork();
    const vec3 click = Click();
    std::vector<objects::TrenchPlace> places;
    for (auto _ : state) {
        network.trenches[kTrenches / 2]->FindPlaces(click, kSoldiers, places);
        benchmark::DoNotOptimize(places.data());
    }
    if (places.size() != static_cast<std::size_t>(kSoldiers)) {
        state.SkipWithError("not every soldier got a place");
    }
}

void BM_BaselinePartialSort(benchmark::State& state) {
    Network& network = TheNetwork();
    const vec3 click = Click();
    std::vector<std::pair<float, const Trench::TrenchPosition*>> ranked;
    ranked.reserve(kTrenches * kPositions);
    for (auto _ : state) {
        ranked.clear();
        for (const TrenchPtr& trench : network.trenches) {
            for (const Trench::TrenchPosition& position : trench->Positions) {
                if (position.IsFree()) {
                    ranked.emplace_back((position.Position - click).LengthSq(), &position);
                }
            }
        }
        std::partial_sort(ranked.begin(), ranked.begin() + kSoldiers, ranked.end(),
                          [](const auto& a, const auto& b) { return a.first < b.first; });
        benchmark::DoNotOptimize(ranked.data());
    }
}

BENCHMARK(BM_FindPlaces);
BENCHMARK(BM_BaselinePartialSort);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {
        {"BM_FindPlaces", "BM_BaselinePartialSort", 4.0},  // target: under 4
    });
}
