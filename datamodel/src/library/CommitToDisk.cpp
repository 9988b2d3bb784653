// The commit of a master's data to disk, with its library clients' consent.
#include "ItemLibrary.h"
#include "LibraryClients.h"

#include <kesta/datamodel/Internal/CTransactionSyncManager.h>

#include <boost/thread/locks.hpp>

#include <string>
#include <utility>
#include <vector>

namespace kesta {
namespace datamodel {
namespace Internal {

bool ItemLibrary::CommitToDisk(bool& vetoed, std::list<std::string>* errors, bool flag, QelUID const& commitId)
{
    vetoed = false;
    if (!IsMaster() || GetDataModelMgr() == nullptr) {
        return false;
    }
    // Held for the callbacks: a client may drop the library's last other holder.
    StrongRef<IData> const keep = GetSelf();
    // Every client is asked, each with a flag of its own, so that a later
    // client cannot clear an earlier one's veto.
    bool veto = false;
    ForEachLibraryClient(*this, [&veto](IItemLibraryClient& client, ItemLibraryAccessor& library) {
        bool mine = false;
        client.OnBeforeCommit(library, mine);
        veto = veto || mine;
    });
    if (veto) {
        vetoed = true;
        return false;
    }

    std::int32_t result = 0;
    {
        boost::unique_lock<boost::recursive_mutex> const lock(m_lock);
        fyn4::IDataModelMgr* const manager = GetDataModelMgr();
        if (manager == nullptr) {
            return false;  // terminated by a client
        }
        CTransactionSyncManager& sync = CTransactionSyncManager::GetManager();
        // What a failed commit puts back: it wrote nothing the slaves could
        // start from.
        std::uint64_t const loadVersion = sync.GetLastLoadVersion();
        std::vector<std::pair<StrongRef<ItemLibrary>, bool>> marks;
        marks.reserve(m_slaves.size());
        for (auto const& slot : m_slaves) {
            if (slot.second.m_library) {
                marks.emplace_back(slot.second.m_library, slot.second.m_library->IsOutOfSync());
            }
        }
        sync.DBIsBeingCommited();
        MarkSlavesAfterCommit();
        result = manager->Commit(flag, commitId);
        if (result < 0) {
            sync.RestoreLastLoadVersion(loadVersion);
            for (auto const& mark : marks) {
                mark.first->SetOutOfSync(mark.second);
            }
            if (errors != nullptr) {
                std::string reason = manager->GetLastCommitFailure();
                errors->push_back(!reason.empty() ? std::move(reason)
                                                  : "the commit failed with code " + std::to_string(result));
            }
        }
    }
    if (result < 0) {
        return false;
    }
    ForEachLibraryClient(*this,
                         [](IItemLibraryClient& client, ItemLibraryAccessor& library) { client.OnAfterCommit(library); });
    return true;
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
