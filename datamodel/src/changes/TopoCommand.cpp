/*
 * Runs a command that changes an item and marks the item's asset as changed through a named
 * version stamp. DoAction saves the old stamp before dirtying it, and UndoAction puts it back,
 * finding the asset afresh each time instead of holding a handle. The free functions below run
 * commands between notification markers, stopping at the first failure, and manage the references
 * held in the marker and command lists.
 */
#include <kesta/datamodel/Internal/CBaseTopoCommand.h>

#include <kesta/datamodel/Internal/CNotificationMarker.h>
#include <kesta/datamodel/Internal/ItemLibraryModifierInternalAccessor.h>
#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/ItemIDUnlock.h>

#include "core/faces/IItemLibraryInternal.h"

#include <fyn4/fyn4.h>

namespace kesta {
namespace datamodel {
namespace Internal {

namespace {

char const kStampName[] = "Version Stamp";

}  // namespace

CBaseTopoCommand::CBaseTopoCommand(ItemLibraryInternalAccessor const& library, ItemID const& item, char const* name)
    : CBaseCommand(name), m_library(library), m_stampSaved(false), m_stamp(), m_itemID(item)
{
}

CBaseTopoCommand::CBaseTopoCommand(char const* name)
    : CBaseCommand(name), m_library(), m_stampSaved(false), m_stamp(), m_itemID()
{
}

// The saved stamp goes along with the item, so a copy of an executed command can restore the same
// stamp on undo.
CBaseTopoCommand::CBaseTopoCommand(CBaseTopoCommand const& other)
    : CBaseCommand(other),
      m_library(other.m_library),
      m_stampSaved(other.m_stampSaved),
      m_stamp(other.m_stamp),
      m_itemID(other.m_itemID)
{
}

CBaseTopoCommand& CBaseTopoCommand::operator=(CBaseTopoCommand const& other)
{
    if (this != &other) {
        CBaseCommand::operator=(other);
        m_library = other.m_library;
        m_stampSaved = other.m_stampSaved;
        m_stamp = other.m_stamp;
        m_itemID = other.m_itemID;
    }
    return *this;
}

CBaseTopoCommand::~CBaseTopoCommand()
{
    m_itemID.ClearImpl();
    m_library.Clear();
}

char const* CBaseTopoCommand::GetStampName()
{
    return kStampName;
}

// Gives an empty handle when any step fails: no persistent identity, no valid library, no manager,
// no id text or no such asset. Callers treat that as having no stamp to handle, not as an error.
fyn4::FYNHandle<fyn4::IAsset> CBaseTopoCommand::FindAsset() const
{
    // Only persistent asset items have an object id to look up.
    ItemIDImpl* const impl = ItemIDImpl::GetSafeImpl(m_itemID.GetImpl().get());
    if (impl == nullptr || !impl->IsValid()) {
        return fyn4::FYNHandle<fyn4::IAsset>();
    }
    // Refreshed: the library may have handed out other faces meanwhile.
    ItemLibraryInternalAccessor library;
    library.AttachTo(m_library);
    IItemLibraryInternal* const face =
        library.IsValid() ? library.GetTypedInterface<IItemLibraryInternal>() : nullptr;
    fyn4::IDataModelMgr* const manager = face != nullptr ? face->GetDataModelMgr() : nullptr;
    char const* const uid = ItemIDUnlock::GetItemIDUID(m_itemID);
    if (manager == nullptr || uid == nullptr) {
        return fyn4::FYNHandle<fyn4::IAsset>();
    }
    fyn4::FYNHandle<fyn4::IValueAsset> const asset = manager->GetValueAsset(fyn4::DbObjectId(uid));
    if (!asset.IsValid()) {
        return fyn4::FYNHandle<fyn4::IAsset>();
    }
    return fyn4::HandleCast<fyn4::IAsset>(asset);
}

bool CBaseTopoCommand::DoAction()
{
    // Cleared first, so that a run that fails or finds no asset cannot leave a stamp from an
    // earlier run for UndoAction to restore.
    m_stampSaved = false;
    if (!CBaseCommand::DoAction()) {
        return false;
    }
    // Looked up after the base action, so the asset is the one that exists once the change is
    // made.
    fyn4::FYNHandle<fyn4::IAsset> const asset = FindAsset();
    if (asset.IsValid()) {
        // Must be read before DirtyStamp changes it; the flag is set last, when there is a value
        // to go back to.
        m_stamp = fyn4::Stamping::GetStamp(asset, kStampName);
        fyn4::Stamping::DirtyStamp(asset, kStampName);
        m_stampSaved = true;
    }
    return true;
}

bool CBaseTopoCommand::UndoAction()
{
    // Reverses DoAction: the stamp was changed last, so it is restored first, before the
    // sub-commands are undone. If the asset can no longer be found, the stamp is skipped and the
    // undo goes on.
    if (m_stampSaved) {
        fyn4::FYNHandle<fyn4::IAsset> const asset = FindAsset();
        if (asset.IsValid()) {
            fyn4::Stamping::SetStamp(asset, kStampName, m_stamp);
        }
    }
    return CBaseCommand::UndoAction();
}

// ---------------------------------------------------------------------------
// Batching

namespace {

// Without a manager nothing can run: the first command fails.
bool Run(zan::fwk::ICommandManager* manager, zan::fwk::ICommand* command)
{
    // A null command counts as success even without a manager, which lets callers pass null for a
    // marker they do not need.
    return command == nullptr || (manager != nullptr && manager->ExecuteCommand(command, true));
}

bool RunAll(zan::fwk::ICommandManager* manager, std::vector<CNotificationMarker*> const* markers)
{
    if (markers == nullptr) {
        return true;
    }
    for (CNotificationMarker* const marker : *markers) {
        if (!Run(manager, marker)) {
            return false;
        }
    }
    return true;
}

// Every non-null entry stands for one reference, so an element listed twice is released twice. The
// caller's vector is left empty.
template <class Element>
void ReleaseAll(std::vector<Element*>& elements)
{
    // Off the vector first: what a release runs finds it empty.
    std::vector<Element*> taken;
    taken.swap(elements);
    for (Element* const element : taken) {
        if (element != nullptr) {
            element->Release();
        }
    }
}

}  // namespace

bool CallCommandWithNotifs(zan::fwk::CBaseCommand* command, zan::fwk::ICommandManager* manager,
                           CNotificationMarker* before, CNotificationMarker* after)
{
    // The && chain fixes the order and stops at the first failure. If the command fails, the
    // before marker has already run and is not undone here, and the after marker does not run.
    return Run(manager, before) && Run(manager, command) && Run(manager, after);
}

bool CallCommandWithMultiNotifs(zan::fwk::CBaseCommand* command, zan::fwk::ICommandManager* manager,
                                std::vector<CNotificationMarker*> const* before,
                                std::vector<CNotificationMarker*> const* after)
{
    // A null command becomes a list with one null entry, which Run skips, so the markers on both
    // sides still run.
    std::vector<zan::fwk::CBaseCommand*> const commands{command};
    return CallCommandsWithNotifs(commands, manager, before, after);
}

bool CallCommandsWithNotifs(std::vector<zan::fwk::CBaseCommand*> const& commands, zan::fwk::ICommandManager* manager,
                            std::vector<CNotificationMarker*> const* before,
                            std::vector<CNotificationMarker*> const* after)
{
    if (!RunAll(manager, before)) {
        return false;
    }
    // Commands that ran before a failing one stay executed; undoing them is left to the caller,
    // and the after markers are not run.
    for (zan::fwk::CBaseCommand* const command : commands) {
        if (!Run(manager, command)) {
            return false;
        }
    }
    return RunAll(manager, after);
}

void ReleaseCommandVector(std::vector<zan::fwk::CBaseCommand*>& commands)
{
    ReleaseAll(commands);
}

void ReleaseNotificationVector(std::vector<CNotificationMarker*>& markers)
{
    ReleaseAll(markers);
}

// Builds an identifier from its three texts and appends a marker for it, an added one or a
// to-be-removed one by the flag. The vector then holds the marker's reference, which
// ReleaseNotificationVector gives back.
ItemID AddLibraryNotificationToNotificationVector(ItemLibraryModifierInternalAccessor const& accessor,
                                                  std::vector<CNotificationMarker*>& markers, bool added,
                                                  char const* type, char const* uid, char const* path)
{
    ItemID item;
    ItemIDUnlock::Set(item, type, uid, path);
    IntrusiveRef<CNotificationMarker> marker =
        AdoptRef(added ? accessor.CreateItemAdded(item) : accessor.CreateItemToBeRemoved(item));
    if (marker) {
        // Stored before the local reference is given up: if push_back throws, the marker is still
        // released.
        markers.push_back(marker.get());
        static_cast<void>(marker.release());
    }
    // Returned even when no marker could be made, so a caller that needs to know has to compare
    // the vector's size.
    return item;
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
