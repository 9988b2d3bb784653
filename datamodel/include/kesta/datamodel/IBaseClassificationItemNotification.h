// Item-change clients (tag 52): registered through a context for the data
// object itself, called with a fresh ItemAccessor on the changed item.
#pragma once

namespace kesta {
namespace datamodel {

class ItemAccessor;

struct IBaseClassificationItemNotification {
    virtual ~IBaseClassificationItemNotification();
    virtual void OnTopoChange(ItemAccessor& item) = 0;
    virtual void OnValueChange(ItemAccessor& item) = 0;
    virtual void OnUIChange(ItemAccessor& item) = 0;
};

}  // namespace datamodel
}  // namespace kesta
