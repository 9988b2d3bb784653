// Writing and reading a stream of 1,000 typical transactions (notification
// payloads with persistent identifiers and short strings) through the
// transaction dictionary, against a plain memcpy of the same bytes.
//
// BM_TransactionWrite and BM_TransactionRead time each direction on its own.
// BM_TransactionVsMemcpy times writing, reading and the copy in the same run,
// batch by batch, and reports each per transaction with the ratios to memcpy.
#include <kesta/datamodel/GetService.h>
#include <kesta/datamodel/Internal/CTransactionDictionary.h>
#include <kesta/datamodel/Internal/NotificationInfo.h>
#include <kesta/datamodel/Internal/TransactionStream.h>
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/ItemIDUnlock.h>
#include <kesta/datamodel/ItemLibraryDictionary.h>

// The module's own item-type dictionary, which is not a public header.
#include "ModuleTypes.h"


#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace kesta::datamodel;
using namespace kesta::datamodel::Internal;

constexpr int kTransactions = 1000;

ItemID MakeID(int i)
{
    char uid[48];
    std::snprintf(uid, sizeof uid, "4F2A%04X-1C2B-4D3E-8F40-%012X", static_cast<unsigned>(i % 7),
                  static_cast<unsigned>(i) * 7919u);
    std::string const path = "root.items[" + std::to_string(i % 100) + "].value";
    ItemID id;
    ItemIDUnlock::Set(id, LibType::gType, uid, path.c_str());
    return id;
}

IBaseNotificationInfo* MakePayload(int i)
{
    ItemID const id = MakeID(i);
    switch (i % 5) {
    case 0:
        return new CItemTagsChangedNotification(id, "Tags");
    case 1:
        return new CItemNameChangedNotification(id);
    case 2:
        return new CItemAddedNotification(id);
    case 3:
        return new CItemAccessStateChangedNotification(id, i % 4);
    default:
        return new CDBSourceItemToBeRemovedNotification("4F2A0001-1C2B-4D3E-8F40-00000000BEEF");
    }
}

struct Fixture {
    std::vector<IBaseNotificationInfo*> payloads;
    std::vector<ITransactionSupport*> transactions;
    std::vector<unsigned char> bytes;

    Fixture()
    {
        testsupport::ModuleServices const services = testsupport::SetUpModuleTypes();
        if (services.itemTypes == nullptr || services.transactions == nullptr) {
            std::fprintf(stderr, "transaction bench: services missing\n");
            std::abort();
        }
        testsupport::RegisterHostIdentifierKinds(*services.itemTypes);

        for (int i = 0; i < kTransactions; ++i) {
            payloads.push_back(MakePayload(i));
            transactions.push_back(dynamic_cast<ITransactionSupport*>(payloads.back()));
        }
        WriteAll(bytes);
    }

    static ::TransactionDictionary* Dictionary()
    {
        return GetService<::TransactionDictionary>("TransactionDictionary");
    }

    void WriteAll(std::vector<unsigned char>& target) const
    {
        target.clear();
        TransactionOutputStream stream(target);
        ::TransactionDictionary* const dictionary = Dictionary();
        for (ITransactionSupport* transaction : transactions) {
            dictionary->WriteTransactionToStream(transaction, stream);
        }
    }

    int ReadAll() const
    {
        CTransactionInputStream stream(bytes);
        ::TransactionDictionary* const dictionary = Dictionary();
        int read = 0;
        while (ITransactionSupport* item = dictionary->GetTransactionFromStream(stream)) {
            dynamic_cast<IBaseNotificationInfo*>(item)->Release();
            ++read;
        }
        return read;
    }
};

Fixture const& GetFixture()
{
    static Fixture const fixture;
    return fixture;
}

void BM_TransactionWrite(benchmark::State& state)
{
    Fixture const& fixture = GetFixture();
    std::vector<unsigned char> target;
    for (auto _ : state) {
        fixture.WriteAll(target);
        benchmark::DoNotOptimize(target.data());
    }
    state.SetItemsProcessed(state.iterations() * kTransactions);
    state.SetBytesProcessed(state.iterations() * static_cast<long>(fixture.bytes.size()));
}
BENCHMARK(BM_TransactionWrite);

void BM_TransactionRead(benchmark::State& state)
{
    Fixture const& fixture = GetFixture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.ReadAll());
    }
    state.SetItemsProcessed(state.iterations() * kTransactions);
    state.SetBytesProcessed(state.iterations() * static_cast<long>(fixture.bytes.size()));
}
BENCHMARK(BM_TransactionRead);

void BM_TransactionVsMemcpy(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Fixture const& fixture = GetFixture();
    std::vector<unsigned char> written;
    std::vector<unsigned char> copy(fixture.bytes.size());
    Clock::duration writeTime{};
    Clock::duration readTime{};
    Clock::duration copyTime{};
    int read = 0;
    for (auto _ : state) {
        Clock::time_point const t0 = Clock::now();
        fixture.WriteAll(written);
        benchmark::DoNotOptimize(written.data());
        Clock::time_point const t1 = Clock::now();
        read = fixture.ReadAll();
        benchmark::DoNotOptimize(read);
        Clock::time_point const t2 = Clock::now();
        std::memcpy(copy.data(), fixture.bytes.data(), fixture.bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        Clock::time_point const t3 = Clock::now();
        writeTime += t1 - t0;
        readTime += t2 - t1;
        copyTime += t3 - t2;
    }
    if (read != kTransactions || written != fixture.bytes) {
        state.SkipWithError("the stream did not read back whole");
        return;
    }
    double const count = static_cast<double>(state.iterations()) * kTransactions;
    double const writeNs = std::chrono::duration<double, std::nano>(writeTime).count();
    double const readNs = std::chrono::duration<double, std::nano>(readTime).count();
    double const copyNs = std::chrono::duration<double, std::nano>(copyTime).count();
    state.counters["bytes"] = static_cast<double>(fixture.bytes.size());
    state.counters["write_ns"] = writeNs / count;
    state.counters["read_ns"] = readNs / count;
    state.counters["memcpy_ns"] = copyNs / count;
    state.counters["write_ratio"] = copyNs > 0 ? writeNs / copyNs : 0.0;
    state.counters["read_ratio"] = copyNs > 0 ? readNs / copyNs : 0.0;
}
BENCHMARK(BM_TransactionVsMemcpy);

}  // namespace
