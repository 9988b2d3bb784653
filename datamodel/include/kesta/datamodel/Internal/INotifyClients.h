// The notify-client list of one data object: weak references to the
// contexts bound to it, whose client registrations it walks and whose rows
// it changes on the data object's behalf.
//
// Walks are re-entrant: callbacks may register and unregister clients, bind,
// finalize or release contexts and start nested walks. The list counts the
// running walks (its depth) and removes nothing while one runs; the purge at
// the end of the outermost walk cleans up.
#pragma once

#include <kesta/datamodel/Internal/IContext.h>

#include <cstdint>
#include <memory>

namespace kesta {
namespace datamodel {
namespace Internal {

struct IData;

struct INotifyClients {
    // One walk. Begin starts it on a fresh iterator; End (also run by the
    // destructor) finishes it once: the iterator is detached from its list,
    // so a second End does nothing. A walk keeps its list and the list's
    // owner alive until it ends.
    struct Iterator {
        Iterator();
        // Counts as a walk that yields nothing; not passed to Begin.
        Iterator(INotifyClients* list, std::uint32_t index);
        Iterator(Iterator const& other);
        Iterator& operator=(Iterator const&) = delete;
        ~Iterator();

        INotifyClients* list;
        std::uint32_t index;
        std::uint64_t clientPosition;
        std::uint64_t clientCount;
        std::uint64_t entryPosition;

        // Held for the walk's duration.
        std::shared_ptr<INotifyClients> keepList;
        StrongRef<IData> keepOwner;
    };

    // What one step of a walk yields.
    struct ClientEntry {
        ClientEntry();
        ~ClientEntry();

        std::uint32_t tag;
        void* client;
        StrongRef<IContext> context;  // where the registration was made
    };

    virtual ~INotifyClients();

    virtual void DetachOwner() = 0;
    // Tells the tag 1 and 3 clients, then finalizes the contexts.
    virtual void NotifyDataReleased(StrongRef<IData> const& data) = 0;
    // A new owner; every context switches to it.
    virtual void SetOwner(StrongRef<IData> const& data) = 0;
    virtual void ForwardToClients(void* source, std::uint32_t value) = 0;
    // context empty: every context; otherwise that context only.
    virtual void ClearRow(void* source, std::uint32_t row, StrongRef<IContext> const& context) = 0;
    virtual void RefreshRow(IContextBinding* binding, std::uint32_t row) = 0;
    virtual void MoveRow(void* source, std::uint32_t from, std::uint32_t to) = 0;
    virtual void ResizeRows(void* source, std::uint32_t count, StrongRef<IContext> const& context) = 0;

    virtual Iterator& Begin(Iterator& iterator, std::uint32_t index) = 0;
    virtual bool Next(Iterator& iterator, ClientEntry& entry) = 0;
    virtual void InitIterator(Iterator& iterator) = 0;
    virtual void CopyIterator(Iterator& destination, Iterator const& source) = 0;
    virtual void End(Iterator& iterator) = 0;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
