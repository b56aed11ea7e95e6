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
};

class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                auto& [sum, count] = m_cpu[run.run_name.str()];
                // In seconds, whatever unit the table shows the run in.
                sum += run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
                ++count;
            }
        }
    }

    void Print(const std::vector<Ratio>& ratios) const {
        for (const Ratio& ratio : ratios) {
            const auto measured = m_cpu.find(ratio.measured);
            const auto baseline = m_cpu.find(ratio.baseline);
            if (measured == m_cpu.end() || baseline == m_cpu.end()) {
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
