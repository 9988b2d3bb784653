#include "VolatileObjectFactories.h"

namespace kesta {
namespace datamodel {
namespace Internal {

void VolatileDataObjectFactory::BuildItemID(ItemID&, char const*, char const*, char const*) {}

std::string VolatileDataObjectFactory::GetItemName(ItemLibraryAccessor const&, ItemID const&, bool, char const*)
{
    return std::string();
}

bool VolatileDataObjectFactory::AcceptsValue(fyn4::IValue*)
{
    return false;
}

bool VolatileDataObjectFactory::AcceptsTypeAsset(fyn4::FYNHandle<fyn4::ITypeAsset> const&)
{
    return false;
}

bool VolatileDataObjectFactory::AcceptsValueAsset(fyn4::FYNHandle<fyn4::IValueAsset> const&)
{
    return false;
}

void VolatileTypeObjectFactory::BuildItemID(ItemID&, char const*, char const*, char const*) {}

std::string VolatileTypeObjectFactory::GetItemName(ItemLibraryAccessor const&, ItemID const&, bool, char const*)
{
    return std::string();
}

bool VolatileTypeObjectFactory::AcceptsValue(fyn4::IValue*)
{
    return false;
}

bool VolatileTypeObjectFactory::AcceptsTypeAsset(fyn4::FYNHandle<fyn4::ITypeAsset> const&)
{
    return false;
}

bool VolatileTypeObjectFactory::AcceptsValueAsset(fyn4::FYNHandle<fyn4::IValueAsset> const&)
{
    return false;
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
