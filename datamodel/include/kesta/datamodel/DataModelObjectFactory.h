// Data-object factories: one per item type, registered in the item-type
// dictionary; and the content-info extensions that dictionary keeps.
#pragma once

#include <kesta/datamodel/StrongRef.h>

#include <fyn4/fyn4.h>

#include <cstdint>
#include <string>

struct ItemLibraryDictionary;

namespace kesta {
namespace datamodel {

class ItemID;
class ItemLibraryAccessor;

namespace Internal {

struct IData;
struct ModelHandle;
struct ModelTie;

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

// For item types whose items are transient (an object-database pointer, a
// place in a typed buffer): models come from a creation function; the items
// have no name, no identifier to build from texts and claim no value, type
// or asset.
struct TransientObjectFactory : DataModelObjectFactory {
    using CreateFunction = StrongRef<IData> (*)(ModelHandle const& handle, std::string& error);
    using TiedCreateFunction = StrongRef<IData> (*)(ModelTie const& tie);

    // createTied, when given, makes the same models tied by the library
    // itself, without a handle to copy.
    explicit TransientObjectFactory(CreateFunction create, TiedCreateFunction createTied = nullptr);
    ~TransientObjectFactory() override;

    StrongRef<IData> Create(ModelHandle const& handle, std::string& error) override;
    bool CreatesTied() const { return m_createTied != nullptr; }
    StrongRef<IData> CreateTied(ModelTie const& tie) const;
    // Leaves the identifier as it is.
    void BuildItemID(ItemID& id, char const* itemType, char const* objectId, char const* valuePath) override;
    // "" for every item.
    std::string GetItemName(ItemLibraryAccessor const& library, ItemID const& id, bool name,
                            char const* text) override;
    bool AcceptsValue(fyn4::IValue* value) override;
    bool AcceptsTypeAsset(fyn4::FYNHandle<fyn4::ITypeAsset> const& type) override;
    bool AcceptsValueAsset(fyn4::FYNHandle<fyn4::IValueAsset> const& asset) override;

private:
    CreateFunction m_create;
    TiedCreateFunction m_createTied;
};

// The models of the object-database values and types that the handle's
// item names (through the library's resolvers): what the module's transient
// items are modelled by, and what a host's factory for items of its own
// types over values or types may make. The error text is never written.
StrongRef<IData> CreateDataDescriptor(ModelHandle const& handle, std::string& error);
StrongRef<IData> CreateDataTypeDescriptor(ModelHandle const& handle, std::string& error);

// The models of typed-buffer items: a value at a place in a buffer
// ("BinaryBuffer_Data_wrapper") and a buffer layout
// ("BinaryBuffer_Type_wrapper"), tied to the handle's item, whose identifier
// is a VolatileBinaryBufferItemIDImpl. The error text is never written.
StrongRef<IData> CreateBinaryBufferDataDescriptor(ModelHandle const& handle, std::string& error);
StrongRef<IData> CreateBinaryBufferTypeDescriptor(ModelHandle const& handle, std::string& error);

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
