// The library's notification dispatcher: markers hand it their payloads.
// Payloads addressed to the library's own item keep the change-block
// nesting, turn the undo and redo guards into metacommands for the slaves,
// release the models of items that go away and tell the library's clients;
// payloads addressed to an item go to the item's live model.
#include "ItemLibrary.h"
#include "LibraryClients.h"

#include <kesta/datamodel/Internal/CTransactionSyncManager.h>
#include <kesta/datamodel/Internal/NotificationInfo.h>

#include "core/faces/INotifyHandler.h"

#include <vector>

namespace kesta {
namespace datamodel {
namespace Internal {

namespace {

INotifyHandler* NotifyHandlerOf(StrongRef<IData> const& model)
{
    return model ? static_cast<INotifyHandler*>(model->GetInterface(kNotifyHandlerInterfaceID, StrongRef<IContext>()))
                 : nullptr;
}

}  // namespace

void ItemLibrary::TellBeginChanges()
{
    ForEachContentClient(*this, [](IItemLibraryContentClient& client) { client.OnBeginChanges(); });
    ForEachLibraryClient(*this,
                         [](IItemLibraryClient& client, ItemLibraryAccessor& library) { client.OnBeginChanges(library); });
}

void ItemLibrary::TellEndChanges()
{
    ForEachContentClient(*this, [](IItemLibraryContentClient& client) { client.OnEndChanges(); });
    ForEachLibraryClient(*this,
                         [](IItemLibraryClient& client, ItemLibraryAccessor& library) { client.OnEndChanges(library); });
}

void ItemLibrary::DispatchNotification(ItemID const& client, IBaseNotificationInfo* payload)
{
    if (payload == nullptr) {
        return;
    }
    // A client may drop the library's last other holder.
    StrongRef<IData> const keep = GetSelf();
    if (client != m_ownID) {
        DispatchToItem(client, payload);
        return;
    }
    char const* const kind = payload->GetNotificationName();
    if (kind == CBeginChangeNotification::g_pszNotificationName) {
        if (m_changeNesting++ == 0) {
            TellBeginChanges();
        }
    } else if (kind == CEndChangeNotification::g_pszNotificationName) {
        if (m_changeNesting != 0 && --m_changeNesting == 0) {
            TellEndChanges();
        }
    } else if (kind == CUndoGuardNotification::g_pszNotificationName ||
               kind == CRedoGuardNotification::g_pszNotificationName) {
        // Only the outermost block's guards count; and only a master logs
        // them: a slave replays the master's undo and redo and must not log
        // them again.
        if (m_changeNesting <= 1 && IsMaster()) {
            CTransactionSyncManager& sync = CTransactionSyncManager::GetManager();
            if (kind == CUndoGuardNotification::g_pszNotificationName) {
                sync.CallUndoOnSlaves();
            } else {
                sync.CallRedoOnSlaves();
            }
        }
    } else if (CItemAddedNotification* const added = CItemAddedNotification::GetNotificationOfType(payload)) {
        ItemID const item = added->GetItemID();
        ForEachContentClient(*this, [&item](IItemLibraryContentClient& content) { content.OnItemAdded(item); });
    } else if (CItemToBeRemovedNotification* const removed =
                   CItemToBeRemovedNotification::GetNotificationOfType(payload)) {
        ItemID const item = removed->GetItemID();
        ForEachContentClient(*this, [&item](IItemLibraryContentClient& content) { content.OnItemToBeRemoved(item); });
        if (INotifyHandler* const handler = NotifyHandlerOf(FindItemModel(item))) {
            handler->ReleaseFromLibrary();
        }
    } else if (CDBSourceItemToBeRemovedNotification* const source =
                   CDBSourceItemToBeRemovedNotification::GetNotificationOfType(payload)) {
        ReleaseModelsOfObject(source->GetObjectID());
    } else if (CItemNameChangedNotification* const renamed =
                   CItemNameChangedNotification::GetNotificationOfType(payload)) {
        ItemID const item = renamed->GetItemID();
        ForEachLibraryClient(*this, [&item](IItemLibraryClient& library, ItemLibraryAccessor& accessor) {
            library.OnItemNameChanged(accessor, item);
        });
    } else if (CItemTagsChangedNotification* const tagged =
                   CItemTagsChangedNotification::GetNotificationOfType(payload)) {
        ItemID const item = tagged->GetItemID();
        std::string const key = tagged->GetKey();
        ForEachLibraryClient(*this, [&item, &key](IItemLibraryClient& library, ItemLibraryAccessor& accessor) {
            library.OnItemTagsChanged(accessor, item, key.c_str());
        });
    } else if (CItemAccessStateChangedNotification* const access =
                   CItemAccessStateChangedNotification::GetNotificationOfType(payload)) {
        ItemID const item = access->GetItemID();
        long const state = access->GetAccessState();
        ForEachLibraryClient(*this, [&item, state](IItemLibraryClient& library, ItemLibraryAccessor& accessor) {
            library.OnItemAccessStateChanged(accessor, item, state);
        });
    }
}

void ItemLibrary::DispatchToItem(ItemID const& item, IBaseNotificationInfo* payload)
{
    StrongRef<IData> const model = FindItemModel(item);
    INotifyHandler* const handler = NotifyHandlerOf(model);
    if (handler == nullptr) {
        return;
    }
    // Outside a change block the payload comes in a block of its own.
    bool const wrap = m_changeNesting == 0;
    if (wrap) {
        TellBeginChanges();
    }
    handler->HandleNotification(payload);
    if (wrap) {
        TellEndChanges();
    }
}

void ItemLibrary::ReleaseModelsOfObject(std::string const& objectId)
{
    // The models first, released after: a release changes the entries.
    std::vector<StrongRef<IData>> models;
    std::uint64_t const count = m_index.GetSlotCount();
    for (std::uint64_t i = 0; i < count; ++i) {
        bool valid = false;
        ItemIndexTable::Entry& entry = m_index.GetEntry(i, valid);
        if (!valid) {
            continue;
        }
        ItemIDImpl* const impl = ItemIDImpl::GetSafeImpl(entry.m_item.GetImpl().get());
        if (impl == nullptr || !ItemIDImpl::IsEqualObject(impl, objectId.c_str())) {
            continue;
        }
        if (StrongRef<IData> model = entry.m_model.Lock()) {
            models.push_back(std::move(model));
        }
    }
    for (StrongRef<IData> const& model : models) {
        if (INotifyHandler* const handler = NotifyHandlerOf(model)) {
            handler->ReleaseFromLibrary();
        }
    }
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
