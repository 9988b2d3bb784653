// Face INotifyHandler (interface id 23) of every item model: the library
// hands it classified change notifications for the model's item-change
// clients, and releases the model through it before the item goes.
#pragma once

#include <kesta/datamodel/IUnspecified.h>

namespace kesta {
namespace datamodel {
namespace Internal {

struct IBaseNotificationInfo;

struct INotifyHandler : IUnspecified {
    virtual void HandleNotification(IBaseNotificationInfo* info) = 0;
    virtual void ReleaseFromLibrary() = 0;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
