// Face INotificationDispatch of the item library: notification markers hand
// it their payloads, addressed to the library's own item or to an item.
// Not handed out by id: reached through IItemLibraryInternal::GetNotificationDispatch.
#pragma once

#include <kesta/datamodel/IUnspecified.h>
#include <kesta/datamodel/ItemID.h>

namespace kesta {
namespace datamodel {
namespace Internal {

struct IBaseNotificationInfo;

struct INotificationDispatch : IUnspecified {
    virtual void DispatchNotification(ItemID const& client, IBaseNotificationInfo* payload) = 0;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
