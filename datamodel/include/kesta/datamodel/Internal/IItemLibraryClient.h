// Clients of an item library, implemented by the host: registered through a
// context bound to the library (IContext::RegisterClient for the library
// itself, index -1), library clients under tag 40 and content clients under
// tag 41. Of a change block's begin and end, content clients hear first,
// then library clients; each kind in the order of the library's client list.
// Callbacks may call back into the library and register or unregister
// clients.
#pragma once

#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemLibraryAccessor.h>

namespace kesta {
namespace datamodel {
namespace Internal {

// Each call brings an accessor on the library, bound to the context the
// client registered with; it is gone after the call.
struct IItemLibraryClient {
    virtual ~IItemLibraryClient();
    virtual void OnBeginChanges(ItemLibraryAccessor& library) = 0;
    virtual void OnEndChanges(ItemLibraryAccessor& library) = 0;
    virtual void OnLibraryTerminated(ItemLibraryAccessor& library) = 0;
    virtual void OnItemNameChanged(ItemLibraryAccessor& library, ItemID const& item) = 0;
    // key: the metadata key whose tags changed.
    virtual void OnItemTagsChanged(ItemLibraryAccessor& library, ItemID const& item, char const* key) = 0;
    virtual void OnItemAccessStateChanged(ItemLibraryAccessor& library, ItemID const& item, long state) = 0;
    // Setting veto stops the commit; every client is asked all the same.
    virtual void OnBeforeCommit(ItemLibraryAccessor& library, bool& veto) = 0;
    virtual void OnAfterCommit(ItemLibraryAccessor& library) = 0;
};

struct IItemLibraryContentClient {
    virtual ~IItemLibraryContentClient();
    virtual void OnBeginChanges() = 0;
    virtual void OnEndChanges() = 0;
    virtual void OnItemAdded(ItemID const& item) = 0;
    virtual void OnItemToBeRemoved(ItemID const& item) = 0;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
