// Reading values through the descriptors against reading them straight from
// the object database, over a master library on a stand-in database.
//
// The asset's root is a class value { count: Int32, items: Int32[10000] }.
// BM_DescriptorWalk walks every member of it, and every element of the array,
// through DataAccessor::GetMemberAt and reads each element's value; each
// member is a transient item with a model of its own. BM_DirectWalk reads the
// same values through the database's interfaces. BM_DescriptorVsDirectWalk
// times both in the same run and reports the ratio descriptor / direct.
// BM_GetModelAlive asks the library for the asset's model while a client
// holds it, which finds the index entry and binds a new client context.
#include "Goals.h"
#include "core/DataDescriptor.h"
#include "core/faces/IItemLibrary.h"
#include "ModuleTypes.h"

#include <kesta/datamodel/DataAccessor.h>
#include <kesta/datamodel/DataModelObjectFactory.h>
#include <kesta/datamodel/GetService.h>
#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/ItemLibrary.h>
#include <kesta/datamodel/SimpleItemID.h>

#include <fyn4/standin/database.h>
#include <fyn4/standin/tempdir.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using namespace kesta::datamodel;
using namespace kesta::datamodel::Internal;

constexpr std::uint32_t kElements = 10000;

struct Setup {
    Setup()
    {
        ItemLibraryDictionary* const types = testsupport::SetUpModuleTypes().itemTypes;
        if (types == nullptr) {
            std::fprintf(stderr, "descriptor bench: item-type dictionary missing\n");
            std::abort();
        }
        testsupport::RegisterAssetItemType(*types);

        db = std::make_unique<fyn4::standin::Database>(tmp.Sub("db"));
        fyn4::standin::TypeHandle const int32 = db->Builtin(fyn4::UID_Int32Type());
        fyn4::standin::TypeHandle const items = db->ArrayType("Items", int32, 0);
        fyn4::standin::TypeHandle const holder = db->ClassType("Holder", {{"count", int32}, {"items", items}});
        asset = db->ValueAsset("numbers", holder);
        db->SetScalar(asset, "count", static_cast<int>(kElements));
        fyn4::FYNPtr<fyn4::IDynArrayVal> const list{db->At(asset, "items")};
        for (std::uint32_t i = 0; i < kElements; ++i) {
            fyn4::standin::SetScalarValue(list->Insert(i), static_cast<long long>(i));
        }
        root = db->At(asset, "");

        master = InitializeMasterLibrary(db->mgr(), db->source());
        item = CSimpleItemID(asset.GetDbObjectId(), LibType::gData, nullptr);
        model.AttachTo(master.GetModel(item, nullptr));
    }

    fyn4::standin::TempDir tmp;
    std::unique_ptr<fyn4::standin::Database> db;
    fyn4::standin::AssetHandle asset;
    fyn4::standin::Value root;
    MasterItemLibraryAccessor master;
    ItemID item;
    DataAccessor model;  // keeps the asset's model alive
};

// Made once and kept for the process: the library lives as long as the
// benchmarks that read it.
Setup& Get()
{
    static Setup* const setup = new Setup();
    return *setup;
}

// Sum of every value without members, walked through the descriptors.
std::int64_t WalkDescriptors(DataAccessor& data)
{
    std::uint64_t const members = data.GetNbMembers();
    if (members == 0) {
        return data.GetValue().GetInt32ValueWithDefault(0);
    }
    std::int64_t sum = 0;
    for (std::uint64_t i = 0; i < members; ++i) {
        DataAccessor member = data.GetMemberAt(i);
        sum += WalkDescriptors(member);
    }
    return sum;
}

// The same walk through the database's own interfaces.
std::int64_t WalkDirect(fyn4::IValue* value)
{
    if (fyn4::FYNPtr<fyn4::IClassVal> const object{value}; object.IsValid()) {
        std::int64_t sum = 0;
        for (std::int32_t i = 0; i < object->GetAttrCount(); ++i) {
            sum += WalkDirect(object->GetAttr(i)->GetValue().GetPointee());
        }
        return sum;
    }
    if (fyn4::FYNPtr<fyn4::IArrayVal> const array{value}; array.IsValid()) {
        std::int64_t sum = 0;
        for (std::int32_t i = 0; i < array->GetCount(); ++i) {
            sum += WalkDirect(array->GetElementAt(static_cast<std::uint32_t>(i)).GetPointee());
        }
        return sum;
    }
    fyn4::FYNPtr<fyn4::INumericVal<int>> const number{value};
    return number.IsValid() ? number->GetValue() : 0;
}

void BM_DescriptorWalk(benchmark::State& state)
{
    Setup& setup = Get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(WalkDescriptors(setup.model));
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_DescriptorWalk)->Unit(benchmark::kMillisecond);

void BM_DirectWalk(benchmark::State& state)
{
    Setup& setup = Get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(WalkDirect(setup.root.GetPointee()));
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_DirectWalk)->Unit(benchmark::kMillisecond);

void BM_DescriptorVsDirectWalk(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Setup& setup = Get();
    Clock::duration descriptorTime{};
    Clock::duration directTime{};
    for (auto _ : state) {
        Clock::time_point const t0 = Clock::now();
        std::int64_t const viaDescriptors = WalkDescriptors(setup.model);
        Clock::time_point const t1 = Clock::now();
        std::int64_t const direct = WalkDirect(setup.root.GetPointee());
        Clock::time_point const t2 = Clock::now();
        if (viaDescriptors != direct) {
            state.SkipWithError("the two walks read different values");
            return;
        }
        descriptorTime += t1 - t0;
        directTime += t2 - t1;
    }
    double const values = static_cast<double>(state.iterations()) * kElements;
    double const descriptorNs = std::chrono::duration<double, std::nano>(descriptorTime).count();
    double const directNs = std::chrono::duration<double, std::nano>(directTime).count();
    state.counters["descriptor_ns"] = descriptorNs / values;
    state.counters["direct_ns"] = directNs / values;
    double const ratio = directNs > 0 ? descriptorNs / directNs : 0.0;
    state.counters["ratio"] = ratio;
    benchgoals::Report(state, {{"walk ratio (descriptors / direct)", ratio, 10}});
}
BENCHMARK(BM_DescriptorVsDirectWalk)->Unit(benchmark::kMillisecond);

void BM_GetModelAlive(benchmark::State& state)
{
    Setup& setup = Get();
    for (auto _ : state) {
        UnspecifiedAccessor accessor = setup.master.GetModel(setup.item, nullptr);
        benchmark::DoNotOptimize(accessor.IsValid());
    }
}
BENCHMARK(BM_GetModelAlive);

}  // namespace
