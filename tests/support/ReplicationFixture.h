// Shared fixture of the replication tests: a stand-in database of three
// value assets of a class with three Int32 attributes, committed to a
// temporary folder; a master library over it; a host command manager with
// transaction support installed; the module's services with the test
// commands registered.
#pragma once

#include "ReplicationTransactions.h"

#include "changes/SyncManagerTestReset.h"
#include "library/ItemLibrary.h"

#include <kesta/datamodel/GetService.h>
#include <kesta/datamodel/Internal/CTransactionSyncManager.h>
#include <kesta/datamodel/Internal/SyncTransactions.h>
#include <kesta/datamodel/ItemLibrary.h>
#include <kesta/datamodel/ItemLibraryModifierAccessor.h>
#include <kesta/datamodel/MasterItemLibraryAccessor.h>
#include <kesta/datamodel/SlaveItemLibraryAccessor.h>
#include <kesta/datamodel/TransactionSupport.h>

#include <fyn4/standin/database.h>
#include <fyn4/standin/tempdir.h>
#include <ruv/standin/testkit.h>
#include <zan/fwk/undomanager.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace replication {

using namespace kesta::datamodel;
using namespace kesta::datamodel::Internal;

// Looks the service up on each call, as the registry is reset between tests and a kept reference
// would not outlast that. The result is dereferenced unchecked, so the services must have been
// registered first.
inline ::TransactionDictionary& Transactions()
{
    return *GetService<::TransactionDictionary>("TransactionDictionary");
}

inline CTransactionSyncManager& Sync()
{
    return CTransactionSyncManager::GetManager();
}

// Path "b" on the third asset with value 7 gives "b2=7". An asset that is not in the list gets the
// list's size as its index, so with three assets it shows up as "b3=7" instead of failing.
inline std::string StepToken(Step const& step, std::vector<std::string> const& assets)
{
    std::size_t asset = 0;
    while (asset < assets.size() && assets[asset] != step.asset) {
        ++asset;
    }
    return step.path + std::to_string(asset) + "=" + std::to_string(step.value);
}

// Set, Complex, Undo and Redo work on the host and feed the transaction log; Apply replays a
// stretch of that log on a slave. State and InStep then compare the two sides, the first by
// database contents and the second by history lengths, while Log shows what was recorded.
class ReplicationFixture : public ::testing::Test {
protected:
    static constexpr int kAssets = 3;

    void SetUp() override
    {
        // The registry and the sync manager are process-wide, so both are reset before anything is
        // registered on them.
        ruv::standin::ResetRegistry();
        ResetTransactionSyncManagerForTests();
        ASSERT_TRUE(RegisterReplicationServices());

        auto const i32 = db.Builtin(fyn4::UID_Int32Type());
        auto const counter = db.ClassType("Counter", {{"a", i32}, {"b", i32}, {"c", i32}});
        for (int i = 0; i < kAssets; ++i) {
            auto const asset = db.ValueAsset("n" + std::to_string(i), counter);
            // The position in this vector is the asset's number in S and in the log tokens.
            assets.push_back(asset.GetDbObjectId().GetStr());
        }
        ASSERT_EQ(fyn4::FYN_OK, db.Commit());
        master = InitializeMasterLibrary(db.mgr(), db.source());
        ASSERT_TRUE(master.IsValid());
        // Installed last, so the set-up above runs without transaction support on the host.
        InstallTransactionSupportOnCommandManager(&host);
    }

    // GoogleTest also calls this after a failed assertion in SetUp, so the master may be unbound;
    // Library then returns null and Terminate is skipped. The host's history goes before the
    // library is terminated, because its commands hold accessors to that library.
    void TearDown() override
    {
        UninstallTransactionSupportFromCommandManager();
        host.Reset();
        if (ItemLibrary* const library = Library(master)) {
            library->Terminate();
        }
        slaves.clear();
        master = MasterItemLibraryAccessor();
        ResetTransactionSyncManagerForTests();
        ruv::standin::ResetRegistry();
    }

    // The attribute letter becomes a one-character value path. The asset number is not
    // range-checked and must lie between 0 and kAssets - 1.
    Step S(char attribute, int asset, std::int32_t value) const
    {
        return Step{assets[static_cast<std::size_t>(asset)], std::string(1, attribute), value};
    }

    // Executes a set on the host manager; true when it ran and was filed.
    bool Set(Step const& step)
    {
        auto const command = MakeIntrusive<SetIntTransaction>(master, step);
        return host.ExecuteCommand(command.get(), true);
    }
    bool Set(char attribute, int asset, std::int32_t value) { return Set(S(attribute, asset, value)); }

    bool Complex(std::vector<Step> steps, bool nested)
    {
        // The command receives the same manager that executes it, so it can open itself there as
        // the current complex. With three steps and nested set, the first runs in the outer
        // complex and the other two in the inner one. With a single step no inner complex is
        // opened.
        auto const command = MakeIntrusive<ComplexSetTransaction>(master, &host, std::move(steps), nested);
        return host.ExecuteCommand(command.get(), true);
    }

    // Undo and redo on the host, logged as the library's guards log them.
    bool Undo()
    {
        // The slaves are told only after the host has really undone something. With an empty
        // history this returns false and nothing is logged, so a replay cannot contain an undo
        // that the master did not make.
        if (!host.Undo()) {
            return false;
        }
        Sync().CallUndoOnSlaves();
        return true;
    }
    bool Redo()
    {
        if (!host.Redo()) {
            return false;
        }
        Sync().CallRedoOnSlaves();
        return true;
    }

    // The master's commit to disk.
    void Commit()
    {
        ItemLibraryModifierAccessor modifier;
        modifier.AttachTo(master);
        // Starts as true, so the last check passes only if CommitToDisk has cleared it. A failed
        // assertion leaves this helper but not the calling test.
        bool vetoed = true;
        ASSERT_TRUE(modifier.CommitToDisk(vetoed, nullptr, false, QelUID()));
        ASSERT_FALSE(vetoed);
    }

    SlaveItemLibraryAccessor& AddSlave()
    {
        slaves.push_back(master.CreateSlave());
        return slaves.back();
    }

    // Every asset's text in the library's database, with its "tags"
    // metadata, one line each.
    std::string State(ItemLibraryAccessor const& library) const
    {
        // Each library is read through its own manager, and the lines follow the order of assets.
        // Equal strings for master and slave therefore mean equal asset texts and tags.
        fyn4::IDataModelMgr* const mgr = ManagerOf(library);
        std::string text;
        for (std::string const& id : assets) {
            text += fyn4::standin::Text(mgr, fyn4::standin::At(mgr, id, "")) + " tags " +
                    fyn4::standin::Text(mgr, fyn4::standin::MetaData(mgr, id, "tags")) + "\n";
        }
        return text;
    }

    // Replays [from, to) of the log on the slave.
    bool Apply(SlaveItemLibraryAccessor const& slave, std::uint64_t from, std::uint64_t to) const
    {
        // The end is exclusive, so replaying 0 to 4 and then 4 to 9 covers each entry once. The
        // block is only lent to the slave and is destroyed on return.
        std::unique_ptr<ITransactionBlock> const block = master.GetTransactionBlock(from, to);
        return slave.ApplyTransactionBlock(block.get());
    }

    // The slave's replay has not failed and its history has the master's
    // undo and redo lengths.
    ::testing::AssertionResult InStep(SlaveItemLibraryAccessor const& slave) const
    {
        // Compares counts, not the commands behind them; values need State as well. After two sets
        // and one undo, for example, both sides must have one undo and one redo.
        CTransactionSyncManager::SlaveRecord const* const record =
            Sync().FindSlaveRecord(Library(slave)->GetSlaveId());
        if (record == nullptr || record->m_failed) {
            return ::testing::AssertionFailure() << (record == nullptr ? "no slave record" : "replay failed");
        }
        std::size_t const undo = record->m_undoManager.GetUndoCount();
        std::size_t const redo = record->m_undoManager.GetRedoCount();
        if (undo != host.GetUndoCount() || redo != host.GetRedoCount()) {
            return ::testing::AssertionFailure() << "slave " << undo << " undo, " << redo << " redo; master "
                                                 << host.GetUndoCount() << ", " << host.GetRedoCount();
        }
        return ::testing::AssertionSuccess();
    }

    // Tokens of the log entries [from, to): "begin", "end", "undo", "redo",
    // "none" for the metacommands, "a0=5" for a set (attribute, asset,
    // value), "complex(a0=1 b0=2)", "wrap:name(...)".
    std::vector<std::string> Log(std::uint64_t from = 0, std::uint64_t to = ~std::uint64_t(0)) const
    {
        std::vector<TransactionLogEntry> entries;
        // The default end is the largest 64-bit value, which leaves the range open at the top.
        Sync().GetTransactionsInRange(entries, from, to);
        std::vector<std::string> tokens;
        for (TransactionLogEntry const& entry : entries) {
            // Each entry is rebuilt from its logged bytes through the dictionary, so the tokens
            // reflect the payload and not the command object that wrote it.
            CTransactionInputStream stream(*entry);
            TransactionPtr const transaction(Transactions().GetTransactionFromStream(stream));
            tokens.push_back(TokenOf(transaction.get()));
        }
        return tokens;
    }

    std::string TokenOf(ITransactionSupport* transaction) const
    {
        // Null arrives here when the dictionary returns no transaction, or when a child inside a
        // wrapper does not support transactions.
        if (transaction == nullptr) {
            return "?";
        }
        if (auto* const meta = dynamic_cast<CCommandMgrMetacommand*>(transaction)) {
            switch (meta->GetKind()) {
            case CCommandMgrMetacommand::kUndo:
                return "undo";
            case CCommandMgrMetacommand::kRedo:
                return "redo";
            case CCommandMgrMetacommand::kBeginComplex:
                return "begin";
            case CCommandMgrMetacommand::kEndComplex:
                return "end";
            default:
                return "none";
            }
        }
        if (auto* const set = dynamic_cast<SetIntTransaction*>(transaction)) {
            return StepToken(set->GetStep(), assets);
        }
        if (auto* const complex = dynamic_cast<ComplexSetTransaction*>(transaction)) {
            std::string text = "complex(";
            for (Step const& step : complex->GetSteps()) {
                // An opening bracket at the end means this is the first step, which gets no space:
                // "complex(" grows to "complex(a0=1" and then "complex(a0=1 b0=2".
                text += (text.back() == '(' ? "" : " ") + StepToken(step, assets);
            }
            return text + ")";
        }
        if (auto* const wrapper = dynamic_cast<CComplexTransactionSupportWrapper*>(transaction)) {
            // The name may be null, and appending a null pointer to a string is undefined, so an
            // empty text takes its place.
            std::string text = std::string("wrap:") + (wrapper->GetName() ? wrapper->GetName() : "") + "(";
            if (zan::fwk::CBaseCommand* const command = wrapper->GetWrappedCommand()) {
                for (zan::fwk::ICommand* const sub : command->GetCommands()) {
                    // The recursion lets wrappers inside wrappers print as nested brackets.
                    text += (text.back() == '(' ? "" : " ") + TokenOf(dynamic_cast<ITransactionSupport*>(sub));
                }
            }
            return text + ")";
        }
        return transaction->GetTransactionID();
    }

    // Must stay ahead of db, whose initializer asks it for a folder. Members are destroyed in
    // reverse order, so the database also goes before its folder.
    fyn4::standin::TempDir tmp;
    fyn4::standin::Database db{tmp.Sub("db")};
    std::vector<std::string> assets;
    zan::fwk::CBaseUndoManager host;
    MasterItemLibraryAccessor master;
    std::deque<SlaveItemLibraryAccessor> slaves;  // accessors stay where they are
};

}  // namespace replication
