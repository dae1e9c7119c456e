#pragma once
// Runs the registered benchmarks with the console reporter, keeps each one's real time per
// iteration, and prints the goals of this program as ratios measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_report {

class KeepingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                seconds[r.benchmark_name()] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;

    // Time of benchmark a over that of b in this run; -1 when either did not run.
    double ratio(const char* a, const char* b) const {
        auto x = seconds.find(a), y = seconds.find(b);
        return x != seconds.end() && y != seconds.end() ? x->second / y->second : -1.0;
    }
};

struct Goal {
    std::string what;
    double value;
    double limit;  // the goal holds when value < limit (or <= with `inclusive`)
    bool inclusive = false;
    const char* unit = "";
};

// Prints each goal with its measured value; false when a figure is missing.
inline bool print_goals(const std::vector<Goal>& goals) {
    std::printf("\n%-78s %12s %10s  %s\n", "goal", "measured", "limit", "");
    bool all = true;
    for (const Goal& g : goals) {
        if (g.value < 0) {
            std::printf("%-78s %12s %10.3f  %s no figure (benchmark filtered out or failed)\n", g.what.c_str(), "-", g.limit, g.unit);
            all = false;
            continue;
        }
        bool met = g.inclusive ? g.value <= g.limit : g.value < g.limit;
        std::printf("%-78s %12.3f %10.3f  %s %s\n", g.what.c_str(), g.value, g.limit, g.unit, met ? "met" : "MISSED");
    }
    return all;
}

}  // namespace bench_report
