// The read road's fast path into the module's own item library: the model of
// a transient item bound straight onto the caller's accessor, without the
// accessor that GetModel hands back. Defined with the library.
#pragma once

#include <kesta/datamodel/BaseAccessor.h>
#include <kesta/datamodel/ItemID.h>

#include <fyn4/fyn4.h>

namespace kesta {
namespace datamodel {
namespace Internal {

struct IItemLibraryInternal;

// A transient item whose caller hands it over whole to the model made of it:
// the identifier, and a reference to the value it points at (empty when the
// caller holds none), which the library need not resolve then. A model that
// the library ties itself takes both over; any other model is made from the
// identifier as GetModel makes it.
struct TransientItem {
    ItemID id;
    fyn4::FYNPtr<fyn4::IValue> value;
};

// What GetModel answers for the item, bound onto target instead (target is
// left as it is when no model is made). False, with nothing done, when
// library is not the module's own item library.
bool BindItemModel(IItemLibraryInternal* library, ItemID const& item, BaseAccessor& target);
bool BindItemModel(IItemLibraryInternal* library, TransientItem& item, BaseAccessor& target);

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
