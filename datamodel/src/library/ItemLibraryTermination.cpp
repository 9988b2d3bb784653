// Termination: breaks the cycle between a library and its models, tells the
// library's clients, empties the library and releases its hold on the object
// database; a slave's reset runs the same steps without telling the clients.
#include "ItemLibrary.h"

#include <kesta/datamodel/Internal/CTransactionSyncManager.h>

#include "LibraryClients.h"

#include "core/ContextNotifyList.h"
#include "core/faces/INotifyHandler.h"

namespace kesta {
namespace datamodel {
namespace Internal {

void ItemLibrary::TellClientsTerminated(StrongRef<IData> const& self)
{
    // Held for both walks: a client may drop the last other holder.
    std::shared_ptr<INotifyClients> const list = GetNotifyClientsShared();
    if (!list) {
        return;
    }
    ForEachLibraryClient(*this, [](IItemLibraryClient& client, ItemLibraryAccessor& library) {
        client.OnLibraryTerminated(library);
    });
    // The data-release and row clients hear it too, but the library's client
    // contexts stay bound: whoever holds one still holds the library.
    ClientWalk walk(*list);
    TellDataReleased(walk, self);
}

void ItemLibrary::Terminate()
{
    if (IsMaster()) {
        TerminateAllSlaves();
    }
    TerminateInternal(false);
}

void ItemLibrary::TerminateInternal(bool resetting)
{
    // Nothing below may destroy the library midway.
    StrongRef<IData> const self = GetSelf();
    CTransactionSyncManager& sync = CTransactionSyncManager::GetManager();
    if (IsMaster()) {
        sync.ClearManager();
    }
    // Each cached accessor keeps its model, which keeps the library.
    ClearReferenceCache();

    // By index, each entry fetched afresh: what a cleared accessor or a
    // released model runs may call back into the library.
    std::uint64_t const count = m_index.GetSlotCount();
    for (std::uint64_t i = 0; i < count; ++i) {
        bool valid = false;
        ItemIndexTable::Entry& entry = m_index.GetEntry(i, valid);
        if (UnspecifiedAccessor* const cached = valid ? entry.CachedAccessor() : nullptr) {
            cached->Clear();
        }
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        bool valid = false;
        ItemIndexTable::Entry& entry = m_index.GetEntry(i, valid);
        if (!valid || entry.m_model.IsExpired() || entry.m_item.GetType() == LibType::gItemLibrary) {
            continue;
        }
        StrongRef<IData> const model = entry.m_model.Lock();
        if (!model) {
            continue;
        }
        if (auto* const handler =
                static_cast<INotifyHandler*>(model->GetInterface(kNotifyHandlerInterfaceID, StrongRef<IContext>()))) {
            handler->ReleaseFromLibrary();
        }
        bool stillValid = false;
        ItemIndexTable::Entry& again = m_index.GetEntry(i, stillValid);
        if (stillValid) {
            again.m_model.reset();
        }
    }

    if (!resetting) {
        TellClientsTerminated(self);
    }

    m_index.Clear();
    m_specialisations.clear();
    m_builtTypes.clear();
    m_source.reset(nullptr);
    m_manager.reset(nullptr);
    if (m_instance.GetPointee() != nullptr) {
        sync.ResetSlaveInfo(m_slaveId);
        m_instance->Close();
        m_instance.reset(nullptr);
    }
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
