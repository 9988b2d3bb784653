// The notify-client list of a data object: weak references to the contexts
// bound to it, walked over their client registrations.
//
// Nothing is removed while a walk runs (depth above 0): removals null the
// entry in place, and the purge at the end of the outermost walk compacts
// the entries and the contexts' registrations. Every walk and fan-out keeps
// the list and its owner alive until it ends.
#pragma once

#include "SmallVector.h"

#include <kesta/datamodel/Internal/INotifyClients.h>

#include <cstdint>
#include <memory>
#include <typeinfo>

namespace kesta {
namespace datamodel {
namespace Internal {

class Context;

// One walk over the client registrations of a list (for the data object
// itself unless a row is given): ForEach hands every registration that has a
// client to the action, in list order. The walk, with the list and its owner
// held and removals deferred, lasts until the walker goes, so that a fan-out
// can still act on the contexts before the purge that ends it.
class ClientWalk {
public:
    explicit ClientWalk(INotifyClients& list, std::uint32_t index = kNoIndex) : m_list(list)
    {
        m_list.Begin(m_iterator, index);
    }
    ~ClientWalk() { m_list.End(m_iterator); }
    ClientWalk(ClientWalk const&) = delete;
    ClientWalk& operator=(ClientWalk const&) = delete;

    template <class Action>
    void ForEach(Action const& action)
    {
        INotifyClients::ClientEntry entry;  // its context reference goes when the steps are done
        while (m_list.Next(m_iterator, entry)) {
            if (entry.client != nullptr) {
                action(entry);
            }
        }
    }

private:
    INotifyClients& m_list;
    INotifyClients::Iterator m_iterator;
};

// Tells the walk's data-release and row clients (tags 1 and 3) that data
// goes. The contexts are left as they are: finalizing them is the caller's.
void TellDataReleased(ClientWalk& walk, StrongRef<IData> const& data);

class ContextNotifyList final : public INotifyClients, public std::enable_shared_from_this<ContextNotifyList> {
public:
    explicit ContextNotifyList(StrongRef<IData> const& owner);
    // A new list of owner's, holding first.
    static std::shared_ptr<ContextNotifyList> Make(StrongRef<IData> const& owner, SoftRef<Context> const& first);
    ~ContextNotifyList() override;
    ContextNotifyList(ContextNotifyList const&) = delete;
    ContextNotifyList& operator=(ContextNotifyList const&) = delete;

    void DetachOwner() override;
    void NotifyDataReleased(StrongRef<IData> const& data) override;
    void SetOwner(StrongRef<IData> const& data) override;
    void ForwardToClients(void* source, std::uint32_t value) override;
    void ClearRow(void* source, std::uint32_t row, StrongRef<IContext> const& context) override;
    void RefreshRow(IContextBinding* binding, std::uint32_t row) override;
    void MoveRow(void* source, std::uint32_t from, std::uint32_t to) override;
    void ResizeRows(void* source, std::uint32_t count, StrongRef<IContext> const& context) override;

    Iterator& Begin(Iterator& iterator, std::uint32_t index) override;
    bool Next(Iterator& iterator, ClientEntry& entry) override;
    void InitIterator(Iterator& iterator) override;
    void CopyIterator(Iterator& destination, Iterator const& source) override;
    void End(Iterator& iterator) override;

    void Purge();
    void RemoveContext(StrongRef<Context> const& context);
    void AddContext(SoftRef<Context> const& context);

    std::uint32_t GetDepth() const { return m_depth; }
    std::size_t GetClientCount() const { return m_clients.Size(); }
    // The context of an entry, or empty when it expired or was nulled.
    StrongRef<Context> GetClientContext(std::size_t position) const;

private:
    // Both references a walk holds; either may be empty.
    struct Keep {
        std::shared_ptr<INotifyClients> list;
        StrongRef<IData> owner;
    };
    // Raises the depth for the list's own loops; lowering it at 0 purges,
    // also when a callback throws.
    class DepthBracket {
    public:
        explicit DepthBracket(ContextNotifyList& list) : m_list(list) { ++m_list.m_depth; }
        DepthBracket(DepthBracket const&) = delete;
        DepthBracket& operator=(DepthBracket const&) = delete;
        ~DepthBracket() { m_list.LowerDepth(); }

    private:
        ContextNotifyList& m_list;
    };

    Keep KeepAlive();
    void LeaveOwner();
    void TakeKeep(Iterator& iterator);
    void RaiseDepth() { ++m_depth; }
    void LowerDepth();
    StrongRef<Context> SkipToLive(Iterator& iterator);
    template <class Action>
    void ForEachLiveContext(Action action);

    SoftRef<IData> m_owner;
    SmallVector<SoftRef<Context>, 3> m_clients;
    std::uint32_t m_depth;
};

// The list as the system's own kind; null for none or another kind.
inline ContextNotifyList* AsContextList(INotifyClients* list)
{
    return list != nullptr && typeid(*list) == typeid(ContextNotifyList) ? static_cast<ContextNotifyList*>(list)
                                                                          : nullptr;
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
