// Library operations the module does not offer yet (the README's "State"):
// each answers the empty result of its type and changes nothing, so that
// every face links and can be called.
#include "ItemLibrary.h"

#include <vector>

namespace kesta {
namespace datamodel {
namespace Internal {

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
