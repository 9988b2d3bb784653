/*
 * Delivers data releases, owner changes, forwarded values and row changes to the contexts bound to
 * a data object and to the clients registered on them. Client walks and the loops over contexts
 * share one depth counter, and cleanup waits until it is back at 0. A walk runs from Begin over
 * repeated Next calls to End, and ClientWalk pairs these for the fan-outs. The order differs by
 * event: on a release or a cleared row the clients hear first, on a moved row or a resize the
 * contexts change first. A list left without contexts takes itself off its owner.
 */
#include "ContextNotifyList.h"

#include "Context.h"

#include <algorithm>

#include <kesta/datamodel/IBaseClassificationItemNotification.h>
#include <kesta/datamodel/ItemAccessor.h>
#include <kesta/datamodel/Internal/ContextFunctions.h>
#include <kesta/datamodel/Internal/IData.h>
#include <kesta/datamodel/Internal/IDataReleaseClient.h>
#include <kesta/datamodel/Internal/IRowClient.h>

namespace kesta {
namespace datamodel {
namespace Internal {

namespace {
// The largest value, so that incrementing it wraps to 0: Next can add 1 without a special case for
// the first entry of a walk.
constexpr std::uint64_t kNoPosition = ~std::uint64_t(0);
}

// ---------------------------------------------------------------------------
// Iterator and entry

INotifyClients::Iterator::Iterator()
    : list(nullptr), index(kNoIndex), clientPosition(kNoPosition), clientCount(kNoPosition), entryPosition(kNoPosition)
{
}

// This joins the list and raises its depth but starts no walk: both client positions stay at
// kNoPosition, so Next answers false until Begin is called.
INotifyClients::Iterator::Iterator(INotifyClients* list_, std::uint32_t index_)
    : list(list_), index(index_), clientPosition(kNoPosition), clientCount(kNoPosition), entryPosition(kNoPosition)
{
    if (list != nullptr) {
        list->InitIterator(*this);
    }
}

// The positions start empty here because CopyIterator fills them in. A copy of an ended iterator
// has no list and keeps them empty.
INotifyClients::Iterator::Iterator(Iterator const& other)
    : list(other.list),
      index(other.index),
      clientPosition(kNoPosition),
      clientCount(kNoPosition),
      entryPosition(kNoPosition)
{
    if (list != nullptr) {
        list->CopyIterator(*this, other);
    }
}

INotifyClients::Iterator::~Iterator()
{
    // End clears the list pointer, so an iterator that was ended by hand is not ended twice and
    // lowers the depth once.
    if (list != nullptr) {
        list->End(*this);
    }
}

INotifyClients::ClientEntry::ClientEntry() : tag(0), client(nullptr) {}
INotifyClients::ClientEntry::~ClientEntry() = default;

INotifyClients::~INotifyClients() = default;

// ---------------------------------------------------------------------------
// The list

ContextNotifyList::ContextNotifyList(StrongRef<IData> const& owner) : m_owner(owner), m_depth(0) {}

// Links one way: the list knows its owner, but the owner is not told of the list here.
std::shared_ptr<ContextNotifyList> ContextNotifyList::Make(StrongRef<IData> const& owner,
                                                           SoftRef<Context> const& first)
{
    std::shared_ptr<ContextNotifyList> list =
        std::allocate_shared<ContextNotifyList>(RefDetail::BlockAllocator<ContextNotifyList>(), owner);
    list->AddContext(first);
    return list;
}

ContextNotifyList::~ContextNotifyList() = default;

// Locks both weak references. weak_from_this gives an empty pointer where shared_from_this would
// throw, so this also works on a list that no shared_ptr owns.
ContextNotifyList::Keep ContextNotifyList::KeepAlive()
{
    Keep keep;
    keep.list = weak_from_this().lock();
    keep.owner = m_owner.Lock();
    return keep;
}

void ContextNotifyList::TakeKeep(Iterator& iterator)
{
    Keep keep = KeepAlive();
    iterator.keepList = std::move(keep.list);
    iterator.keepOwner = std::move(keep.owner);
}

// Only the outermost holder triggers the purge: going from 2 to 1 leaves nulled entries in place,
// going from 1 to 0 removes them. The test above 0 keeps the unsigned counter from wrapping.
void ContextNotifyList::LowerDepth()
{
    if (m_depth > 0) {
        --m_depth;
    }
    if (m_depth == 0) {
        Purge();
    }
}

// Answers empty for a position past the end too, so callers can step through a list that has
// changed under them.
StrongRef<Context> ContextNotifyList::GetClientContext(std::size_t position) const
{
    if (position >= m_clients.Size()) {
        return StrongRef<Context>();
    }
    return m_clients[position].Lock();
}

template <class Action>
void ContextNotifyList::ForEachLiveContext(Action action)
{
    std::size_t const count = m_clients.Size();  // contexts bound meanwhile are not visited
    // Goes by position and reads the size again each time, since an action may add contexts and so
    // change the storage. The strong reference keeps the context alive while the action runs on
    // it.
    for (std::size_t i = 0; i < count && i < m_clients.Size(); ++i) {
        StrongRef<Context> const context = GetClientContext(i);
        if (context) {
            action(*context);
        }
    }
}

// Appends without looking for the context first: one added twice has two entries and is visited
// twice.
void ContextNotifyList::AddContext(SoftRef<Context> const& context)
{
    m_clients.PushBack(context);
}

// From here on locking the owner gives nothing, so Purge and LeaveOwner no longer reach a data
// object.
void ContextNotifyList::DetachOwner()
{
    m_owner.reset();
}

// ---------------------------------------------------------------------------
// Walks

INotifyClients::Iterator& ContextNotifyList::Begin(Iterator& iterator, std::uint32_t index)
{
    if (iterator.list != nullptr) {
        // This may purge the same list, so it has to come before the client count is read below.
        iterator.list->End(iterator);  // an iterator still in a walk finishes that one first
    }
    iterator.list = this;
    iterator.index = index;
    InitIterator(iterator);
    // Set after InitIterator, which resets the positions. The count is fixed here, so contexts
    // bound during the walk are not visited.
    iterator.clientPosition = 0;
    iterator.clientCount = m_clients.Size();
    iterator.entryPosition = kNoPosition;
    return iterator;
}

void ContextNotifyList::InitIterator(Iterator& iterator)
{
    iterator.clientPosition = kNoPosition;
    iterator.clientCount = kNoPosition;
    iterator.entryPosition = kNoPosition;
    TakeKeep(iterator);
    RaiseDepth();
}

// The copy goes on from the source's position with references and a depth of its own, so the purge
// waits until both iterators have ended.
void ContextNotifyList::CopyIterator(Iterator& destination, Iterator const& source)
{
    destination.clientPosition = source.clientPosition;
    destination.clientCount = source.clientCount;
    destination.entryPosition = source.entryPosition;
    TakeKeep(destination);
    RaiseDepth();
}

// Advances to the next registration with a client, from the current entry
// position on; answers its context, or empty at the end of the walk.
StrongRef<Context> ContextNotifyList::SkipToLive(Iterator& iterator)
{
    // With registrations X, null, Y on one context, the walk stops at entry 0, passes over 1 and
    // stops at 2. At 3 it moves on to the next context, where the entry position restarts at 0.
    while (iterator.clientPosition < iterator.clientCount) {
        StrongRef<Context> const context = GetClientContext(iterator.clientPosition);
        ContextExtension* const extension = context ? context->GetExtension() : nullptr;
        if (extension != nullptr) {
            if (iterator.entryPosition == kNoPosition) {
                iterator.entryPosition = 0;
            }
            if (iterator.index == kNoIndex) {
                for (; iterator.entryPosition < extension->registrations.Size(); ++iterator.entryPosition) {
                    if (extension->registrations[iterator.entryPosition].client != nullptr) {
                        return context;
                    }
                }
            } else {
                RowSpan<RegisteredClient> const entries = extension->rowRegistrations.Row(iterator.index);
                for (; iterator.entryPosition < entries.size(); ++iterator.entryPosition) {
                    if (entries[iterator.entryPosition].client != nullptr) {
                        return context;
                    }
                }
            }
        }
        ++iterator.clientPosition;
        iterator.entryPosition = kNoPosition;
    }
    return StrongRef<Context>();
}

bool ContextNotifyList::Next(Iterator& iterator, ClientEntry& entry)
{
    if (iterator.list != this) {
        return false;  // not a walk of this list, or one that has ended
    }
    // Steps off the entry answered last; at the start of a walk it wraps from kNoPosition to 0.
    ++iterator.entryPosition;
    StrongRef<Context> const context = SkipToLive(iterator);
    if (!context) {
        // The entry is left as it was and the walk stays open: the depth is not lowered until End.
        return false;
    }
    ContextExtension* const extension = context->GetExtension();
    // Copied by value, because assigning entry.context below drops the previous step's context,
    // and what that sets off could change the registrations.
    RegisteredClient const registration =
        iterator.index == kNoIndex
            ? extension->registrations[iterator.entryPosition]
            : extension->rowRegistrations.RowData(iterator.index)[iterator.entryPosition];
    entry.tag = registration.tag;
    entry.client = registration.client;
    entry.context = context;
    return true;
}

void ContextNotifyList::End(Iterator& iterator)
{
    if (iterator.list != this) {
        return;  // ended before: a second End does nothing
    }
    // Released last, after the purge: first the owner (whose hook may run),
    // then the list itself.
    std::shared_ptr<INotifyClients> const keepList = std::move(iterator.keepList);
    // Moved out of the iterator so that the owner outlives the purge, which may still call it.
    StrongRef<IData> keepOwner = std::move(iterator.keepOwner);
    std::shared_ptr<ContextNotifyList> const self = weak_from_this().lock();
    // Cleared before the depth is lowered, so that code run by the purge finds this iterator
    // already ended.
    iterator.list = nullptr;
    LowerDepth();
    keepOwner.reset();
}

// ---------------------------------------------------------------------------
// Housekeeping

void ContextNotifyList::Purge()
{
    if (m_depth != 0) {
        return;
    }
    // The list may drop out of its owner below, so both are held until the loop and the final
    // check are done.
    Keep const keep = KeepAlive();
    std::size_t write = 0;
    // Live entries slide down over dead ones in order: A, null, B becomes A, B, and the size drops
    // from 3 to 2.
    for (std::size_t read = 0; read < m_clients.Size(); ++read) {
        StrongRef<Context> const context = GetClientContext(read);
        if (!context) {
            continue;  // expired or nulled
        }
        if (write != read) {
            m_clients[write] = m_clients[read];
        }
        ++write;
        ContextExtension* const extension = context->GetExtension();
        if (extension == nullptr) {
            continue;
        }
        // Null registrations go, the others keep their order.
        SmallVector<RegisteredClient, 1>& registrations = extension->registrations;
        auto const unregistered = [](RegisteredClient const& entry) { return entry.client == nullptr; };
        registrations.Resize(std::remove_if(registrations.begin(), registrations.end(), unregistered).Index());
        RowTable<RegisteredClient>& rows = extension->rowRegistrations;
        for (std::size_t row = 0; row < rows.RowCount(); ++row) {
            RowSpan<RegisteredClient> const entries = rows.Row(row);
            std::size_t const size = entries.size();
            std::size_t const survivors = std::remove_if(entries.begin(), entries.end(), unregistered) - entries.begin();
            // Rows that lost nothing are left alone, which spares the table a resize and a
            // compaction.
            if (survivors != size) {
                rows.SetRowSize(row, survivors, true);
                rows.AutoCompact();
            }
        }
    }
    m_clients.Resize(write);
    // The owner is asked first whether it still holds this very list, so that another list it has
    // taken meanwhile is not thrown away.
    if (write == 0 && keep.owner && keep.owner->GetNotifyClients() == this) {
        // The owner forgets this list; the list may die once keep goes.
        keep.owner->SetNotifyClients(std::shared_ptr<INotifyClients>());
    }
}

// The owner forgets this list, which may die with it: nothing of the list is
// touched afterwards.
void ContextNotifyList::LeaveOwner()
{
    StrongRef<IData> const owner = m_owner.Lock();
    if (owner && owner->GetNotifyClients() == this) {
        owner->SetNotifyClients(std::shared_ptr<INotifyClients>());
    }
}

void ContextNotifyList::RemoveContext(StrongRef<Context> const& context)
{
    if (m_depth == 0) {
        // No walk runs: the entry goes at once (the last one fills its
        // place), found by the block it shares with the context. Only
        // walks leave null registrations behind, and each purges at its
        // end: the purge is due only for contexts gone without leaving.
        for (std::size_t i = m_clients.Size(); i-- > 0;) {
            // Counting down with the test before the decrement also covers an empty list. With A,
            // B, C, removing A leaves C, B, so the order of entries is not kept.
            if (m_clients[i].SharesBlockWith(context)) {
                std::size_t const last = m_clients.Size() - 1;
                if (i != last) {
                    m_clients[i] = std::move(m_clients[last]);
                }
                m_clients.Resize(last);
                break;
            }
        }
        bool expired = false;
        for (SoftRef<Context> const& client : m_clients) {
            expired = expired || client.IsExpired();
        }
        if (expired) {
            Purge();
        } else if (m_clients.Empty()) {
            LeaveOwner();
        }
        return;
    }
    // During a walk the entry is only nulled, so that positions stay valid.
    for (SoftRef<Context>& client : m_clients) {
        if (client.SharesBlockWith(context)) {
            client = SoftRef<Context>();
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Fan-outs

void TellDataReleased(ClientWalk& walk, StrongRef<IData> const& data)
{
    walk.ForEach([&data](INotifyClients::ClientEntry const& entry) {
        // The tag alone tells the type behind the void pointer. A client must have been registered
        // as a pointer to exactly the interface its tag stands for, since a cast from void adjusts
        // nothing. Other tags are passed over.
        if (entry.tag == kDataReleaseClientTag) {
            static_cast<IDataReleaseClient*>(entry.client)->OnDataReleased(data, entry.context);
        } else if (entry.tag == kRowClientTag) {
            static_cast<IRowClient*>(entry.client)->OnDataReleased(data, entry.context);
        }
    });
}

void ContextNotifyList::NotifyDataReleased(StrongRef<IData> const& data)
{
    Keep const keep = KeepAlive();
    ClientWalk walk(*this);
    TellDataReleased(walk, data);
    // The walk is still open, so the depth is 2 during the loop. The bracket goes first and leaves
    // 1, and the end of the walk then purges.
    DepthBracket const bracket(*this);
    ForEachLiveContext([](Context& context) {
        // A context already being finalized is skipped, so that a release it set off itself
        // doesn't start a second finalization.
        if (!context.IsFinalizing()) {
            context.Finalize();
        }
    });
}

void ContextNotifyList::SetOwner(StrongRef<IData> const& data)
{
    // Taken before m_owner changes, so it holds the old owner until the contexts have switched.
    // The purge after the loop locks the new one.
    Keep const keep = KeepAlive();
    StrongRef<IData> const newOwner = data;
    DepthBracket const bracket(*this);
    m_owner = newOwner;
    ForEachLiveContext([&newOwner](Context& context) { context.SwitchData(newOwner); });
}

void ContextNotifyList::ForwardToClients(void* source, std::uint32_t value)
{
    Keep const keep = KeepAlive();
    ClientWalk walk(*this);
    walk.ForEach([source, value](ClientEntry const& entry) {
        if (entry.tag == kRowClientTag) {
            static_cast<IRowClient*>(entry.client)->OnForwarded(source, value, entry.context);
        }
    });
}

void ContextNotifyList::ClearRow(void* source, std::uint32_t row, StrongRef<IContext> const& context)
{
    Keep const keep = KeepAlive();
    // A copy of the caller's reference, since a client may reset the original. Empty means that
    // the change concerns each bound context.
    StrongRef<IContext> const only = context;
    ClientWalk walk(*this);
    walk.ForEach([&only, source, row](ClientEntry const& entry) {
        if (entry.tag == kRowClientTag && (!only || only.get() == entry.context.get())) {
            static_cast<IRowClient*>(entry.client)->OnRowCleared(source, row, entry.context);
        }
    });
    DepthBracket const bracket(*this);
    // A given context is cleared directly, without checking that it is in this list. One that is
    // not a Context is left alone.
    if (!only) {
        ForEachLiveContext([row](Context& c) { c.ClearRow(row); });
    } else if (Context* const c = AsContext(only.get())) {
        c->ClearRow(row);
    }
}

void ContextNotifyList::RefreshRow(IContextBinding* binding, std::uint32_t row)
{
    Keep const keep = KeepAlive();
    DepthBracket const bracket(*this);
    ForEachLiveContext([binding, row](Context& c) { c.RefreshRow(binding, row); });
}

void ContextNotifyList::MoveRow(void* source, std::uint32_t from, std::uint32_t to)
{
    Keep const keep = KeepAlive();
    {
        // The bracket closes before the walk starts, so contexts that went during the move are
        // normally purged by then, and clients hear of it once the rows are in place.
        DepthBracket const bracket(*this);
        ForEachLiveContext([from, to](Context& c) { c.MoveRow(from, to); });
    }
    ClientWalk walk(*this);
    walk.ForEach([source, from, to](ClientEntry const& entry) {
        if (entry.tag == kRowClientTag) {
            static_cast<IRowClient*>(entry.client)->OnRowMoved(source, from, to, entry.context);
        }
    });
}

void ContextNotifyList::ResizeRows(void* source, std::uint32_t count, StrongRef<IContext> const& context)
{
    Keep const keep = KeepAlive();
    StrongRef<IContext> const only = context;
    // Opened ahead of the resize, so the client count is fixed first: a context bound while rows
    // are resized gets no call.
    ClientWalk walk(*this);  // its end purges, after the contexts and the clients
    {
        DepthBracket const bracket(*this);
        if (!only) {
            ForEachLiveContext([count](Context& c) { c.ResizeRows(count); });
        } else if (Context* const c = AsContext(only.get())) {
            c->ResizeRows(count);
        }
    }
    walk.ForEach([&only, source, count](ClientEntry const& entry) {
        if (entry.tag == kRowClientTag && (!only || only.get() == entry.context.get())) {
            static_cast<IRowClient*>(entry.client)->OnRowsResized(source, count, entry.context);
        }
    });
}

// ---------------------------------------------------------------------------

void ForEachItemChangeClient(
    INotifyClients* list,
    std::function<void(IBaseClassificationItemNotification* client, ItemAccessor& item)> const& callback)
{
    if (list == nullptr) {
        return;
    }
    ClientWalk walk(*list);
    walk.ForEach([&callback](INotifyClients::ClientEntry const& entry) {
        if (entry.tag == kItemChangeClientTag) {
            // Made anew for each client, so whatever a callback does to its accessor does not
            // carry over to the next one. It is attached to the data object itself, not to a row.
            ItemAccessor item;
            item.AttachTo(ContextID(entry.context, kNoIndex));
            callback(static_cast<IBaseClassificationItemNotification*>(entry.client), item);
        }
    });
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
