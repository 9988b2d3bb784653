// Item-type dictionary look-ups: a missing service or a null name answers
// null without asking.
#pragma once

#include <kesta/datamodel/GetService.h>
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemLibraryDictionary.h>

#include <string_view>

namespace kesta {
namespace datamodel {
namespace Internal {

// The "ItemLibraryDictionary" service. The module's own dictionary, once the
// registry has handed it out, is kept until it is destroyed (the registry
// gives the same service for a name until it releases it); any other service
// under the name is looked up at every use.
ItemLibraryDictionary* GetItemLibraryDictionary();

inline ItemIDImplFactory* FindItemIDFactoryForType(char const* itemType)
{
    if (itemType == nullptr) {
        return nullptr;
    }
    ItemLibraryDictionary* dictionary = GetItemLibraryDictionary();
    return dictionary != nullptr ? dictionary->GetItemIDFactoryForType(itemType) : nullptr;
}

inline ItemIDImplFactory* FindItemIDFactoryFromName(char const* implName)
{
    if (implName == nullptr) {
        return nullptr;
    }
    ItemLibraryDictionary* dictionary = GetItemLibraryDictionary();
    return dictionary != nullptr ? dictionary->GetItemIDFactoryFromName(implName) : nullptr;
}

// The same for a name given as a view: the module's own dictionary is asked
// without a terminated copy of the name. Registered names are C strings, so
// a view with a zero byte in it names nothing.
ItemIDImplFactory* FindItemIDFactoryFromName(std::string_view implName);

inline DataModelObjectFactory* FindDataModelFactory(char const* itemType)
{
    if (itemType == nullptr) {
        return nullptr;
    }
    ItemLibraryDictionary* dictionary = GetItemLibraryDictionary();
    return dictionary != nullptr ? dictionary->GetDataModelFactory(itemType) : nullptr;
}

// The identifier's implementation when it has one that says it is valid.
inline IBaseItemIDImpl* UsableImpl(ItemID const& item)
{
    IBaseItemIDImpl* const impl = item.GetImpl().get();
    return impl != nullptr && impl->IsValid() ? impl : nullptr;
}

inline char const* FindTypeFromName(char const* typeName)
{
    if (typeName == nullptr) {
        return nullptr;
    }
    ItemLibraryDictionary* dictionary = GetItemLibraryDictionary();
    return dictionary != nullptr ? dictionary->GetTypeFromName(typeName) : nullptr;
}

// The same for a name given as a view (no zero byte in it).
char const* FindTypeFromName(std::string_view typeName);

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
