// StrongRef copy+release against std::shared_ptr copy+release.
//
// BM_CopyRelease_* time each kind on its own. BM_StrongRefVsSharedPtr times
// both in the same run, interleaved batch by batch so that both see the same
// machine state, and reports the ratio StrongRef / shared_ptr as a counter.
#include "Goals.h"

#include <kesta/datamodel/StrongRef.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using kesta::datamodel::StrongRef;

// The shape of the system's pointees: a hook that never runs here, since
// the count never drops to zero while copies are made.
struct Hooked {
    virtual ~Hooked() = default;
    virtual void PreDestroy() { ++hooks; }
    int hooks = 0;
};

struct Plain {
    virtual ~Plain() = default;
};

// The standard library drops to non-atomic counts while a process has never
// started a thread. The system runs in a threaded host, so measure the
// atomic path: start one thread before any benchmark.
bool const g_threaded = [] {
    std::thread([] {}).join();
    return true;
}();

template <class Ref>
inline void CopyRelease(Ref const& source)
{
    Ref copy = source;
    benchmark::DoNotOptimize(copy.get());
}

template <class Ref>
void BM_CopyRelease(benchmark::State& state, Ref source)
{
    for (auto _ : state) {
        CopyRelease(source);
    }
    state.SetItemsProcessed(state.iterations());
}

StrongRef<Hooked> const g_strongHooked(new Hooked());
StrongRef<Plain> const g_strongPlain(new Plain());
std::shared_ptr<Hooked> const g_shared(std::make_shared<Hooked>());

BENCHMARK_CAPTURE(BM_CopyRelease, StrongRef_hooked, g_strongHooked);
BENCHMARK_CAPTURE(BM_CopyRelease, StrongRef_no_hook, g_strongPlain);
BENCHMARK_CAPTURE(BM_CopyRelease, shared_ptr, g_shared);
// Several threads on one object: the counts are contended.
BENCHMARK_CAPTURE(BM_CopyRelease, StrongRef_hooked, g_strongHooked)->Threads(4);
BENCHMARK_CAPTURE(BM_CopyRelease, shared_ptr, g_shared)->Threads(4);

template <class Ref>
double TimeBatch(Ref const& source, int copies)
{
    auto const start = std::chrono::steady_clock::now();
    for (int i = 0; i < copies; ++i) {
        CopyRelease(source);
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

void BM_StrongRefVsSharedPtr(benchmark::State& state)
{
    constexpr int kBatch = 1000;
    double strongNs = 0;
    double sharedNs = 0;
    for (auto _ : state) {
        strongNs += TimeBatch(g_strongHooked, kBatch);
        sharedNs += TimeBatch(g_shared, kBatch);
    }
    double const copies = static_cast<double>(state.iterations()) * kBatch;
    state.counters["StrongRef_ns"] = strongNs / copies;
    state.counters["shared_ptr_ns"] = sharedNs / copies;
    double const ratio = sharedNs > 0 ? strongNs / sharedNs : 0;
    state.counters["ratio"] = ratio;
    benchgoals::Report(state, {{"StrongRef / shared_ptr copy and release", ratio, 1.05}});
}
BENCHMARK(BM_StrongRefVsSharedPtr);

}  // namespace
