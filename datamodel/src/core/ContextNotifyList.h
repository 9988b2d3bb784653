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

namespace kesta {
namespace datamodel {
namespace Internal {

class Context;

class ContextNotifyList final : public INotifyClients, public std::enable_shared_from_this<ContextNotifyList> {
public:
    explicit ContextNotifyList(StrongRef<IData> const& owner);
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
    void AddContext(StrongRef<Context> const& context);

    std::uint32_t GetDepth() const { return m_depth; }
    std::uint64_t GetClientCount() const { return m_clients.Size(); }
    // The context of an entry, or empty when it expired or was nulled.
    StrongRef<Context> GetClientContext(std::uint64_t position) const;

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

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
