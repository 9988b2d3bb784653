// The tie of an item model to its item: an internal accessor on the item
// library's client context (through which every library call is made), the
// item's index in the library (all bits set for none) and its identifier.
// The library hands one to the data-object factory, which copies it into the
// model. A handle without a library answers empty results.
#pragma once

#include <kesta/datamodel/Internal/ItemLibraryInternalAccessor.h>
#include <kesta/datamodel/ItemID.h>

#include <fyn4/fyn4.h>

#include <cstdint>
#include <string>

namespace kesta {
namespace datamodel {
namespace Internal {

// What ties a model to its item when the library ties it itself instead of
// handing a handle to copy: a reference to the library's client context
// (empty when it is gone), which the handle's accessor may take over; the
// face the library answers an internal accessor with; the item's index (all
// bits set for none); the item; and the value the library resolves the item
// to (borrowed; null for none), which the handle would ask for. A caller that
// hands over its own identifier (item) or its reference to the value sets
// ownItem or ownValue: the model takes them over instead of copying them, and
// item is empty once taken.
struct ModelTie {
    StrongRef<IContext>& library;
    IUnspecified* face;
    std::uint64_t itemIndex;
    ItemID const& item;
    fyn4::IValue* value;
    ItemID* ownItem = nullptr;
    fyn4::FYNPtr<fyn4::IValue>* ownValue = nullptr;
};

struct ModelHandle {
    static constexpr std::uint64_t kNoItemIndex = ~std::uint64_t(0);

    ModelHandle();
    ModelHandle(ItemLibraryInternalAccessor const& library, std::uint64_t itemIndex, ItemID const& item);
    ModelHandle(ModelHandle const& other);
    ModelHandle& operator=(ModelHandle const& other);
    ~ModelHandle();

    // What a copy of the library's handle would give, without one: the
    // accessor attached once, taking the face given.
    void Tie(ModelTie const& tie);

    // Borrowed; null without a library or a value.
    fyn4::IValue* GetFYNValue() const;
    fyn4::FYNHandle<fyn4::IValueAsset> GetFYNAsset() const;
    fyn4::FYNHandle<fyn4::ITypeAsset> GetFYNType() const;
    // The item's name for error texts: the name, then its identifying text in
    // parentheses; the library's not-found text alone when the item is
    // missing; empty without a library.
    std::string GetNameForErrorReport() const;

    ItemLibraryInternalAccessor m_library;
    std::uint64_t m_itemIndex;
    ItemID m_item;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
