// Slave catch-up: a master's log of 1,000, 10,000 and 100,000 recorded
// transactions (sets of an Int32 in a value asset), replayed by a new slave
// in one block, the block's making included.
//
// BM_SlaveCatchUp measures the three sizes in one run (after one warm-up
// replay, the best of three slaves each) and reports the cost per transaction at each size, and the
// ratios of the larger sizes to the smallest: catch-up is linear when they
// stay near 1.
#include "ReplicationTransactions.h"

#include <kesta/datamodel/Internal/CTransactionSyncManager.h>
#include <kesta/datamodel/ItemLibrary.h>
#include <kesta/datamodel/MasterItemLibraryAccessor.h>
#include <kesta/datamodel/TransactionSupport.h>

#include "library/ItemLibrary.h"

#include <fyn4/standin/database.h>
#include <fyn4/standin/tempdir.h>
#include <zan/fwk/undomanager.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace kesta::datamodel;
using namespace kesta::datamodel::Internal;
using replication::Library;

void Require(bool condition, char const* what)
{
    if (!condition) {
        std::fprintf(stderr, "replication bench: %s\n", what);
        std::abort();
    }
}

class CatchUp {
public:
    CatchUp() : m_db(m_tmp.Sub("db"))
    {
        Require(replication::RegisterReplicationServices(), "services missing");
        auto const i32 = m_db.Builtin(fyn4::UID_Int32Type());
        auto const counter = m_db.ClassType("Counter", {{"a", i32}, {"b", i32}, {"c", i32}});
        for (int i = 0; i < 8; ++i) {
            m_assets.push_back(m_db.ValueAsset("n" + std::to_string(i), counter).GetDbObjectId().GetStr());
        }
        Require(m_db.Commit() == fyn4::FYN_OK, "commit failed");
        m_master = InitializeMasterLibrary(m_db.mgr(), m_db.source());
        InstallTransactionSupportOnCommandManager(&m_host);
    }
    ~CatchUp()
    {
        UninstallTransactionSupportFromCommandManager();
        m_host.Reset();
        Library(m_master)->Terminate();
    }

    // Records sets until the log holds count transactions.
    void GrowLog(std::uint64_t count)
    {
        static char const* const attributes[] = {"a", "b", "c"};
        for (std::uint64_t i = m_master.GetCurrentVersion(); i < count; ++i) {
            replication::Step step{m_assets[i % m_assets.size()], attributes[i % 3], static_cast<std::int32_t>(i)};
            auto const command = MakeIntrusive<replication::SetIntTransaction>(m_master, step);
            Require(m_host.ExecuteCommand(command.get(), true), "set failed");
        }
        // The master's own history is not what is measured.
        m_host.Reset();
    }

    // Nanoseconds per transaction for a new slave to replay the log's first
    // count entries.
    double Replay(std::uint64_t count)
    {
        SlaveItemLibraryAccessor const slave = m_master.CreateSlave();
        auto const start = std::chrono::steady_clock::now();
        std::unique_ptr<ITransactionBlock> const block = m_master.GetTransactionBlock(0, count);
        bool const applied = slave.ApplyTransactionBlock(block.get());
        auto const end = std::chrono::steady_clock::now();
        Require(applied && slave.GetCurrentVersion() == count, "replay failed");
        // The replayed history goes, so that the next slave starts as light.
        CTransactionSyncManager::GetManager().ResetSlaveInfo(Library(slave)->GetSlaveId());
        return std::chrono::duration<double, std::nano>(end - start).count() / static_cast<double>(count);
    }

private:
    fyn4::standin::TempDir m_tmp;
    fyn4::standin::Database m_db;
    std::vector<std::string> m_assets;
    zan::fwk::CBaseUndoManager m_host;
    MasterItemLibraryAccessor m_master;
};

void BM_SlaveCatchUp(benchmark::State& state)
{
    std::vector<std::uint64_t> const sizes = {1000, 10000, 100000};
    std::vector<double> perTransaction(sizes.size(), 0.0);
    for (auto _ : state) {
        CatchUp catchUp;
        // One replay first, so that the smallest size does not carry the
        // process's first allocations.
        catchUp.GrowLog(sizes[0]);
        catchUp.Replay(sizes[0]);
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            catchUp.GrowLog(sizes[i]);
            double best = catchUp.Replay(sizes[i]);
            for (int repeat = 1; repeat < 3; ++repeat) {
                best = std::min(best, catchUp.Replay(sizes[i]));
            }
            perTransaction[i] = best;
        }
    }
    state.counters["ns_per_txn_1k"] = perTransaction[0];
    state.counters["ns_per_txn_10k"] = perTransaction[1];
    state.counters["ns_per_txn_100k"] = perTransaction[2];
    state.counters["ratio_10k_to_1k"] = perTransaction[1] / perTransaction[0];
    state.counters["ratio_100k_to_1k"] = perTransaction[2] / perTransaction[0];
}
BENCHMARK(BM_SlaveCatchUp)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
