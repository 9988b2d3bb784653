#include "ContextNotifyList.h"

#include "Context.h"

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
constexpr std::uint64_t kNoPosition = ~std::uint64_t(0);
}

// ---------------------------------------------------------------------------
// Iterator and entry

INotifyClients::Iterator::Iterator()
    : list(nullptr), index(kNoIndex), clientPosition(kNoPosition), clientCount(kNoPosition), entryPosition(kNoPosition)
{
}

INotifyClients::Iterator::Iterator(INotifyClients* list_, std::uint32_t index_)
    : list(list_), index(index_), clientPosition(kNoPosition), clientCount(kNoPosition), entryPosition(kNoPosition)
{
    if (list != nullptr) {
        list->InitIterator(*this);
    }
}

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

ContextNotifyList::~ContextNotifyList() = default;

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

void ContextNotifyList::LowerDepth()
{
    if (m_depth > 0) {
        --m_depth;
    }
    if (m_depth == 0) {
        Purge();
    }
}

StrongRef<Context> ContextNotifyList::GetClientContext(std::uint64_t position) const
{
    if (position >= m_clients.Size()) {
        return StrongRef<Context>();
    }
    return m_clients[static_cast<std::size_t>(position)].Lock();
}

template <class Action>
void ContextNotifyList::ForEachLiveContext(Action action)
{
    std::uint64_t const count = m_clients.Size();  // contexts bound meanwhile are not visited
    for (std::uint64_t i = 0; i < count && i < m_clients.Size(); ++i) {
        StrongRef<Context> const context = GetClientContext(i);
        if (context) {
            action(*context);
        }
    }
}

void ContextNotifyList::AddContext(StrongRef<Context> const& context)
{
    m_clients.PushBack(SoftRef<Context>(context));
}

void ContextNotifyList::DetachOwner()
{
    m_owner.reset();
}

// ---------------------------------------------------------------------------
// Walks

INotifyClients::Iterator& ContextNotifyList::Begin(Iterator& iterator, std::uint32_t index)
{
    if (iterator.list != nullptr) {
        iterator.list->End(iterator);  // an iterator still in a walk finishes that one first
    }
    iterator.list = this;
    iterator.index = index;
    InitIterator(iterator);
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
    while (iterator.clientPosition < iterator.clientCount) {
        StrongRef<Context> const context = GetClientContext(iterator.clientPosition);
        ContextExtension* const extension = context ? context->GetExtension() : nullptr;
        if (extension != nullptr) {
            if (iterator.entryPosition == kNoPosition) {
                iterator.entryPosition = 0;
            }
            if (iterator.index == kNoIndex) {
                for (; iterator.entryPosition < extension->registrations.Size(); ++iterator.entryPosition) {
                    if (extension->registrations[static_cast<std::size_t>(iterator.entryPosition)].client != nullptr) {
                        return context;
                    }
                }
            } else if (extension->rowRegistrations.HasRow(iterator.index)) {
                std::uint32_t size = 0;
                RegisteredClient* const entries = extension->rowRegistrations.RowData(iterator.index, size);
                for (; iterator.entryPosition < size; ++iterator.entryPosition) {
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
    ++iterator.entryPosition;
    StrongRef<Context> const context = SkipToLive(iterator);
    if (!context) {
        return false;
    }
    ContextExtension* const extension = context->GetExtension();
    RegisteredClient const registration =
        iterator.index == kNoIndex
            ? extension->registrations[static_cast<std::size_t>(iterator.entryPosition)]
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
    StrongRef<IData> keepOwner = std::move(iterator.keepOwner);
    std::shared_ptr<ContextNotifyList> const self = weak_from_this().lock();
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
    Keep const keep = KeepAlive();
    std::uint64_t write = 0;
    for (std::uint64_t read = 0; read < m_clients.Size(); ++read) {
        StrongRef<Context> const context = GetClientContext(read);
        if (!context) {
            continue;  // expired or nulled
        }
        if (write != read) {
            m_clients[static_cast<std::size_t>(write)] = m_clients[static_cast<std::size_t>(read)];
        }
        ++write;
        ContextExtension* const extension = context->GetExtension();
        if (extension == nullptr) {
            continue;
        }
        // Null registrations go, the others keep their order.
        SmallVector<RegisteredClient, 1>& registrations = extension->registrations;
        std::uint64_t kept = 0;
        for (std::uint64_t i = 0; i < registrations.Size(); ++i) {
            if (registrations[static_cast<std::size_t>(i)].client != nullptr) {
                if (kept != i) {
                    registrations[static_cast<std::size_t>(kept)] = registrations[static_cast<std::size_t>(i)];
                }
                ++kept;
            }
        }
        registrations.Resize(kept);
        RowTable<RegisteredClient>& rows = extension->rowRegistrations;
        for (std::uint32_t row = 0; row < rows.RowCount(); ++row) {
            std::uint32_t size = 0;
            RegisteredClient* const entries = rows.RowData(row, size);
            std::uint32_t survivors = 0;
            for (std::uint32_t i = 0; i < size; ++i) {
                if (entries[i].client != nullptr) {
                    entries[survivors++] = entries[i];
                }
            }
            if (survivors != size) {
                rows.SetRowSize(row, survivors, true);
                rows.AutoCompact();
            }
        }
    }
    m_clients.Resize(write);
    if (write == 0 && keep.owner && keep.owner->GetNotifyClients() == this) {
        // The owner forgets this list; the list may die once keep goes.
        keep.owner->SetNotifyClients(std::shared_ptr<INotifyClients>());
    }
}

void ContextNotifyList::RemoveContext(StrongRef<Context> const& context)
{
    Keep const keep = KeepAlive();
    if (m_depth == 0 || m_clients.Size() == 0) {
        m_clients.EraseValue(SoftRef<Context>(context));
        Purge();
        return;
    }
    // During a walk the entry is only nulled, so that positions stay valid.
    for (std::uint64_t i = 0; i < m_clients.Size(); ++i) {
        if (GetClientContext(i).get() == context.get()) {
            m_clients[static_cast<std::size_t>(i)] = SoftRef<Context>();
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Fan-outs

void ContextNotifyList::NotifyDataReleased(StrongRef<IData> const& data)
{
    Keep const keep = KeepAlive();
    Iterator walk;
    Begin(walk, kNoIndex);
    ClientEntry entry;
    while (Next(walk, entry)) {
        if (entry.client == nullptr) {
            continue;
        }
        if (entry.tag == kDataReleaseClientTag) {
            static_cast<IDataReleaseClient*>(entry.client)->OnDataReleased(data, entry.context);
        } else if (entry.tag == kRowClientTag) {
            static_cast<IRowClient*>(entry.client)->OnDataReleased(data, entry.context);
        }
    }
    entry.context.reset();
    {
        DepthBracket const bracket(*this);
        ForEachLiveContext([](Context& context) {
            if (!context.IsFinalizing()) {
                context.Finalize();
            }
        });
    }
    End(walk);
}

void ContextNotifyList::SetOwner(StrongRef<IData> const& data)
{
    Keep const keep = KeepAlive();
    StrongRef<IData> const newOwner = data;
    DepthBracket const bracket(*this);
    m_owner = newOwner;
    ForEachLiveContext([&newOwner](Context& context) { context.SwitchData(newOwner); });
}

void ContextNotifyList::ForwardToClients(void* source, std::uint32_t value)
{
    Keep const keep = KeepAlive();
    Iterator walk;
    Begin(walk, kNoIndex);
    ClientEntry entry;
    while (Next(walk, entry)) {
        if (entry.client != nullptr && entry.tag == kRowClientTag) {
            static_cast<IRowClient*>(entry.client)->OnForwarded(source, value, entry.context);
        }
    }
    entry.context.reset();
    End(walk);
}

void ContextNotifyList::ClearRow(void* source, std::uint32_t row, StrongRef<IContext> const& context)
{
    Keep const keep = KeepAlive();
    StrongRef<IContext> const only = context;
    Iterator walk;
    Begin(walk, kNoIndex);
    ClientEntry entry;
    while (Next(walk, entry)) {
        if (entry.client != nullptr && entry.tag == kRowClientTag && (!only || only.get() == entry.context.get())) {
            static_cast<IRowClient*>(entry.client)->OnRowCleared(source, row, entry.context);
        }
    }
    entry.context.reset();
    {
        DepthBracket const bracket(*this);
        if (!only) {
            ForEachLiveContext([row](Context& c) { c.ClearRow(row); });
        } else if (Context* const c = AsContext(only.get())) {
            c->ClearRow(row);
        }
    }
    End(walk);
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
        DepthBracket const bracket(*this);
        ForEachLiveContext([from, to](Context& c) { c.MoveRow(from, to); });
    }
    Iterator walk;
    Begin(walk, kNoIndex);
    ClientEntry entry;
    while (Next(walk, entry)) {
        if (entry.client != nullptr && entry.tag == kRowClientTag) {
            static_cast<IRowClient*>(entry.client)->OnRowMoved(source, from, to, entry.context);
        }
    }
    entry.context.reset();
    End(walk);
}

void ContextNotifyList::ResizeRows(void* source, std::uint32_t count, StrongRef<IContext> const& context)
{
    Keep const keep = KeepAlive();
    StrongRef<IContext> const only = context;
    Iterator walk;
    {
        // Lowered after the walk's last step and before its end, which purges.
        DepthBracket const bracket(*this);
        if (!only) {
            ForEachLiveContext([count](Context& c) { c.ResizeRows(count); });
        } else if (Context* const c = AsContext(only.get())) {
            c->ResizeRows(count);
        }
        Begin(walk, kNoIndex);
        ClientEntry entry;
        while (Next(walk, entry)) {
            if (entry.client != nullptr && entry.tag == kRowClientTag && (!only || only.get() == entry.context.get())) {
                static_cast<IRowClient*>(entry.client)->OnRowsResized(source, count, entry.context);
            }
        }
    }
    End(walk);
}

// ---------------------------------------------------------------------------

void ForEachItemChangeClient(
    INotifyClients* list,
    std::function<void(IBaseClassificationItemNotification* client, ItemAccessor& item)> const& callback)
{
    if (list == nullptr) {
        return;
    }
    INotifyClients::Iterator walk;
    list->Begin(walk, kNoIndex);
    INotifyClients::ClientEntry entry;
    while (list->Next(walk, entry)) {
        if (entry.client == nullptr || entry.tag != kItemChangeClientTag) {
            continue;
        }
        ItemAccessor item;
        item.AttachTo(ContextID(entry.context, kNoIndex));
        callback(static_cast<IBaseClassificationItemNotification*>(entry.client), item);
    }
    entry.context.reset();
    list->End(walk);
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
