// The figures the benchmarks are held to. A benchmark that measures goals
// reports their figures here: they go on the benchmark's own line, and the
// main prints every reported goal once more at the end of the run, with
// whether it holds.
#pragma once

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>

namespace benchgoals {

// figure <= limit holds. unit is printed after both ("ns", "bytes", or ""
// for a ratio).
struct Figure {
    std::string name;
    double figure;
    double limit;
    char const* unit = "";
};

// A goal reported again keeps its last figure.
void Report(benchmark::State& state, std::initializer_list<Figure> figures);

// Prints the summary of every goal reported so far; true when all hold.
bool PrintSummary();

}  // namespace benchgoals
