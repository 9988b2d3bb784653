// Look-up of ItemID keys in a std::map of 10,000 items against std::string keys
// holding the same identifiers' text.
//
// BM_MapLookup_* time each kind on its own. BM_ItemIDVsStringMap times both in
// the same run, batch by batch, and reports the ratio ItemID / string as a
// counter. The probes are identifiers of their own (equal to the keys, not
// sharing their implementations), as a caller holding a rebuilt identifier
// would look one up.
#include "Goals.h"

#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/ItemIDUnlock.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using kesta::datamodel::ItemID;
using kesta::datamodel::ItemIDImpl;
using kesta::datamodel::ItemIDUnlock;
using kesta::datamodel::LibType;

constexpr int kItems = 10000;

// Built through the factory itself, so no dictionary service is needed.
ItemID MakeID(int i)
{
    char uid[48];
    std::snprintf(uid, sizeof uid, "4F2A%04X-1C2B-4D3E-8F40-%012X", static_cast<unsigned>(i % 7),
                  static_cast<unsigned>(i) * 7919u);
    std::string const path = "root.items[" + std::to_string(i % 100) + "].value";
    ItemIDImpl::ImplFactory factory;
    ItemID id(factory.CreateImpl());
    char const* const type = i % 2 != 0 ? LibType::gType : LibType::gItemLibrary;
    ItemIDUnlock::SetImpl(*ItemIDImpl::GetSafeImpl(id.GetImpl().get()), type, uid, path.c_str());
    return id;
}

struct Maps {
    std::map<ItemID, int> byID;
    std::map<std::string, int> byText;
    std::vector<ItemID> idProbes;
    std::vector<std::string> textProbes;

    Maps()
    {
        for (int i = 0; i < kItems; ++i) {
            ItemID const id = MakeID(i);
            byID.emplace(id, i);
            byText.emplace(id.Serialize(), i);
        }
        std::vector<int> order(kItems);
        for (int i = 0; i < kItems; ++i) {
            order[i] = i;
        }
        std::shuffle(order.begin(), order.end(), std::mt19937(42));
        for (int i : order) {
            idProbes.push_back(MakeID(i));
            textProbes.push_back(idProbes.back().Serialize());
        }
    }
};

Maps const& GetMaps()
{
    static Maps const maps;
    return maps;
}

template <class Key>
long LookUpAll(std::map<Key, int> const& map, std::vector<Key> const& probes)
{
    long sum = 0;
    for (Key const& probe : probes) {
        sum += map.find(probe)->second;
    }
    return sum;
}

void BM_MapLookup_ItemID(benchmark::State& state)
{
    Maps const& maps = GetMaps();
    for (auto _ : state) {
        benchmark::DoNotOptimize(LookUpAll(maps.byID, maps.idProbes));
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_MapLookup_ItemID);

void BM_MapLookup_String(benchmark::State& state)
{
    Maps const& maps = GetMaps();
    for (auto _ : state) {
        benchmark::DoNotOptimize(LookUpAll(maps.byText, maps.textProbes));
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_MapLookup_String);

void BM_ItemIDVsStringMap(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Maps const& maps = GetMaps();
    Clock::duration idTime{};
    Clock::duration textTime{};
    for (auto _ : state) {
        Clock::time_point const t0 = Clock::now();
        benchmark::DoNotOptimize(LookUpAll(maps.byID, maps.idProbes));
        Clock::time_point const t1 = Clock::now();
        benchmark::DoNotOptimize(LookUpAll(maps.byText, maps.textProbes));
        Clock::time_point const t2 = Clock::now();
        idTime += t1 - t0;
        textTime += t2 - t1;
    }
    double const lookups = static_cast<double>(state.iterations()) * kItems;
    double const idNs = std::chrono::duration<double, std::nano>(idTime).count();
    double const textNs = std::chrono::duration<double, std::nano>(textTime).count();
    state.counters["ItemID_ns"] = idNs / lookups;
    state.counters["string_ns"] = textNs / lookups;
    double const ratio = textNs > 0 ? idNs / textNs : 0.0;
    state.counters["ratio"] = ratio;
    benchgoals::Report(state, {{"ItemID / std::string map look-up", ratio, 1.5}});
}
BENCHMARK(BM_ItemIDVsStringMap);

}  // namespace
