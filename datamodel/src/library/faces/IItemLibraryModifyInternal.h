// Face IItemLibraryModifyInternal (interface id 0x23), fetched by ItemLibraryModifierAccessor:
// change blocks, item markers, tags and the commit to disk.
// Declared ahead of its implementation so that accessors and callers can
// reach it; operations in slot order.
#pragma once

#include <kesta/datamodel/IUnspecified.h>
#include <kesta/datamodel/ItemID.h>

#include <fyn4/QelUID.h>

#include <list>
#include <string>

namespace zan {
namespace fwk {
class ICommandManager;
}
}  // namespace zan

namespace kesta {
namespace datamodel {
namespace Internal {

class CNotificationMarker;

struct IItemLibraryModifyInternal : IUnspecified {
    virtual bool BeginChanges(bool strict, zan::fwk::ICommandManager* manager) = 0;
    virtual void EndChanges(zan::fwk::ICommandManager* manager) = 0;
    virtual void Backcomp(bool start, ItemID const& item, zan::fwk::ICommandManager* manager) = 0;
    // New markers, owned by the caller (one reference).
    virtual CNotificationMarker* CreateItemAdded(ItemID const& item) = 0;
    virtual CNotificationMarker* CreateItemToBeRemoved(ItemID const& item) = 0;
    virtual CNotificationMarker* CreateDBSourceItemToBeRemoved(char const* objectId) = 0;
    virtual bool CommitToDisk(bool& vetoed, std::list<std::string>* list, bool flag, QelUID const& commitId) = 0;
    virtual bool SetItemTags(ItemID const& item, char const* key, char const* tags,
                             zan::fwk::ICommandManager* manager) = 0;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
