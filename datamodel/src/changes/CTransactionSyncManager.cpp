#include <kesta/datamodel/Internal/CTransactionSyncManager.h>

#include <kesta/datamodel/GetService.h>
#include <kesta/datamodel/Internal/SyncTransactions.h>
#include <kesta/datamodel/TransactionDictionary.h>

#include "changes/SyncManagerTestReset.h"

#include <algorithm>
#include <utility>

namespace kesta {
namespace datamodel {
namespace Internal {

CTransactionSyncManager* CTransactionSyncManager::g_pSyncManager = nullptr;

CTransactionSyncManager& CTransactionSyncManager::GetManager()
{
    if (g_pSyncManager == nullptr) {
        g_pSyncManager = new CTransactionSyncManager();
    }
    return *g_pSyncManager;
}

CTransactionSyncManager::CTransactionSyncManager()
    : m_slaves(),
      m_log(),
      m_lastLoadVersion(0),
      m_commandManager(nullptr),
      m_openTransactionComplex(nullptr),
      m_backcompDepth(0),
      m_openComplexes(),
      m_openEntry(0),
      m_guardedEntry(0)
{
}

CTransactionSyncManager::~CTransactionSyncManager() = default;

// --- the log --------------------------------------------------------------

void CTransactionSyncManager::AddTransaction(std::vector<unsigned char> transaction)
{
    m_log.push_back(std::make_shared<std::vector<unsigned char> const>(std::move(transaction)));
}

void CTransactionSyncManager::GetTransactionsInRange(std::vector<TransactionLogEntry>& out, std::uint64_t from,
                                                     std::uint64_t to) const
{
    out.clear();
    std::uint64_t const end = std::min<std::uint64_t>(to, m_log.size());
    if (from >= end) {
        return;
    }
    out.assign(m_log.begin() + static_cast<std::ptrdiff_t>(from), m_log.begin() + static_cast<std::ptrdiff_t>(end));
}

void CTransactionSyncManager::Record(ITransactionSupport* transaction)
{
    std::vector<unsigned char> bytes;
    // The entry is logged whatever the write gave: it still takes its
    // version, and a slave reads an unfinished entry as nothing.
    try {
        if (::TransactionDictionary* const dictionary = GetService<::TransactionDictionary>("TransactionDictionary")) {
            TransactionOutputStream stream(bytes);
            dictionary->WriteTransactionToStream(transaction, stream);
        }
    } catch (...) {
    }
    AddTransaction(std::move(bytes));
}

void CTransactionSyncManager::RecordMetacommand(std::uint32_t kind)
{
    CCommandMgrMetacommand metacommand(kind);
    Record(&metacommand);
}

// --- recording ------------------------------------------------------------

void CTransactionSyncManager::CallUndoOnSlaves()
{
    RecordMetacommand(CCommandMgrMetacommand::kUndo);
}

void CTransactionSyncManager::CallRedoOnSlaves()
{
    RecordMetacommand(CCommandMgrMetacommand::kRedo);
}

void CTransactionSyncManager::StartBackcomp(ItemID const&)
{
    ++m_backcompDepth;
}

void CTransactionSyncManager::EndBackcomp()
{
    if (m_backcompDepth > 0) {
        --m_backcompDepth;
    }
}

void CTransactionSyncManager::BeginComplex(zan::fwk::CBaseCommand* complex, unsigned long long depth)
{
    std::size_t const outer = depth > 0 ? static_cast<std::size_t>(depth - 1) : 0;
    m_openComplexes.resize(outer, nullptr);
    m_openComplexes.push_back(complex);
    if (outer == 0) {
        ++m_openEntry;
    }
    // Inside a transaction-aware complex everything belongs to it: its
    // payload lets a slave rebuild its inside.
    if (!IsRecording() || m_openTransactionComplex != nullptr) {
        return;
    }
    if (auto* const transaction = dynamic_cast<ITransactionSupport*>(complex)) {
        Record(transaction);
        m_openTransactionComplex = complex;
        return;
    }
    RecordMetacommand(CCommandMgrMetacommand::kBeginComplex);
}

void CTransactionSyncManager::PreCloseComplex(zan::fwk::CBaseCommand* complex, unsigned long long depth)
{
    if (depth > 0 && depth <= m_openComplexes.size()) {
        m_openComplexes.resize(static_cast<std::size_t>(depth - 1));
    }
    if (!IsRecording()) {
        return;
    }
    if (m_openTransactionComplex == nullptr) {
        RecordMetacommand(CCommandMgrMetacommand::kEndComplex);
    } else if (complex == m_openTransactionComplex) {
        m_openTransactionComplex = nullptr;
    }
}

void CTransactionSyncManager::AddCommand(zan::fwk::ICommand* command, zan::fwk::CBaseCommand*, unsigned long long)
{
    if (!IsRecording() || m_openTransactionComplex != nullptr) {
        return;
    }
    if (auto* const transaction = dynamic_cast<ITransactionSupport*>(command)) {
        Record(transaction);
    }
}

std::uint64_t CTransactionSyncManager::OpenEntryOf(zan::fwk::ICommandManager const& manager) const
{
    int const depth = manager.GetComplexDepth();
    if (&manager != m_commandManager || depth <= 0 || m_openComplexes.size() != static_cast<std::size_t>(depth) ||
        m_openComplexes.front() == nullptr || m_openComplexes.back() != manager.GetCurrentComplex()) {
        return 0;
    }
    return m_openEntry;
}

bool CTransactionSyncManager::TakeEntryGuards(zan::fwk::ICommandManager const& manager)
{
    std::uint64_t const entry = OpenEntryOf(manager);
    if (entry == 0) {
        return true;
    }
    if (entry == m_guardedEntry) {
        return false;
    }
    m_guardedEntry = entry;
    return true;
}

void CTransactionSyncManager::ClearManager()
{
    for (auto& slot : m_slaves) {
        slot.second.m_undoManager.Reset();
        slot.second.m_library.Clear();
    }
    // Cleared before the entries go; blocks taken earlier keep theirs.
    std::vector<TransactionLogEntry> log;
    log.swap(m_log);
}

// --- slaves ---------------------------------------------------------------

void CTransactionSyncManager::AddSlave(std::uint64_t id, ItemLibraryAccessor const& library)
{
    m_slaves[id] = SlaveRecord(library);
}

void CTransactionSyncManager::ResetSlaveInfo(std::uint64_t id)
{
    SlaveRecord& record = m_slaves[id];
    record.m_failed = false;
    record.m_undoManager.Reset();
}

void CTransactionSyncManager::SetSlaveFailed(std::uint64_t id)
{
    m_slaves[id].m_failed = true;
}

CTransactionSyncManager::SlaveRecord const* CTransactionSyncManager::FindSlaveRecord(std::uint64_t id) const
{
    auto const found = m_slaves.find(id);
    return found != m_slaves.end() ? &found->second : nullptr;
}

bool CTransactionSyncManager::ApplyTransaction(std::uint64_t id, ITransactionSupport* transaction)
{
    SlaveRecord& record = m_slaves[id];
    if (record.m_failed) {
        return false;
    }
    zan::fwk::CBaseUndoManager& undo = record.m_undoManager;
    if (auto* const metacommand = dynamic_cast<CCommandMgrMetacommand*>(transaction)) {
        switch (metacommand->GetKind()) {
        case CCommandMgrMetacommand::kUndo:
            if (!undo.CanUndo() || !undo.Undo()) {
                record.m_failed = true;
                return false;
            }
            return true;
        case CCommandMgrMetacommand::kRedo:
            if (!undo.CanRedo() || !undo.Redo()) {
                record.m_failed = true;
                return false;
            }
            return true;
        case CCommandMgrMetacommand::kBeginComplex:
            undo.BeginComplex("Internal", nullptr);
            return true;
        case CCommandMgrMetacommand::kEndComplex:
            undo.CloseComplex();
            return true;
        default:
            return true;
        }
    }
    if (auto* const command = dynamic_cast<zan::fwk::ICommand*>(transaction)) {
        undo.ExecuteCommand(command, true);
    }
    return true;
}

// --- the command manager --------------------------------------------------

void CTransactionSyncManager::RegisterOnCommandMgr(zan::fwk::ICommandManager* manager)
{
    if (m_commandManager != nullptr && m_commandManager != manager) {
        m_commandManager->RemoveSink(this);
    }
    if (manager != m_commandManager) {
        m_openComplexes.clear();
    }
    m_commandManager = manager;
    if (manager != nullptr) {
        manager->AddSink(this);
    }
}

void CTransactionSyncManager::UnregisterFromCommandMgr()
{
    if (m_commandManager != nullptr) {
        m_commandManager->RemoveSink(this);
    }
    m_commandManager = nullptr;
    m_openComplexes.clear();
}

void CTransactionSyncManager::ResetForTests()
{
    std::map<std::uint64_t, SlaveRecord> slaves;
    slaves.swap(m_slaves);
    std::vector<TransactionLogEntry> log;
    log.swap(m_log);
    m_lastLoadVersion = 0;
    m_commandManager = nullptr;
    m_openTransactionComplex = nullptr;
    m_backcompDepth = 0;
    m_openComplexes.clear();
    m_openEntry = 0;
    m_guardedEntry = 0;
}

void ResetTransactionSyncManagerForTests()
{
    CTransactionSyncManager::GetManager().ResetForTests();
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
