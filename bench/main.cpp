// The benchmarks' main: Google Benchmark's own run, then the goal summary.
#include "Goals.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace benchgoals {

namespace {

struct Goal {
    std::string name;
    double figure = 0;
    double limit = 0;
    std::string unit;
};

// In the order of first report.
std::vector<Goal>& Goals()
{
    // Built on first use and kept for the whole run, so goals from separate benchmarks gather in
    // one list.
    static std::vector<Goal> goals;
    return goals;
}

// Whole numbers from 100 on, three significant digits below.
std::string Number(double value)
{
    char text[64];
    // The fixed format keeps large values out of exponent form: 1234 prints as 1234, where %.3g
    // would give 1.23e+03.
    std::snprintf(text, sizeof text, value >= 100 || value <= -100 ? "%.0f" : "%.3g", value);
    return text;
}

std::string Describe(Goal const& goal)
{
    // The comparison uses the unrounded values, so a figure of 1.0502 against 1.05 prints as 1.05
    // <= 1.05: DOES NOT HOLD. A NaN figure does not hold either.
    return goal.name + " " + Number(goal.figure) + goal.unit + " <= " + Number(goal.limit) + goal.unit + ": " +
           (goal.figure <= goal.limit ? "holds" : "DOES NOT HOLD");
}

}  // namespace

void Report(benchmark::State& state, std::initializer_list<Figure> figures)
{
    std::string label;
    for (Figure const& figure : figures) {
        Goal* goal = nullptr;
        for (Goal& known : Goals()) {
            if (known.name == figure.name) {
                goal = &known;
            }
        }
        if (goal == nullptr) {
            Goals().push_back(Goal());
            Goals().back().name = figure.name;
            // Taken after push_back, which may move the elements; the pointer is not kept past
            // this pass of the loop.
            goal = &Goals().back();
        }
        goal->figure = figure.figure;
        goal->limit = figure.limit;
        // The space is stored with the unit, so 600 bytes gets one and a bare ratio has no
        // trailing blank.
        goal->unit = figure.unit != nullptr && figure.unit[0] != '\0' ? std::string(" ") + figure.unit : std::string();
        label += (label.empty() ? "" : "; ") + Describe(*goal);
    }
    // Set once with all figures joined, since each SetLabel call replaces the label before it.
    state.SetLabel(label);
}

bool PrintSummary()
{
    if (Goals().empty()) {
        return true;
    }
    bool all = true;
    std::printf("\nGoals (figure <= limit: whether it holds):\n");
    for (Goal const& goal : Goals()) {
        all = all && goal.figure <= goal.limit;
        std::printf("  %s\n", Describe(goal).c_str());
    }
    std::printf("%s\n", all ? "every goal holds" : "some goals do not hold");
    std::fflush(stdout);
    return all;
}

}  // namespace benchgoals

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Has to follow the run, because the benchmarks fill the goal list as they execute.
    benchgoals::PrintSummary();
    return 0;
}
