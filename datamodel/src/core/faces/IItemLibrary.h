// Face IItemLibrary (interface id 0x20), fetched by ItemLibraryAccessor; the
// library faces derived from it carry its operations too, and the library
// answers each of them with one behaviour whichever face is used.
// Declared ahead of its implementation so that accessors and callers can
// reach it; operations in slot order.
#pragma once

#include <kesta/datamodel/IUnspecified.h>
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemLibraryAccessor.h>
#include <kesta/datamodel/LibRef.h>
#include <kesta/datamodel/UnspecifiedAccessor.h>

#include <fyn4/fyn4.h>

#include <cstdint>
#include <set>
#include <string>

namespace kesta {
namespace datamodel {
namespace Internal {

struct IItemLibrary : IUnspecified {
    // The library's own item ("Kesta_item_library", path "_ItemLibrary").
    virtual ItemID const& GetLibraryItem() = 0;
    // The item's model, bound to a client context; empty on failure, with
    // the reason in error when one is given.
    virtual UnspecifiedAccessor GetModel(ItemID const& item, std::string* error) = 0;
    // name true: the item's name; false: its identifying text. The item
    // type's factory answers; text is handed on to it.
    virtual std::string GetItemName(ItemID const& item, bool name, char const* text) = 0;
    virtual std::string GetItemURI(ItemID const& item) = 0;
    virtual std::string GetItemTags(ItemID const& item, char const* key) = 0;
    virtual ItemLibraryAccessor::Permission GetItemPermission(ItemID const& item) = 0;
    virtual bool ItemIsReadOnly(ItemID const& item) = 0;
    virtual bool ItemIsDirty(ItemID const& item) = 0;
    virtual bool ItemIsFactory(ItemID const& item) = 0;
    virtual ItemID BuildItemID(char const* objectId, char const* valuePath) = 0;
    // The reference of the position of from: the item block of the model
    // above it (or of top's model, withItem), then what the data objects in
    // between append. Only the blocks are filled.
    virtual LibRef GetLibRefFromAccessor(UnspecifiedAccessor from, UnspecifiedAccessor top, bool withItem) = 0;
    // The position a reference leads to, from its item block or from parent;
    // empty when it leads nowhere.
    virtual UnspecifiedAccessor GetAccessorFromLibRef(LibRef const& reference, UnspecifiedAccessor parent) = 0;
    virtual std::uint64_t GetCurrentVersion() = 0;
    virtual void Terminate() = 0;
    virtual void GetCppIncludePaths(std::set<std::string>& paths) = 0;
    virtual void GetCppIncludeFiles(ItemID const& item, std::set<std::string>& files) = 0;
    virtual void SetLowLevelDataSource(fyn4::IDataSource* source) = 0;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
