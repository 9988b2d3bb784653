// Commands that change the structure of one persistent item, and the helpers
// that run commands between notification markers.
#pragma once

#include <kesta/datamodel/Internal/ItemLibraryInternalAccessor.h>
#include <kesta/datamodel/ItemID.h>

#include <fyn4/fyn4.h>
#include <zan/fwk/command.h>
#include <zan/fwk/commandmanager.h>

#include <vector>

namespace kesta {
namespace datamodel {
namespace Internal {

class CNotificationMarker;
class ItemLibraryModifierInternalAccessor;

// A macro command over one item: its children do the work. After they have
// run it remembers the item asset's "Version Stamp" and dirties it; before
// they are undone it puts the remembered stamp back. An empty or invalid
// item, one that is not a persistent asset item, an unbound library or a
// missing asset leave every stamp alone.
class CBaseTopoCommand : public zan::fwk::CBaseCommand {
public:
    CBaseTopoCommand(ItemLibraryInternalAccessor const& library, ItemID const& item, char const* name);
    // A plain macro command: no library, no item.
    explicit CBaseTopoCommand(char const* name);
    CBaseTopoCommand(CBaseTopoCommand const& other);
    CBaseTopoCommand& operator=(CBaseTopoCommand const& other);
    ~CBaseTopoCommand() override;

    bool DoAction() override;
    bool UndoAction() override;

    static char const* GetStampName();  // "Version Stamp"

    ItemID const& GetItemID() const { return m_itemID; }
    bool IsStampSaved() const { return m_stampSaved; }
    QelUID const& GetSavedStamp() const { return m_stamp; }

private:
    // The item's asset through the library's manager; an invalid handle when
    // there is nothing to stamp.
    fyn4::FYNHandle<fyn4::IAsset> FindAsset() const;

    ItemLibraryInternalAccessor m_library;
    bool m_stampSaved;
    QelUID m_stamp;
    ItemID m_itemID;
};

// Each runs through the manager (ExecuteCommand, filed in its history) every
// before marker, then the command or commands, then every after marker,
// stopping at the first run that fails (false; nothing already run is
// undone). Absent (null) markers, marker vectors and entries count as
// success. None of them takes or releases a reference.
bool CallCommandWithNotifs(zan::fwk::CBaseCommand* command, zan::fwk::ICommandManager* manager,
                           CNotificationMarker* before, CNotificationMarker* after);
bool CallCommandWithMultiNotifs(zan::fwk::CBaseCommand* command, zan::fwk::ICommandManager* manager,
                                std::vector<CNotificationMarker*> const* before,
                                std::vector<CNotificationMarker*> const* after);
bool CallCommandsWithNotifs(std::vector<zan::fwk::CBaseCommand*> const& commands, zan::fwk::ICommandManager* manager,
                            std::vector<CNotificationMarker*> const* before,
                            std::vector<CNotificationMarker*> const* after);

// Release every element in order (null ones skipped), then empty the vector.
void ReleaseCommandVector(std::vector<zan::fwk::CBaseCommand*>& commands);
void ReleaseNotificationVector(std::vector<CNotificationMarker*>& markers);

// Builds the identifier (type, uid, path) and appends the library's
// added-item (added) or removed-item marker for it; the vector takes the
// marker's reference (see ReleaseNotificationVector). An unbound accessor
// appends nothing. The identifier stays empty when no factory is registered
// for the type.
ItemID AddLibraryNotificationToNotificationVector(ItemLibraryModifierInternalAccessor const& accessor,
                                                  std::vector<CNotificationMarker*>& markers, bool added,
                                                  char const* type, char const* uid, char const* path);

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
