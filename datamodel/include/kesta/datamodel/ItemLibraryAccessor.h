// Accessor on an item library (interface id 0x20, face Internal::IItemLibrary). Its operations forward
// to the face; on an accessor without one they answer the empty result.
#pragma once

#include <kesta/datamodel/BaseAccessor.h>
#include <kesta/datamodel/LibRef.h>
#include <kesta/datamodel/UnspecifiedAccessor.h>

#include <cstdint>
#include <string>

namespace kesta {
namespace datamodel {

class ItemLibraryAccessor : public BaseAccessor {
public:
    // What the item's data source reports, passed through unchanged; 3 when
    // the item has none to ask.
    using Permission = std::int32_t;

    ItemLibraryAccessor();
    ItemLibraryAccessor(ItemLibraryAccessor const& other);
    ItemLibraryAccessor& operator=(ItemLibraryAccessor const& other);
    ~ItemLibraryAccessor() override;

    // The library's own item; the empty identifier without a library.
    ItemID const& GetLibraryItem() const;
    // The item's model on a client context; empty on failure, with the
    // reason in error when one is given ("Invalid ItemID" for an empty or
    // invalid identifier).
    UnspecifiedAccessor GetModel(ItemID const& item, std::string* error = nullptr) const;
    // A reference to the position of from: the item block of the outermost
    // model above it, then the blocks that data objects in between add. With
    // a bound top, the reference starts below top (with top's item block when
    // withItem and top is a model). Without a library: no blocks.
    LibRef GetLibRefFromAccessor(UnspecifiedAccessor from, UnspecifiedAccessor top, bool withItem) const;
    // The position that reference leads to: from its item block (the item's
    // model, one client context per item kept by the library), or from parent
    // when that is bound. Empty when it leads nowhere.
    UnspecifiedAccessor GetAccessorFromLibRef(LibRef const& reference, UnspecifiedAccessor parent) const;
    // A master's latest log version; the version a slave has replayed up to.
    std::uint64_t GetCurrentVersion() const;

protected:
    eInterfaceID GetAccessorInterfaceID() const override;
};

}  // namespace datamodel
}  // namespace kesta
