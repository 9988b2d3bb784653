// The item-type dictionary service.
#pragma once

#include <kesta/datamodel/Internal/RecentNames.h>
#include <kesta/datamodel/ItemLibraryDictionary.h>

#include <ruv/service.h>

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kesta {
namespace datamodel {
namespace Internal {

// Owns every factory and content info handed to it. One object may be held
// in several places (under two types, or under a type and a name): it is
// destroyed once, when no place holds it any more or with the dictionary.
// Not locked: registration happens during plug-in initialisation.
class CItemLibraryDictionary : public ruv::IService, public ItemLibraryDictionary {
public:
    CItemLibraryDictionary();
    ~CItemLibraryDictionary() override;
    CItemLibraryDictionary(CItemLibraryDictionary const&) = delete;
    CItemLibraryDictionary& operator=(CItemLibraryDictionary const&) = delete;

    // A null type refuses the registration (the factories handed over are
    // destroyed unless already held). A null libRefType stores "".
    void RegisterType(char const* type, char const* libRefType, DataModelObjectFactory* objectFactory,
                      ItemIDImplFactory* idFactory) override;
    // Null and repeated content infos are ignored.
    void RegisterContentInfo(IContentInfo* content) override;
    DataModelObjectFactory* GetDataModelFactory(char const* type) override;
    ItemIDImplFactory* GetItemIDFactoryForType(char const* type) override;
    // "" for a type registered without one; null for an unknown type.
    char const* GetLibRefTypeForType(char const* type) override;
    // The scans walk the types in ascending order of the key address.
    char const* GetTypeFromLibRefType(char const* libRefType) override;
    char const* GetTypeFromValue(fyn4::IValue* value) override;
    char const* GetTypeFromTypeAsset(fyn4::FYNHandle<fyn4::ITypeAsset> const& type) override;
    char const* GetTypeFromValueAsset(fyn4::FYNHandle<fyn4::IValueAsset> const& asset) override;
    char const* GetTypeFromName(char const* name) override;
    // The same for any text, a view included.
    char const* FindType(std::string_view name) const;
    // A null name refuses the registration; a null factory empties the entry.
    void RegisterItemIDFactory(char const* implName, ItemIDImplFactory* factory) override;
    ItemIDImplFactory* GetItemIDFactoryFromName(char const* implName) override;
    // The same for any text, a view included.
    ItemIDImplFactory* FindItemIDFactory(std::string_view implName) const;
    std::vector<IContentInfo*> const& GetContent(fyn4::IDataModelMgr* manager) override;
    void PersistContent(fyn4::IDataModelMgr* manager) override;

private:
    struct TypeRecord {
        DataModelObjectFactory* objectFactory = nullptr;
        ItemIDImplFactory* idFactory = nullptr;
        std::string libRefType;
    };

    // The record of the type, or null.
    TypeRecord const* FindRecord(char const* type) const;
    bool Holds(DataModelObjectFactory const* factory) const;
    bool Holds(ItemIDImplFactory const* factory) const;
    void DestroyIfUnheld(DataModelObjectFactory* factory);
    void DestroyIfUnheld(ItemIDImplFactory* factory);

    using Types = std::map<char const*, TypeRecord, std::less<char const*>>;
    Types m_types;
    // The entry found last: the read road asks for the same type's factories
    // over and over. Forgotten before any entry is erased.
    mutable std::atomic<Types::value_type const*> m_lastType{nullptr};
    using Names = std::map<std::string, char const*, std::less<>>;
    using IDFactories = std::map<std::string, ItemIDImplFactory*, std::less<>>;

    // Both found by the C string asked for, without a key made of it.
    Names m_names;
    IDFactories m_idFactories;
    RecentNames<Names> m_recentNames;
    RecentNames<IDFactories> m_recentIDFactories;
    std::vector<IContentInfo*> m_content;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
