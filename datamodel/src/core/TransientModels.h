// The read road's fast path into the module's own item library: the model of
// a transient item bound straight onto the caller's accessor, without the
// accessor that GetModel hands back. Defined with the library.
#pragma once

#include <kesta/datamodel/BaseAccessor.h>
#include <kesta/datamodel/ItemID.h>

namespace kesta {
namespace datamodel {
namespace Internal {

struct IItemLibraryInternal;

// What GetModel answers for the item, bound onto target instead (target is
// left as it is when no model is made). False, with nothing done, when
// library is not the module's own item library.
bool BindItemModel(IItemLibraryInternal* library, ItemID const& item, BaseAccessor& target);

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
