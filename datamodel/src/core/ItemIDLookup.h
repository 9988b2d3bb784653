// Item-type dictionary look-ups for identifier code: the service is fetched at
// each use, and a missing service or a null name answers null without asking.
#pragma once

#include <kesta/datamodel/GetService.h>
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemLibraryDictionary.h>

namespace kesta {
namespace datamodel {
namespace Internal {

inline ItemLibraryDictionary* GetItemLibraryDictionary()
{
    return GetService<ItemLibraryDictionary>("ItemLibraryDictionary");
}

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

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
