// Data-object factories: one per item type, registered in the item-type
// dictionary; and the content-info extensions that dictionary keeps.
#pragma once

#include <kesta/datamodel/StrongRef.h>

#include <fyn4/fyn4.h>

#include <cstdint>
#include <string>

namespace kesta {
namespace datamodel {

class ItemID;
class ItemLibraryAccessor;

namespace Internal {

struct IData;
struct ModelHandle;

// Makes the models of one item type, builds and names its identifiers, and
// tells the dictionary which object-database values and assets belong to it.
struct DataModelObjectFactory {
    DataModelObjectFactory();
    virtual ~DataModelObjectFactory();

    // The new model, or empty (with the error text set) when none was made.
    virtual StrongRef<IData> Create(ModelHandle const& handle, std::string& error) = 0;
    virtual void BuildItemID(ItemID& id, char const* itemType, char const* objectId, char const* valuePath) = 0;
    // name true: the item's name; false: its identifying text.
    virtual std::string GetItemName(ItemLibraryAccessor const& library, ItemID const& id, bool name,
                                    char const* text) = 0;
    virtual bool AcceptsValue(fyn4::IValue* value) = 0;
    virtual bool AcceptsTypeAsset(fyn4::FYNHandle<fyn4::ITypeAsset> const& type) = 0;
    virtual bool AcceptsValueAsset(fyn4::FYNHandle<fyn4::IValueAsset> const& asset) = 0;

    DataModelObjectFactory& operator=(DataModelObjectFactory const&) { return *this; }

protected:
    DataModelObjectFactory(DataModelObjectFactory const& other);

    // Live factories of every kind.
    static std::int32_t g_lCount;
};

// For item types whose items are object-database value assets named by
// object id: builds identifiers with ItemIDUnlock::Set and names items after
// their asset. Create and the three predicates stay to the derived factory.
struct BaseAssetDataModelObjectFactory : DataModelObjectFactory {
    BaseAssetDataModelObjectFactory();
    BaseAssetDataModelObjectFactory(BaseAssetDataModelObjectFactory const& other);
    ~BaseAssetDataModelObjectFactory() override;
    BaseAssetDataModelObjectFactory& operator=(BaseAssetDataModelObjectFactory const&) { return *this; }

    void BuildItemID(ItemID& id, char const* itemType, char const* objectId, char const* valuePath) override;
    // name false: the object-id text. name true: the asset's name, or
    // "(Asset not found: <object-id text>)" when the library's manager has no
    // value asset of that id (also for an identifier without object id or a
    // library without manager). text is not used.
    std::string GetItemName(ItemLibraryAccessor const& library, ItemID const& id, bool name,
                            char const* text) override;
};

// Extension kept by the item-type dictionary, which persists and finally
// deletes it (hence the virtual destructor, after the two operations).
struct IContentInfo {
    IContentInfo() = default;
    IContentInfo(IContentInfo const&) = default;
    IContentInfo& operator=(IContentInfo const&) { return *this; }

    // Not called by the data model itself; for the extension's own use.
    virtual void LoadContent(fyn4::IDataModelMgr* manager) = 0;
    virtual void PersistContent(fyn4::IDataModelMgr* manager) = 0;
    virtual ~IContentInfo();
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
