// The one implementation of IContext.
//
// A context holds its data object (strongly or weakly, by kind), its parent
// strongly, and records by plain pointer what refers to it: accessors,
// ContextIDs, children. Everything it records holds it strongly in return, so
// it is finalized by the hook that runs before its last strong reference
// goes, and finalization unbinds all of them.
#pragma once

#include "ContextExtension.h"
#include "RowTable.h"
#include "SmallVector.h"

#include <kesta/datamodel/BaseAccessor.h>
#include <kesta/datamodel/Internal/DataReference.h>
#include <kesta/datamodel/Internal/IContext.h>
#include <kesta/datamodel/Internal/IContextBinding.h>
#include <kesta/datamodel/Internal/IData.h>

#include <cstdint>
#include <memory>
#include <typeinfo>

namespace kesta {
namespace datamodel {
namespace Internal {

class Context;
class ContextNotifyList;

// What a context records besides the accessors on its data object: children,
// ContextIDs and accessors on rows. Made on first use: most contexts have
// none of them.
struct ContextLinks {
    SmallVector<Context*, 5> children;
    RowTable<Context*> rowChildren;
    SmallVector<ContextID*, 5> contextIDs;
    RowTable<BaseAccessor*> rowAccessors;
};

class Context final : public IContext {
public:
    template <class T>
    using Destroyer = DefaultDestroyer<T>;

    // The only way a context is made. index is kept only under a parent.
    static StrongRef<Context> Create(eContextKind kind, StrongRef<Context> const& parent, std::uint32_t index);
    // A new root client context bound to data, with the accessor moved onto
    // it at -1.
    static void CreateClientContext(StrongRef<IData>&& data, BaseAccessor& accessor);

    ~Context() override;
    Context(Context const&) = delete;
    Context& operator=(Context const&) = delete;

    void BindData(StrongRef<IData> const& data);
    void SwitchData(StrongRef<IData> const& data);
    void Finalize();
    void RefreshAccessors();

    // The per-context part of the row changes a notify list announces.
    void ClearRow(std::uint32_t row);
    void RefreshRow(IContextBinding* binding, std::uint32_t row);
    void MoveRow(std::uint32_t from, std::uint32_t to);
    void ResizeRows(std::uint32_t count);

    // Read by the notify list.
    eContextKind GetKind() const { return m_kind; }
    bool IsFinalizing() const { return m_finalizing != 0; }
    ContextExtension* GetExtension() const { return m_extension.get(); }
    Context* GetParent() const { return m_parent.get(); }
    std::uint32_t GetIndexInParent() const { return m_indexInParent; }
    StrongRef<Context> GetSelfContext() { return m_self.Lock(); }

    // IContext
    DataReference const* GetDataReference() const override { return &m_data; }
    StrongRef<IData> GetData() override { return m_data.Lock(); }
    IContextBinding* GetBinding() override { return m_binding; }
    void SetUserData(void* value, std::uint32_t index, void* key) override;
    void* GetUserData(std::uint32_t index, void* key, BaseAccessor const* asking) override;
    void* TryGetUserData(std::uint32_t index, void* key, bool* found) override;
    bool HasUserData(std::uint32_t index, void* key, BaseAccessor const* asking) override;
    void RemoveUserData(std::uint32_t index, void* key, BaseAccessor const* asking) override;
    void RegisterClient(void* client, std::uint32_t tag, std::uint32_t index) override;
    void UnregisterClient(void* client, std::uint32_t tag, std::uint32_t index) override;
    void AttachAccessor(BaseAccessor* accessor, std::uint32_t index, bool fetch) override;
    // Attaches at -1 with the face that the caller knows the data object
    // answers for the accessor's kind, without asking it. The accessor takes
    // self, the caller's reference to this context, over.
    void AttachAccessorWithInterface(BaseAccessor* accessor, IUnspecified* face, StrongRef<IContext>&& self);
    void DetachAccessor(BaseAccessor* accessor) override;
    void AttachContextID(ContextID* holder) override;
    void DetachContextID(ContextID* holder) override;
    void MakeContextID(ContextID& out, std::uint32_t levels) override;
    void FindContextWithInterface(ContextID& out, eInterfaceID id, std::uint32_t index,
                                  IUnspecified** interfaceOut = nullptr) override;
    std::uint8_t GetCreationFlag() const override { return m_creationFlag; }
    StrongRef<IContext> GetOrCreateChildContext(StrongRef<IData> const& data, std::uint32_t row,
                                                std::uint8_t creationFlag) override;
    void RebaseContext(StrongRef<IContext>& out, StrongRef<IContext> const& target,
                       StrongRef<IContext> const& newRoot) override;
    void RebindData(StrongRef<IData> const& data) override;
    void FinalizeRow(std::uint32_t row) override;
    StrongRef<IContext> GetSelf() override { return m_self.Lock(); }
    void OnLastReferenceReleased() override;

private:
    friend struct RefDetail::BlockWithObject<Context>;
    Context(eContextKind kind, StrongRef<Context> const& parent, std::uint32_t index);

    ContextExtension& MakeExtension();
    ContextLinks& Links();
    std::uint32_t BindingRowCount();
    template <class Table>
    void GiveRows(Table& table)
    {
        if (table.RowCount() == 0) {
            table.SetRowCount(BindingRowCount());
        }
    }
    void BindData(StrongRef<IData> data, StrongRef<IContext> const& self);
    // self is this context, held for the whole finalization, and face the
    // same reference as the interface its data object is told with.
    void Finalize(StrongRef<Context> const& self, StrongRef<IContext> const& face);
    IUnspecified* FetchDataInterface(eInterfaceID id);
    IUnspecified* FetchDataInterface(eInterfaceID id, StrongRef<IContext> const& self);
    IUnspecified* FetchRowInterface(IContextBinding* binding, std::uint32_t row, eInterfaceID id);
    ContextNotifyList* GetList() const;
    void LeaveData(IData& data, StrongRef<Context> const& self);
    void RecordAtData(BaseAccessor* accessor, StrongRef<IContext>&& self, IUnspecified* face);
    void UnbindAll(StrongRef<Context> const& self, StrongRef<IContext> const& face, StrongRef<Context>& parent);
    void FinalizeChildrenOf(std::uint32_t row);
    StrongRef<IContext> MapBelow(IContext* context, StrongRef<IContext> const& newRoot);

    // Destroyed in reverse: self, accessors, links, parent, extension, and
    // the data reference last.
    DataReference m_data;
    std::unique_ptr<ContextExtension> m_extension;
    IContextBinding* m_binding;
    std::uint8_t m_forward;
    std::uint8_t m_creationFlag;
    eContextKind m_kind;
    std::uint8_t m_finalizing;
    bool m_inFinalize;
    bool m_boundAlone;  // taken as its data object's only context, a BaseData
    std::uint32_t m_indexInParent;
    StrongRef<Context> m_parent;
    std::unique_ptr<ContextLinks> m_links;
    // Mostly one: the accessor that the context was made for.
    IndexedSmallVector<BaseAccessor, 2> m_accessors;
    SoftRef<Context> m_self;
};

// Every context is a Context; null for none.
inline Context* AsContext(IContext* context)
{
    return context != nullptr && typeid(*context) == typeid(Context) ? static_cast<Context*>(context) : nullptr;
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
