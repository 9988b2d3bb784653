// Making contexts for data objects, and walking the item-change clients of
// a notify list.
#pragma once

#include <kesta/datamodel/Internal/IContext.h>
#include <kesta/datamodel/Internal/IData.h>

#include <functional>
#include <vector>

namespace kesta {
namespace datamodel {

class BaseAccessor;
class ItemAccessor;
struct IBaseClassificationItemNotification;

namespace Internal {

struct INotifyClients;

// A new root client context bound to data; the accessor is moved onto it at
// -1. The accessor then keeps the context, the context the data. Empty data
// makes no context and leaves the accessor as it was.
void CreateClientContextForIData(StrongRef<IData> const& data, BaseAccessor& accessor);
// The same, taking over the caller's reference to data.
void CreateClientContextForIData(StrongRef<IData>&& data, BaseAccessor& accessor);

// A new root data-private context bound to data; it does not keep the data
// alive. The caller keeps the context. Empty for empty data.
StrongRef<IContext> CreateDataPrivateContext(StrongRef<IData> const& data);

// The client contexts bound to data now (data-private ones left out).
void GetAttachedContexts(StrongRef<IData> const& data, std::vector<StrongRef<IContext>>& out);

// Calls back every item-change client (tag 52) registered for the data
// object itself, each with a fresh ItemAccessor on the registration's context
// that is gone again before the next client.
void ForEachItemChangeClient(
    INotifyClients* list,
    std::function<void(IBaseClassificationItemNotification* client, ItemAccessor& item)> const& callback);

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
