#pragma once
// A benchmark main that prints, after the usual table, each declared ratio of CPU times per
// iteration (a query over its baseline) measured in the same run, so the figure a benchmark is
// judged by is printed rather than worked out by hand. Repetitions are averaged.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace benchratios {

struct Ratio {
    std::string measured;  // benchmark names as the table prints them
    std::string baseline;
    double target;         // the most the ratio should be; 0 for a ratio shown without one
    // Of wall times rather than CPU times: for work that waits on other threads (the
    // rasteriser's).
    bool realTime = false;
};

class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                // In seconds, whatever unit the table shows the run in.
                const double multiplier = benchmark::GetTimeUnitMultiplier(run.time_unit);
                auto& [sum, count] = m_cpu[run.run_name.str()];
                sum += run.GetAdjustedCPUTime() / multiplier;
                ++count;
                auto& [wall, walls] = m_real[run.run_name.str()];
                wall += run.GetAdjustedRealTime() / multiplier;
                ++walls;
            }
        }
    }

    void Print(const std::vector<Ratio>& ratios) const {
        for (const Ratio& ratio : ratios) {
            const auto& times = ratio.realTime ? m_real : m_cpu;
            const auto measured = times.find(ratio.measured);
            const auto baseline = times.find(ratio.baseline);
            if (measured == times.end() || baseline == times.end()) {
                continue;
            }
            const double value = (measured->second.first / measured->second.second) /
                                 (baseline->second.first / baseline->second.second);
            if (ratio.target > 0) {
                std::printf("ratio %s / %s = %.3f (target <= %.2f)%s\n", ratio.measured.c_str(),
                            ratio.baseline.c_str(), value, ratio.target,
                            value <= ratio.target ? "" : "  OVER TARGET");
            } else {
                std::printf("ratio %s / %s = %.3f\n", ratio.measured.c_str(), ratio.baseline.c_str(),
                            value);
            }
        }
    }

private:
    std::map<std::string, std::pair<double, int>> m_cpu;
    std::map<std::string, std::pair<double, int>> m_real;
};

inline int Main(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Print(ratios);
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchratios
