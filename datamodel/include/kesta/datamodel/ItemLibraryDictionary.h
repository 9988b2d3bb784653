// The item-type dictionary, published as the service "ItemLibraryDictionary".
// Item types are keyed by the address of their name string, never by text;
// GetTypeFromName turns a text back into the registered pointer.
#pragma once

#include <fyn4/fyn4.h>

#include <vector>

namespace kesta {
namespace datamodel {
struct ItemIDImplFactory;
namespace Internal {
struct DataModelObjectFactory;
struct IContentInfo;
}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta

// The dictionary owns every factory and content info handed to it.
struct ItemLibraryDictionary {
    virtual void RegisterType(char const* type, char const* libRefType,
                              kesta::datamodel::Internal::DataModelObjectFactory* objectFactory,
                              kesta::datamodel::ItemIDImplFactory* idFactory) = 0;
    virtual void RegisterContentInfo(kesta::datamodel::Internal::IContentInfo* content) = 0;
    virtual kesta::datamodel::Internal::DataModelObjectFactory* GetDataModelFactory(char const* type) = 0;
    virtual kesta::datamodel::ItemIDImplFactory* GetItemIDFactoryForType(char const* type) = 0;
    virtual char const* GetLibRefTypeForType(char const* type) = 0;
    virtual char const* GetTypeFromLibRefType(char const* libRefType) = 0;
    virtual char const* GetTypeFromValue(fyn4::IValue* value) = 0;
    virtual char const* GetTypeFromTypeAsset(fyn4::FYNHandle<fyn4::ITypeAsset> const& type) = 0;
    virtual char const* GetTypeFromValueAsset(fyn4::FYNHandle<fyn4::IValueAsset> const& asset) = 0;
    virtual char const* GetTypeFromName(char const* name) = 0;
    virtual void RegisterItemIDFactory(char const* implName, kesta::datamodel::ItemIDImplFactory* factory) = 0;
    virtual kesta::datamodel::ItemIDImplFactory* GetItemIDFactoryFromName(char const* implName) = 0;
    virtual std::vector<kesta::datamodel::Internal::IContentInfo*> const& GetContent(
        fyn4::IDataModelMgr* manager) = 0;
    virtual void PersistContent(fyn4::IDataModelMgr* manager) = 0;

protected:
    // The registry destroys the service through ruv::IService, never here.
    ~ItemLibraryDictionary() = default;
};
