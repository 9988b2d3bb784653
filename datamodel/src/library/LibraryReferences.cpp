// The library's two library-reference operations: from an accessor to a
// reference, and back. A reference starts with the item block of the model
// that holds the accessor's context tree; the data objects between that
// model and the accessor may add and read further blocks (ILibRefSupport).
#include "ItemLibrary.h"

#include "core/BaseModel.h"

#include <kesta/datamodel/Internal/ContextFunctions.h>
#include <kesta/datamodel/Internal/ILibRefSupport.h>

namespace kesta {
namespace datamodel {
namespace Internal {

namespace {

using Path = ILibRefSupport::Path;

ContextID PositionOf(BaseAccessor const& accessor)
{
    return ContextID(GetAccessorContext(accessor), accessor.GetIndex());
}

// The context's own position in its parent; empty at a root.
ContextID ParentOf(ContextID const& position)
{
    ContextID parent;
    if (position.HasContext()) {
        position.m_context->MakeContextID(parent, 1);
    }
    return parent;
}

StrongRef<IData> DataOf(ContextID const& position)
{
    return position.HasContext() ? position.m_context->GetData() : StrongRef<IData>();
}

BaseModel* AsModel(StrongRef<IData> const& data)
{
    return dynamic_cast<BaseModel*>(data.get());
}

ILibRefSupport* AsSupport(StrongRef<IData> const& data)
{
    return dynamic_cast<ILibRefSupport*>(data.get());
}

// The model's identifier as the reference's only block.
void WriteItemBlock(BaseModel& model, LibRef& ref)
{
    ItemID item = model.GetItemID();
    item.SerializeLibRef(ref);
}

}  // namespace

LibRef ItemLibrary::GetLibRefFromAccessor(UnspecifiedAccessor from, UnspecifiedAccessor top, bool withItem)
{
    LibRef ref;
    Path path;
    std::uint64_t levels = 0;
    StrongRef<IData> supporting;
    ContextID position = PositionOf(from);
    if (!position.HasContext()) {
        return ref;
    }

    if (top.IsValid()) {
        ContextID const topPosition = PositionOf(top);
        while (position.HasContext() && position != topPosition) {
            path.push_front(position);
            position = ParentOf(position);
        }
        bool itemWritten = false;
        if (position == topPosition && withItem) {
            StrongRef<IData> const data = DataOf(position);
            if (BaseModel* const model = AsModel(data)) {
                supporting = data;
                WriteItemBlock(*model, ref);
                itemWritten = true;
            } else {
                path.push_front(position);
                position = ParentOf(position);
            }
        }
        if (!itemWritten) {
            // from is the top itself: no position below it to lead to.
            if (path.empty()) {
                return ref;
            }
            supporting = DataOf(path.front());
            // Up to the first data object that can write the way down; each
            // level climbed above the top costs one block at the front.
            while (AsSupport(supporting) == nullptr && position.HasContext()) {
                path.push_front(position);
                supporting = DataOf(position);
                ++levels;
                position = ParentOf(position);
            }
        }
    } else {
        // The outermost model above from (its own context included).
        StrongRef<IData> outermost = DataOf(position);
        if (AsModel(outermost) == nullptr) {
            outermost.reset();
        }
        std::size_t below = 0;
        for (ContextID parent = ParentOf(position); parent.HasContext(); parent = ParentOf(position)) {
            path.push_front(position);
            position = parent;
            StrongRef<IData> const data = DataOf(position);
            if (AsModel(data) != nullptr) {
                outermost = data;
                below = path.size();
            }
        }
        if (!outermost) {
            return ref;
        }
        while (path.size() > below) {
            path.pop_front();
        }
        WriteItemBlock(*AsModel(outermost), ref);
        supporting = outermost;
    }

    if (ILibRefSupport* const support = AsSupport(supporting)) {
        support->FillLibRef(ref, path);
    }
    if (levels > 0) {
        LibRef::Blocks& blocks = ref.m_blocks;
        std::size_t const dropped = levels < blocks.size() ? static_cast<std::size_t>(levels) : blocks.size();
        for (std::size_t i = 0; i < dropped; ++i) {
            blocks[i]->Release();
        }
        blocks.erase(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(dropped));
    }
    return ref;
}

UnspecifiedAccessor ItemLibrary::GetAccessorFromLibRef(LibRef const& reference, UnspecifiedAccessor parent)
{
    LibRef walk(reference);
    LibRef::Blocks const& blocks = walk.GetBlocks();
    bool const fromParent = parent.IsValid();
    if (blocks.empty()) {
        return UnspecifiedAccessor();
    }
    bool const startsWithItem = blocks.front()->GetBlockType() == ItemIDLibItemRefBlock::kBlockType;
    if (!startsWithItem && !fromParent) {
        return UnspecifiedAccessor();
    }

    UnspecifiedAccessor start;
    if (fromParent) {
        // The parent makes the reference's item irrelevant.
        start = parent;
        if (startsWithItem) {
            walk.SetReadPosition(1);
        }
    } else {
        ItemID item;
        item.UnserializeLibRef(walk);
        if (!item.IsValid()) {
            return UnspecifiedAccessor();
        }
        auto const cached = m_referenceCache.find(item);
        if (cached != m_referenceCache.end() && cached->second.IsValid()) {
            start = cached->second;
        } else {
            StrongRef<IData> const model = GetItemModel(item, nullptr, nullptr);
            if (!model) {
                return UnspecifiedAccessor();
            }
            CreateClientContextForIData(model, start);
            AddToReferenceCache(item, start);
        }
        walk.SetReadPosition(1);
    }

    walk.GetContextID() = ContextID(GetAccessorContext(start), kNoIndex);
    ILibRefSupport* const support = AsSupport(DataOf(walk.GetContextID()));
    if (support != nullptr && walk.GetReadPosition() < blocks.size()) {
        support->ResolveLibRef(walk);
    }
    UnspecifiedAccessor result;
    if (walk.GetContextID().HasContext()) {
        result.InitializeFromContext(walk.GetContextID());
    }
    return result;
}

void ItemLibrary::ClearReferenceCache()
{
    // Off the map first: a model that goes with its accessor may call back
    // into the library and find the cache consistent.
    std::map<ItemID, UnspecifiedAccessor> cached;
    cached.swap(m_referenceCache);
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
