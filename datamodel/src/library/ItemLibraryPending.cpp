// Library operations the module does not offer yet (the README's "State"):
// each answers the empty result of its type and changes nothing, so that
// every face links and can be called.
#include "ItemLibrary.h"

#include <vector>

namespace kesta {
namespace datamodel {
namespace Internal {

// Item queries.
std::string ItemLibrary::GetItemName(ItemID const&, bool, char const*)
{
    return std::string();
}
std::string ItemLibrary::GetItemURI(ItemID const&)
{
    return std::string();
}
std::string ItemLibrary::GetItemTags(ItemID const&, char const*)
{
    return std::string();
}
ItemLibraryAccessor::Permission ItemLibrary::GetItemPermission(ItemID const&)
{
    return ItemLibraryAccessor::Permission();
}
bool ItemLibrary::ItemIsReadOnly(ItemID const&)
{
    return false;
}
bool ItemLibrary::ItemIsDirty(ItemID const&)
{
    return false;
}
bool ItemLibrary::ItemIsFactory(ItemID const&)
{
    return false;
}
ItemID ItemLibrary::BuildItemID(char const*, char const*)
{
    return ItemID();
}
ItemID ItemLibrary::BuildItemIDFromValue(char const*, char const*, bool* found)
{
    if (found != nullptr) {
        *found = false;
    }
    return ItemID();
}
CSimpleValue ItemLibrary::GetItemMetaData(ItemID const&, char const*)
{
    return CSimpleValue();
}
bool ItemLibrary::HasItemMetaData(ItemID const&, char const*)
{
    return false;
}
INamedObject* ItemLibrary::FindNamedObject(char const*)
{
    return nullptr;
}
void ItemLibrary::RegisterNamedObject(INamedObject*) {}

// Include files and the low-level face.
void ItemLibrary::GetCppIncludePaths(std::set<std::string>&) {}
void ItemLibrary::GetCppIncludeFiles(ItemID const&, std::set<std::string>&) {}
void ItemLibrary::SetLowLevelDataSource(fyn4::IDataSource*) {}
ItemID ItemLibrary::BuildTypeItemID(char const*)
{
    return ItemID();
}
void ItemLibrary::ConvertSimpleValue(CSimpleValue&) {}
ItemID ItemLibrary::DeriveTypeItemID(ItemID const&, std::uint64_t)
{
    return ItemID();
}
ItemID ItemLibrary::ResolveTypeItemID(ItemID const&)
{
    return ItemID();
}
ItemID ItemLibrary::SpecializeTypeItemID(ItemID const&, ArgumentList const&)
{
    return ItemID();
}
ItemID ItemLibrary::BuildSpecializedTypeItemID(std::string const&, ArgumentList const&)
{
    return ItemID();
}
void ItemLibrary::PersistContent() {}
std::vector<IContentInfo*> const& ItemLibrary::GetContent()
{
    static std::vector<IContentInfo*> const none;
    return none;
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
