// Accessor on an item library (interface id 0x20, face Internal::IItemLibrary). Its operations forward
// to the face; on an accessor without one they answer the empty result.
#pragma once

#include <kesta/datamodel/BaseAccessor.h>
#include <kesta/datamodel/LibRef.h>
#include <kesta/datamodel/UnspecifiedAccessor.h>

#include <cstdint>
#include <set>
#include <string>

namespace fyn4 {
class IDataSource;
}  // namespace fyn4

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

    // Item queries. An empty or invalid identifier, or one that names no
    // object of the database, gives the empty answer: "Invalid ItemID" for a
    // name, the empty text, permission 3, false.
    // name true: the item's name, from the factory of its item type
    // ("Unknown item type" without one); false: its identifying text (the
    // object id without a factory). text is handed on to the factory.
    std::string GetItemName(ItemID const& item, bool name, char const* text = nullptr) const;
    // The location of the item's object in its data source.
    std::string GetItemURI(ItemID const& item) const;
    // The item's metadata under key when it is a text.
    std::string GetItemTags(ItemID const& item, char const* key) const;
    Permission GetItemPermission(ItemID const& item) const;
    bool ItemIsReadOnly(ItemID const& item) const;
    bool ItemIsDirty(ItemID const& item) const;
    // An object of the data sources that hold the factory types, or a type
    // flagged as a factory.
    bool ItemIsFactory(ItemID const& item) const;
    // The identifier of the asset with that object id (of its value at the
    // path when one is given), made by the factory of its item type; a type's
    // identifier ("Kesta_type") when the id names a type; else empty.
    ItemID BuildItemID(char const* objectId, char const* valuePath = nullptr) const;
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
    // Breaks the cycle between the library and its models and empties the
    // library (a master terminates its slaves first); its clients hear it
    // once per call. Call it before dropping the last accessor.
    void Terminate();
    // The data-model manager's include paths; the set's earlier contents go.
    void GetCppIncludePaths(std::set<std::string>& paths) const;
    // The manager's include names and the header files of the factory
    // folder, gathered on the first call. item is not used.
    void GetCppIncludeFiles(ItemID const& item, std::set<std::string>& files) const;
    // The source the library writes through from now on.
    void SetLowLevelDataSource(fyn4::IDataSource* source);

protected:
    eInterfaceID GetAccessorInterfaceID() const override;
};

}  // namespace datamodel
}  // namespace kesta
