// Library-level changes: change blocks, the markers of added and removed
// items, back-compatibility sections and item tags. Every block marker
// carries the library's four shared payloads.
#include "ItemLibrary.h"

#include <kesta/datamodel/IntrusiveRef.h>
#include <kesta/datamodel/Internal/CBaseTopoCommand.h>
#include <kesta/datamodel/Internal/ChangesGuard.h>
#include <kesta/datamodel/Internal/CNotificationMarker.h>
#include <kesta/datamodel/Internal/CSetItemMetadata.h>
#include <kesta/datamodel/Internal/CTransactionSyncManager.h>
#include <kesta/datamodel/ItemIDUnlock.h>
#include <kesta/datamodel/ItemLibraryModifierAccessor.h>
#include <kesta/datamodel/TransactionSupport.h>

#include <zan/fwk/commandmanager.h>

#include <string>

namespace kesta {
namespace datamodel {
namespace Internal {

namespace {

constexpr int kSendBoth = CNotificationMarker::kSendOnDo | CNotificationMarker::kSendOnUndo;

}  // namespace

CNotificationMarker* ItemLibrary::MakeLibraryMarker(int type, IBaseNotificationInfo* doPayload,
                                                    IBaseNotificationInfo* undoPayload)
{
    return new CNotificationMarker(type, m_ownID, GetAccessor(), doPayload, undoPayload);
}

void ItemLibrary::RunLibraryMarker(zan::fwk::ICommandManager* manager, int type, IBaseNotificationInfo* doPayload,
                                   IBaseNotificationInfo* undoPayload)
{
    IntrusiveRef<CNotificationMarker> const marker = AdoptRef(MakeLibraryMarker(type, doPayload, undoPayload));
    manager->ExecuteCommand(marker.get(), true);
}

bool ItemLibrary::BeginChanges(bool strict, zan::fwk::ICommandManager* manager)
{
    if (manager == nullptr) {
        return false;
    }
    if (strict) {
        // Only as the first thing of the manager's one open complex.
        zan::fwk::CBaseCommand* const complex = manager->GetCurrentComplex();
        if (manager->GetComplexDepth() != 1 || complex == nullptr || !complex->IsEmpty()) {
            return false;
        }
    }
    // One history entry is one undo (redo) on the slaves: only its first
    // outermost block of a master carries the guards, the later ones get
    // their markers without. Clients hear them all the same, and the log is
    // the same (guards are not written). A slave's guards are never logged,
    // so a slave takes none of the entry's.
    if (m_changeNesting == 0) {
        m_outerBlockGuarded = !IsMaster() || CTransactionSyncManager::GetManager().TakeEntryGuards(*manager);
    }
    bool const guarded = m_changeNesting != 0 || m_outerBlockGuarded;
    // B1 opens the block (and closes it when undone); B2 sends the undo guard
    // when undone.
    RunLibraryMarker(manager, kSendBoth, m_beginChange.get(), m_endChange.get());
    RunLibraryMarker(manager, CNotificationMarker::kSendOnUndo, nullptr, guarded ? m_undoGuard.get() : nullptr);
    return true;
}

void ItemLibrary::EndChanges(zan::fwk::ICommandManager* manager)
{
    if (manager == nullptr) {
        return;
    }
    // E1 sends the redo guard from its second run on. The manager runs it,
    // files it, then tells its sinks: so E1 is logged with type bits 5, and
    // that is what slaves read (without the guard, which is not written).
    bool const guarded = m_changeNesting != 1 || m_outerBlockGuarded;
    RunLibraryMarker(manager, CNotificationMarker::kSilentFirstRun, guarded ? m_redoGuard.get() : nullptr, nullptr);
    // E2 closes the block (and reopens it when undone).
    RunLibraryMarker(manager, kSendBoth, m_endChange.get(), m_beginChange.get());
}

void ItemLibrary::Backcomp(bool start, ItemID const& item, zan::fwk::ICommandManager*)
{
    CTransactionSyncManager& sync = CTransactionSyncManager::GetManager();
    if (start) {
        sync.StartBackcomp(item);
    } else {
        sync.EndBackcomp();
    }
}

CNotificationMarker* ItemLibrary::CreateItemAdded(ItemID const& item)
{
    IntrusiveRef<IBaseNotificationInfo> const added = MakeIntrusive<CItemAddedNotification>(item);
    IntrusiveRef<IBaseNotificationInfo> const removed = MakeIntrusive<CItemToBeRemovedNotification>(item);
    return MakeLibraryMarker(kSendBoth, added.get(), removed.get());
}

CNotificationMarker* ItemLibrary::CreateItemToBeRemoved(ItemID const& item)
{
    IntrusiveRef<IBaseNotificationInfo> const removed = MakeIntrusive<CItemToBeRemovedNotification>(item);
    IntrusiveRef<IBaseNotificationInfo> const added = MakeIntrusive<CItemAddedNotification>(item);
    return MakeLibraryMarker(kSendBoth, removed.get(), added.get());
}

CNotificationMarker* ItemLibrary::CreateDBSourceItemToBeRemoved(char const* objectId)
{
    IntrusiveRef<IBaseNotificationInfo> const removed = MakeIntrusive<CDBSourceItemToBeRemovedNotification>(objectId);
    return MakeLibraryMarker(CNotificationMarker::kSendOnDo, removed.get(), nullptr);
}

bool ItemLibrary::SetItemTags(ItemID const& item, char const* key, char const* tags,
                              zan::fwk::ICommandManager* manager)
{
    ItemLibraryInternalAccessor const self = GetAccessor();
    if (manager == nullptr || GetDataModelMgr() == nullptr || !self.IsValid()) {
        return false;
    }
    // Clients learn which key's tags changed and read them back.
    CNotificationMarker* before = nullptr;
    CNotificationMarker* after = nullptr;
    CreateItemTagsChanged(self, item, key, before, after);
    IntrusiveRef<CNotificationMarker> const beforeHeld = AdoptRef(before);
    IntrusiveRef<CNotificationMarker> const afterHeld = AdoptRef(after);
    // Made before the block opens, so that a failure to make it leaves no
    // block open.
    IntrusiveRef<CSetItemMetadata> const command = MakeIntrusive<CSetItemMetadata>(
        self, ItemIDUnlock::GetItemIDUID(item), key, CSimpleValue(std::string(tags != nullptr ? tags : "")));

    ItemLibraryModifierAccessor modifier;
    modifier.AttachTo(self);
    // The open complex, or one of our own, closed when the handle goes; the
    // block (when it is the complex's first thing) is closed before.
    CManagedComplexCommand const complex = GetComplexInternal(manager, "Set Item Tags");
    CChangesGuard const block(&modifier, manager);
    CallCommandWithNotifs(command.get(), manager, before, after);
    return true;
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
