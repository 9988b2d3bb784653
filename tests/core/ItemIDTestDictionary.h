// A small item-type dictionary for identifier tests and fuzzing: types keyed
// by the address of their name, names joined by text, every identifier
// factory owned. Counts the null names it is handed, which no caller should do.
#pragma once

#include <kesta/datamodel/DataModelObjectFactory.h>
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/ItemLibraryDictionary.h>

#include <ruv/platform.h>
#include <ruv/service.h>
#include <ruv/serviceregistry.h>

#include "ModuleTypes.h"

#include <map>
#include <string>
#include <vector>

namespace itemidtest {

// Stores identifier factories for tests and answers the remaining dictionary calls with null, an
// empty list or nothing. A type's factory is reached in two steps: GetTypeFromName turns text into
// the registered name pointer, and GetItemIDFactoryForType looks that exact pointer up. Factories
// registered by implementation name sit in a map of their own, searched by text. The dictionary
// deletes a factory when it is replaced and the rest at destruction, so a factory pointer may be
// handed over only once. RegisterIdentifierTypes installs the dictionary as a service and then has
// the helpers fill it.
class TestDictionary : public ruv::IService, public ItemLibraryDictionary {
public:
    using Factory = kesta::datamodel::ItemIDImplFactory;

    ~TestDictionary() override
    {
        for (auto& entry : m_types) {
            delete entry.second;
        }
        for (auto& entry : m_implFactories) {
            delete entry.second;
        }
    }

    // Object factories are taken over like the real dictionary's, and not kept.
    void RegisterType(char const* type, char const* libRefType,
                      kesta::datamodel::Internal::DataModelObjectFactory* objectFactory, Factory* idFactory) override
    {
        // Done ahead of the null check so that the early return frees the object factory too.
        delete objectFactory;
        if (type == nullptr) {
            ++m_nullNames;
            delete idFactory;
            return;
        }
        // Keys compare by address, so equal text in two arrays makes two entries here. m_names
        // then keeps just the address registered last for that text.
        auto found = m_types.find(type);
        if (found != m_types.end()) {
            delete found->second;
            m_types.erase(found);
        }
        m_types[type] = idFactory;
        m_names[type] = type;
    }
    void RegisterContentInfo(kesta::datamodel::Internal::IContentInfo*) override {}
    kesta::datamodel::Internal::DataModelObjectFactory* GetDataModelFactory(char const*) override { return nullptr; }
    Factory* GetItemIDFactoryForType(char const* type) override
    {
        // Counted before the null check, so Lookups includes the calls that NullNames counts here.
        ++m_lookups;
        if (type == nullptr) {
            ++m_nullNames;
            return nullptr;
        }
        // A copy of the name with the same text misses; pass the pointer that GetTypeFromName
        // returned.
        auto found = m_types.find(type);
        return found != m_types.end() ? found->second : nullptr;
    }
    char const* GetLibRefTypeForType(char const*) override { return nullptr; }
    char const* GetTypeFromLibRefType(char const*) override { return nullptr; }
    char const* GetTypeFromValue(fyn4::IValue*) override { return nullptr; }
    char const* GetTypeFromTypeAsset(fyn4::FYNHandle<fyn4::ITypeAsset> const&) override { return nullptr; }
    char const* GetTypeFromValueAsset(fyn4::FYNHandle<fyn4::IValueAsset> const&) override { return nullptr; }
    char const* GetTypeFromName(char const* name) override
    {
        ++m_lookups;
        if (name == nullptr) {
            ++m_nullNames;
            return nullptr;
        }
        auto found = m_names.find(name);
        return found != m_names.end() ? found->second : nullptr;
    }
    void RegisterItemIDFactory(char const* implName, Factory* factory) override
    {
        if (implName == nullptr) {
            ++m_nullNames;
            delete factory;
            return;
        }
        // A new name gets a null slot, and deleting null does nothing, so first registration and
        // replacement share one path.
        Factory*& slot = m_implFactories[implName];
        delete slot;
        slot = factory;
    }
    Factory* GetItemIDFactoryFromName(char const* implName) override
    {
        ++m_lookups;
        if (implName == nullptr) {
            ++m_nullNames;
            return nullptr;
        }
        auto found = m_implFactories.find(implName);
        return found != m_implFactories.end() ? found->second : nullptr;
    }
    std::vector<kesta::datamodel::Internal::IContentInfo*> const& GetContent(fyn4::IDataModelMgr*) override
    {
        return m_content;
    }
    void PersistContent(fyn4::IDataModelMgr*) override {}

    int NullNames() const { return m_nullNames; }
    int Lookups() const { return m_lookups; }

private:
    std::map<char const*, Factory*> m_types;
    // Keys are copies of the text, but the values are the callers' own pointers, so the registered
    // names must outlive the dictionary.
    std::map<std::string, char const*> m_names;
    std::map<std::string, Factory*> m_implFactories;
    std::vector<kesta::datamodel::Internal::IContentInfo*> m_content;
    int m_nullNames = 0;
    int m_lookups = 0;
};

inline TestDictionary* Dictionary()
{
    // The cast gives null when the service under this name is of another class, so a caller can
    // tell that its test dictionary is not in place.
    return dynamic_cast<TestDictionary*>(ruv::platform()->GetServiceRegistry()->Get("ItemLibraryDictionary"));
}

// Registers the dictionary service and the identifier kinds: the module's own
// ones, plus the binary-buffer types that host modules would register.
inline TestDictionary* RegisterIdentifierTypes()
{
    using namespace kesta::datamodel;
    ruv::getServiceRegistry()->Register<TestDictionary>("ItemLibraryDictionary");
    TestDictionary* const dictionary = Dictionary();
    testsupport::SetUpModuleTypes();  // fills the test dictionary registered first
    // Dereferences the lookup result, so the registration above must have taken effect by now.
    testsupport::RegisterHostIdentifierKinds(*dictionary);
    return dictionary;
}

}  // namespace itemidtest
