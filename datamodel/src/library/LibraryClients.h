// Telling an item library's registered clients: the walks over its notify
// list for library clients (tag 40) and content clients (tag 41), in list
// order. Registrations of other tags and unregistered ones are passed over;
// callbacks may change the registrations (the list defers removals until the
// walk ends).
#pragma once

#include <kesta/datamodel/Internal/IItemLibraryClient.h>
#include <kesta/datamodel/ItemLibraryAccessor.h>

#include <functional>

namespace kesta {
namespace datamodel {
namespace Internal {

struct IData;

// Each library client is called with an ItemLibraryAccessor bound to its
// registration's context at -1, destroyed before the next client. A library
// without a client list has nobody to tell.
void ForEachLibraryClient(IData& library,
                          std::function<void(IItemLibraryClient& client, ItemLibraryAccessor& accessor)> const& call);
void ForEachContentClient(IData& library, std::function<void(IItemLibraryContentClient& client)> const& call);

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
