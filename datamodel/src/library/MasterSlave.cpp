// Masters and slaves: slave creation and set-up, versions, transaction
// blocks, their replay on a slave, and the slave's reset.
#include "CTransactionBlock.h"
#include "ItemLibrary.h"

#include <kesta/datamodel/GetService.h>
#include <kesta/datamodel/Internal/ContextFunctions.h>
#include <kesta/datamodel/Internal/CTransactionSyncManager.h>
#include <kesta/datamodel/TransactionDictionary.h>

#include <boost/thread/locks.hpp>

#include <algorithm>
#include <memory>

namespace kesta {
namespace datamodel {

ITransactionBlock::~ITransactionBlock() = default;

namespace Internal {

char const* const CTransactionBlock::g_pszBlockType = "Internal Transaction Block";

// Gives null for a null block or one of another type, which lets ApplyTransactionBlock refuse it;
// the type check is what makes the static_cast valid.
CTransactionBlock* CTransactionBlock::FromBlock(ITransactionBlock* block)
{
    if (block == nullptr || block->GetBlockType() != g_pszBlockType) {
        return nullptr;
    }
    return static_cast<CTransactionBlock*>(block);
}

namespace {

using Lock = boost::unique_lock<boost::recursive_mutex>;

CTransactionSyncManager& Sync()
{
    return CTransactionSyncManager::GetManager();
}

}  // namespace

// A master's version is the sync manager's latest; a slave's is the point its own replay has
// reached, so it can lag behind.
std::uint64_t ItemLibrary::GetCurrentVersion()
{
    return IsMaster() ? Sync().GetLatestVersion() : m_appliedVersion;
}

std::uint64_t ItemLibrary::GetCurrentLoadVersion()
{
    return IsMaster() ? Sync().GetLastLoadVersion() : m_loadVersion;
}

SlaveItemLibraryAccessor ItemLibrary::CreateSlave()
{
    SlaveItemLibraryAccessor accessor;
    // A slave makes no slaves of its own: its caller gets an accessor that was never initialized.
    if (!IsMaster()) {
        return accessor;
    }
    StrongRef<ItemLibrary> const slave = MakeDataObject<ItemLibrary>();
    slave->InitializeSlave(SoftRef<ItemLibrary>(DynamicCast<ItemLibrary>(GetSelf())));
    CreateClientContextForIData(StrongRef<IData>(slave), accessor);
    slave->SetClientContext(GetAccessorContext(accessor));

    Lock const lock(m_lock);
    // The lock keeps two callers from taking the same number. It is advanced only after the sync
    // manager has accepted the slave, so a throw there uses none up.
    slave->m_slaveId = m_nextSlaveId;
    Sync().AddSlave(slave->m_slaveId, accessor);
    ++m_nextSlaveId;
    AddSlave(slave->m_slaveId, accessor, slave);
    return accessor;
}

void ItemLibrary::InitializeSlave(SoftRef<ItemLibrary> const& master)
{
    m_master = master;
    // Held for the whole set-up, so that the lock outlives nothing it guards.
    StrongRef<ItemLibrary> const held = master.Lock();
    if (!held) {
        return;
    }
    Lock const lock(held->m_lock);

    fyn4::FYNPtr<fyn4::IFYNInstance> const masterInstance = held->m_manager.GetPointeeNotNull()->GetInstance();
    fyn4::FYNPtr<fyn4::IDataModelMgr> const masterManager =
        fyn4::IDataModelMgr::GetMgr(masterInstance.GetPointeeNotNull());
    fyn4::Vector<fyn4::AppVar> variables;
    masterManager.GetPointeeNotNull()->GetApplicationVariables(variables);
    std::string const name = masterInstance.GetPointeeNotNull()->GetPath();

    m_instance = fyn4::CreateFYNInstance(name, true, variables, false);
    fyn4::FYNPtr<fyn4::IDataModelMgr> const manager = fyn4::IDataModelMgr::GetMgr(m_instance.GetPointeeNotNull());
    fyn4::FYNPtr<fyn4::IDataSource> const source = manager.GetPointeeNotNull()->GetDataSource();

    fyn4::IDataSource* const masterSource = held->m_source.GetPointeeNotNull();
    std::int32_t const permission = masterSource->GetPermission();
    std::string const location = masterSource->GetLocation(fyn4::FYNHandle<fyn4::IDbObject>());
    // The committed data of the master's source, as of its last commit.
    fyn4::IMultiFileDataSource::Create(location, 0, permission, true, manager.GetPointee());

    Initialize(manager.GetPointee(), source.GetPointee());
    // The slave opens on committed data, so it starts at the last load version, not the latest.
    // With a last load of 5 and a latest version of 8, it still has to replay 5 to 8.
    m_appliedVersion = m_loadVersion = Sync().GetLastLoadVersion();
    m_outOfSync = false;
}

ITransactionBlock* ItemLibrary::GetTransactionBlock(std::uint64_t from, std::uint64_t to)
{
    CTransactionSyncManager const& sync = Sync();
    // An upper bound past the latest version is cut back to it: 5 to 100 becomes 5 to 8 when the
    // latest is 8. The entries are fetched with the block's own bounds, and the caller owns the
    // returned block.
    auto block = std::make_unique<CTransactionBlock>(from, std::min(to, sync.GetLatestVersion()));
    sync.GetTransactionsInRange(block->GetEntries(), block->GetFrom(), block->GetTo());
    return block.release();
}

bool ItemLibrary::ApplyTransactionBlock(ITransactionBlock* block)
{
    // MarkSlavesAfterCommit sets this flag, and a completed InitializeSlave clears it, which is
    // how ResetSlave makes the slave usable again.
    if (m_outOfSync) {
        throw SlaveItemLibraryAccessor::OutOfSynchException();
    }
    CTransactionBlock const* const ours = CTransactionBlock::FromBlock(block);
    if (ours == nullptr) {
        return false;
    }
    StrongRef<ItemLibrary> const master = m_master.Lock();
    if (!master) {
        return false;
    }
    Lock const lock(master->m_lock);
    // A block past the applied version would leave a gap.
    if (ours->GetFrom() > m_appliedVersion) {
        return false;
    }

    ItemLibraryAccessor self;
    if (StrongRef<IContext> const context = m_clientContext.Lock()) {
        self.InitializeFromContext(ContextID(context, kNoIndex));
    }
    CTransactionSyncManager& sync = Sync();
    // Entry 0 leads on from the block's first version. With 7 applied and a block from 5 to 9,
    // replay starts at index 2; the gap check above keeps the unsigned subtraction from wrapping.
    std::vector<TransactionLogEntry> const& entries = ours->GetEntries();
    // Entries below the applied version are in the slave already.
    for (std::uint64_t i = m_appliedVersion - ours->GetFrom(); i < entries.size(); ++i) {
        try {
            CTransactionInputStream stream(*entries[i], self);
            ::TransactionDictionary* const dictionary = GetService<::TransactionDictionary>("TransactionDictionary");
            TransactionPtr const transaction(dictionary != nullptr ? dictionary->GetTransactionFromStream(stream)
                                                                   : nullptr);
            if (!transaction) {
                continue;  // a type this process does not know
            }
            if (!sync.ApplyTransaction(m_slaveId, transaction.get())) {
                return false;
            }
        } catch (...) {
            // What ran before stays run, so the slave cannot take this block
            // again: it refuses every block until it is reset.
            sync.SetSlaveFailed(m_slaveId);
            return false;
        }
    }

    // GetAccessorFromLibRef prefers cached accessors, and these date from before the replay.
    ClearReferenceCache();
    // An old block must not move the version back: with 7 applied, a block from 3 to 5 replays
    // nothing and leaves 7.
    m_appliedVersion = std::max(m_appliedVersion, ours->GetTo());
    return true;
}

void ItemLibrary::ResetSlave()
{
    if (IsMaster()) {
        return;
    }
    // Copied before the teardown, so that the set-up does not depend on what TerminateInternal
    // leaves in the member.
    SoftRef<ItemLibrary> const master = m_master;
    Sync().ResetSlaveInfo(m_slaveId);
    TerminateInternal(true);
    InitializeSlave(master);
}

// A slave's load version stays as its set-up left it, while the master's follows the sync manager.
// If a commit moves the master from 5 to 8, a slave loaded at 5 is marked and its next
// ApplyTransactionBlock throws.
void ItemLibrary::MarkSlavesAfterCommit()
{
    std::uint64_t const version = GetCurrentLoadVersion();
    for (auto& slot : m_slaves) {
        if (StrongRef<ItemLibrary> const& slave = slot.second.m_library) {
            slave->m_outOfSync = slave->GetCurrentLoadVersion() != version;
        }
    }
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
