// The item index of a master library over a stand-in database of 100,000
// value assets: GetModel on items whose models are alive, and the heap that
// live models, their client contexts and their index entries take.
//
// BM_GetModelLive/N: a library whose index holds N items (N = 1,000, 10,000
// and 100,000), every model held alive by a client's accessor. Each call asks
// for a random one of them (through its own identifier, equal to the indexed
// one but not sharing its implementation) and drops the returned accessor:
// the index look-up, a new client context over the live model, and the
// context's finalization. ns_per_call is the time per call; the goal is the
// one at 100,000 items. heap_mb is the heap that the library, its live
// models and contexts, the accessors and the probes took when they were
// made. floor_ns is what memory alone costs such a call on this machine,
// measured in the same run: one read of a random cache line of a block as
// large as that heap, each read waiting for the one before (any call that
// reaches its item's model pays at least that). ratio_to_floor is
// ns_per_call / floor_ns.
//
// BM_ModelMemory: heap in use (glibc's in-use chunks plus mapped blocks)
// before and after 100,000 GetModel calls on a fresh library, per item: the
// live model with its entry and first client context, split into the model,
// a client context (measured as a third one) and the entry left once the
// model is gone; and the client list a model makes when a second context
// binds.
#include "Goals.h"
#include "ModuleTypes.h"
#include "core/faces/IItemLibrary.h"

#include <kesta/datamodel/ItemLibrary.h>
#include <kesta/datamodel/MasterItemLibraryAccessor.h>
#include <kesta/datamodel/SimpleItemID.h>
#include <kesta/datamodel/UnspecifiedAccessor.h>

#include <fyn4/standin/database.h>
#include <fyn4/standin/tempdir.h>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace kesta::datamodel;

constexpr std::size_t kAssets = 100000;

// The database and the object ids of its assets, made once for the process.
struct Assets {
    Assets() : db(tmp.Sub("db"))
    {
        ItemLibraryDictionary* const types = testsupport::SetUpModuleTypes().itemTypes;
        if (types == nullptr) {
            std::fprintf(stderr, "item index bench: item-type dictionary missing\n");
            std::abort();
        }
        testsupport::RegisterAssetItemType(*types);
        fyn4::standin::TypeHandle const int32 = db.Builtin(fyn4::UID_Int32Type());
        ids.reserve(kAssets);
        for (std::size_t i = 0; i < kAssets; ++i) {
            ids.push_back(db.ValueAsset("n" + std::to_string(i), int32).GetDbObjectId().GetStr());
        }
    }

    ItemID Item(std::size_t i) const { return CSimpleItemID(ids[i].c_str(), LibType::gData, nullptr); }

    fyn4::standin::TempDir tmp;
    fyn4::standin::Database db;
    std::vector<std::string> ids;
};

Assets& GetAssets()
{
    static Assets* const assets = new Assets();
    return *assets;
}

std::size_t HeapInUse()
{
    struct mallinfo2 const info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A library whose index holds the first n assets, each model held alive.
struct LiveLibrary {
    explicit LiveLibrary(std::size_t n)
    {
        Assets& assets = GetAssets();
        std::size_t const before = HeapInUse();
        master = InitializeMasterLibrary(assets.db.mgr(), assets.db.source());
        held.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            held.push_back(master.GetModel(assets.Item(i)));
        }
        // Probes in a random order of items, each made where the caller makes
        // it: just before it asks.
        std::vector<std::size_t> order(std::min<std::size_t>(n, 1 << 16));
        std::mt19937 random(42);
        std::uniform_int_distribution<std::size_t> pick(0, n - 1);
        for (std::size_t& item : order) {
            item = pick(random);
        }
        probes.reserve(order.size());
        for (std::size_t const item : order) {
            probes.push_back(assets.Item(item));
        }
        std::size_t const after = HeapInUse();
        heapBytes = after > before ? after - before : 0;
    }

    MasterItemLibraryAccessor master;
    std::vector<UnspecifiedAccessor> held;
    std::vector<ItemID> probes;
    std::size_t heapBytes = 0;
};

LiveLibrary& GetLive(std::size_t n)
{
    static std::vector<std::pair<std::size_t, LiveLibrary*>> libraries;
    for (auto const& known : libraries) {
        if (known.first == n) {
            return *known.second;
        }
    }
    libraries.emplace_back(n, new LiveLibrary(n));
    return *libraries.back().second;
}

// A block of memory of a given size with the number of the next cache line
// in the first word of each of its lines, all lines in one random cycle.
class ChaseFloor {
public:
    static constexpr std::size_t kLine = 64;

    explicit ChaseFloor(std::size_t bytes)
        : m_lines(std::max<std::size_t>(bytes / kLine, 2)), m_memory(m_lines * kWordsPerLine)
    {
        std::vector<std::size_t> order(m_lines);
        for (std::size_t i = 0; i < m_lines; ++i) {
            order[i] = i;
        }
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        for (std::size_t i = 0; i < m_lines; ++i) {
            Next(order[i]) = order[(i + 1) % m_lines];
        }
    }

    std::size_t Lines() const { return m_lines; }

    // Nanoseconds per read, each read waiting for the one before.
    double Measure(std::size_t reads)
    {
        std::size_t at = 0;
        auto const start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < reads; ++i) {
            at = Next(at);
        }
        auto const end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(at);
        return std::chrono::duration<double, std::nano>(end - start).count() / static_cast<double>(reads);
    }

private:
    static constexpr std::size_t kWordsPerLine = kLine / sizeof(std::size_t);

    std::size_t& Next(std::size_t line) { return m_memory[line * kWordsPerLine]; }

    std::size_t m_lines;
    std::vector<std::size_t> m_memory;
};

void BM_GetModelLive(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    std::size_t const n = static_cast<std::size_t>(state.range(0));
    LiveLibrary& live = GetLive(n);
    std::size_t next = 0;
    std::size_t bound = 0;
    Clock::duration total{};
    constexpr std::size_t kBatch = 1000;
    for (auto _ : state) {
        Clock::time_point const start = Clock::now();
        for (std::size_t i = 0; i < kBatch; ++i) {
            UnspecifiedAccessor const accessor = live.master.GetModel(live.probes[next]);
            bound += accessor.IsValid() ? 1 : 0;
            next = next + 1 == live.probes.size() ? 0 : next + 1;
        }
        total += Clock::now() - start;
    }
    double const calls = static_cast<double>(state.iterations()) * kBatch;
    if (static_cast<double>(bound) != calls) {
        state.SkipWithError("a live model was not found");
        return;
    }
    double const ns = std::chrono::duration<double, std::nano>(total).count() / calls;
    ChaseFloor floor(live.heapBytes);
    floor.Measure(floor.Lines());  // every line read once before the timed reads
    double const floorNs = floor.Measure(1000000);
    state.counters["ns_per_call"] = ns;
    state.counters["heap_mb"] = static_cast<double>(live.heapBytes) / 1e6;
    state.counters["floor_ns"] = floorNs;
    state.counters["ratio_to_floor"] = floorNs > 0 ? ns / floorNs : 0.0;
    if (n == kAssets) {
        benchgoals::Report(state, {{"live GetModel at 100,000 items", ns, 150, "ns"}});
    }
}
BENCHMARK(BM_GetModelLive)->Arg(1000)->Arg(10000)->Arg(100000);

double PerItem(std::size_t after, std::size_t before)
{
    return (static_cast<double>(after) - static_cast<double>(before)) / static_cast<double>(kAssets);
}

void BM_ModelMemory(benchmark::State& state)
{
    Assets& assets = GetAssets();
    double live = 0;
    double context = 0;
    double list = 0;
    double entry = 0;
    for (auto _ : state) {
        MasterItemLibraryAccessor const master = InitializeMasterLibrary(assets.db.mgr(), assets.db.source());
        std::vector<UnspecifiedAccessor> first(kAssets);
        std::vector<UnspecifiedAccessor> second(kAssets);
        std::vector<UnspecifiedAccessor> third(kAssets);
        auto const take = [&](std::vector<UnspecifiedAccessor>& accessors) {
            for (std::size_t i = 0; i < kAssets; ++i) {
                accessors[i] = master.GetModel(assets.Item(i));
            }
            return HeapInUse();
        };
        std::size_t const before = HeapInUse();
        std::size_t const withModels = take(first);
        std::size_t const withSecond = take(second);  // a second context makes the model's client list
        std::size_t const withThird = take(third);
        third.assign(kAssets, UnspecifiedAccessor());
        second.assign(kAssets, UnspecifiedAccessor());
        first.assign(kAssets, UnspecifiedAccessor());
        std::size_t const released = HeapInUse();
        live = PerItem(withModels, before);
        context = PerItem(withThird, withSecond);
        list = PerItem(withSecond, withModels) - context;
        entry = PerItem(released, before);
        master.GetTypedInterface<Internal::IItemLibrary>()->Terminate();
    }
    state.counters["live_model_bytes"] = live;
    state.counters["model_bytes"] = live - entry - context;
    state.counters["context_bytes"] = context;
    state.counters["entry_bytes"] = entry;
    state.counters["client_list_bytes"] = list;
    benchgoals::Report(state, {{"heap per live model (entry included)", live, 600, "bytes"},
                               {"heap per released entry", entry, 200, "bytes"}});
}
BENCHMARK(BM_ModelMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
