// Face IItem (interface id 0x24), fetched by ItemAccessor: an item model's
// tie to its item and library. Every item model answers it through its
// embedded handle.
#pragma once

#include <kesta/datamodel/IUnspecified.h>
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemLibraryAccessor.h>
#include <kesta/datamodel/SimpleValue.h>

namespace kesta {
namespace datamodel {

class BaseAccessor;

namespace Internal {

struct IItem : IUnspecified {
    virtual ItemID const& GetItemID() = 0;
    // On the library's client context; unbound when the model has none.
    virtual ItemLibraryAccessor GetItemLibraryAccessor() = 0;
    // The asking accessor is not used: the item asked about is always the
    // model's own.
    virtual CSimpleValue GetItemMetaData(BaseAccessor const& asking, char const* key) = 0;
    virtual bool HasItemMetaData(BaseAccessor const& asking, char const* key) = 0;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
