/*
 * Implements the node that ties accessors, ContextIDs, child contexts and registered clients to
 * one data object. Binding connects the context to its data and obtains the binding used for rows;
 * accessors then attach to the data itself (index kNoIndex) or to a row and receive interface
 * pointers from there. Strong references run upwards, from accessor to context and from child to
 * parent, while the lists leading down hold raw pointers, so finalization has to clear both sides.
 * Dropping a reference may finalize a context, which is why many methods first take one to
 * themselves.
 */
#include "Context.h"

#include "BaseData.h"
#include "ContextNotifyList.h"

#include <kesta/datamodel/Internal/ContextFunctions.h>

#include <utility>
#include <vector>

namespace kesta {
namespace datamodel {
namespace Internal {

// ---------------------------------------------------------------------------
// Creation and binding

Context::Context(eContextKind kind, StrongRef<Context> const& parent, std::uint32_t index)
    : m_data(kind),
      m_binding(nullptr),
      m_forward(0),
      m_creationFlag(0),
      m_kind(kind),
      m_finalizing(0),
      m_inFinalize(false),
      m_boundAlone(false),
      m_indexInParent(parent ? index : kNoIndex),
      m_parent(parent)
{
}

Context::~Context() = default;

StrongRef<Context> Context::Create(eContextKind kind, StrongRef<Context> const& parent, std::uint32_t index)
{
    // Two steps, because m_self can only be assigned once a strong reference exists. GetSelf and
    // GetSelfContext rest on it, so it has to be in place before the context is bound to data.
    StrongRef<Context> context = MakeStrong<Context>(kind, parent, index);
    context->m_self.AssignFresh(context);
    return context;
}

void Context::BindData(StrongRef<IData> const& data)
{
    StrongRef<IData> const keep = data;  // the argument may alias what we replace
    BindData(keep, GetSelf());
}

// data is taken over by the data reference; self is this context. The
// object stays whole throughout: a client context's reference holds it, and
// the caller's for the other kinds.
void Context::BindData(StrongRef<IData> data, StrongRef<IContext> const& self)
{
    // Read before the move below, which empties data.
    IData* const raw = data.get();
    m_data.Assign(std::move(data));
    if (raw == nullptr) {
        m_binding = nullptr;
        return;
    }
    m_binding = raw->GetContextData(self);
    if (m_binding != nullptr) {
        m_forward = m_binding->ForwardsAttachments() ? 1 : 0;
    }
    BaseData* const base = AsBaseData(raw);
    // If BindSoleContext accepts, the data object needs no notify list for this context. Otherwise
    // the context goes into a list, made here if there is none. A notify object of another kind is
    // left as it is and does not record this context.
    if (base != nullptr && base->BindSoleContext(m_self)) {
        m_boundAlone = true;
        return;
    }
    INotifyClients* const existing = raw->GetNotifyClients();
    if (existing == nullptr) {
        raw->SetNotifyClients(ContextNotifyList::Make(m_data.Lock(), m_self));
    } else if (ContextNotifyList* const list = AsContextList(existing)) {
        list->AddContext(m_self);
    }
}

// Out of the data object's list (or its sole binding), without making a list.
void Context::LeaveData(IData& data, StrongRef<Context> const& self)
{
    // Bound alone to this very object, which is a BaseData; a second
    // context since has made the list it is in.
    bool const alone = m_boundAlone;
    m_boundAlone = false;
    BaseData* const base = alone ? static_cast<BaseData*>(&data) : AsBaseData(&data);
    if (base != nullptr && base->UnbindSoleContext(self)) {
        return;
    }
    if (ContextNotifyList* const list = AsContextList(base != nullptr ? base->PeekNotifyClients() : data.GetNotifyClients())) {
        list->RemoveContext(self);
    }
}

// Replaces the data object without telling the old one and without touching a notify list, unlike
// RebindData. Only the binding and the interface pointers of the accessors are renewed.
void Context::SwitchData(StrongRef<IData> const& data)
{
    if (m_data.Raw() == data.get()) {
        return;
    }
    StrongRef<IData> const keep = data;
    m_data.Assign(keep);
    m_boundAlone = false;  // only a context in a list switches
    m_binding = keep ? keep->GetContextData(GetSelf()) : nullptr;
    RefreshAccessors();
}

// A full change of data: the old object hears OnContextFinalize and loses this context from its
// list while it is still bound, then the new one is bound and the accessors get fresh interfaces.
// Accessors and children are not detached here, in contrast to Finalize.
void Context::RebindData(StrongRef<IData> const& data)
{
    StrongRef<IData> const keep = data;
    StrongRef<IContext> const self = GetSelf();
    if (m_data.IsAlive()) {
        {
            StrongRef<IData> const current = m_data.Lock();
            if (current) {
                current->OnContextFinalize(self);
                LeaveData(*current, GetSelfContext());
            }
        }
        m_data.Reset();
    }
    BindData(keep);
    RefreshAccessors();
}

// Gives null without data, when a BaseData has no list at the moment, or when the notify object is
// of another kind, so callers have to test the result.
ContextNotifyList* Context::GetList() const
{
    IData* const data = m_data.Raw();
    if (data == nullptr) {
        return nullptr;
    }
    BaseData* const base = AsBaseData(data);
    return AsContextList(base != nullptr ? base->PeekNotifyClients() : data->GetNotifyClients());
}

// ---------------------------------------------------------------------------
// Finalization

// Run as the hook, the releasing caller's reference is the last one:
// finalization runs on it, without a reference of its own. Called otherwise,
// with references about that finalization drops (those of accessors and
// ContextIDs), it takes one, as they may all go while it runs.
void Context::OnLastReferenceReleased()
{
    StrongRef<Context> const parent = m_parent;  // the parent outlives our finalization
    // The test is for m_links itself, not for its contents: a context that once made its links
    // takes the longer path even if the tables are empty again.
    if (m_self.use_count() == 1 && m_accessors.Size() == 0 && !m_links) {
        LentRef<Context> const self(m_self);
        LentRef<IContext> const face(m_self);
        Finalize(self.Get(), face.Get());
    } else {
        Finalize();
    }
}

namespace {

// Set while a finalization runs; cleared also when a hook throws.
class FinalizeScope {
public:
    explicit FinalizeScope(bool& flag) : m_flag(flag) { m_flag = true; }
    FinalizeScope(FinalizeScope const&) = delete;
    FinalizeScope& operator=(FinalizeScope const&) = delete;
    ~FinalizeScope() { m_flag = false; }

private:
    bool& m_flag;
};

}  // namespace

void Context::Finalize()
{
    if (m_inFinalize) {
        return;  // already running further up the stack; it finishes the job
    }
    // Released on the way out, after the parent.
    StrongRef<Context> const self = GetSelfContext();
    StrongRef<IContext> const face = self;
    Finalize(self, face);
}

void Context::Finalize(StrongRef<Context> const& self, StrongRef<IContext> const& face)
{
    if (m_inFinalize) {
        return;
    }
    // Stays 1 after the run, whereas the scope clears m_inFinalize when it ends.
    m_finalizing = 1;
    // Released on the way out (its own hook may run then).
    StrongRef<Context> parent;
    // Declared after parent and so destroyed before it: the flag is already cleared when the
    // parent's reference goes. The scope writes to a member of this object, so the caller's
    // reference has to outlast the call.
    FinalizeScope const scope(m_inFinalize);
    UnbindAll(self, face, parent);
}

// Finalization proper, after the flag and the reference to self.
void Context::UnbindAll(StrongRef<Context> const& self, StrongRef<IContext> const& face, StrongRef<Context>& parent)
{
    // A client context holds its data object itself: no reference of the
    // step's own is needed to keep it while it is told.
    if (m_data.GetMode() == kClientContext) {
        if (IData* const data = m_data.Raw()) {
            // The data object is told first, while accessors, parent and children are still in
            // place. It is left only near the end, after the children have finalized.
            data->OnContextFinalize(face);
        }
    } else if (m_data.IsAlive()) {
        StrongRef<IData> const data = m_data.Lock();
        if (data) {
            data->OnContextFinalize(face);
        }
    }

    // Clears the fields directly, since DetachAccessor would erase from the very list being
    // walked. An accessor that has no context any more is passed over.
    auto const unbind = [](BaseAccessor* accessor) {
        if (accessor->m_context) {
            accessor->m_context = StrongRef<IContext>();
            accessor->m_interface = nullptr;
        }
    };
    for (BaseAccessor* const accessor : m_accessors) {
        unbind(accessor);
    }
    m_accessors.Clear();

    if (m_links) {
        RowTable<BaseAccessor*>& rowAccessors = m_links->rowAccessors;
        for (std::size_t row = 0; row < rowAccessors.RowCount(); ++row) {
            for (BaseAccessor* const accessor : rowAccessors.Row(row)) {
                unbind(accessor);
            }
        }
        rowAccessors.ClearRows();

        for (ContextID* const holder : m_links->contextIDs) {
            // With the flag cleared, a later AttachContextID does not try to detach the holder
            // from this context.
            holder->m_attached = false;
            if (holder->m_context) {
                holder->m_context = StrongRef<IContext>();
            }
        }
        m_links->contextIDs.Clear();
    }

    if (m_parent) {
        // The caller's variable takes the parent before m_parent is dropped. This child may hold
        // the last reference, and the parent must outlive the list removal and the rest of this
        // method. ClearRow empties m_parent beforehand, so its children skip this block and stay
        // listed in their row.
        parent = m_parent;
        // A parent records its children in its links.
        if (m_indexInParent == kNoIndex) {
            parent->m_links->children.EraseValue(this);
        } else {
            parent->m_links->rowChildren.EraseFromRow(m_indexInParent, this);
        }
        m_parent = StrongRef<Context>();
        m_indexInParent = kNoIndex;
    }

    if (m_links) {
        // The unindexed children go first, then those of each row in ascending order. Each one
        // still finds this context through its m_parent and erases itself from the list.
        FinalizeChildrenOf(kNoIndex);
        for (std::uint32_t row = 0; row < m_links->rowChildren.RowCount(); ++row) {
            FinalizeChildrenOf(row);
        }
    }

    if (m_data.GetMode() == kClientContext) {
        if (IData* const data = m_data.Raw()) {
            LeaveData(*data, self);
        }
    } else if (m_data.IsAlive()) {
        StrongRef<IData> const data = m_data.Lock();
        if (data) {
            LeaveData(*data, self);
        }
    }
    // A client context holds its data object itself, so this can be the end of that object.
    // LeaveData, which works on it, has to come before.
    m_data.Reset();

    // GetOrCreateChildContext derives the kind of a child from this field, so from here on it
    // makes no private children.
    m_kind = kClientContext;

    if (m_extension) {
        for (RegisteredClient& entry : m_extension->registrations) {
            // The entry stays and only its client goes, the same kind of hole that
            // UnregisterClient leaves, so positions held by a running walk remain valid.
            entry.client = nullptr;
        }
        RowTable<RegisteredClient>& rows = m_extension->rowRegistrations;
        for (std::size_t row = 0; row < rows.RowCount(); ++row) {
            for (RegisteredClient& entry : rows.Row(row)) {
                entry.client = nullptr;
            }
        }
    }
}

// Children of one list (-1: the unindexed ones), the most recent first. Each
// removes itself from the list while it finalizes, so positions are re-read.
void Context::FinalizeChildrenOf(std::uint32_t row)
{
    if (!m_links) {
        return;
    }
    if (row == kNoIndex) {
        SmallVector<Context*, 5>& children = m_links->children;
        for (std::size_t i = children.Size(); i-- > 0;) {
            // Finalizing one child may remove others too. With four children, say that finalizing
            // index 3 leaves just one: the loop arrives with i = 2, sets it to the size 1, and the
            // loop condition steps down to 0, the remaining child. With none left, i becomes 0 and
            // the loop ends.
            if (i >= children.Size()) {
                i = children.Size();
                continue;
            }
            // The list holds raw pointers, so a reference is needed to carry the child through its
            // own finalization. None is to be had from a child that is already going, and it is
            // skipped.
            StrongRef<Context> const child = children[i]->GetSelfContext();
            if (child) {
                child->Finalize();
            }
        }
        return;
    }
    RowTable<Context*>& rowChildren = m_links->rowChildren;
    if (!rowChildren.HasRow(row)) {
        return;
    }
    for (std::size_t i = rowChildren.RowSize(row); i-- > 0;) {
        if (i >= rowChildren.RowSize(row)) {
            i = rowChildren.RowSize(row);
            continue;
        }
        // The row's storage is looked up again for each child, because the previous finalization
        // may have changed the table.
        StrongRef<Context> const child = rowChildren.RowData(row)[i]->GetSelfContext();
        if (child) {
            child->Finalize();
        }
    }
}

void Context::FinalizeRow(std::uint32_t row)
{
    // The references that the children hold on this context may be the last ones, and finalizing
    // drops them. This one keeps the context until the row is done.
    StrongRef<IContext> const self = GetSelf();
    FinalizeChildrenOf(row);
}

// ---------------------------------------------------------------------------
// Positions

void Context::MakeContextID(ContextID& out, std::uint32_t levels)
{
    // Each level moves to the parent and remembers the row it came from. Zero levels give this
    // context with kNoIndex; one level gives the parent with this context's row in it; two give
    // the grandparent with the parent's row. Going past the root yields an empty ContextID.
    StrongRef<Context> current = GetSelfContext();
    std::uint32_t index = kNoIndex;
    for (std::uint32_t level = 0; level < levels; ++level) {
        index = current->m_indexInParent;
        // Copied to a local first: assigning current straight from its own m_parent could destroy
        // the object that holds the source.
        StrongRef<Context> const parent = current->m_parent;
        current = parent;
        if (!current) {
            out = ContextID();
            return;
        }
    }
    out = ContextID(current, index);
}

// Searches upwards and does not ask the starting position itself. From row 3 of a context that is
// row 2 of its parent, the order is: the context's data, row 2 of the parent, the parent's data,
// and so on. A child without a row in its parent leads straight to the parent's data. If nobody
// answers, out is an empty ContextID and the interface is null.
void Context::FindContextWithInterface(ContextID& out, eInterfaceID id, std::uint32_t index,
                                       IUnspecified** interfaceOut)
{
    if (interfaceOut != nullptr) {
        *interfaceOut = nullptr;
    }
    StrongRef<IContext> const start = GetSelf();
    StrongRef<Context> current = GetSelfContext();
    std::uint32_t currentIndex = index;
    for (;;) {
        if (currentIndex == kNoIndex) {
            currentIndex = current->m_indexInParent;
            StrongRef<Context> const parent = current->m_parent;
            current = parent;
        } else {
            currentIndex = kNoIndex;
        }
        if (!current || !current->m_data.IsAlive()) {
            out = ContextID();
            return;
        }
        IUnspecified* answer = nullptr;
        if (currentIndex != kNoIndex) {
            // A row can only answer through a binding. Without one the search ends here and does
            // not go on to the contexts above.
            if (current->m_binding == nullptr) {
                out = ContextID();
                return;
            }
            // A row is asked in the name of the context reached, whereas a data object is asked in
            // the name of the context where the search began.
            answer = current->m_binding->GetInterfaceAt(currentIndex, id, current);
        } else {
            StrongRef<IData> const data = current->m_data.Lock();
            answer = data ? data->GetInterface(id, start) : nullptr;
        }
        if (answer != nullptr) {
            if (interfaceOut != nullptr) {
                *interfaceOut = answer;
            }
            out = ContextID(current, currentIndex);
            return;
        }
    }
}

// Finds the counterpart of target, which lies below this context, at the same path below newRoot,
// creating contexts where they do not exist. If target is this context, the answer is newRoot
// itself; if it does not lie below, the answer is null.
void Context::RebaseContext(StrongRef<IContext>& out, StrongRef<IContext> const& target,
                            StrongRef<IContext> const& newRoot)
{
    // out may be the same reference as target or newRoot, so both are held before it is written.
    StrongRef<IContext> const keepTarget = target;
    StrongRef<IContext> const keepRoot = newRoot;
    if (keepTarget.get() == this) {
        out = keepRoot;
        return;
    }
    out = MapBelow(keepTarget.get(), keepRoot);
}

// Recurses up to this context and builds on the way back. For a path this, A, B the call for B
// first asks for A; A's parent is this, so newRoot gets a child with A's data and row, and that
// child gets one with B's data and row.
StrongRef<IContext> Context::MapBelow(IContext* context, StrongRef<IContext> const& newRoot)
{
    Context* const c = AsContext(context);
    // Running out of parents means that the context is not below this one. The null passes back
    // through the recursion before a single child has been made.
    if (c == nullptr || !c->m_parent) {
        return StrongRef<IContext>();
    }
    StrongRef<IContext> const parent =
        c->m_parent.get() == this ? newRoot : MapBelow(c->m_parent.get(), newRoot);
    if (!parent) {
        return StrongRef<IContext>();
    }
    return parent->GetOrCreateChildContext(c->m_data.Lock(), c->m_indexInParent, c->m_creationFlag);
}

// Within one row, or among the unindexed children, a data object has one child context: an
// existing child with the same data pointer is returned, and creationFlag then has no effect.
StrongRef<IContext> Context::GetOrCreateChildContext(StrongRef<IData> const& data, std::uint32_t row,
                                                     std::uint8_t creationFlag)
{
    StrongRef<IData> const keep = data;
    StrongRef<Context> const self = GetSelfContext();
    ContextLinks& links = Links();
    if (row != kNoIndex) {
        // A table without rows has no child to find. It gets its size from the binding now, so
        // that the new child has a row to go to.
        if (links.rowChildren.RowCount() == 0) {
            links.rowChildren.SetRowCount(BindingRowCount());
        } else {
            for (Context* const child : links.rowChildren.Row(row)) {
                if (child->m_data.Raw() == keep.get()) {
                    return child->GetSelf();
                }
            }
        }
    } else {
        for (Context* const child : links.children) {
            if (child->m_data.Raw() == keep.get()) {
                return child->GetSelf();
            }
        }
    }

    eContextKind kind = kClientContext;
    // The child is private only if this context is private and both stand for the same data
    // object, judged by what GetSelf returns and not by the pointers given. All other children are
    // client contexts.
    if (m_kind == kDataPrivateContext && keep) {
        StrongRef<IData> const own = m_data.Lock();
        if (own && own->GetSelf().get() == keep->GetSelf().get()) {
            kind = kDataPrivateContext;
        }
    }
    StrongRef<Context> const child = Create(kind, self, row);
    if (row != kNoIndex) {
        // A raw pointer is recorded, so the parent does not keep the child alive. The returned
        // reference does, and the child erases itself from the list when it finalizes.
        links.rowChildren.Append(row, child.get());
    } else {
        links.children.PushBack(child.get());
    }
    child->m_creationFlag = creationFlag;
    // The child is listed before it is bound. If the data object's code asks for the same child
    // while binding, it finds this one instead of making a second.
    child->BindData(keep);
    return child;
}

// ---------------------------------------------------------------------------
// Accessors and ContextIDs

std::uint32_t Context::BindingRowCount()
{
    return m_binding != nullptr ? m_binding->GetRowCount(GetSelf()) : 0;
}

IUnspecified* Context::FetchDataInterface(eInterfaceID id)
{
    return FetchDataInterface(id, GetSelf());
}

IUnspecified* Context::FetchDataInterface(eInterfaceID id, StrongRef<IContext> const& self)
{
    if (id == kNoInterfaceID) {
        return nullptr;
    }
    if (m_data.GetMode() == kClientContext) {
        // Held by the context itself while it answers.
        IData* const data = m_data.Raw();
        return data != nullptr ? data->GetInterface(id, self) : nullptr;
    }
    // The other kinds do not hold their data object. It has to be locked for the call, and if it
    // has already gone the answer is null.
    StrongRef<IData> const data = m_data.Lock();
    return data ? data->GetInterface(id, self) : nullptr;
}

// The binding is a parameter because RefreshRow works with the one its caller passes, which need
// not be m_binding.
IUnspecified* Context::FetchRowInterface(IContextBinding* binding, std::uint32_t row, eInterfaceID id)
{
    if (id == kNoInterfaceID || binding == nullptr) {
        return nullptr;
    }
    return binding->GetInterfaceAt(row, id, GetSelf());
}

void Context::AttachAccessor(BaseAccessor* accessor, std::uint32_t index, bool fetch)
{
    // Taken before the detach below: an accessor already attached to this context may hold its
    // last reference, and detaching it would then finalize the context in the middle of this call.
    StrongRef<IContext> self = GetSelf();
    // An accessor is recorded by one context at a time.
    if (accessor->m_context) {
        accessor->m_context->DetachAccessor(accessor);
    }
    if (index == kNoIndex) {
        // Without fetch the accessor keeps the pointer it has at this point, which is read after
        // the detach above.
        IUnspecified* const face =
            fetch ? FetchDataInterface(accessor->GetAccessorInterfaceID(), self) : accessor->m_interface;
        RecordAtData(accessor, std::move(self), face);
        return;
    }
    if (m_forward != 0 && m_binding != nullptr) {
        // A forwarding binding takes over the whole attachment. Nothing is recorded here, which is
        // why RefreshAccessors leaves out the rows of such a context.
        m_binding->AttachAccessor(self, index, accessor);
        return;
    }
    accessor->m_context = self;
    accessor->m_index = index;
    if (fetch) {
        accessor->m_interface = FetchRowInterface(m_binding, index, accessor->GetAccessorInterfaceID());
    }
    RowTable<BaseAccessor*>& rowAccessors = Links().rowAccessors;
    GiveRows(rowAccessors);
    // The row used here and m_index have to agree, since DetachAccessor later erases from the row
    // that m_index names.
    rowAccessors.Append(index, accessor);
}

// For a caller that already has the interface. The given reference is used up: it becomes the
// accessor's hold on this context.
void Context::AttachAccessorWithInterface(BaseAccessor* accessor, IUnspecified* face, StrongRef<IContext>&& self)
{
    if (accessor->m_context) {
        accessor->m_context->DetachAccessor(accessor);
    }
    RecordAtData(accessor, std::move(self), face);
}

// The accessor takes over self, the reference that keeps this context alive.
void Context::RecordAtData(BaseAccessor* accessor, StrongRef<IContext>&& self, IUnspecified* face)
{
    m_accessors.PushBack(accessor);
    accessor->m_context = std::move(self);
    // Sends a later DetachAccessor to m_accessors instead of the row table.
    accessor->m_index = kNoIndex;
    accessor->m_interface = face;
}

void Context::DetachAccessor(BaseAccessor* accessor)
{
    // The index alone decides which list is searched, so code that moves an accessor to another
    // row must update it, as MoveRow does.
    if (accessor->m_index != kNoIndex) {
        Links().rowAccessors.EraseFromRow(accessor->m_index, accessor);
    } else {
        m_accessors.Remove(accessor);
    }
    accessor->m_interface = nullptr;
    accessor->m_context = StrongRef<IContext>();  // last: this may finalize the context
}

void Context::AttachContextID(ContextID* holder)
{
    StrongRef<IContext> const self = GetSelf();
    // A holder is recorded by one context at a time, and once.
    if (holder->m_attached && holder->m_context) {
        // Being attached and having a context are separate states: a holder with a context but
        // without the flag is in no list and needs no detaching.
        holder->m_context->DetachContextID(holder);
    }
    Links().contextIDs.PushBack(holder);
    holder->m_attached = true;
    holder->m_context = self;
    holder->m_index = m_binding != nullptr ? m_binding->GetContextIndex(self) : kNoIndex;
}

void Context::DetachContextID(ContextID* holder)
{
    // Tests the pointer instead of calling Links(), which would allocate the tables just to search
    // them. The holder is cleared either way.
    if (m_links) {
        m_links->contextIDs.EraseValue(holder);
    }
    holder->m_attached = false;
    holder->m_context = StrongRef<IContext>();  // last: this may finalize the context
}

void Context::RefreshAccessors()
{
    StrongRef<IContext> const self = GetSelf();
    // Each fetch runs the data object's code: positions and sizes are read
    // again at every step.
    for (std::size_t i = 0; i < m_accessors.Size(); ++i) {
        BaseAccessor* const accessor = m_accessors[i];
        // Accessors without an interface are left alone, so one whose fetch answers null here
        // stays without an interface through later refreshes too.
        if (accessor->m_interface != nullptr) {
            accessor->m_interface = FetchDataInterface(accessor->GetAccessorInterfaceID());
        }
    }
    if (!m_links || m_links->rowAccessors.UsedCount() == 0 || m_forward != 0) {
        return;
    }
    RowTable<BaseAccessor*>& rowAccessors = m_links->rowAccessors;
    for (std::uint32_t row = 0; row < rowAccessors.RowCount(); ++row) {
        for (std::size_t i = 0; i < rowAccessors.RowSize(row); ++i) {
            BaseAccessor* const accessor = rowAccessors.RowData(row)[i];
            if (accessor->m_interface != nullptr) {
                accessor->m_interface =
                    FetchRowInterface(m_binding, accessor->m_index, accessor->GetAccessorInterfaceID());
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Rows

void Context::ClearRow(std::uint32_t row)
{
    if (!m_links) {
        return;  // no row was ever used
    }
    StrongRef<IContext> const self = GetSelf();  // unbinding may drop every other reference
    RowTable<BaseAccessor*>& rowAccessors = m_links->rowAccessors;
    if (rowAccessors.HasRow(row)) {
        // The accessors are unbound in place and the row is emptied after the loop, so positions
        // do not shift during the walk.
        for (std::size_t i = 0; i < rowAccessors.RowSize(row); ++i) {
            BaseAccessor* const accessor = rowAccessors.RowData(row)[i];
            if (accessor->m_context) {
                accessor->m_context = StrongRef<IContext>();
                accessor->m_interface = nullptr;
            }
        }
        rowAccessors.SetRowSize(row, 0, true);
        rowAccessors.AutoCompact();
    }
    RowTable<Context*>& rowChildren = m_links->rowChildren;
    if (rowChildren.HasRow(row)) {
        // Orphaned children stay listed until the row is emptied, and a later
        // child's finalization may read the row again: keep them alive so long.
        std::vector<StrongRef<Context>> finalized;
        for (std::size_t i = 0; i < rowChildren.RowSize(row); ++i) {
            Context* const raw = rowChildren.RowData(row)[i];
            StrongRef<Context> child = raw->GetSelfContext();
            if (!child || !child->m_parent) {
                continue;  // already orphaned or going
            }
            StrongRef<Context> parentCopy = child->m_parent;
            // Without a parent the child does not erase itself from the row in UnbindAll, so this
            // forward walk keeps its positions. parentCopy holds the parent until the child has
            // finalized.
            child->m_parent = StrongRef<Context>();
            child->m_indexInParent = kNoIndex;
            child->Finalize();
            parentCopy.reset();
            finalized.push_back(std::move(child));
        }
        // Finalizing the children ran code of their data objects, which may have changed the
        // table, so the row is looked for again.
        if (rowChildren.HasRow(row)) {
            rowChildren.SetRowSize(row, 0, true);
            rowChildren.AutoCompact();
        }
    }
}

void Context::RefreshRow(IContextBinding* binding, std::uint32_t row)
{
    if (!m_links || !m_links->rowAccessors.HasRow(row)) {
        return;
    }
    StrongRef<IContext> const self = GetSelf();
    RowTable<BaseAccessor*>& rowAccessors = m_links->rowAccessors;
    for (std::size_t i = 0; i < rowAccessors.RowSize(row); ++i) {
        BaseAccessor* const accessor = rowAccessors.RowData(row)[i];
        if (accessor->m_interface != nullptr) {
            // Asks for the accessor's own m_index and not for row, so the indices must be right
            // before this runs.
            accessor->m_interface = FetchRowInterface(binding, accessor->m_index, accessor->GetAccessorInterfaceID());
        }
    }
}

namespace {

template <class Table>
void MoveTableRow(Table& table, std::uint32_t from, std::uint32_t to)
{
    if (!table.HasRow(from)) {
        return;
    }
    // Grows the table just far enough: a move to row 7 asks for 8 rows. With no source row the
    // function has already returned, and the target stays as it was.
    if (!table.HasRow(to)) {
        table.SetRowCount(to + 1);
    }
    table.MoveRow(from, to);
}

}  // namespace

void Context::MoveRow(std::uint32_t from, std::uint32_t to)
{
    if (from == to || from == kNoIndex || to == kNoIndex) {
        // A row moved onto itself keeps its contents and bindings; -1 is the
        // data object itself, not a row (growing a table to -1 + 1 rows
        // would drop every row).
        return;
    }
    StrongRef<IContext> const self = GetSelf();
    // Unbinds what is attached to the target row first, so that its accessors and children do not
    // mix with those moving in.
    ClearRow(to);
    if (m_links && m_links->rowAccessors.HasRow(from)) {
        // For a move from 2 to 5, the accessors of row 2 get index 5, the table row moves, and
        // only then are the interfaces fetched, now for row 5. Fetching earlier would ask with the
        // old index.
        for (BaseAccessor* const accessor : m_links->rowAccessors.Row(from)) {
            accessor->m_index = to;
        }
        MoveTableRow(m_links->rowAccessors, from, to);
        RefreshRow(m_binding, to);
    }
    if (m_links && m_links->rowChildren.HasRow(from)) {
        MoveTableRow(m_links->rowChildren, from, to);
        for (Context* const child : m_links->rowChildren.Row(to)) {
            // UnbindAll erases a child from the parent's row of this number, so it has to follow
            // the move.
            child->m_indexInParent = to;
        }
    }
    if (m_extension) {
        MoveTableRow(m_extension->rowRegistrations, from, to);
        MoveTableRow(m_extension->rowUserData, from, to);
    }
}

void Context::ResizeRows(std::uint32_t count)
{
    // A table with no rows has not been used and is left alone here. The one for children, for
    // example, takes its size from the binding when the first row child is made.
    if (m_links && m_links->rowAccessors.RowCount() != 0) {
        m_links->rowAccessors.SetRowCount(count);
    }
    if (m_links && m_links->rowChildren.RowCount() != 0) {
        m_links->rowChildren.SetRowCount(count);
    }
    if (m_extension) {
        if (m_extension->rowUserData.RowCount() != 0) {
            m_extension->rowUserData.SetRowCount(count);
        }
        if (m_extension->rowRegistrations.RowCount() != 0) {
            m_extension->rowRegistrations.SetRowCount(count);
        }
    }
}

// ---------------------------------------------------------------------------
// User data and client registrations

ContextLinks& Context::Links()
{
    // Made on first need. OnLastReferenceReleased relies on a null pointer here to tell that no
    // row accessor, ContextID or child was ever recorded.
    if (!m_links) {
        m_links.reset(new ContextLinks());
    }
    return *m_links;
}

ContextExtension& Context::MakeExtension()
{
    if (!m_extension) {
        m_extension.reset(new ContextExtension());
    }
    return *m_extension;
}

void Context::SetUserData(void* value, std::uint32_t index, void* key)
{
    ContextExtension& extension = MakeExtension();
    // Lookups elsewhere probe with a null value, so entries have to compare equal by key alone.
    // Setting a key a second time thus replaces its value instead of adding an entry.
    UserDataEntry const entry{value, key};
    if (index == kNoIndex) {
        std::size_t const found = extension.userData.FindFirstValue(entry);
        if (found != kNotFound) {
            extension.userData[found] = entry;
        } else {
            extension.userData.PushBack(entry);
        }
        return;
    }
    GiveRows(extension.rowUserData);
    std::size_t const found = extension.rowUserData.FindInRow(index, entry);
    // Both calls give a position in the table as a whole, fit for the subscript below, and not an
    // offset within the row.
    std::size_t const slot = found != kNotFound ? found : extension.rowUserData.AppendSlot(index);
    extension.rowUserData[slot] = entry;
}

// found tells a stored null from a missing entry, as both return null. Passing a null pointer for
// it is allowed.
void* Context::TryGetUserData(std::uint32_t index, void* key, bool* found)
{
    ContextExtension& extension = MakeExtension();
    if (found != nullptr) {
        *found = true;
    }
    UserDataEntry const probe{nullptr, key};
    if (index == kNoIndex) {
        std::size_t const at = extension.userData.FindFirstValue(probe);
        if (at != kNotFound) {
            return extension.userData[at].value;
        }
    } else if (extension.rowUserData.RowCount() != 0) {
        std::size_t const at = extension.rowUserData.FindInRow(index, probe);
        if (at != kNotFound) {
            return extension.rowUserData[at].value;
        }
    }
    if (found != nullptr) {
        *found = false;
    }
    return nullptr;
}

void* Context::GetUserData(std::uint32_t index, void* key, BaseAccessor const*)
{
    bool found = false;
    // The flag is dropped here, so a null result leaves open whether the key is missing.
    // HasUserData answers that.
    return TryGetUserData(index, key, &found);
}

bool Context::HasUserData(std::uint32_t index, void* key, BaseAccessor const*)
{
    // A question does not create the extension here, unlike in TryGetUserData.
    if (!m_extension) {
        return false;
    }
    UserDataEntry const probe{nullptr, key};
    if (index == kNoIndex) {
        return m_extension->userData.FindValue(probe) != kNotFound;
    }
    if (m_extension->rowUserData.RowCount() == 0) {
        return false;
    }
    return m_extension->rowUserData.FindInRow(index, probe) != kNotFound;
}

void Context::RemoveUserData(std::uint32_t index, void* key, BaseAccessor const*)
{
    ContextExtension& extension = MakeExtension();
    UserDataEntry const probe{nullptr, key};
    if (index == kNoIndex) {
        extension.userData.EraseValue(probe);
    } else {
        extension.rowUserData.EraseFromRow(index, probe);
    }
}

// Does not look for duplicates: the same client and tag registered twice are listed twice.
void Context::RegisterClient(void* client, std::uint32_t tag, std::uint32_t index)
{
    ContextExtension& extension = MakeExtension();
    RegisteredClient const entry{client, tag};
    if (index == kNoIndex) {
        extension.registrations.PushBack(entry);
        return;
    }
    GiveRows(extension.rowRegistrations);
    extension.rowRegistrations[extension.rowRegistrations.AppendSlot(index)] = entry;
}

void Context::UnregisterClient(void* client, std::uint32_t tag, std::uint32_t index)
{
    ContextExtension& extension = MakeExtension();
    RegisteredClient const entry{client, tag};
    ContextNotifyList* const list = GetList();
    if (list != nullptr && list->GetDepth() >= 1) {
        // A walk runs: leave a hole in place so that its positions stay valid.
        std::size_t const at = index == kNoIndex ? extension.registrations.FindFirstValue(entry)
                                                 : extension.rowRegistrations.FindInRow(index, entry);
        if (at != kNotFound) {
            RegisteredClient& hole = index == kNoIndex ? extension.registrations[at] : extension.rowRegistrations[at];
            // Only the first matching entry becomes a hole, so a pair that is listed twice takes
            // two calls during a walk.
            hole.client = nullptr;
        }
        return;
    }
    if (index == kNoIndex) {
        extension.registrations.EraseValue(entry);
    } else {
        extension.rowRegistrations.EraseFromRow(index, entry);
    }
}

// ---------------------------------------------------------------------------
// Exported functions

void Context::CreateClientContext(StrongRef<IData>&& data, BaseAccessor& accessor)
{
    if (!data) {
        return;  // no context for nothing; the accessor stays as it is
    }
    StrongRef<IContext> self = Create(kClientContext, StrongRef<Context>(), kNoIndex);
    Context* const context = static_cast<Context*>(self.get());
    context->BindData(std::move(data), self);  // a new context: data cannot alias its reference
    if (accessor.m_context) {
        // The new context already holds the data, so releasing the accessor's old context cannot
        // take the data with it.
        accessor.m_context->DetachAccessor(&accessor);
    }
    // The accessor takes over the only reference: it holds the context now,
    // the context the data.
    IUnspecified* const face = context->FetchDataInterface(accessor.GetAccessorInterfaceID(), self);
    // The interface is fetched in a statement of its own because self is needed for the fetch and
    // given away here.
    context->RecordAtData(&accessor, std::move(self), face);
}

// Works on a copy of the reference, so the caller keeps its own; the overload below gives the
// caller's reference up to the context.
void CreateClientContextForIData(StrongRef<IData> const& data, BaseAccessor& accessor)
{
    Context::CreateClientContext(StrongRef<IData>(data), accessor);
}

void CreateClientContextForIData(StrongRef<IData>&& data, BaseAccessor& accessor)
{
    Context::CreateClientContext(std::move(data), accessor);
}

// The returned reference is what keeps the new context alive, as no accessor is attached yet. A
// private context does not hold its data object, so the caller has to keep that too.
StrongRef<IContext> CreateDataPrivateContext(StrongRef<IData> const& data)
{
    if (!data) {
        return StrongRef<IContext>();
    }
    StrongRef<Context> const context = Context::Create(kDataPrivateContext, StrongRef<Context>(), kNoIndex);
    context->BindData(data);
    return context;
}

void GetAttachedContexts(StrongRef<IData> const& data, std::vector<StrongRef<IContext>>& out)
{
    out.clear();
    if (!data) {
        return;
    }
    // Asks with GetNotifyClients, where GetList and LeaveData only peek at a BaseData so as not to
    // make a list.
    ContextNotifyList* const list = AsContextList(data->GetNotifyClients());
    if (list == nullptr) {
        return;
    }
    out.reserve(list->GetClientCount());
    for (std::size_t i = 0; i < list->GetClientCount(); ++i) {
        StrongRef<Context> const context = list->GetClientContext(i);
        // The list may have no context to give for a position, and private contexts are left out,
        // so out can end up shorter than the count reserved.
        if (context && context->GetKind() == kClientContext) {
            out.push_back(context);
        }
    }
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
