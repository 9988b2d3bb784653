// Writing and reading streams of typical transactions through the transaction
// dictionary, against a minimal encoder and decoder of the same bytes.
//
// The typical transactions, in turn: an item added (a marker-like payload
// with an item identifier), an item name changed, and an item's tags changed
// (a metadata record: the identifier and the metadata key). The minimal pair
// writes and reads exactly the same bytes (the same length-prefixed strings,
// from and into plain std::strings, no dictionary, no objects).
//
// BM_TransactionWrite and BM_TransactionRead time each direction on its own
// over 1,000 transactions. BM_TransactionVsMinimal/N times, over N = 1,000,
// 10,000 and 100,000 transactions, writing plus reading the real ones and the
// minimal pair in the same run, batch by batch, and reports each per
// transaction with the ratio real / minimal.
#include "Goals.h"

#include <kesta/datamodel/GetService.h>
#include <kesta/datamodel/Internal/CTransactionDictionary.h>
#include <kesta/datamodel/Internal/NotificationInfo.h>
#include <kesta/datamodel/Internal/TransactionStream.h>
#include <kesta/datamodel/IntrusiveRef.h>
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/ItemIDUnlock.h>
#include <kesta/datamodel/ItemLibraryDictionary.h>

// The module's own item-type dictionary, which is not a public header.
#include "ModuleTypes.h"

#include <benchmark/benchmark.h>

#include <boost/endian/conversion.hpp>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kesta::datamodel;
using namespace kesta::datamodel::Internal;

ItemID MakeID(std::size_t i)
{
    char uid[48];
    std::snprintf(uid, sizeof uid, "4F2A%04X-1C2B-4D3E-8F40-%012zX", static_cast<unsigned>(i % 7), i * 7919u);
    std::string const path = "root.items[" + std::to_string(i % 100) + "].value";
    ItemID id;
    ItemIDUnlock::Set(id, LibType::gType, uid, path.c_str());
    return id;
}

IBaseNotificationInfo* MakePayload(std::size_t i)
{
    ItemID const id = MakeID(i);
    switch (i % 3) {
    case 0:
        return new CItemAddedNotification(id);
    case 1:
        return new CItemNameChangedNotification(id);
    default:
        return new CItemTagsChangedNotification(id, "Tags");
    }
}

// What the minimal pair carries: the same fields as plain strings.
struct PlainTransaction {
    std::string type;
    std::string implName;
    std::string implText;
    std::string key;  // tags only
};

void PutString(std::vector<unsigned char>& out, std::string const& text)
{
    unsigned char count[4];
    boost::endian::store_big_u32(count, static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), count, count + 4);
    out.insert(out.end(), text.begin(), text.end());
}

bool GetString(unsigned char const*& at, unsigned char const* end, std::string& text)
{
    if (end - at < 4) {
        return false;
    }
    std::uint32_t const count = boost::endian::load_big_u32(at);
    at += 4;
    if (static_cast<std::size_t>(end - at) < count) {
        return false;
    }
    text.assign(reinterpret_cast<char const*>(at), count);
    at += count;
    return true;
}

void WriteMinimal(std::vector<PlainTransaction> const& plain, std::vector<unsigned char>& out)
{
    out.clear();
    for (PlainTransaction const& transaction : plain) {
        PutString(out, transaction.type);
        PutString(out, transaction.implName);
        PutString(out, transaction.implText);
        if (!transaction.key.empty()) {
            PutString(out, transaction.key);
        }
    }
}

std::size_t ReadMinimal(std::vector<unsigned char> const& bytes, std::string const& tagsType)
{
    unsigned char const* at = bytes.data();
    unsigned char const* const end = at + bytes.size();
    std::size_t read = 0;
    while (at != end) {
        PlainTransaction transaction;
        if (!GetString(at, end, transaction.type) || !GetString(at, end, transaction.implName) ||
            !GetString(at, end, transaction.implText)) {
            break;
        }
        if (transaction.type == tagsType && !GetString(at, end, transaction.key)) {
            break;
        }
        benchmark::DoNotOptimize(transaction.implText.data());
        ++read;
    }
    return read;
}

// The payload a transaction read is, told by its type name as a reader that
// knows what it reads tells it (a cross-cast would cost more than the read).
IBaseNotificationInfo* AsPayload(ITransactionSupport* item)
{
    char const* const type = item->GetTransactionID();
    if (type == CItemAddedNotification::g_pszNotificationName) {
        return static_cast<CItemAddedNotification*>(item);
    }
    if (type == CItemNameChangedNotification::g_pszNotificationName) {
        return static_cast<CItemNameChangedNotification*>(item);
    }
    return static_cast<CItemTagsChangedNotification*>(item);
}

struct Fixture {
    std::vector<IntrusiveRef<IBaseNotificationInfo>> payloads;
    std::vector<ITransactionSupport*> transactions;
    std::vector<PlainTransaction> plain;
    std::vector<unsigned char> bytes;

    explicit Fixture(std::size_t count)
    {
        testsupport::ModuleServices const services = testsupport::SetUpModuleTypes();
        if (services.itemTypes == nullptr || services.transactions == nullptr) {
            std::fprintf(stderr, "transaction bench: services missing\n");
            std::abort();
        }
        testsupport::RegisterHostIdentifierKinds(*services.itemTypes);

        for (std::size_t i = 0; i < count; ++i) {
            payloads.push_back(IntrusiveRef<IBaseNotificationInfo>::Adopt(MakePayload(i)));
            ITransactionSupport* const transaction = dynamic_cast<ITransactionSupport*>(payloads.back().get());
            transactions.push_back(transaction);
            ItemID const id = MakeID(i);
            PlainTransaction entry;
            entry.type = transaction->GetTransactionID();
            entry.implName = id.GetImpl()->GetImplType();
            entry.implText = id.GetImpl()->Serialize();
            if (i % 3 == 2) {
                entry.key = "Tags";
            }
            plain.push_back(entry);
        }
        WriteAll(bytes);
        std::vector<unsigned char> minimal;
        WriteMinimal(plain, minimal);
        if (minimal != bytes) {
            std::fprintf(stderr, "transaction bench: the minimal encoder writes other bytes\n");
            std::abort();
        }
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

    std::size_t ReadAll() const
    {
        CTransactionInputStream stream(bytes);
        ::TransactionDictionary* const dictionary = Dictionary();
        std::size_t read = 0;
        while (ITransactionSupport* item = dictionary->GetTransactionFromStream(stream)) {
            IntrusiveRef<IBaseNotificationInfo>::Adopt(AsPayload(item));
            ++read;
        }
        return read;
    }
};

Fixture const& GetFixture(std::size_t count)
{
    static std::vector<std::unique_ptr<Fixture>> fixtures;
    for (auto const& fixture : fixtures) {
        if (fixture->transactions.size() == count) {
            return *fixture;
        }
    }
    fixtures.push_back(std::make_unique<Fixture>(count));
    return *fixtures.back();
}

void BM_TransactionWrite(benchmark::State& state)
{
    Fixture const& fixture = GetFixture(1000);
    std::vector<unsigned char> target;
    for (auto _ : state) {
        fixture.WriteAll(target);
        benchmark::DoNotOptimize(target.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.SetBytesProcessed(state.iterations() * static_cast<long>(fixture.bytes.size()));
}
BENCHMARK(BM_TransactionWrite);

void BM_TransactionRead(benchmark::State& state)
{
    Fixture const& fixture = GetFixture(1000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.ReadAll());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.SetBytesProcessed(state.iterations() * static_cast<long>(fixture.bytes.size()));
}
BENCHMARK(BM_TransactionRead);

void BM_TransactionVsMinimal(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    std::size_t const count = static_cast<std::size_t>(state.range(0));
    Fixture const& fixture = GetFixture(count);
    std::string const tagsType = CItemTagsChangedNotification::g_pszNotificationName;
    std::vector<unsigned char> written;
    std::vector<unsigned char> minimal;
    Clock::duration writeTime{};
    Clock::duration readTime{};
    Clock::duration minimalTime{};
    std::size_t read = 0;
    std::size_t minimalRead = 0;
    for (auto _ : state) {
        Clock::time_point const t0 = Clock::now();
        fixture.WriteAll(written);
        benchmark::DoNotOptimize(written.data());
        Clock::time_point const t1 = Clock::now();
        read = fixture.ReadAll();
        benchmark::DoNotOptimize(read);
        Clock::time_point const t2 = Clock::now();
        WriteMinimal(fixture.plain, minimal);
        benchmark::DoNotOptimize(minimal.data());
        minimalRead = ReadMinimal(minimal, tagsType);
        benchmark::DoNotOptimize(minimalRead);
        Clock::time_point const t3 = Clock::now();
        writeTime += t1 - t0;
        readTime += t2 - t1;
        minimalTime += t3 - t2;
    }
    if (read != count || minimalRead != count || written != fixture.bytes) {
        state.SkipWithError("the stream did not read back whole");
        return;
    }
    double const transactions = static_cast<double>(state.iterations()) * static_cast<double>(count);
    double const writeNs = std::chrono::duration<double, std::nano>(writeTime).count() / transactions;
    double const readNs = std::chrono::duration<double, std::nano>(readTime).count() / transactions;
    double const minimalNs = std::chrono::duration<double, std::nano>(minimalTime).count() / transactions;
    double const ratio = minimalNs > 0 ? (writeNs + readNs) / minimalNs : 0.0;
    state.counters["bytes_per_txn"] = static_cast<double>(fixture.bytes.size()) / static_cast<double>(count);
    state.counters["write_ns"] = writeNs;
    state.counters["read_ns"] = readNs;
    state.counters["minimal_ns"] = minimalNs;
    state.counters["ratio"] = ratio;
    benchgoals::Report(state, {{"stream ratio (write+read / minimal) at " + std::to_string(count), ratio, 3}});
}
BENCHMARK(BM_TransactionVsMinimal)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace
