// The transaction sync manager: the process-wide recorder of a master
// library's changes and their replayer on the slaves.
//
// Installed as the sink of one command manager, it writes every
// transaction-aware command that manager runs into a new entry at the end of
// its log, and the bounds of other complex commands as metacommands; undo and
// redo are logged by the library's guards through CallUndoOnSlaves and
// CallRedoOnSlaves. The log's length is the latest version. Each slave
// replays the log into an undo manager of its own, kept here in its record.
//
// Not locked: the host serialises the calls; the master library's lock
// guards replay.
#pragma once

#include <kesta/datamodel/Internal/TransactionStream.h>
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemLibraryAccessor.h>

#include <zan/fwk/commandmanager.h>
#include <zan/fwk/undomanager.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace kesta {
namespace datamodel {
namespace Internal {

// One serialised transaction. Shared, so that a block taken from the log
// stays readable after the log is cleared.
using TransactionLogEntry = std::shared_ptr<std::vector<unsigned char> const>;

class CTransactionSyncManager : public zan::fwk::ICommandManagerSink {
public:
    // A slave's replay state.
    struct SlaveRecord {
        SlaveRecord() : m_failed(false) {}
        // A fresh undo manager, not failed.
        explicit SlaveRecord(ItemLibraryAccessor const& library) : m_library(library), m_failed(false) {}

        ItemLibraryAccessor m_library;
        zan::fwk::CBaseUndoManager m_undoManager;  // no sink
        // Set when a replayed undo or redo could not run, or a replay threw;
        // every later transaction is refused until the record is reset.
        bool m_failed;
    };

    // Null until GetManager first runs; the instance is never destroyed.
    static CTransactionSyncManager* g_pSyncManager;

    static CTransactionSyncManager& GetManager();

    CTransactionSyncManager(CTransactionSyncManager const&) = delete;
    CTransactionSyncManager& operator=(CTransactionSyncManager const&) = delete;

    // -- The log and its versions -------------------------------------------

    void AddTransaction(std::vector<unsigned char> transaction);
    std::uint64_t GetLatestVersion() const { return m_log.size(); }
    // The log's length at the last commit to disk.
    std::uint64_t GetLastLoadVersion() const { return m_lastLoadVersion; }
    // A commit to disk is under way: the whole log is in the committed data.
    void DBIsBeingCommited() { m_lastLoadVersion = m_log.size(); }
    // A commit that failed puts back the version it claimed.
    void RestoreLastLoadVersion(std::uint64_t version) { m_lastLoadVersion = version; }
    // Empties out, then appends the entries i with from <= i < min(to, length).
    void GetTransactionsInRange(std::vector<TransactionLogEntry>& out, std::uint64_t from, std::uint64_t to) const;

    // -- Recording called by the library ------------------------------------

    // Record an undo or redo metacommand, whatever the back-compatibility depth.
    void CallUndoOnSlaves();
    void CallRedoOnSlaves();
    // While the depth is above 0 the sink callbacks record nothing. The
    // identifier is not used. The depth never goes below 0.
    void StartBackcomp(ItemID const& item);
    void EndBackcomp();

    // Resets every record's undo history and forgets the records' library
    // accessors (so that no slave is kept alive from here), then empties the
    // log: versions start again at 0. The last load version, the command
    // manager, the open complex and the depth stay.
    void ClearManager();
    void InitManager() {}

    // -- Slaves --------------------------------------------------------------

    // The record of id becomes a new one bound to the accessor.
    void AddSlave(std::uint64_t id, ItemLibraryAccessor const& library);
    // The record of id (made when missing) is no longer failed and its undo
    // history is emptied.
    void ResetSlaveInfo(std::uint64_t id);
    // Marks the record of id failed (made when missing).
    void SetSlaveFailed(std::uint64_t id);
    // Replays one transaction into the undo manager of id's record (made when
    // missing): a metacommand by its kind, a command by executing it (the
    // undo manager takes its own reference; the caller keeps its own), any
    // other transaction as nothing. False when the record is failed, or when
    // an undo or redo cannot run (the record is then failed). Exceptions of
    // the replayed command pass on.
    bool ApplyTransaction(std::uint64_t id, ITransactionSupport* transaction);
    // Null when no record of id exists.
    SlaveRecord const* FindSlaveRecord(std::uint64_t id) const;

    // -- The command manager -------------------------------------------------

    // Leaves the manager it was installed on before, then becomes a sink of
    // this one (null: of none).
    void RegisterOnCommandMgr(zan::fwk::ICommandManager* manager);
    void UnregisterFromCommandMgr();
    zan::fwk::ICommandManager* GetCommandManager() const { return m_commandManager; }

    // -- History entries -----------------------------------------------------

    // Whether an outermost change block opened now on the manager carries
    // the undo and redo guards, so that a host undo (redo) of one history
    // entry is one undo (redo) on the slaves: true for the first such block
    // of the entry being built on the installed manager (its outermost open
    // complex, wherever in it the block opens), which the entry then keeps;
    // false for the later ones. Without an open complex that the sink saw
    // open, every command is an entry of its own: true.
    bool TakeEntryGuards(zan::fwk::ICommandManager const& manager);

    // -- Sink callbacks --------------------------------------------------------

    // A transaction-aware complex is recorded whole as it opens, and nothing
    // is recorded until it closes; any other complex is recorded as a begin
    // and an end metacommand. Both follow the manager's open complexes by
    // the depth it passes, recording or not.
    void BeginComplex(zan::fwk::CBaseCommand* complex, unsigned long long depth) override;
    void PreCloseComplex(zan::fwk::CBaseCommand* complex, unsigned long long depth) override;
    // Records a transaction-aware command outside a transaction-aware complex.
    void AddCommand(zan::fwk::ICommand* command, zan::fwk::CBaseCommand* parent, unsigned long long depth) override;

private:
    CTransactionSyncManager();
    ~CTransactionSyncManager() override;

    bool IsRecording() const { return m_backcompDepth <= 0; }
    // Writes the transaction through the dictionary service into a new entry.
    void Record(ITransactionSupport* transaction);
    void RecordMetacommand(std::uint32_t kind);
    // The number of the history entry being built on the manager, from 1;
    // 0 when the open complexes the sink saw are not the manager's.
    std::uint64_t OpenEntryOf(zan::fwk::ICommandManager const& manager) const;
    // Back to the state of a new manager, without calling the command
    // manager it was installed on (a test may have destroyed it).
    void ResetForTests();

    std::map<std::uint64_t, SlaveRecord> m_slaves;
    std::vector<TransactionLogEntry> m_log;
    std::uint64_t m_lastLoadVersion;
    zan::fwk::ICommandManager* m_commandManager;  // not owned
    zan::fwk::CBaseCommand* m_openTransactionComplex;  // not owned
    std::int32_t m_backcompDepth;
    // The installed manager's open complexes, outermost first; null for one
    // opened before the sink was installed. Kept to the depth each callback
    // passes, so that complexes dropped unannounced (a manager's Reset) go
    // with the next callback.
    std::vector<zan::fwk::CBaseCommand const*> m_openComplexes;
    std::uint64_t m_openEntry;     // numbered as outermost complexes open
    std::uint64_t m_guardedEntry;  // the last entry that took the guards, or 0

    friend void ResetTransactionSyncManagerForTests();
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
