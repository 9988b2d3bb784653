// Test helpers for library references: a reference open to the parts the
// library and the identifier code use, a block that counts its deletion, and
// a one-line description of a reference's blocks.
#pragma once

#include <kesta/datamodel/LibRef.h>

#include <cstdint>
#include <string>

namespace kesta {
namespace datamodel {
namespace testsupport {

struct OpenLibRef : LibRef {
    OpenLibRef() = default;
    OpenLibRef(LibRef const& other) : LibRef(other) {}  // NOLINT: views any reference
    // Takes over the block's count.
    OpenLibRef& Add(ILibItemRefBlock* block)
    {
        AppendBlock(block);
        return *this;
    }
    OpenLibRef& Item(ItemID const& item)
    {
        SetItem(item);
        return *this;
    }
    using LibRef::GetContextID;
    using LibRef::GetReadPosition;
    using LibRef::SetReadPosition;
};

// A container block that adds one to *deleted when it goes.
struct CountedBlock : ContainerLibItemRefBlock {
    CountedBlock(char const* type, std::int64_t key, int* deleted) : ContainerLibItemRefBlock(type, key), m_deleted(deleted)
    {
    }
    ~CountedBlock() override { ++*m_deleted; }
    int* m_deleted;
};

// One entry per block: I(identifier text) or C(type:key); ? for another kind.
inline std::string DescribeBlocks(LibRef const& ref)
{
    std::string text;
    for (ILibItemRefBlock const* block : ref.GetBlocks()) {
        if (auto const* id = dynamic_cast<ItemIDLibItemRefBlock const*>(block)) {
            text += "I(" + id->GetItemID().Serialize() + ")";
        } else if (auto const* row = dynamic_cast<ContainerLibItemRefBlock const*>(block)) {
            text += "C(" + row->GetContainerType() + ":" + std::to_string(row->GetItemKey()) + ")";
        } else {
            text += "?";
        }
    }
    return text;
}

}  // namespace testsupport
}  // namespace datamodel
}  // namespace kesta
