/*
 * Walks a library's notify list and passes each registration of one kind to the caller's function,
 * cast to its interface. Both public walks go through ForEachRegistration, which filters by tag
 * and leaves the cast to them. The tag is the only thing that vouches for the cast, so a client
 * registered under the wrong tag would be called through the wrong type.
 */
#include "LibraryClients.h"

#include <kesta/datamodel/Internal/IData.h>
#include <kesta/datamodel/Internal/INotifyClients.h>

#include "core/ContextNotifyList.h"

namespace kesta {
namespace datamodel {
namespace Internal {

IItemLibraryClient::~IItemLibraryClient() = default;
IItemLibraryContentClient::~IItemLibraryContentClient() = default;

namespace {

template <class Action>
void ForEachRegistration(IData& library, std::uint32_t tag, Action const& action)
{
    INotifyClients* const list = library.GetNotifyClients();
    if (list == nullptr) {
        return;
    }
    ClientWalk walk(*list);
    walk.ForEach([tag, &action](INotifyClients::ClientEntry const& entry) {
        if (entry.tag == tag) {
            action(entry);
        }
    });
}

}  // namespace

void ForEachLibraryClient(IData& library,
                          std::function<void(IItemLibraryClient& client, ItemLibraryAccessor& accessor)> const& call)
{
    ForEachRegistration(library, kItemLibraryClientTag, [&call](INotifyClients::ClientEntry const& entry) {
        // Built afresh for each entry, since a registration brings its own context; call must not
        // keep a reference to it.
        ItemLibraryAccessor accessor;
        accessor.InitializeFromContext(ContextID(entry.context, kNoIndex));
        call(*static_cast<IItemLibraryClient*>(entry.client), accessor);
    });
}

void ForEachContentClient(IData& library, std::function<void(IItemLibraryContentClient& client)> const& call)
{
    ForEachRegistration(library, kItemLibraryContentClientTag, [&call](INotifyClients::ClientEntry const& entry) {
        call(*static_cast<IItemLibraryContentClient*>(entry.client));
    });
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
